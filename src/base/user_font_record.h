#pragma once

#include "base/settings_store.h"

#include <string>

namespace qla {

// The drug information font as "USER FONT" keeps it: every field of the logical font the font
// command chose, including those the drawing does not use (precisions, quality, character set,
// pitch and family), so a font written back is the font that was read.
struct SUserFontRecord {
    std::string face = "Arial";
    int height = -11;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int outPrecision = 3;
    int clipPrecision = 2;
    int quality = 1;
    int charSet = 0;
    int pitchAndFamily = 0x22;

    bool operator==(const SUserFontRecord&) const = default;
};

namespace user_font {

inline constexpr int kItalicBit = 1;
inline constexpr int kUnderlineBit = 2;
inline constexpr int kStrikeOutBit = 4;
// "low": output precision in bits 10-15, clip precision in bits 5-9, quality in bits 0-4;
// "high": character set in bits 8-15, pitch and family in bits 0-7.
int PackLow(const SUserFontRecord& font);
int PackHigh(const SUserFontRecord& font);
void UnpackLow(int low, SUserFontRecord& font);
void UnpackHigh(int high, SUserFontRecord& font);

} // namespace user_font

// A missing or empty face gives the whole default font; a height outside -999...9999 reads as
// -10 and a weight outside 0...900 as 0.
SUserFontRecord ReadUserFontRecord(CSettingsStore& store);
// Writes every key; false when any write was refused.
bool WriteUserFontRecord(CSettingsStore& store, const SUserFontRecord& font);

} // namespace qla
