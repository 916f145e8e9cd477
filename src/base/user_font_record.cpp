/*
 * Loads and saves the user's font in the settings store, one value per field except where small
 * fields share an integer. The style flags form one bit set, and five further fields are packed
 * into a low and a high integer by the user_font helpers, whose pack and unpack shifts must stay
 * in step. Reading replaces out-of-range heights and weights; writing stores them as given.
 */
#include "base/user_font_record.h"

#include "base/settings_keys.h"

#include <algorithm>

namespace qla {

namespace s = settings;

namespace user_font {

int PackLow(const SUserFontRecord& font) {
    // Wider values would spill into the neighbouring field.
    int out = std::clamp(font.outPrecision, 0, 63);
    // Unclamped, a clipPrecision of 40 would shift to 1280 and set bit 10, which belongs to
    // outPrecision.
    int clip = std::clamp(font.clipPrecision, 0, 31);
    int quality = std::clamp(font.quality, 0, 31);
    // Bits 10-15, 5-9 and 0-4: values 3, 2 and 1 give 3072 + 64 + 1 = 3137.
    return (out << 10) | (clip << 5) | quality;
}

int PackHigh(const SUserFontRecord& font) {
    // Masks instead of clamping, so a charSet of 300 is stored as 44.
    return ((font.charSet & 0xFF) << 8) | (font.pitchAndFamily & 0xFF);
}

void UnpackLow(int low, SUserFontRecord& font) {
    font.outPrecision = (low >> 10) & 0x3F;
    font.clipPrecision = (low >> 5) & 0x1F;
    font.quality = low & 0x1F;
}

void UnpackHigh(int high, SUserFontRecord& font) {
    font.charSet = (high >> 8) & 0xFF;
    font.pitchAndFamily = high & 0xFF;
}

} // namespace user_font

SUserFontRecord ReadUserFontRecord(CSettingsStore& store) {
    SUserFontRecord font;
    std::string face = store.GetProfileString(s::kUserFont, s::kFontName, "");
    // Without a face name the record counts as absent: the defaults are returned and the other
    // values are not read.
    if (face.empty()) {
        return font;
    }
    font.face = face;
    int height = store.GetProfileInt(s::kUserFont, s::kFontHeight, font.height);
    // -999 and 9999 are still accepted; anything beyond becomes -10.
    font.height = (height < -999 || height > 9999) ? -10 : height;
    int weight = store.GetProfileInt(s::kUserFont, s::kFontWeight, font.weight);
    font.weight = (weight < 0 || weight > 900) ? 0 : weight;
    int flags = store.GetProfileInt(s::kUserFont, s::kFontFlags, 0);
    font.italic = (flags & user_font::kItalicBit) != 0;
    font.underline = (flags & user_font::kUnderlineBit) != 0;
    font.strikeOut = (flags & user_font::kStrikeOutBit) != 0;
    // Packed defaults serve as the fallback, so a missing integer unpacks to the default fields,
    // not to zeros.
    const SUserFontRecord defaults;
    user_font::UnpackLow(
        store.GetProfileInt(s::kUserFont, s::kFontLow, user_font::PackLow(defaults)), font);
    user_font::UnpackHigh(
        store.GetProfileInt(s::kUserFont, s::kFontHigh, user_font::PackHigh(defaults)), font);
    return font;
}

bool WriteUserFontRecord(CSettingsStore& store, const SUserFontRecord& font) {
    int flags = (font.italic ? user_font::kItalicBit : 0) |
                (font.underline ? user_font::kUnderlineBit : 0) |
                (font.strikeOut ? user_font::kStrikeOutBit : 0);
    bool ok = store.WriteProfileString(s::kUserFont, s::kFontName, font.face);
    // The write stands before "&& ok", so an earlier failure does not short-circuit it: every
    // value is attempted, and the result is true only if all succeed.
    ok = store.WriteProfileInt(s::kUserFont, s::kFontHeight, font.height) && ok;
    ok = store.WriteProfileInt(s::kUserFont, s::kFontWeight, font.weight) && ok;
    ok = store.WriteProfileInt(s::kUserFont, s::kFontFlags, flags) && ok;
    ok = store.WriteProfileInt(s::kUserFont, s::kFontLow, user_font::PackLow(font)) && ok;
    ok = store.WriteProfileInt(s::kUserFont, s::kFontHigh, user_font::PackHigh(font)) && ok;
    return ok;
}

} // namespace qla
