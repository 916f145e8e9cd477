/*
 * Works out fonts 0-17 of a drug-text set from one user font and keeps each description once made.
 * Font() takes the result of Derive(), scales its height for the caller's device, gives it a key
 * from the block reserved in the constructor and stores it; later calls get the stored one back.
 */
#include "format/font_set.h"

#include <atomic>

namespace qla {

// fetch_add answers the old value, so the caller owns that key and the count - 1 after it.
// Counting from 1 leaves 0 free to mean that no key was given.
uint32_t NewFontKeys(int count) {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(static_cast<uint32_t>(count));
}

CFontSet::CFontSet(UserFont base) : m_base(std::move(base)), m_firstKey(NewFontKeys(kFontCount)) {}

// The division truncates towards zero, so half of 72 is added with the sign of the product: -11 at
// 96 dpi is -1056, then -1092, and gives -15.
int CFontSet::ScaleHeight(int height, int dpiY) {
    long long product = static_cast<long long>(height) * dpiY;
    long long half = product >= 0 ? 36 : -36;
    return static_cast<int>((product + half) / 72);
}

FontSpec CFontSet::Derive(const UserFont& base, int number) {
    if (number < 0 || number >= kFontCount) {
        number = 0;
    }
    FontSpec f;
    f.number = number;
    f.face = base.face;
    f.height = base.height;
    f.weight = base.weight;
    f.italic = base.italic;
    f.underline = base.underline;
    f.strikeOut = base.strikeOut;
    if (number >= 8 && number <= 15) {
        // Integer arithmetic that drops the fraction: -11 becomes -550 / 40 = -13.
        f.height = base.height * 50 / 40;
        int style = number - 8;
        if (style == 1 || style == 4 || style == 5 || style == 7) {
            f.weight = 800;
        }
        if (style == 2 || style == 4 || style == 6 || style == 7) {
            f.underline = true;
        }
        if (style == 3 || style == 5 || style == 6 || style == 7) {
            f.italic = true;
        }
    } else if (number >= 1 && number <= 7) {
        // Bits of the number: 1 bold, 2 underlined, 4 italic, in the order of the set.
        static constexpr bool kBold[8] = {false, true, false, false, true, true, false, true};
        static constexpr bool kUnder[8] = {false, false, true, false, true, false, true, true};
        static constexpr bool kItalic[8] = {false, false, false, true, false, true, true, true};
        if (kBold[number]) {
            f.weight = 700;
        }
        if (kUnder[number]) {
            f.underline = true;
        }
        if (kItalic[number]) {
            f.italic = true;
        }
    } else if (number == 16) {
        // For a base height of -11 this is -330 / 50 = -6.
        f.height = base.height * 30 / 50;
        f.weight = 700;
    } else if (number == 17) {
        f.face = "Arial";
        f.weight = 800;
    }
    return f;
}

const FontSpec& CFontSet::Font(int number, int dpiY) {
    if (number < 0 || number >= kFontCount) {
        number = 0;
    }
    auto& slot = m_fonts[number];
    if (!slot) {
        FontSpec f = Derive(m_base, number);
        f.height = ScaleHeight(f.height, dpiY > 0 ? dpiY : 72);
        f.key = m_firstKey + static_cast<uint32_t>(number);
        slot = std::move(f);
    }
    return *slot;
}

bool CFontSet::IsMade(int number) const {
    return number >= 0 && number < kFontCount && m_fonts[number].has_value();
}

CFontSet& CFontSet::Shared() {
    static CFontSet set;
    return set;
}

} // namespace qla
