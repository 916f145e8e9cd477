#pragma once

#include "format/font_set.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qla {

// Colours are 0x00BBGGRR values, as the colour settings store them.
using FormatColor = uint32_t;
// The colour value that means "no colour set": text drawn with it keeps the colour in use.
constexpr FormatColor kNoFormatColor = 0x0D0D0D;

enum class TextAlign { Baseline, Top };

// Where the format engine measures and draws: the screen, a printer or a test. The engine selects
// one font at a time and reads its 256 advance widths once per selection; text is 8-bit, one byte
// a character.
class CTextDevice {
public:
    virtual ~CTextDevice() = default;

    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;

    // Makes font the selected one; false when it cannot be had (the selection is then unchanged).
    virtual bool SelectFont(const FontSpec& font) = 0;
    // Advance widths of the 256 character codes in the selected font.
    virtual const std::array<int, 256>& Advances() const = 0;
    // Text-metric height of the selected font; 0 or less when it cannot be read.
    virtual int FontHeight() const = 0;
    // Width of text in the selected font.
    virtual int TextExtent(std::string_view text) const = 0;

    // Draws text in the selected font with its baseline or its top at y. With opaque set the
    // character cells are first filled with back.
    virtual void DrawText(int x, int y, std::string_view text, TextAlign align, FormatColor color,
                          bool opaque, FormatColor back) = 0;
    // Icon number of the application's icon table at its natural size; nothing for an empty slot.
    virtual void DrawIcon(int number, int x, int top) = 0;
    // Outline of [left, right) x [top, bottom) with a pen of the given width; filled with fill when
    // filled is set.
    virtual void DrawRect(int left, int top, int right, int bottom, FormatColor pen, int penWidth,
                          bool filled, FormatColor fill) = 0;
    virtual void FillRect(int left, int top, int right, int bottom, FormatColor color) = 0;
};

} // namespace qla
