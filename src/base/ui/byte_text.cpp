/*
 * Converts between 8-bit strings and QString as Latin-1, passing explicit lengths so that embedded
 * zero bytes survive.
 */
#include "base/ui/byte_text.h"

namespace qla {

QString ToQString(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace qla
