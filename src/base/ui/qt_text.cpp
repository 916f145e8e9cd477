/*
 * Converts between 8-bit bytes and QString. Texts pass through the windows_1252 codec as whole
 * code points, while system names use Qt's local 8-bit conversion; the two families are not
 * interchangeable for non-ASCII characters.
 */
#include "base/ui/qt_text.h"

#include "base/windows_1252.h"

#include <QByteArray>
#include <QList>

namespace qla {

QString TextToQString(std::string_view bytes) {
    const std::u32string text = windows_1252::Decode(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::string QStringToText(const QString& text, QString* unmappable) {
    const QList<uint> ucs4 = text.toUcs4();
    windows_1252::SEncoded out = windows_1252::Encode(std::u32string(ucs4.begin(), ucs4.end()));
    if (unmappable) {
        *unmappable =
            QString::fromUcs4(out.unmappable.data(), static_cast<qsizetype>(out.unmappable.size()));
    }
    // A returned member is not moved implicitly, so without std::move the bytes would be copied.
    return std::move(out.bytes);
}

std::string StoredQStringToText(const QString& text) {
    std::string bytes;
    for (char32_t ch : text.toUcs4()) {
        std::optional<unsigned char> byte = windows_1252::EncodeStored(ch);
        // Works per code point, so an unmappable character outside the basic plane gives one '?',
        // not one for each surrogate.
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return bytes;
}

QString UnmappableCharacters(const QString& text) {
    QString unmappable;
    QStringToText(text, &unmappable);
    return unmappable;
}

QString SystemToQString(std::string_view path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

std::string QStringToSystem(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

} // namespace qla
