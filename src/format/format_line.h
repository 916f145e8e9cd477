#pragma once

#include <cstdint>

namespace qla {

// Bytes a line record holds, its terminating NUL included.
constexpr int kFormatLineBytes = 226;
// Characters a line may take by the room test, fill spaces and objects included.
constexpr int kFormatLineLimit = 149;

// Bytes the layout puts into a line for embedded objects; the attribute slot of such a byte holds
// the object's value.
constexpr uint8_t kGapByte = 0x81;
constexpr uint8_t kNoteByte = 0x83;
constexpr uint8_t kIconByte = 0x84;

inline bool IsObjectByte(uint8_t c) {
    return c >= 0x82;
}
// Object bytes and gaps: never selected, marked or measured as text.
inline bool IsNonTextByte(uint8_t c) {
    return c >= kGapByte;
}

// A packed position: line in the upper 16 bits, column in the lower 16; -1 is none. Packed
// positions compare unsigned, by line first and column second.
using PackedPos = int32_t;
inline PackedPos PackPos(int line, int column) {
    return static_cast<PackedPos>((static_cast<uint32_t>(line) << 16) |
                                  (static_cast<uint32_t>(column) & 0xFFFF));
}
inline int PackedLine(PackedPos p) {
    return static_cast<int>(static_cast<uint32_t>(p) >> 16);
}
inline int PackedColumn(PackedPos p) {
    return static_cast<int>(static_cast<uint32_t>(p) & 0xFFFF);
}
inline bool PackedAbove(PackedPos a, PackedPos b) {
    return static_cast<uint32_t>(a) > static_cast<uint32_t>(b);
}

// One laid-out line.
struct FormatLine {
    int16_t selStart = -1;     // column of the first selected character, -1 when none
    int16_t selEnd = -1;       // column of the last selected character, -1 when none
    int16_t height = 0;        // pixels: the tallest font or object on the line
    int16_t indent = 0;        // leading fill spaces
    uint32_t sourceOffset = 0; // index in the markup where the line's content begins
    // Laid-out characters (fill spaces excluded) in all lines before this one, and the spaces
    // dropped at the start of every line up to this one that began at a wrap. Kept as a full
    // 32-bit running total so that marks stay exact on texts of any length; the stored annotation
    // records use the low 16 bits.
    uint32_t textPos = 0;
    uint32_t breakCount = 0; // break characters before this line, each line's NUL included
    int16_t length = 0;      // characters in text (the NUL not counted)
    uint8_t text[kFormatLineBytes] = {};
    uint16_t attrs[kFormatLineBytes] = {};
    FormatLine* next = nullptr;
};

} // namespace qla
