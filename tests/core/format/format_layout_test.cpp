/*
 * Lays out short pieces of drug markup on a device where a character is 7 pixels wide, and checks
 * the lines, fonts, heights, positions and drawing that come out. Each test builds its own
 * control, hands it markup and a width through Show, and then reads the lines back, so no state
 * passes between tests. Tables drive the codes, objects and sections, while single tests cover
 * length limits, text positions and input that gives no lines. Many expected numbers follow from
 * the 7-pixel cell and would shift with the device.
 */
#include "format_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace qla {
namespace {

using test::FixedFormatControl;
using test::ShownLines;
using test::ShownText;

struct MarkupCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char* name;
    std::string markup;
    // In pixels. At 500 a line has room for 72 characters, so the cases with that width never wrap
    // and show only what the codes do.
    int width;
    std::string lines; // laid-out lines joined with '|'
};

// GoogleTest finds this by the namespace of its argument, so it must stay beside MarkupCase;
// otherwise a failure prints the struct's raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkupLayout : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupLayout, GivesLines) {
    FixedFormatControl f;
    f.Show(GetParam().markup, GetParam().width);
    EXPECT_EQ(ShownLines(f.control), GetParam().lines);
}

// Has no place to break and is longer than the 20 characters a line takes even at the narrowest
// width, so it splits 20 + 10 unless \w holds it together.
const std::string k30x(30, 'x');

// A backslash is doubled for C++, so "\\f12" is the markup \f12. The Byte80 literal is in two
// pieces because \x would otherwise read the b as another hex digit. In the narrow cases a line
// still takes 20 characters before it goes back to its last break: "Hello world, this is" is 20
// long, and the line ends after "this ".
INSTANTIATE_TEST_SUITE_P(
    Codes, MarkupLayout,
    testing::Values(MarkupCase{"FontCodeTakesOneDigit", "\\f12", 500, "2"},
                    MarkupCase{"FontCodeEatsANonDigit", "a\\fxb", 500, "ab"},
                    MarkupCase{"UnknownLetterShowsAsText", "\\qz", 500, "qz"},
                    MarkupCase{"DoubleBackslashIsOne", "a\\\\b", 500, "a\\b"},
                    MarkupCase{"Byte80IsSkipped",
                               "a\x80"
                               "b",
                               500, "ab"},
                    MarkupCase{"CodesIgnoreCase", "\\F1a\\Rb\\M2\\rc", 500, "a|b|  c"},
                    MarkupCase{"BackslashAtEnd", "ab\\", 500, "ab"},
                    MarkupCase{"FontCodeAtEnd", "ab\\f", 500, "ab"},
                    MarkupCase{"KindCodesShowNothing", "\\b2a\\c4b\\b9c", 500, "abc"},
                    MarkupCase{"SectionWithoutNumberEatsLetterOnly", "\\s!x", 500, "!x"},
                    MarkupCase{"IconWithoutDigitsEatsLetterOnly", "\\ix", 500, "x"},
                    MarkupCase{"NoteWithoutDigitsEatsLetterOnly", "\\n.", 500, "."},
                    MarkupCase{"SectionNumberEndsAtNonDigit", "\\s12a", 500, "a"},
                    MarkupCase{"Objects", "a\\t5b\\i36c\\n12d", 500, "a<81:5>b<84:36>c<83:12>d"},
                    MarkupCase{"TabWithoutDigitIsNothing", "a\\txb", 500, "ab"},
                    MarkupCase{"ElevenDigitsAtMost", "\\i123456789012", 500, "<84:0>2"},
                    MarkupCase{"SpacesAfterHardBreakDropped", "ab\\r   cd", 500, "ab|cd"},
                    MarkupCase{"LeadingSpacesOfTextKept", "  ab", 500, "  ab"},
                    MarkupCase{"IndentStartsOnNextLine", "\\m5first\\rsecond\\rthird", 500,
                               "first|     second|     third"},
                    MarkupCase{"IndentZeroEndsIndent", "\\m3a\\rb\\m0\\rc", 500, "a|   b|c"},
                    MarkupCase{"WrappedLineEndsWithItsSpace", "Hello world, this is a test", 100,
                               "Hello world, this |is a test"},
                    MarkupCase{"WrapsAtPunctuation", "aaaaaaaaaa-bbbbbbbbbbbbbbb", 17,
                               "aaaaaaaaaa-|bbbbbbbbbbbbbbb"},
                    MarkupCase{"WrappedLinesGetIndent", "\\m4Hello world, this is a test", 100,
                               "Hello world, this |    is a test"},
                    MarkupCase{"LongWordBreaksAfterTwentyCharacters", k30x, 17,
                               std::string(20, 'x') + "|" + std::string(10, 'x')},
                    MarkupCase{"LineTakesCharactersUpToTheWidth", "aaaa bbbb cccc dddd eeee ffff",
                               200, "aaaa bbbb cccc dddd eeee ffff"},
                    // 21 characters make 147 pixels, below 150, so a 22nd still goes on.
                    MarkupCase{"WidthTestUsesWidthBeforeTheCharacter", std::string(25, 'y'), 150,
                               std::string(22, 'y') + "|yyy"},
                    MarkupCase{"NoWrapEndsWithTheLine", "\\w" + k30x + "\\r" + k30x, 100,
                               k30x + "|" + std::string(20, 'x') + "|" + std::string(10, 'x')},
                    MarkupCase{"EmptyLinesKept", "a\\r\\r\\rb", 500, "a|||b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLayout, NoLineHoldsMoreThan149Characters) {
    // A width of 100000 has room for over 14,000 characters, so only the length limit can split
    // the text: 400 = 149 + 149 + 102. The \w pass shows that switching wrapping off does not lift
    // that limit.
    for (std::string prefix : {"", "\\w"}) {
        SCOPED_TRACE(prefix);
        FixedFormatControl f;
        f.Show(prefix + std::string(400, 'a'), 100000);
        ASSERT_EQ(f.control.LineCount(), 3);
        EXPECT_EQ(f.control.GetLine(0)->length, 149);
        EXPECT_EQ(f.control.GetLine(1)->length, 149);
        EXPECT_EQ(f.control.GetLine(2)->length, 102);
    }
}

TEST(FormatLayout, FontDigitSelectsFontForWhatFollows) {
    FixedFormatControl f;
    // \f1 takes one digit and leaves the 2 as text, \fx has no digit and changes nothing, and \f9
    // switches again before the c.
    f.Show("a\\f12\\fxb\\f9c", 500);
    const FormatLine* line = f.control.GetLine(0);
    ASSERT_EQ(ShownText(*line), "a2bc");
    EXPECT_EQ(f.control.AttrToFont(line->attrs[0]), 0);
    EXPECT_EQ(f.control.AttrToFont(line->attrs[1]), 1);
    EXPECT_EQ(f.control.AttrToFont(line->attrs[2]), 1); // \fx keeps font 1
    EXPECT_EQ(f.control.AttrToFont(line->attrs[3]), 9);
    EXPECT_EQ(line->height, 16); // font 9 is a large font
}

TEST(FormatLayout, BrokenLineTakesFontBackFromItsBreakCharacter) {
    // The break falls on the space in font 0; the word after it was begun in font 1, so the new
    // line must start again in font 0 and meet the font code once more.
    FixedFormatControl f;
    // The line fills up at 20 characters, which are 18 a's, the space and one b, and then goes
    // back to the space.
    f.Show(std::string(18, 'a') + " \\f1bbbbbbbbbb", 17);
    ASSERT_EQ(f.control.LineCount(), 2);
    const FormatLine* second = f.control.GetLine(1);
    EXPECT_EQ(ShownText(*second), "bbbbbbbbbb");
    EXPECT_EQ(f.control.AttrToFont(second->attrs[0]), 1);
    // The a's take offsets 0 to 17 and the space 18, so 19 is the backslash of \f1: the new line
    // reads the code again.
    EXPECT_EQ(second->sourceOffset, 19u);
}

struct ObjectCase {
    const char* name;
    const char* markup;
    int drawnX;     // where the text after the object is drawn
    int lineHeight; // height of the only line
};

class ObjectSizes : public testing::TestWithParam<ObjectCase> {};

// Every markup ends in a "b" behind the object, so the x of the last text drawn shows how much
// room the object took.
TEST_P(ObjectSizes, TakeTheirRoom) {
    FixedFormatControl f;
    f.Show(GetParam().markup, 500);
    f.control.Resize(600, 400);
    ASSERT_EQ(f.control.LineCount(), 1);
    EXPECT_EQ(f.control.LineHeight(0), GetParam().lineHeight);
    f.control.DrawLine(f.device, 0);
    ASSERT_FALSE(f.device.Texts().empty());
    EXPECT_EQ(f.device.Texts().back().text, "b");
    EXPECT_EQ(f.device.Texts().back().x, GetParam().drawnX);
}

// The first 7 is the width of the "a". A gap is 8 pixels for each unit of its digit, so \t5 gives
// 40 and \t9 gives 72. An icon lifts a 13-pixel line to 14 but leaves a 16-pixel line as it is.
INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectSizes,
    testing::Values(ObjectCase{"GapOfFiveIsFortyPixelsAndKeepsHeight", "a\\t5b", 7 + 40, 13},
                    ObjectCase{"IconIsEighteenWideAndRaisesSmallLine", "a\\i36b", 7 + 18, 14},
                    ObjectCase{"NoteIsTwelveWide", "a\\n3b", 7 + 12, 13},
                    ObjectCase{"IconDoesNotLowerLargeLine", "\\f8a\\i36b", 7 + 18, 16},
                    ObjectCase{"GapAloneOnALineKeepsFontHeight", "\\f9a\\t9b", 7 + 72, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLayout, IconsAreDrawnAboveTheBaseline) {
    FixedFormatControl f;
    // Numbers 46 and 0 lie just outside the drawable range at either end.
    f.Show("a\\i36b\\i46\\i0", 500);
    f.control.Resize(600, 400);
    f.control.DrawLine(f.device, 0);
    // Icons outside 1-45 take their cell but draw nothing.
    ASSERT_EQ(f.device.Icons().size(), 1u);
    EXPECT_EQ(f.device.Icons()[0].number, 36);
    EXPECT_EQ(f.device.Icons()[0].x, 7);
    EXPECT_EQ(f.device.Icons()[0].top, 14 - 14);
}

struct SectionCase {
    const char* name;
    const char* markup;
    // Index into the section table: a letter counts from a = 0 to z = 25, and digits give the
    // index itself.
    int section;
    int line;
};

class SectionCodes : public testing::TestWithParam<SectionCase> {};

TEST_P(SectionCodes, MarkTheLine) {
    FixedFormatControl f;
    f.Show(GetParam().markup, 500);
    EXPECT_EQ(f.control.SectionTable()[GetParam().section], GetParam().line);
}

// The marks stand after a \r because an unmarked entry also reads 0, so a mark on the first line
// could not be told from none.
INSTANTIATE_TEST_SUITE_P(Sections, SectionCodes,
                         testing::Values(SectionCase{"LetterA", "x\\r\\sax", 0, 1},
                                         SectionCase{"DigitZero", "x\\r\\s0x", 0, 1},
                                         SectionCase{"LetterB", "x\\r\\r\\sbx", 1, 2},
                                         SectionCase{"UpperCaseLetter", "x\\r\\SZx", 25, 1},
                                         SectionCase{"TwoDigits", "x\\r\\s25x", 25, 1},
                                         SectionCase{"LetterAfterDigits", "x\\r\\s7b", 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLayout, SectionNumbersPastTheTableMarkNothing) {
    FixedFormatControl f;
    // 26 is the first number past the last entry, and the eleven nines do not fit in 32 bits, so a
    // number that wrapped round could land on a real entry. Both codes stand on later lines, where
    // a wrong mark would show as 1 or 2.
    f.Show("a\\r\\s26b\\r\\s99999999999c", 500);
    EXPECT_EQ(ShownLines(f.control), "a|b|c");
    for (int entry : f.control.SectionTable()) {
        EXPECT_EQ(entry, 0);
    }
}

TEST(FormatLayout, TextPositionsAndBreakCountsRunOverLines) {
    FixedFormatControl f;
    f.Show("ab cd\\m2\\ref.g\\r\\t1x", 500);
    ASSERT_EQ(ShownLines(f.control), "ab cd|  ef.g|  <81:1>x");
    // The first line holds 5 characters and the second 4 without its two fill spaces, which gives
    // 0, 5 and 5 + 4 = 9.
    const int expectedPos[] = {0, 5, 9};
    // "ab cd": space and NUL; "ef.g": the dot and NUL; the fill spaces never count.
    const int expectedBreaks[] = {0, 2, 4};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(f.control.GetLine(n)->textPos, static_cast<uint32_t>(expectedPos[n]));
        EXPECT_EQ(f.control.GetLine(n)->breakCount, static_cast<uint32_t>(expectedBreaks[n]));
    }
    // Column 3 counts the two fill spaces, but the position does not: 5 for the "e", then 6.
    EXPECT_EQ(f.control.TextPosition(1, 3), 6u); // the 'f'
}

// At 182 pixels the line is full after 26 characters, at 189 after 27, so the second space is
// dropped in one case and kept in the other. Either way the next line starts at 20 + 1 + 4 + 2 =
// 27, which keeps positions independent of the width.
TEST(FormatLayout, SpacesDroppedAtAWrapKeepTheirPositionsButNotAfterAHardBreak) {
    struct Case {
        const char* markup;
        int width;
        const char* lines;
        uint32_t secondLinePos;
    } cases[] = {
        // Wrapped at the first of two spaces: the second is dropped but still counted.
        {"aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver", 182, "aaaaaaaaaaaaaaaaaaaa bbbb |cccc liver", 27},
        {"aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver", 189, "aaaaaaaaaaaaaaaaaaaa bbbb  |cccc liver",
         27},
        // Spaces after a hard break are dropped at every width and take no position.
        {"ab\\r   cd", 500, "ab|cd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.markup << " at " << c.width);
        FixedFormatControl f;
        f.Show(c.markup, c.width);
        ASSERT_EQ(ShownLines(f.control), c.lines);
        EXPECT_EQ(f.control.GetLine(1)->textPos, c.secondLinePos);
        EXPECT_EQ(f.control.TextPosition(1, 0), c.secondLinePos);
    }
}

TEST(FormatLayout, EmptyTextOrNarrowWidthLeavesNoLines) {
    FixedFormatControl f;
    f.Show("something", 500);
    ASSERT_EQ(f.control.LineCount(), 1);
    f.control.SetText("");
    EXPECT_EQ(f.control.LineCount(), 0);
    // 16 is the widest width that fails and 17 the narrowest that works; the last Show proves that
    // the control recovers after a failure.
    f.Show("something", 16);
    EXPECT_EQ(f.control.LineCount(), 0);
    EXPECT_TRUE(f.control.Text().empty()); // discarded with the failed layout
    f.control.SetText(static_cast<const char*>(nullptr));
    EXPECT_EQ(f.control.LineCount(), 0);
    f.Show("something", 17);
    EXPECT_EQ(f.control.LineCount(), 1);
}

// The 600 objects need about 6,000 pixels, so the width never ends a line. Three lines for 600
// means over 149 on some of them: objects are held back by the size of the line record, not by the
// character limit.
TEST(FormatLayout, ObjectsPastTheRecordStartANewLine) {
    std::string markup;
    for (int k = 0; k < 300; ++k) {
        markup += "\\t1";
    }
    for (int k = 0; k < 300; ++k) {
        markup += "\\n7";
    }
    FixedFormatControl f;
    f.Show(markup, 100000);
    int gaps = 0, notes = 0;
    for (int n = 0; n < f.control.LineCount(); ++n) {
        const FormatLine* line = f.control.GetLine(n);
        // Checked before the next read, so that the closing zero is looked up inside the record.
        ASSERT_LE(line->length, kFormatLineBytes - 1);
        EXPECT_EQ(line->text[line->length], 0);
        for (int k = 0; k < line->length; ++k) {
            gaps += line->text[k] == kGapByte;
            notes += line->text[k] == kNoteByte;
        }
    }
    EXPECT_EQ(gaps, 300);
    EXPECT_EQ(notes, 300);
    EXPECT_EQ(f.control.LineCount(), 3);
}

TEST(FormatLayout, PositionsStayExactPast65535Characters) {
    std::string markup;
    for (int k = 0; k < 800; ++k) {
        markup += std::string(99, 'a') + "\\r";
    }
    FixedFormatControl f;
    f.Show(markup, 100000);
    ASSERT_EQ(f.control.LineCount(), 801); // the last break leaves an empty line
    // That is 79,101, since the hard breaks take no positions. Cut to 16 bits it would be 13,565.
    EXPECT_EQ(f.control.GetLine(799)->textPos, 799u * 99u);
    // A highlight far past 65,535 marks only its own characters.
    std::vector<uint32_t> ranges = {1, 70000, 70001};
    f.control.MarkRunsBack(ranges, 2);
    EXPECT_EQ(f.control.CountMarkedRuns(2), 1);
    std::vector<uint32_t> collected;
    // Collecting must give back the same list that was marked, count included.
    f.control.CollectMarkedRuns(collected, 2);
    EXPECT_EQ(collected, ranges);
}

} // namespace
} // namespace qla
