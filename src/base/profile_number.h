#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qla {

// A stored integer as the settings readers take it: the whole text must be a decimal number in
// the 32-bit range (a leading sign allowed), else the reader falls back to its default.
std::optional<int> ParseProfileInt(std::string_view text);

// A colour or other number kept as text, converted the way atol does: leading blanks, a sign, then
// as many digits as there are; no digits gives 0 and an overflow gives the nearest 32-bit limit.
// The result is the 32-bit pattern, so "-1" gives 0xFFFFFFFF.
unsigned int ParseColourText(std::string_view text);

// The signed decimal text a colour is written as (0xFFFFFFFF writes "-1").
std::string FormatColourText(unsigned int colour);

} // namespace qla
