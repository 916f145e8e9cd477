/*
 * Keeps settings in a QSettings INI file, where KeyPath joins a section and a key into one
 * address. Text passes through ToQString on the way in and FromQString on the way out. Reads
 * answer the caller's default when nothing is stored, and writes finish in Commit, so true means
 * the change was synced without error.
 */
#include "app/ui/qt_settings_store.h"

#include "base/profile_number.h"
#include "base/ui/qt_text.h"

#include <QStringList>

namespace qla {

CQtSettingsStore::CQtSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrane"),
                 QStringLiteral("Quellora 4.5")) {}

CQtSettingsStore::CQtSettingsStore(const QString& iniFile)
    : m_settings(iniFile, QSettings::IniFormat) {}

QString CQtSettingsStore::ToQString(std::string_view bytes) {
    return TextToQString(bytes);
}

std::string CQtSettingsStore::FromQString(const QString& text) {
    // Settings written by earlier versions hold a byte 0x80-0x9F as the control character of
    // the same number: it reads back as that byte.
    return StoredQStringToText(text);
}

// The slash is the group separator of QSettings: DESKTOP and count give DESKTOP/count, stored as
// count under [DESKTOP].
QString CQtSettingsStore::KeyPath(std::string_view section, std::string_view key) {
    return ToQString(section) + QLatin1Char('/') + ToQString(key);
}

bool CQtSettingsStore::Commit() {
    // setValue() and remove() return nothing and may leave the change in memory, so the sync comes
    // first and status() then tells how it went.
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

std::string CQtSettingsStore::GetProfileString(std::string_view section, std::string_view key,
                                               std::string_view defaultValue) {
    QVariant value = m_settings.value(KeyPath(section, key));
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    // An unquoted comma in a file edited by hand reads as a list; the core reader joins it the
    // same way.
    if (value.typeId() == QMetaType::QStringList) {
        // The items a and b come back as a,b; toString() on a list of two would give an empty
        // text.
        return FromQString(value.toStringList().join(QLatin1Char(',')));
    }
    return FromQString(value.toString());
}

int CQtSettingsStore::GetProfileInt(std::string_view section, std::string_view key,
                                    int defaultValue) {
    QVariant value = m_settings.value(KeyPath(section, key));
    if (!value.isValid()) {
        return defaultValue;
    }
    return ParseProfileInt(FromQString(value.toString())).value_or(defaultValue);
}

bool CQtSettingsStore::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    // Refused before setValue(), or later reads would return a value that never reached the file.
    if (!m_settings.isWritable()) {
        return false;
    }
    m_settings.setValue(KeyPath(section, key), value);
    return Commit();
}

bool CQtSettingsStore::WriteProfileString(std::string_view section, std::string_view key,
                                          std::optional<std::string_view> value) {
    if (!m_settings.isWritable()) {
        return false;
    }
    if (value) {
        m_settings.setValue(KeyPath(section, key), ToQString(*value));
    } else {
        // No value deletes the key, so reads fall back to their defaults; an empty text stays as a
        // present key.
        m_settings.remove(KeyPath(section, key));
    }
    return Commit();
}

bool CQtSettingsStore::HasKey(std::string_view section, std::string_view key) {
    return m_settings.contains(KeyPath(section, key));
}

} // namespace qla
