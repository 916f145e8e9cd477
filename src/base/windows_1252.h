#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qla {

// The 8-bit text of the data files, the user store, the list and results files and the settings:
// Windows-1252. Every one of the 256 bytes has a character, so any stored byte reads back
// unchanged: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same number.
namespace windows_1252 {

// The character of one byte.
char32_t Decode(unsigned char byte);
// The byte of one character; none for a character the 8-bit text cannot hold.
std::optional<unsigned char> Encode(char32_t ch);

// The same, reading a file that may have been written with each byte as the character of the
// same number (the settings of earlier versions): a control character U+0080-U+009F is its byte.
std::optional<unsigned char> EncodeStored(char32_t ch);

std::u32string Decode(std::string_view bytes);

// Text turned into bytes. A character that cannot be held becomes '?' in bytes and is listed once,
// in the order of its first use, in unmappable: callers show it rather than lose it in silence.
struct SEncoded {
    std::string bytes;
    std::u32string unmappable;
};
SEncoded Encode(std::u32string_view text);

} // namespace windows_1252

} // namespace qla
