#pragma once

#include "base/settings_store.h"

#include <QSettings>

namespace qla {

// The settings store of the program: a per-user INI file (organisation "Veltrane", application
// "Quellora 4.5") with the same sections and keys the core names. Texts are the program's 8-bit
// bytes, kept as the characters U+0000 to U+00FF so that every byte comes back as written.
// A write answers false when the file could not be written.
class CQtSettingsStore : public CSettingsStore {
public:
    CQtSettingsStore();
    // A store over a settings file of the caller's choosing (tests, tools).
    explicit CQtSettingsStore(const QString& iniFile);

    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    bool WriteProfileInt(std::string_view section, std::string_view key, int value) override;
    bool WriteProfileString(std::string_view section, std::string_view key,
                            std::optional<std::string_view> value) override;
    bool HasKey(std::string_view section, std::string_view key) override;

    QString FileName() const { return m_settings.fileName(); }

    static QString ToQString(std::string_view bytes);
    static std::string FromQString(const QString& text);

private:
    static QString KeyPath(std::string_view section, std::string_view key);
    bool Commit();

    QSettings m_settings;
};

} // namespace qla
