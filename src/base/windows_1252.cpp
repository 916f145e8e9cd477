/*
 * Converts between single bytes and characters through one 32-entry table. Bytes outside 0x80-0x9F
 * equal their character number, so the table serves that block alone: decoding indexes it and
 * encoding searches it for the character. The string forms apply the single-character forms one by
 * one, so the lengths of input and output match.
 */
#include "base/windows_1252.h"

#include <array>

namespace qla::windows_1252 {

namespace {

// 0x80-0x9F; the undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t Decode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

// U+20AC is outside both direct ranges and sits at index 0 of the table, giving 0x80. U+0085 gives
// none, because byte 0x85 is taken by U+2026.
std::optional<unsigned char> Encode(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<unsigned char>(ch);
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == ch) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// U+0085 becomes 0x85 here, so two characters can give the same byte: U+2026 does so through the
// table.
std::optional<unsigned char> EncodeStored(char32_t ch) {
    if (std::optional<unsigned char> byte = Encode(ch)) {
        return byte;
    }
    if (ch >= 0x80 && ch <= 0x9F) {
        return static_cast<unsigned char>(ch);
    }
    return std::nullopt;
}

std::u32string Decode(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        text.push_back(Decode(static_cast<unsigned char>(c)));
    }
    return text;
}

SEncoded Encode(std::u32string_view text) {
    SEncoded out;
    out.bytes.reserve(text.size());
    for (char32_t ch : text) {
        if (std::optional<unsigned char> byte = Encode(ch)) {
            out.bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        // One '?' per character keeps the byte positions in step with the text, even when the
        // character is already listed.
        out.bytes.push_back('?');
        if (out.unmappable.find(ch) == std::u32string::npos) {
            out.unmappable.push_back(ch);
        }
    }
    return out;
}

} // namespace qla::windows_1252
