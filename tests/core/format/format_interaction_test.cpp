/*
 * Drives the format control as a user would, with scrolling, resizing, mouse, keys and section
 * jumps, and checks the selection, marks and caret that result. Show lays out a markup string at a
 * width, Resize then sets the client area, and the tests read back lines, anchors and positions.
 * Places are given in two ways: a packed line and column, which a rewrap changes, and a text
 * position, which it must not change. Marks are lists of text positions in the form count, first,
 * last, first, last and so on, with both ends included. Host and device fakes record commands,
 * clipboard, scroll positions and font selections.
 */
#include "format_test_support.h"

#include "format/search_hits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qla {
namespace {

using Key = CFormatControl::Key;
using test::FixedFormatControl;
using test::ShownLines;

// Pixel point in the middle of a column of a line, for lines of 13 pixels from the top.
int ColumnX(int column) {
    return column * CFixedTextDevice::kCharWidth + 3;
}
int LineY(int line) {
    return line * 13 + 6;
}

std::string Lines(int count) {
    std::string markup;
    for (int n = 0; n < count; ++n) {
        markup += "line " + std::to_string(n) + "\\r";
    }
    // Removes the last break, two characters of markup, so that the text ends with its last line.
    // The count must be at least 1: with an empty string the subtraction would wrap round.
    markup.resize(markup.size() - 2);
    return markup;
}

// With ten lines and a page of four, the top line can be 6 at most. ScrollTo, LineDown and
// PageDown stop at that limit, and PageUp goes 6, 2, 0. SetTopLine differs: it ignores a value out
// of range instead of cutting it back.
TEST(FormatScrolling, ScrollToStopsAtTheLastPage) {
    FixedFormatControl f;
    f.Show(Lines(10), 500);
    // Resize takes 16 pixels off the client width, so 516 keeps the layout width of 500 used by
    // Show and only the height matters here.
    f.control.Resize(516, 60); // 60 pixels: four whole lines of 13 and part of a fifth
    ASSERT_EQ(f.control.LineCount(), 10);
    EXPECT_EQ(f.control.PageLines(), 4);
    EXPECT_EQ(f.control.ScrollLimit(), 6);
    f.control.ScrollTo(9);
    EXPECT_EQ(f.control.TopLine(), 6);
    f.control.LineDown();
    EXPECT_EQ(f.control.TopLine(), 6);
    f.control.PageUp();
    EXPECT_EQ(f.control.TopLine(), 2);
    f.control.PageUp();
    EXPECT_EQ(f.control.TopLine(), 0);
    f.control.LineUp();
    EXPECT_EQ(f.control.TopLine(), 0);
    f.control.PageDown();
    f.control.PageDown();
    EXPECT_EQ(f.control.TopLine(), 6);
    f.control.SetTopLine(7); // out of range: ignored
    EXPECT_EQ(f.control.TopLine(), 6);
}

// A line counts only if it ends before the last pixel row is used up: four lines need 4 * 13 = 52
// pixels, yet 52 gives 3 and 53 gives 4. A height of 12 still gives one line, 0 gives none, and
// the result never exceeds the ten lines there are.
TEST(FormatScrolling, PageLinesRule) {
    struct Case {
        int clientHeight;
        int pageLines;
    } cases[] = {{52, 3}, {53, 4}, {65, 4}, {12, 1}, {0, 0}, {1000, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        FixedFormatControl f;
        f.Show(Lines(10), 500);
        f.control.Resize(516, c.clientHeight);
        EXPECT_EQ(f.control.PageLines(), c.pageLines);
    }
}

TEST(FormatScrolling, TextThatFitsDoesNotMove) {
    FixedFormatControl f;
    f.Show(Lines(5), 500);
    f.control.Resize(516, 400);
    EXPECT_EQ(f.control.PageLines(), 5);
    f.control.LineDown();
    f.control.PageDown();
    f.control.ScrollTo(3);
    EXPECT_EQ(f.control.TopLine(), 0);
    EXPECT_EQ(f.control.ScrollLimit(), 0);
}

TEST(FormatScrolling, ResizeToTheSameWidthDoesNotRewrap) {
    FixedFormatControl f;
    f.Show(Lines(3), 500);
    f.control.Resize(516, 400);
    // Laying out text selects fonts on the device, so an unchanged count shows that a change of
    // height alone did not measure the text again.
    int selections = f.device.Selections();
    f.control.Resize(516, 200);
    EXPECT_EQ(f.device.Selections(), selections);
    f.control.Resize(300, 200);
    EXPECT_GT(f.device.Selections(), selections);
    EXPECT_EQ(f.control.LayoutWidth(), 300 - 16);
}

// One double click on the first line: the column that is hit and the text expected to be selected,
// where an empty string means no selection at all.
struct WordCase {
    const char* name;
    const char* markup;
    int column;
    const char* selected;
};

class DoubleClickWord : public testing::TestWithParam<WordCase> {};

// A click on a break character takes the word after it, so column 4 of "Side Effects:" gives
// "Effects:". In "a, b" the comma is followed by another break, the space, which leaves nothing to
// select. Objects end a word just as punctuation does.
TEST_P(DoubleClickWord, SelectsTheWord) {
    FixedFormatControl f(true);
    f.Show(GetParam().markup, 500);
    f.control.Resize(516, 400);
    f.control.DoubleClick(ColumnX(GetParam().column), LineY(0));
    EXPECT_EQ(f.control.SelectionText(), GetParam().selected);
    EXPECT_EQ(f.control.HasSelection(), *GetParam().selected != 0);
}

INSTANTIATE_TEST_SUITE_P(Words, DoubleClickWord,
                         testing::Values(WordCase{"InsideFirstWord", "Side Effects:", 2, "Side"},
                                         WordCase{"OnFirstLetter", "Side Effects:", 0, "Side"},
                                         WordCase{"SpaceSelectsFollowingWord", "Side Effects:", 4,
                                                  "Effects:"},
                                         WordCase{"StopsAtPunctuation", "one-two", 5, "two"},
                                         WordCase{"StopsBeforeAnObject", "ab\\n1cd", 0, "ab"},
                                         WordCase{"NothingBetweenTwoBreaks", "a, b", 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatSelection, DoubleClickOnAnIconSelectsNothing) {
    FixedFormatControl f(true);
    f.Show("\\i36 Side Effects:", 500);
    f.control.Resize(516, 400);
    f.control.DoubleClick(5, LineY(0));
    EXPECT_FALSE(f.control.HasSelection());
    // The icon is 18 pixels wide, so the text columns after it start there; without the offset the
    // click would land on the icon again.
    f.control.DoubleClick(18 + ColumnX(2), LineY(0));
    EXPECT_EQ(f.control.SelectionText(), "Side");
}

// Both anchors belong to the selection, so three steps from column 2 to column 5 cover four
// characters, "cdef".
TEST(FormatSelection, ShiftRightThreeTimesSelectsFourColumns) {
    FixedFormatControl f(true);
    f.Show("abcdefgh", 500);
    f.control.Resize(516, 400);
    f.control.PlaceCaret(0, 2);
    for (int k = 0; k < 3; ++k) {
        f.control.KeyDown(Key::Right, true, false);
    }
    EXPECT_EQ(f.control.SelectionText(), "cdef");
    EXPECT_EQ(f.control.FirstAnchor(), PackPos(0, 2));
    EXPECT_EQ(f.control.SecondAnchor(), PackPos(0, 5));

    // A plain arrow keeps the selection; the next Shift+arrow starts again at the caret.
    f.control.KeyDown(Key::Right, false, false);
    EXPECT_EQ(f.control.SelectionText(), "cdef");
    EXPECT_TRUE(f.control.AnchorReset());
    // The plain arrow left the caret on column 6, "g". That becomes the new fixed end, and each
    // Shift+Left adds a character before it.
    f.control.KeyDown(Key::Left, true, false);
    EXPECT_EQ(f.control.SelectionText(), "fg");
    f.control.KeyDown(Key::Left, true, false);
    EXPECT_EQ(f.control.SelectionText(), "efg");
}

// Down keeps column 1, so the selection runs from "b" to the "e" of the second line, and End then
// extends it to "h". The hard break between the lines adds no character to the text.
TEST(FormatSelection, ShiftDownSelectsAcrossLines) {
    FixedFormatControl f(true);
    f.Show("abc\\rdefgh\\rij", 500);
    f.control.Resize(516, 400);
    f.control.PlaceCaret(0, 1);
    f.control.KeyDown(Key::Down, true, false);
    EXPECT_EQ(f.control.SelectionText(), "bcde");
    f.control.KeyDown(Key::End, true, false);
    EXPECT_EQ(f.control.SelectionText(), "bcdefgh");
}

TEST(FormatSelection, DragSelectsAndMovesTheStartWhenGoingLeft) {
    FixedFormatControl f(true);
    f.Show("abcdefgh", 500);
    f.control.Resize(516, 400);
    f.control.MouseDown(ColumnX(3), LineY(0));
    EXPECT_TRUE(f.control.Dragging());
    f.control.MouseMove(ColumnX(3), LineY(0));
    f.control.MouseMove(ColumnX(5), LineY(0));
    EXPECT_EQ(f.control.SelectionText(), "def");
    // Going left past the press moves only the start. The end stays at column 5, where the drag
    // had been, instead of returning to column 3, so the text is "bcdef" and not "bcd".
    f.control.MouseMove(ColumnX(1), LineY(0));
    EXPECT_EQ(f.control.SelectionText(), "bcdef");
    f.control.MouseMove(ColumnX(1), LineY(9)); // below the text: no position
    EXPECT_EQ(f.control.SelectionText(), "bcdef");
    f.control.MouseUp(ColumnX(1), LineY(0));
    EXPECT_FALSE(f.control.Dragging());
    // Releasing the button ends the drag and resets the anchor to -1, but the marked characters
    // stay selected until something clears them.
    EXPECT_EQ(f.control.FirstAnchor(), -1);
    EXPECT_EQ(f.control.SelectionText(), "bcdef");
    EXPECT_EQ(f.control.CaretColumn(), 1);
    // A new press clears it.
    f.control.MouseDown(ColumnX(1), LineY(0));
    EXPECT_FALSE(f.control.HasSelection());
}

TEST(FormatSelection, CopyJoinsWrappedLinesWithTheirSpacesAndHardBreaksWithNothing) {
    FixedFormatControl f(true);
    f.Show("\\m2Hello world, this is a test\\rNext line\\i36x", 100);
    ASSERT_EQ(ShownLines(f.control), "Hello world, this |  is a test|  Next line<84:36>x");
    // Column 20 lies past the end of the last line, and the selection is cut at that end. The two
    // indent columns of the later lines are not copied, and neither is the icon before "x".
    f.control.MarkSelection(PackPos(0, 6), PackPos(2, 20));
    EXPECT_EQ(f.control.SelectionText(), "world, this is a testNext linex");
    EXPECT_EQ(f.control.SelectionLength(), 32);
    f.control.CopySelection();
    EXPECT_EQ(f.host.clipboard, "world, this is a testNext linex");
    // Copying also clears the selection, so its text must be read before CopySelection, as above.
    EXPECT_FALSE(f.control.HasSelection());
}

TEST(FormatSelection, MarkSelectionStartsAtTheIndent) {
    FixedFormatControl f;
    f.Show("\\m3ab\\rcd\\ref", 500);
    // Column 0 lies in the indent, so the start moves to column 3, the first character of "cd".
    // The end at column 3 of the next line takes in "e" only.
    f.control.MarkSelection(PackPos(1, 0), PackPos(2, 3));
    EXPECT_EQ(f.control.SelectionText(), "cde");
    EXPECT_EQ(f.control.GetLine(1)->selStart, 3);
    EXPECT_EQ(f.control.GetLine(2)->selEnd, 3);
    f.control.ClearSelection();
    EXPECT_EQ(f.control.GetLine(1)->selStart, -1);
    EXPECT_FALSE(f.control.HasSelection());
    f.control.MarkSelection(PackPos(2, 0), PackPos(1, 0)); // reversed: nothing
    EXPECT_FALSE(f.control.HasSelection());
}

TEST(FormatMarks, HighlightsAndHitsStayOnTheirCharactersAcrossRewrap) {
    FixedFormatControl f;
    const std::string markup = "\\f1Uses:\\f0\\m5\\r"
                               "This medicine is used to treat high blood "
                               "pressure and \\i40 to prevent chest pain\\t2 caused by angina.";
    f.Show(markup, 300);
    const std::string text = "This medicine is used to treat high blood pressure";
    // Highlight "high blood" and mark "chest" as a search hit, by their text positions.
    auto positionOf = [&](const std::string& word) -> uint32_t {
        for (int n = 0; n < f.control.LineCount(); ++n) {
            const FormatLine* l = f.control.GetLine(n);
            std::string s(reinterpret_cast<const char*>(l->text), l->length);
            size_t at = s.find(word);
            if (at != std::string::npos) {
                return f.control.TextPosition(n, static_cast<int>(at));
            }
        }
        ADD_FAILURE() << word;
        return 0;
    };
    uint32_t high = positionOf("high");
    uint32_t chest = positionOf("chest");
    // The last position is included: "high blood" has ten characters, hence high + 9.
    std::vector<uint32_t> highlight = {1, high, high + 9};
    std::vector<uint32_t> hit = {1, chest, chest + 4};
    f.control.MarkRunsBack(highlight, 2);
    f.control.MarkRunsText(highlight, 2);
    f.control.MarkRunsBack(hit, 4);
    f.control.MarkRunsText(hit, 4);

    // Collects the characters whose back kind has the given bit, testing with & because kinds can
    // be combined on one character. Indent columns and objects are left out, since only text is
    // compared.
    auto marked = [&](int kind) {
        std::string out;
        for (int n = 0; n < f.control.LineCount(); ++n) {
            const FormatLine* l = f.control.GetLine(n);
            for (int k = l->indent; k < l->length; ++k) {
                if (!IsNonTextByte(l->text[k]) && (f.control.AttrToBack(l->attrs[k]) & kind)) {
                    out.push_back(static_cast<char>(l->text[k]));
                }
            }
        }
        return out;
    };
    ASSERT_EQ(marked(2), "high blood");
    ASSERT_EQ(marked(4), "chest");
    // These widths go from wider than the first layout to narrower than three 7-pixel characters,
    // so the marked words move between lines and the phrase is split. The runs must still come
    // back unchanged, as a single run each.
    for (int width : {120, 520, 200, 17}) {
        SCOPED_TRACE(width);
        f.control.Resize(width + 16, 400);
        EXPECT_EQ(marked(2), "high blood");
        EXPECT_EQ(marked(4), "chest");
        std::vector<uint32_t> runs;
        f.control.CollectMarkedRuns(runs, 2);
        EXPECT_EQ(runs, highlight);
    }
}

// Marks placed by text position at one width, with a run of spaces that lands on a wrap at some
// other widths: the spaces dropped there must not move the text positions of what follows.
struct MarkAcrossWidthsCase {
    const char* name;
    const char* markup;
    const char* marked; // occurs once in the text
};

// GoogleTest finds this overload through the namespace of the argument and uses it to print the
// parameter by name instead of as raw bytes.
void PrintTo(const MarkAcrossWidthsCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkAcrossWidths : public testing::TestWithParam<MarkAcrossWidthsCase> {};

// The characters with the back kind, runs of spaces shown as one (a wrap may drop some).
std::string MarkedChars(const CFormatControl& control, int kind) {
    std::string out;
    for (int n = 0; n < control.LineCount(); ++n) {
        const FormatLine* l = control.GetLine(n);
        for (int k = l->indent; k < l->length; ++k) {
            if (IsNonTextByte(l->text[k]) || !(control.AttrToBack(l->attrs[k]) & kind)) {
                continue;
            }
            if (l->text[k] != ' ' || out.empty() || out.back() != ' ') {
                out.push_back(static_cast<char>(l->text[k]));
            }
        }
    }
    return out;
}

// Reduces the expected text in the same way as MarkedChars, so that "bbbb  cccc" can be compared
// with it.
std::string OneSpaced(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out.push_back(c);
        }
    }
    return out;
}

// True when some line began after spaces the wrap dropped.
bool DropsSpacesAtAWrap(const CFormatControl& control) {
    for (int n = 1; n < control.LineCount(); ++n) {
        const FormatLine* before = control.GetLine(n - 1);
        // Each line should start where the one before ended: a line at position 0 with no indent
        // and 20 characters is followed by position 20. A larger start means that dropped spaces
        // were still counted. Hard breaks take no position and so do not disturb this.
        if (control.GetLine(n)->textPos !=
            before->textPos + static_cast<uint32_t>(before->length - before->indent)) {
            return true;
        }
    }
    return false;
}

TEST_P(MarkAcrossWidths, StayOnTheirCharacters) {
    const std::string_view marked = GetParam().marked;
    FixedFormatControl f;
    // At this width the marked text lies whole on one line, so the plain search below finds it
    // even when it contains spaces.
    f.Show(GetParam().markup, 2000);
    uint32_t first = 0;
    bool found = false;
    for (int n = 0; n < f.control.LineCount() && !found; ++n) {
        const FormatLine* l = f.control.GetLine(n);
        std::string_view s(reinterpret_cast<const char*>(l->text), l->length);
        if (size_t at = s.find(marked); at != std::string_view::npos) {
            first = f.control.TextPosition(n, static_cast<int>(at));
            found = true;
        }
    }
    ASSERT_TRUE(found);
    // In the first case "liver" follows 20 + 1 + 4 + 2 + 4 + 1 = 32 characters, so the run is 32
    // to 36. The values are worked out once and must hold at each width below.
    const std::vector<uint32_t> highlight = {1, first,
                                             first + static_cast<uint32_t>(marked.size()) - 1};
    f.control.MarkRunsBack(highlight, 2);
    f.control.MarkRunsText(highlight, 2);
    f.control.AddSearchTerm(std::string(marked), 0xFFFF);
    bool dropped = false;
    // Goes through the widths one pixel at a time so that at some of them the run of spaces falls
    // on a wrap. Without such a width the test would prove nothing, which is why dropped is
    // checked after the loop.
    for (int width = 17; width <= 420; ++width) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(f.control.Layout(width));
        dropped = dropped || DropsSpacesAtAWrap(f.control);
        EXPECT_EQ(MarkedChars(f.control, 2), OneSpaced(marked));
        std::vector<uint32_t> runs;
        f.control.CollectMarkedRuns(runs, 2);
        EXPECT_EQ(runs, highlight);
        // Search hits found in the joined line texts name the same positions; a hit seen from
        // two lines is listed twice.
        std::vector<uint32_t> hits = CollectSearchHits(f.control);
        ASSERT_GE(hits[0], 1u);
        for (uint32_t h = 0; h < hits[0]; ++h) {
            EXPECT_EQ(hits[1 + 2 * h], highlight[1]);
            EXPECT_EQ(hits[2 + 2 * h], highlight[2]);
        }
    }
    EXPECT_TRUE(dropped) << "no width put the spaces on a wrap";
}

// The run of spaces lies before, after or inside the marked text, comes from a label followed by a
// change of indent, or follows a hard break. In the label cases the second one looks past a
// section change as well.
INSTANTIATE_TEST_SUITE_P(
    Marks, MarkAcrossWidths,
    testing::Values(
        MarkAcrossWidthsCase{"WordAfterADoubleSpace",
                             "aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver and more words", "liver"},
        MarkAcrossWidthsCase{"WordBeforeADoubleSpace", "aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver",
                             "bbbb"},
        MarkAcrossWidthsCase{"PhraseOverADoubleSpace", "aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver",
                             "bbbb  cccc"},
        MarkAcrossWidthsCase{"NameAfterTheDrugNameLabel",
                             "\\m0\\s0\\f1\\i35 Drug Name:         \\f0\\m5 Brandex 250 mg "
                             "Tablet\\r\\s1\\f1Uses:\\f0\\m5\\rTreats pain of the liver.",
                             "Brandex"},
        MarkAcrossWidthsCase{"LaterSectionAfterTheDrugNameLabel",
                             "\\m0\\s0\\f1\\i35 Drug Name:         \\f0\\m5 Brandex 250 mg "
                             "Tablet\\r\\s1\\f1Uses:\\f0\\m5\\rTreats pain of the liver.",
                             "liver"},
        MarkAcrossWidthsCase{"AfterSpacesFollowingAHardBreak",
                             "first line\\r   aaaaaaaaaaaaaaaaaaaa bbbb   cccc liver", "liver"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatMarks, RunsContinueAcrossLinesAndSkipObjects) {
    FixedFormatControl f;
    f.Show("\\b2abc\\rde\\b0f\\b2g\\i3h", 500);
    ASSERT_EQ(f.control.CountMarkedRuns(2), 2);
    std::vector<uint32_t> runs;
    f.control.CollectMarkedRuns(runs, 2);
    // "abc" and "de" are one run over the line end; "g" and "h" one run over the icon.
    EXPECT_EQ(runs, (std::vector<uint32_t>{2, 0, 4, 6, 8}));
    EXPECT_TRUE(f.control.LineHasMark(0, 2));
    EXPECT_FALSE(f.control.LineHasMark(0, 4));
    EXPECT_EQ(f.control.CountMarkedRuns(4), 0);
}

TEST(FormatMarks, MarkingNeverChangesObjectValues) {
    FixedFormatControl f;
    f.Show("a\\t5b\\i36c", 500);
    // The run and the selection both reach past the end of the text on purpose, covering the
    // objects as well as the letters. The values 5 and 36 must survive, because they choose what
    // the object shows.
    std::vector<uint32_t> all = {1, 0, 100};
    f.control.MarkRunsBack(all, 2);
    f.control.MarkSelection(PackPos(0, 0), PackPos(0, 10));
    f.control.AddSelectionMark(0x40);
    EXPECT_EQ(test::ShownText(*f.control.GetLine(0)), "a<81:5>b<84:36>c");
    EXPECT_EQ(f.control.SelectionText(), "abc");
}

TEST(FormatMarks, SelectionShowsOnTopOfAHighlightAndLeavesIt) {
    FixedFormatControl f;
    f.Show("word", 500);
    std::vector<uint32_t> all = {1, 0, 3};
    f.control.MarkRunsBack(all, 2);
    f.control.MarkSelection(PackPos(0, 0), PackPos(0, 3));
    uint16_t flags = 0;
    ASSERT_TRUE(f.control.HasSelection(&flags));
    EXPECT_EQ(flags, 0x40);
    // Selection adds bit 1 to the highlight's kind 2, giving 3. Clearing takes away that bit
    // alone, so the highlight is still there afterwards.
    EXPECT_EQ(f.control.AttrToBack(f.control.GetLine(0)->attrs[0]), 3);
    f.control.ClearSelection();
    EXPECT_EQ(f.control.AttrToBack(f.control.GetLine(0)->attrs[0]), 2);
}

std::string SectionText() {
    // Sections 0, 1, 3 and 16, one line apart with a line between.
    return "Name\\rtext\\r\\s1Uses\\rtext\\r\\s3Side\\rtext\\r\\s16Far\\rtext";
}

TEST(FormatSections, TabCyclesThroughSectionsBelowSixteen) {
    FixedFormatControl f(true);
    f.Show(SectionText(), 500);
    f.control.Resize(516, 40);
    ASSERT_EQ(f.control.SectionTable()[16], 6);
    EXPECT_EQ(f.control.SectionOfLine(7), 16);
    EXPECT_EQ(f.control.SectionOfLine(3), 1);
    std::vector<int> visited;
    for (int k = 0; k < 4; ++k) {
        f.control.KeyDown(Key::Tab, false, false);
        visited.push_back(f.control.CaretLine());
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 4, 0, 2}));
    EXPECT_EQ(f.host.scrollPositions.back(), f.control.TopLine());
    // From inside section 16 the next stop is section 0.
    f.control.PlaceCaret(7, 0);
    f.control.TabNext();
    EXPECT_EQ(f.control.CaretLine(), 0);
}

TEST(FormatSections, TabWithSearchTermsGoesToTheNextHitLine) {
    FixedFormatControl f(true);
    f.Show(Lines(8), 500);
    f.control.Resize(516, 40);
    f.control.AddSearchTerm("LINE", 0xFFFF);
    // A search term alone does not mark any text; the stops come from characters with back kind 4,
    // which are set further down.
    f.control.TabNext(); // no hit marked anywhere: nothing changes
    EXPECT_EQ(f.control.CaretLine(), 0);
    EXPECT_EQ(f.control.TopLine(), 0);
    uint32_t p5 = f.control.TextPosition(5, 0);
    uint32_t p2 = f.control.TextPosition(2, 0);
    // The runs are listed out of order, yet the stops follow the lines: 2, then 5, then round to 2
    // again.
    std::vector<uint32_t> hits = {2, p5, p5 + 3, p2, p2 + 3};
    f.control.MarkRunsBack(hits, 4);
    f.control.TabNext();
    EXPECT_EQ(f.control.CaretLine(), 2);
    f.control.TabNext();
    EXPECT_EQ(f.control.CaretLine(), 5);
    // Eight lines with a page of three allow a top line of 5 at most, which is just the hit line.
    EXPECT_EQ(f.control.TopLine(), 5);
    f.control.TabNext();
    EXPECT_EQ(f.control.CaretLine(), 2);
}

TEST(FormatSections, ScrollToSectionShowsItAtTheTop) {
    FixedFormatControl f(true);
    f.Show(SectionText(), 500);
    f.control.Resize(516, 40); // three page lines of eight
    EXPECT_EQ(f.control.ScrollToSection(3), 4);
    EXPECT_EQ(f.control.TopLine(), 4);
    EXPECT_EQ(f.control.CaretLine(), 4);
    EXPECT_EQ(f.control.ScrollToSection(16), 6);
    EXPECT_EQ(f.control.TopLine(), 5);
    EXPECT_EQ(f.control.CaretLine(), 6);
    EXPECT_EQ(f.control.ScrollToSection(40), 0);
}

TEST(FormatSections, AltLettersPostSectionCommands) {
    FixedFormatControl f(true);
    EXPECT_TRUE(f.control.SysKeyUp('U', true));
    EXPECT_TRUE(f.control.SysKeyUp('n', true));
    EXPECT_FALSE(f.control.SysKeyUp('U', false));
    EXPECT_FALSE(f.control.SysKeyUp('X', true));
    // Only the two accepted keys post a command. The refused ones return false and leave the list
    // as it is.
    EXPECT_EQ(f.host.commands, (std::vector<int>{32785, 32794}));
}

TEST(FormatCaret, MovesKeepTheColumnWithinTheLine) {
    FixedFormatControl f(true);
    f.Show("long line here\\rab\\rthird line, longer", 500);
    f.control.Resize(516, 400);
    f.control.PlaceCaret(0, 9);
    f.control.KeyDown(Key::Down, false, false);
    EXPECT_EQ(f.control.CaretLine(), 1);
    EXPECT_EQ(f.control.CaretColumn(), 1); // cut back to the short line's last column
    f.control.KeyDown(Key::End, false, false);
    f.control.KeyDown(Key::Right, false, false);
    // Right stops at the last column and does not go on to the next line.
    EXPECT_EQ(f.control.CaretColumn(), 1);
    f.control.KeyDown(Key::Down, false, false);
    f.control.KeyDown(Key::Right, true, true); // Ctrl+Right: next break character
    // The breaks in "third line, longer" are the space at 5 and the comma at 10. Reaching 5 shows
    // that the caret came down at column 1; the earlier column 9 is not remembered, as from there
    // the next break would be 10.
    EXPECT_EQ(f.control.CaretColumn(), 5);
    f.control.KeyDown(Key::Right, false, true);
    EXPECT_EQ(f.control.CaretColumn(), 10);
    f.control.KeyDown(Key::Left, false, true);
    EXPECT_EQ(f.control.CaretColumn(), 5);
    f.control.KeyDown(Key::End, false, true);
    EXPECT_EQ(f.control.CaretLine(), 2);
    EXPECT_EQ(f.control.CaretColumn(), f.control.LastColumn(2));
    f.control.KeyDown(Key::Home, false, true);
    EXPECT_EQ(f.control.CaretLine(), 0);
    EXPECT_EQ(f.control.CaretColumn(), 0);
    EXPECT_FALSE(f.control.KeyDown(Key::Other, false, false));
}

// The left margin is 10, a letter takes 7 pixels, the \t object 16 and the icon 18. Column 5 is
// thus at 10 + 4 * 7 + 16 = 54 and column 6 at 72. HitTest must turn a point just inside a column
// back into the same place.
TEST(FormatCaret, CaretPointAndHitTestAgree) {
    FixedFormatControl f(true);
    f.Show("ab\\t2cd\\i5e\\r\\f8big", 500);
    f.control.Resize(516, 400);
    f.control.SetMargins(10, 0, 4, 0);
    struct Case {
        int line, column, x;
    } cases[] = {{0, 0, 10}, {0, 2, 24}, {0, 3, 40}, {0, 5, 54}, {0, 6, 72}, {1, 2, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ":" << c.column);
        auto [x, y] = f.control.CaretPoint(c.line, c.column);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, 4 + (c.line == 1 ? 14 : 0) + 3); // the icon makes line 0 14 high
        EXPECT_EQ(f.control.HitTest(x + 1, y), PackPos(c.line, c.column));
    }
    EXPECT_EQ(f.control.HitTest(5, 200), -1);
}

TEST(FormatCaret, EmptyFirstLineHasNoHeightAndNoPosition) {
    // Nothing raises the first line of "\rabc": clicks on it give no position.
    FixedFormatControl f(true);
    f.Show("\\rabc", 500);
    f.control.Resize(516, 400);
    ASSERT_EQ(f.control.LineHeight(0), 0);
    EXPECT_EQ(f.control.HitTest(3, 0), -1);
    EXPECT_EQ(f.control.HitTest(3, 5), PackPos(1, 0));
}

} // namespace
} // namespace qla
