/*
 * Checks how formatted text gets its fonts and attributes: deriving numbered fonts from one user
 * font, scaling them once per set, packing a font with a back and a text kind into a 16-bit word,
 * and turning marks into print fonts. The last test joins these steps: the control is given a
 * print font set and a section mask before PrintLayout, and PrintLine then draws to a device that
 * records the texts.
 */
#include "format_test_support.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

// Numbers outside 0 to 17, here 18 and -1, get the values of font 0. Only font 17 replaces the
// user's face, with Arial.
TEST(FormatFontSet, DerivesEighteenFontsFromTheUserFont) {
    struct Case {
        int number;
        int height; // at 72 dpi
        int weight;
        bool underline, italic;
    } cases[] = {
        {0, -11, 400, false, false},  {1, -11, 700, false, false},  {2, -11, 400, true, false},
        {3, -11, 400, false, true},   {4, -11, 700, true, false},   {5, -11, 700, false, true},
        {6, -11, 400, true, true},    {7, -11, 700, true, true},    {8, -13, 400, false, false},
        {9, -13, 800, false, false},  {10, -13, 400, true, false},  {11, -13, 400, false, true},
        {12, -13, 800, true, false},  {13, -13, 800, false, true},  {14, -13, 400, true, true},
        {15, -13, 800, true, true},   {16, -6, 700, false, false},  {17, -11, 800, false, false},
        {18, -11, 400, false, false}, {-1, -11, 400, false, false},
    };
    UserFont user;
    user.face = "Liberation Serif";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        FontSpec f = CFontSet::Derive(user, c.number);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.weight, c.weight);
        EXPECT_EQ(f.underline, c.underline);
        EXPECT_EQ(f.italic, c.italic);
        EXPECT_EQ(f.face, c.number == 17 ? "Arial" : "Liberation Serif");
    }
}

TEST(FormatFontSet, FontIsScaledOnceAtItsFirstUse) {
    CFontSet set;
    EXPECT_FALSE(set.IsMade(8));
    EXPECT_EQ(set.Font(0, 96).height, -15); // -11 * 96 / 72 = -14.67
    EXPECT_EQ(set.Font(8, 0).height, -13);  // no resolution known: 72 dpi
    EXPECT_EQ(set.Font(16, 600).height, -50);
    EXPECT_EQ(set.Font(0, 600).height, -15); // made already: kept
    EXPECT_TRUE(set.IsMade(8));
    // Keys tell apart two numbers within a set as well as the same number in two sets.
    EXPECT_NE(set.Font(0, 96).key, set.Font(1, 96).key);
    CFontSet other;
    EXPECT_NE(other.Font(0, 96).key, set.Font(0, 96).key);
}

TEST(FormatAttributes, DrugEncodingRoundTrips) {
    CFormatDrugControl c;
    struct Case {
        int font, back, text;
        uint16_t attr;
        int decodedFont, decodedBack, decodedText;
    } cases[] = {
        {0, 0, 0, 0x0410, 0, 0, 0},   {1, 1, 1, 0x0821, 1, 1, 1},    {9, 2, 4, 0x2049, 9, 2, 4},
        {15, 4, 2, 0x108F, 15, 4, 2}, {16, 8, 16, 0x8100, 0, 8, 16}, {3, 16, 8, 0x4203, 3, 16, 8},
        {2, 3, 9, 0x0412, 2, 0, 0}, // kinds 3 and 9 are stored as kind 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.font << "/" << k.back << "/" << k.text);
        // The three parts use separate bits, so OR joins them: font 9, back 2 and text 4 give
        // 0x0009 | 0x0040 | 0x2000 = 0x2049. The font has only the low four bits, which is why 16
        // comes back as 0.
        uint16_t a = c.FontToAttr(k.font) | c.BackToAttr(k.back) | c.TextToAttr(k.text);
        EXPECT_EQ(a, k.attr);
        EXPECT_EQ(c.AttrToFont(a), k.decodedFont);
        EXPECT_EQ(c.AttrToBack(a), k.decodedBack);
        EXPECT_EQ(c.AttrToText(a), k.decodedText);
        EXPECT_EQ(c.IsSelected(a), k.back == 1 && k.text == 1); // kind 1 is the selection
        uint16_t s = c.SetSelected(a, true);
        EXPECT_TRUE(c.IsSelected(s));
        EXPECT_EQ(c.AttrToBack(s), k.decodedBack | 1);
        // 0x820 holds the selection bits of back and text. Clearing them also removes a kind 1
        // that was there before, so 0x0821 ends as 0x0001 and not as its old value.
        EXPECT_EQ(c.SetSelected(s, false), a & ~0x820);
    }
}

TEST(FormatAttributes, PlainControlSelectionIsANonZeroWord) {
    CFormatControl c;
    EXPECT_TRUE(c.IsSelected(c.SetSelected(0, true)));
    EXPECT_FALSE(c.IsSelected(c.SetSelected(1, false)));
    EXPECT_EQ(c.BackToAttr(1), 1);
    EXPECT_EQ(c.BackToAttr(2), 0);
}

// In the back kind, bit 2 adds underline and bit 4 adds italic, so font 9 with back 6 prints as
// 15. Fonts 16 and 17 and the object 0x83 keep their font, and the selection kind 1 changes
// nothing.
TEST(FormatPrintFonts, HitsPrintItalicAndHighlightsUnderlined) {
    CFormatDrugControl c;
    struct Case {
        int font, back;
        uint8_t object;
        int printed;
    } cases[] = {{1, 2, 0, 4},    {8, 4, 0, 11}, {0, 6, 0, 6},   {3, 4, 0, 3},
                 {2, 2, 0, 2},    {9, 6, 0, 15}, {16, 6, 0, 16}, {17, 4, 0, 17},
                 {0, 6, 0x83, 0}, {5, 0, 0, 5},  {0, 1, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.font << "/" << k.back);
        EXPECT_EQ(c.MapPrintFont(k.object, k.font, 0, k.back), k.printed);
    }
}

TEST(FormatPrintLayout, UsesPrintFontsAndNoteWidths) {
    test::FixedFormatControl f;
    f.Show("Name\\r\\s1Uses\\n12 x\\i36\\r\\s2How", 500);
    CFixedTextDevice printer(600);
    CFontSet printFonts;
    f.control.SetPrintFontSet(&printFonts);
    f.control.SetPrintNotes(true);
    f.control.SetPrintSections(0x2);
    ASSERT_TRUE(f.control.PrintLayout(500, 1000, printer));
    EXPECT_TRUE(printFonts.IsMade(0));
    // Asking with 0 dpi returns the font that PrintLayout made: -11 * 600 / 72 = -91.67. If it
    // were made here, its height would be -11.
    EXPECT_EQ(printFonts.Font(0, 0).height, -92); // made for 600 dpi
    EXPECT_FALSE(f.control.IsLinePrinted(0));
    EXPECT_TRUE(f.control.IsLinePrinted(1));
    EXPECT_FALSE(f.control.IsLinePrinted(2));
    ASSERT_TRUE(f.control.PrintLine(printer, 1));
    // "Uses" at 0, the note's digits raised after it, then " x" after two 7-pixel digits. The
    // line before is not printed, so this line's baseline is its own height, 14 (the icon).
    const auto& drawn = printer.Texts();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].y, 14);
    EXPECT_EQ(drawn[1].text, "12");
    EXPECT_EQ(drawn[1].font, 16);
    EXPECT_EQ(drawn[1].y, 14 - 9); // raised by 0.6 of font 16's 16 pixels
    EXPECT_EQ(drawn[2].x, 28 + 14);
    EXPECT_FALSE(drawn[2].opaque);

    // A page that starts on the last line: its baseline counts from the page's first line.
    f.control.StoreMargins(5, 0, 100, 0);
    f.control.SetPrintTopLine(2);
    f.control.SetPrintSections(0xFFFF);
    printer.ClearDrawn();
    ASSERT_TRUE(f.control.PrintLine(printer, 2));
    ASSERT_EQ(printer.Texts().size(), 1u);
    EXPECT_EQ(printer.Texts()[0].x, 5);
    EXPECT_EQ(printer.Texts()[0].y, 100 + 13);
}

} // namespace
} // namespace qla
