#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qla {

// The one conversion between the program's 8-bit texts (drug names, titles, string-table texts,
// file names kept in the data and the settings) and what Qt shows: every byte is one character,
// so a title reads the same in every window and goes back to the same bytes. Characters that one
// byte cannot hold come back as '?'.
QString ToQString(std::string_view bytes);
std::string ToBytes(const QString& text);

} // namespace qla
