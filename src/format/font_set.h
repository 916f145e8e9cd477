#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qla {

// The user's chosen drug-text font, as the settings keep it. A negative height is the character
// height (the em size) in points at 72 dpi, a positive height the cell height.
struct UserFont {
    std::string face = "Arial";
    int height = -11;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const UserFont&) const = default;
};

// One font as a device should make it: face, height in device pixels (negative: em size, positive:
// cell height), weight 100-900 and style. key is unique in the process, so a device can cache
// what it made for a description without comparing faces.
struct FontSpec {
    int number = 0; // place in its font set, 0-17
    uint32_t key = 0;
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Reserves count consecutive font keys, unique in the process.
uint32_t NewFontKeys(int count);

// The drug-text font set: fonts 0-17 derived from the user font. Each font is fixed on first use
// for the vertical resolution of that use (72 dpi when none is known) and then reused by every
// control and device that asks for it, whatever their resolution.
class CFontSet {
public:
    static constexpr int kFontCount = 18;

    explicit CFontSet(UserFont base = {});

    const UserFont& Base() const { return m_base; }

    // Font number (any other number gives font 0), made now for dpiY when not made yet.
    const FontSpec& Font(int number, int dpiY);
    bool IsMade(int number) const;

    // The description of font number at 72 dpi, before any scaling.
    static FontSpec Derive(const UserFont& base, int number);
    // height * dpiY / 72, rounded half away from zero.
    static int ScaleHeight(int height, int dpiY);

    // The set used by every drug-text control that is given no set of its own.
    static CFontSet& Shared();

private:
    UserFont m_base;
    uint32_t m_firstKey;
    std::array<std::optional<FontSpec>, kFontCount> m_fonts;
};

} // namespace qla
