#include "base/progress_monitor.h"
#include "base/string_ids.h"
#include "core/data/fixture_db.h"
#include "core/print/recording_print_surface.h"
#include "data/file_utils.h"
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"
#include "print/format_printer.h"
#include "print/print_abort.h"
#include "print/print_text_file.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"
#include "userdata/annotation_notes.h"
#include "userdata/user_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using qla::CFormatPrinter;
using qla::PrintSettings;
using qla::TextAlign;
using qla::test::CRecordingPrintSurface;
using Page = CRecordingPrintSurface::Page;

// The status dialog: records its status lines and can cancel, or run something, when a given
// status line is shown.
class CStatusDialog : public qla::CProgressMonitor {
public:
    // The printer polls this in the middle of a print, so onPoll runs while the print is still in
    // progress. The flag is read afterwards.
    bool IsCancelled() override {
        if (onPoll) {
            onPoll();
        }
        return m_cancelled;
    }
    void Tick() override {}
    void SetTickRate(int) override {}
    void SetStatus(std::string_view text) override {
        lines.emplace_back(text);
        // The status line must match in full. An empty cancelAt switches this off, and once set
        // the flag stays set for the life of the object.
        if (!cancelAt.empty() && text == cancelAt) {
            m_cancelled = true;
        }
    }
    void AppendStatus(std::string_view) override {}

    std::vector<std::string> lines;
    std::string cancelAt;
    std::function<void()> onPoll;

private:
    bool m_cancelled = false;
};

// Body lines of a page: text drawn on a baseline (header, footer and page number are drawn by
// their tops).
std::vector<std::string> BodyTexts(const Page& page) {
    std::vector<std::string> out;
    for (const auto& t : page.texts) {
        if (t.align == TextAlign::Baseline) {
            out.push_back(t.text);
        }
    }
    return out;
}

// The page number drawn in font 0 at the foot of the page, "" when none.
std::string PageNumber(const Page& page) {
    for (const auto& t : page.texts) {
        // Header and footer texts are also drawn by their tops; font 0 and the opening bracket
        // pick out the number. The emptiness test has to come before the access to the first
        // character.
        if (t.align == TextAlign::Top && t.font == 0 && !t.text.empty() && t.text[0] == '(') {
            return t.text;
        }
    }
    return "";
}

// Eleven sections of ten lines each: "S3 line 4" is line 4 of section 3.
std::string SectionedText() {
    std::string markup;
    // Gives 110 lines, each closed by a "\\r", so the layout ends with one more, empty line: 111
    // in all. The section number ends where the letter "S" begins, so "\\s10S10" is read as
    // section 10.
    for (int s = 0; s <= 10; ++s) {
        markup += "\\s" + std::to_string(s);
        for (int k = 0; k < 10; ++k) {
            markup += "S" + std::to_string(s) + " line " + std::to_string(k) + "\\r";
        }
    }
    return markup;
}

// Wires a control to a screen device, a printer to that control and the settings to a recording
// surface; a test then sets the text, prints and inspects the surface. The members' order matters:
// fonts precedes the control that points to it, and control precedes the printer bound to it, so
// they are destroyed in the opposite order.
class FormatPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The abort flag lives outside the fixture, so a value left by an earlier test would carry
        // over into this one.
        qla::PrintAbortFlag() = false;
        control.SetDevice(&screen);
        // Equals the paper's width between its side margins, 850 - 2 x 125, so lines counted in
        // the screen layout can be compared with printed ones.
        control.SetLayoutWidth(600);
        printer.SetPrompts(&prompts);
        printer.SetStatusDialog(&status);
        settings.printer = &surface;
        settings.headerText = "Brandex 250 mg Tablet";
        // Notes are on by default; tests that need them switch them on again.
        settings.notes = 0;
    }

    void SetText(const std::string& markup) {
        control.SetText(markup);
        // A fatal check in a helper ends only the helper, so the calling test still goes on after
        // this failure.
        ASSERT_GT(control.LineCount(), 0);
    }

    // Gives the control's drug a note in a fresh store.
    void GiveNote(const std::string& note) {
        ASSERT_TRUE(qla::OpenUserStore(store, dir.File("USER.DAT")));
        // Must be the number the note is saved under, or the printer would not find a note for the
        // drug in the control.
        control.SetDrugNumber(1);
        ASSERT_TRUE(qla::SaveNote(store, 1, note, true));
        printer.SetUserStore(&store);
    }

    int MessageCount(int id) const {
        int n = 0;
        for (const auto& call : prompts.Calls()) {
            n += call.stringId == id ? 1 : 0;
        }
        return n;
    }

    // Declared before the store, so it is destroyed after it and the folder outlasts the store
    // that has its file there.
    qla::test::CTempFolder dir;
    qla::CFixedTextDevice screen;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control{false, &fonts};
    // 8.5 by 11 inches at 100 pixels per inch: margins of 100 (top, bottom) and 125 pixels.
    CRecordingPrintSurface surface{850, 1100, 100};
    qla::CRecordingPrompts prompts;
    CStatusDialog status;
    qla::CUserStore store;
    CFormatPrinter printer{control};
    PrintSettings settings;
};

// Back 4 marks a search hit, back 2 a highlight and 6 both. Both together equal one after the
// other: font 1 highlighted becomes 4, and 4 as a hit becomes 7, as the row for 6 says. Fonts 8 to
// 15 follow the pattern of 0 to 7 shifted by eight, so 0 to 3 matches 8 to 11. Fonts 16 and 17
// stay as they are, and so does a font that already carries the mark, such as 3 with back 4.
TEST_F(FormatPrinterTest, MapPrintFontMarksHitsAndHighlights) {
    struct {
        int font, back, printed;
    } const cases[] = {
        {0, 4, 3},   {1, 4, 5},   {2, 4, 6},   {4, 4, 7},   {8, 4, 11},  {9, 4, 13},
        {10, 4, 14}, {12, 4, 15}, {3, 4, 3},   {0, 2, 2},   {1, 2, 4},   {3, 2, 6},
        {5, 2, 7},   {8, 2, 10},  {9, 2, 12},  {11, 2, 14}, {13, 2, 15}, {2, 2, 2},
        {0, 6, 6},   {1, 6, 7},   {16, 6, 16}, {17, 6, 17}, {0, 0, 0},   {8, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " back " << c.back);
        EXPECT_EQ(control.MapPrintFont(0, c.font, 0, c.back), c.printed);
    }
    EXPECT_EQ(control.MapPrintFont(qla::kNoteByte, 0, 0, 6), 0) << "the run after a note marker";
}

TEST_F(FormatPrinterTest, HeaderAndFooterGeometry) {
    SetText("\\s0First line\\rSecond line");
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& doc = surface.documents[0];
    EXPECT_EQ(doc.name, "Drug Information");
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];

    // Box from the margins down (header lines + 1) x 16 + 12, shadow bands of 16 in grey.
    ASSERT_EQ(page.rects.size(), 3u);
    const auto& box = page.rects[0];
    EXPECT_FALSE(box.filled);
    // The box is 16 pixels narrower than the text area to leave room for the shadow on its right:
    // 850 - 16 - 125 = 709.
    EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}),
              std::vector<int>({125, 100, 850 - 16 - 125, 100 + 2 * 16 + 12}));
    // The lower band starts 16 pixels in from the box's left edge and the right band 16 below its
    // top, so together they look like the box moved by 16 both ways.
    EXPECT_EQ(std::vector<int>({page.rects[1].left, page.rects[1].top, page.rects[1].right,
                                page.rects[1].bottom}),
              std::vector<int>({141, 144, 709, 160}));
    EXPECT_EQ(std::vector<int>({page.rects[2].left, page.rects[2].top, page.rects[2].right,
                                page.rects[2].bottom}),
              std::vector<int>({709, 116, 725, 160}));
    EXPECT_EQ(page.rects[1].color, 0xC0C0C0u);

    struct Expected {
        const char* text;
        int x, y, font;
        TextAlign align;
    };
    // Header height (1 + 1) x 16 + 40 = 72; footer height (1 + 3) x 16 + 2 x 13 = 90.
    const Expected expected[] = {
        {"Brandex 250 mg Tablet", 141, 100 + 38 + 8, 9, TextAlign::Top},
        {"First line", 125, 100 + 72 + 13, 0, TextAlign::Baseline},
        {"Second line", 125, 100 + 72 + 26, 0, TextAlign::Baseline},
        {" ", 125, 1100 - (100 + 90) + 3 * 16 + 16, 17, TextAlign::Top},
        {"(1)", 125 + 300 - 10, 974 + 2 * 13, 0, TextAlign::Top},
    };
    // The footer starts at 1100 - 190 + 64 = 974 and the page number two body lines lower, at
    // 1000. The number is centred: the middle of the 600 pixel line is 300, less half of three
    // characters, 21 / 2 = 10. The count is checked first because the loop indexes both lists
    // together.
    ASSERT_EQ(page.texts.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(page.texts[i].text, expected[i].text);
        EXPECT_EQ(page.texts[i].x, expected[i].x);
        EXPECT_EQ(page.texts[i].y, expected[i].y);
        EXPECT_EQ(page.texts[i].font, expected[i].font);
        EXPECT_EQ(page.texts[i].align == TextAlign::Top, expected[i].align == TextAlign::Top);
    }
    EXPECT_EQ(surface.iconsDrawn, 0);
    // The control is back on its screen margins.
    EXPECT_EQ(control.TopMargin(), 0);
    EXPECT_EQ(control.LeftMargin(), 0);
}

TEST_F(FormatPrinterTest, LongHeaderWrapsAndPushesTheText) {
    std::string title;
    for (int k = 0; k < 20; ++k) {
        title += "Wordy ";
    }
    title += "End"; // 123 characters; a header line takes 568 pixels = 81 characters
    settings.headerText = title;
    SetText("\\s0Body");
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    const Page& page = surface.documents.at(0).pages.at(0);
    std::vector<std::string> header;
    int bodyY = 0;
    for (const auto& t : page.texts) {
        if (t.font == 9) {
            header.push_back(t.text);
            EXPECT_LE(static_cast<int>(t.text.size()) * 7, 568);
        }
        if (t.text == "Body") {
            bodyY = t.y;
        }
    }
    // Thirteen words with their blanks take 78 characters and a fourteenth would pass 81, so the
    // title breaks there.
    ASSERT_EQ(header.size(), 2u);
    // The blank at the break is drawn on neither line, so it is put back for the comparison.
    EXPECT_EQ(header[0] + " " + header[1], title);
    // The second header line moves the body down by 16 pixels, from 185 to 201.
    EXPECT_EQ(bodyY, 100 + (3 * 16 + 40) + 13);
    EXPECT_EQ(page.rects.at(0).bottom, 100 + 3 * 16 + 12);
}

TEST_F(FormatPrinterTest, PagesHoldPageLinesOfTheChosenSections) {
    CRecordingPrintSurface small(850, 600, 100);
    settings.printer = &small;
    SetText(SectionedText());
    struct {
        const char* name;
        std::uint16_t sections;
        std::vector<std::string> first;
    } const cases[] = {
        {"all", 0xFFFF, {"S0 line 0"}},
        {"sections 0-2", 0x0007, {"S0 line 0"}},
        {"sections 3 and 9", (1 << 3) | (1 << 9), {"S3 line 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        small.documents.clear();
        // Print changes the settings it is given, so each case starts from a copy.
        PrintSettings s = settings;
        s.sections = c.sections;
        printer.Print(&s);
        ASSERT_EQ(s.failed, 0);
        ASSERT_EQ(small.documents.size(), 1u);
        // 600 - 100 - 72 - 100 - 90 = 238 pixels hold 18 lines of 13.
        const int pageLines = 18;
        std::vector<std::string> expected;
        for (int line = 0; line < control.LineCount(); ++line) {
            int section = control.SectionOfLine(line);
            // Bit n of the mask stands for section n. The expected lines are picked here from the
            // control's own layout, independently of the printer's page logic.
            if ((c.sections >> section) & 1) {
                const qla::FormatLine* l = control.GetLine(line);
                expected.emplace_back(reinterpret_cast<const char*>(l->text), l->length);
            }
        }
        const auto& pages = small.documents[0].pages;
        // Rounds up: 20 lines give (20 + 17) / 18 = 2 pages. Empty lines count too, since they
        // take up room on the page though nothing is drawn for them.
        ASSERT_EQ(pages.size(), (expected.size() + pageLines - 1) / pageLines);
        std::vector<std::string> printed;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(PageNumber(pages[p]), "(" + std::to_string(p + 1) + ")");
            std::vector<std::string> body = BodyTexts(pages[p]);
            printed.insert(printed.end(), body.begin(), body.end());
        }
        // Empty lines draw nothing; every line with text is on its page in order.
        std::vector<std::string> nonEmpty;
        for (const auto& e : expected) {
            if (!e.empty()) {
                nonEmpty.push_back(e);
            }
        }
        // One comparison covers lost, repeated and reordered lines, including those on either side
        // of a page break.
        EXPECT_EQ(printed, nonEmpty);
        EXPECT_EQ(printed.front(), c.first.front());
        EXPECT_EQ(BodyTexts(pages[0]).size(), std::min<std::size_t>(pageLines, nonEmpty.size()));
    }
}

// Guards the last pages: they begin below the last line the screen can scroll to, and their
// baselines must still count from the top margin, one line height apart.
TEST_F(FormatPrinterTest, EveryPageCountsItsBaselinesFromTheTopMargin) {
    CRecordingPrintSurface small(850, 600, 100);
    settings.printer = &small;
    SetText(SectionedText());
    settings.sections = 0xFFFF;
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    ASSERT_EQ(small.documents.size(), 1u);
    const auto& pages = small.documents[0].pages;
    // The 111 lines fill six pages of 18 and start a seventh; the check makes sure that pages well
    // past the first are really looked at.
    ASSERT_GT(pages.size(), 2u);
    int firstBaseline = -1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        std::vector<int> ys;
        for (const auto& t : pages[p].texts) {
            if (t.align == TextAlign::Baseline) {
                ys.push_back(t.y);
            }
        }
        ASSERT_FALSE(ys.empty());
        // The first page sets the baseline that the later pages have to repeat.
        if (firstBaseline < 0) {
            firstBaseline = ys[0];
        }
        EXPECT_EQ(ys[0], firstBaseline);
        for (std::size_t i = 1; i < ys.size(); ++i) {
            EXPECT_EQ(ys[i] - ys[i - 1], 13);
        }
    }
}

TEST_F(FormatPrinterTest, CopiesEachWithTheirNoteDocument) {
    GiveNote("Take it\r\nwith breakfast.");
    SetText("\\s0Only line");
    settings.copies = 3;
    settings.notes = 1;
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    // The copy count is used up in the caller's own settings and comes back as -1, so code that
    // prints again must not take it for the number asked for.
    EXPECT_EQ(settings.copies, -1);
    // Each copy makes two documents, the text and then its note, so copy n has them at 2n and 2n +
    // 1.
    ASSERT_EQ(surface.documents.size(), 6u);
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        const auto& pass = surface.documents[static_cast<std::size_t>(2 * copy)];
        const auto& note = surface.documents[static_cast<std::size_t>(2 * copy + 1)];
        ASSERT_EQ(pass.pages.size(), 1u);
        EXPECT_EQ(PageNumber(pass.pages[0]), "(1)");
        EXPECT_EQ(BodyTexts(pass.pages[0]), std::vector<std::string>{"Only line"});
        ASSERT_EQ(note.pages.size(), 1u);
        EXPECT_EQ(note.name, "Drug Information");
        // The note goes on from the text's page number instead of starting at 1, and the numbering
        // begins anew with the next copy.
        EXPECT_EQ(PageNumber(note.pages[0]), "(2)");
        bool found = false;
        for (const auto& t : note.pages[0].texts) {
            // The carriage return and the line feed each become a blank, hence the two blanks
            // before "with".
            if (t.text == "Take it  with breakfast.") {
                found = true;
                EXPECT_EQ(t.x, 125);
                EXPECT_EQ(t.y, 100 + 72 + 13);
                EXPECT_EQ(t.font, 0);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(note.pages[0].texts.front().font, 9) << "the header box comes first";
    }
    EXPECT_EQ(MessageCount(qla::kStrPrintFailed), 0);
}

TEST_F(FormatPrinterTest, LongNoteWrapsAtBreaksAndContinuesOnNewPages) {
    std::string note;
    for (int k = 0; k < 1300; ++k) { // within the longest note a note may be
        note += "note" + std::to_string(k % 10) + " ";
    }
    GiveNote(note);
    SetText("\\s0Text");
    settings.notes = 1;
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    ASSERT_EQ(surface.documents.size(), 2u);
    const auto& pages = surface.documents[1].pages;
    ASSERT_GE(pages.size(), 2u);
    std::string joined;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(PageNumber(pages[p]), "(" + std::to_string(p + 2) + ")");
        for (const auto& t : pages[p].texts) {
            // Font 0 at the left margin picks out the note's lines: the header uses font 9 and the
            // page number, though in font 0, is centred.
            if (t.font == 0 && t.x == 125) {
                // 600 pixels hold 85 characters, so a line takes 14 of the six-character words, 84
                // characters with the last blank.
                EXPECT_LE(static_cast<int>(t.text.size()) * 7, 600) << t.text;
                EXPECT_EQ(t.text.back(), ' ') << "lines end at a break character";
                joined += t.text;
            }
        }
    }
    // Break characters stay at the end of their line, so joining the lines must give back the
    // whole note; a character lost at a line or page break would show here.
    EXPECT_EQ(joined, note);
}

TEST_F(FormatPrinterTest, NoteMarkersPrintRaisedOnlyWithNotes) {
    SetText("\\s0Dose\\n12 taken");
    for (int notes : {1, 0}) {
        SCOPED_TRACE(notes);
        surface.documents.clear();
        PrintSettings s = settings;
        s.notes = notes;
        printer.Print(&s);
        ASSERT_EQ(s.failed, 0);
        const Page& page = surface.documents.at(0).pages.at(0);
        const int baseline = 100 + 72 + 13;
        const CRecordingPrintSurface::Text* marker = nullptr;
        const CRecordingPrintSurface::Text* after = nullptr;
        for (const auto& t : page.texts) {
            if (t.text == "12") {
                marker = &t;
            }
            if (t.text == " taken") {
                after = &t;
            }
        }
        ASSERT_NE(after, nullptr);
        if (notes) {
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->font, 16);
            // The marker follows the four characters of "Dose", 7 pixels each.
            EXPECT_EQ(marker->x, 125 + 4 * 7);
            EXPECT_EQ(marker->y, baseline - 9); // 0.6 x 16, truncated
            // The two digits of the marker take 14 pixels, which push the rest of the line to the
            // right. Without notes the text closes up and leaves no gap.
            EXPECT_EQ(after->x, 125 + 4 * 7 + 2 * 7);
        } else {
            EXPECT_EQ(marker, nullptr);
            EXPECT_EQ(after->x, 125 + 4 * 7);
        }
    }
}

TEST_F(FormatPrinterTest, HighlightsAndHitsPrintAsFontChanges) {
    // "word" (text positions 5-8) highlighted in font 1; "hit" (positions 14-16) a search hit in
    // font 8.
    SetText("\\s0\\f1Bold word \\f8and hit");
    // The positions are inclusive and count characters of the text without its markup codes: "Bold
    // " takes 0 to 4, so "word" is 5 to 8.
    const std::uint32_t highlight[] = {1, 5, 8};
    const std::uint32_t hit[] = {1, 14, 16};
    control.MarkRunsBack(highlight, 2);
    control.MarkRunsBack(hit, 4);
    printer.Print(&settings);
    ASSERT_EQ(settings.failed, 0);
    std::vector<std::pair<std::string, int>> runs;
    for (const auto& t : surface.documents.at(0).pages.at(0).texts) {
        if (t.align == TextAlign::Baseline) {
            runs.emplace_back(t.text, t.font);
        }
    }
    // A run ends where the printed font changes. The fonts follow the mapping tested above: font 1
    // highlighted prints as 4 and font 8 as a hit prints as 11, while the blank after "word" falls
    // back to 1.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Bold ", 1}, {"word", 4}, {" ", 1}, {"and ", 8}, {"hit", 11}};
    EXPECT_EQ(runs, expected);
}

TEST_F(FormatPrinterTest, CancelOnPageTwoEndsThePrint) {
    CRecordingPrintSurface small(850, 600, 100);
    settings.printer = &small;
    settings.copies = 2;
    SetText(SectionedText());
    // This status comes once page 2 has been started but before its first line is drawn, so the
    // page exists and has no body text.
    status.cancelAt = "Page 2, line 1";
    printer.Print(&settings);
    EXPECT_EQ(settings.failed, 1);
    ASSERT_EQ(small.documents.size(), 1u) << "no further copy";
    // The document is ended even after a cancel, so the surface is not left with an open one.
    EXPECT_TRUE(small.documents[0].ended);
    ASSERT_EQ(small.documents[0].pages.size(), 2u);
    EXPECT_TRUE(BodyTexts(small.documents[0].pages[1]).empty());
    EXPECT_EQ(MessageCount(qla::kStrPrintFailed), 1);
    EXPECT_EQ(status.lines.front(), "Page 1");
    EXPECT_EQ(status.lines.at(1), "Page 1, line 1");
    // A cancelled print must also give up its printing state, or later prints would be refused.
    EXPECT_FALSE(printer.IsPrinting());
}

// Whatever the cause, a failure sets failed, shows the message once and returns the control to its
// screen layout. A document that was started is still ended, and the second copy is not tried.
TEST_F(FormatPrinterTest, FailuresSetTheFlagAndShowMessage169) {
    struct {
        const char* name;
        std::function<void(CRecordingPrintSurface&, PrintSettings&)> arrange;
        bool documentStarted;
    } const cases[] = {
        {"spooler error", [](CRecordingPrintSurface& s, PrintSettings&) { s.pumpErrorAt = 2; },
         true},
        {"second page cannot start",
         [](CRecordingPrintSurface& s, PrintSettings&) { s.failStartPageAt = 2; }, true},
        {"page cannot be ended",
         [](CRecordingPrintSurface& s, PrintSettings&) { s.failEndPageAt = 1; }, true},
        {"document cannot start",
         [](CRecordingPrintSurface& s, PrintSettings&) { s.failStartDocument = true; }, false},
        {"header font missing",
         [](CRecordingPrintSurface& s, PrintSettings&) { s.missingFont = 9; }, false},
        {"failed before", [](CRecordingPrintSurface&, PrintSettings& p) { p.failed = 1; }, false},
    };
    SetText(SectionedText());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh surface for each row, so the fault set by one row does not reach the next.
        CRecordingPrintSurface s(850, 600, 100);
        PrintSettings p = settings;
        p.printer = &s;
        p.copies = 2;
        // The message is counted per row, so earlier calls have to be dropped first.
        prompts.Clear();
        c.arrange(s, p);
        printer.Print(&p);
        EXPECT_EQ(p.failed, 1);
        EXPECT_EQ(s.documents.size(), c.documentStarted ? 1u : 0u);
        if (c.documentStarted) {
            EXPECT_TRUE(s.documents[0].ended);
        }
        EXPECT_EQ(MessageCount(qla::kStrPrintFailed), 1);
        // The control is back on the screen: margins and a screen layout.
        EXPECT_EQ(control.TopMargin(), 0);
        // 110 lines of text and the empty one after the last "\\r".
        EXPECT_EQ(control.LineCount(), 111);
    }
}

// With no text set there is nothing to lay out; this counts as a failed print and not as an empty
// page.
TEST_F(FormatPrinterTest, EmptyControlStartsNoDocument) {
    printer.Print(&settings);
    EXPECT_EQ(settings.failed, 1);
    EXPECT_TRUE(surface.documents.empty());
    EXPECT_EQ(MessageCount(qla::kStrPrintFailed), 1);
}

TEST_F(FormatPrinterTest, PrintWhilePrintingDoesNothing) {
    SetText("\\s0One\\rTwo");
    CFormatPrinter other(control);
    PrintSettings nested = settings;
    int tries = 0;
    // Tries to print again from inside the running print, with the same printer and with a second
    // one on the same control. Both must be refused, so the guard cannot rest on the printer
    // object alone.
    status.onPoll = [&] {
        ++tries;
        printer.Print(&nested);
        other.Print(&nested);
    };
    printer.Print(&settings);
    EXPECT_EQ(settings.failed, 0);
    EXPECT_GT(tries, 0);
    EXPECT_EQ(surface.documents.size(), 1u);
    EXPECT_EQ(nested.copies, 1) << "the nested prints never started";
    // Once done, the control prints again.
    other.Print(&nested);
    EXPECT_EQ(surface.documents.size(), 2u);
}

TEST_F(FormatPrinterTest, PrintToFileWritesSectionsAndNoteOnce) {
    GiveNote("Line one\nline two");
    const std::string markup = "\\m0\\s0\\f1Name\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\rPain."
                               "\\m0\\r\\s2\\f1\\i37 How:\\rDaily\\n1.";
    SetText(markup);
    const std::string path = dir.File("DrugInfo.TXT");
    // Longer than the new contents, so bytes left over from the old file would show at the end.
    ASSERT_TRUE(qla::WriteFileBytes(path, "old contents that are longer than the new ones"));
    // Makes the existing file read-only; the print has to replace it all the same.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    settings.printToFile = 1;
    settings.outputPath = path;
    settings.notes = 1;
    // Copies have no effect on a file: the text and the note are expected once.
    settings.copies = 5;
    // Bits 1 and 2, so "Name" in section 0 is left out.
    settings.sections = 0x0006;
    printer.Print(&settings);
    EXPECT_EQ(settings.failed, 0);
    EXPECT_TRUE(surface.documents.empty());
    std::string bytes;
    ASSERT_TRUE(qla::ReadFileBytes(path, bytes));
    // Icon, font and indent codes leave nothing behind, and the blank after the icon code stays.
    // The note marker between "Daily" and the full stop is dropped. Lines end in CR LF, and the
    // line feed inside the note has become a blank.
    EXPECT_EQ(bytes, "Brandex 250 mg Tablet\r\n"
                     " Uses:\r\nPain.\r\n"
                     " How:\r\nDaily."
                     "\r\n \r\n\r\n"
                     "\r\nNotes:\r\nLine one line two\r\n");
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(FormatPrinterTest, PrintToFileRefusesAnUnwritableFolder) {
    SetText("\\s0Name");
    settings.printToFile = 1;
    // The folder "missing" does not exist, so the file cannot be opened for writing.
    settings.outputPath = dir.File("missing/DrugInfo.TXT");
    printer.Print(&settings);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "Unable to write to \"" + settings.outputPath + "\".");
    EXPECT_EQ(prompts.Calls()[0].icon, qla::PromptIcon::Stop);
    // Unlike the failures on paper this one leaves failed at 0; the prompt is the sign of it, and
    // the general print-failed message is not shown.
    EXPECT_EQ(settings.failed, 0);
    EXPECT_EQ(settings.copies, 1) << "nothing was printed";
    EXPECT_FALSE(std::filesystem::exists(settings.outputPath));
}

// A plain control gets no header box, footer or page number, and one document in spite of two
// copies. Text therefore starts right at the top margin, with its first baseline at 100 + 13.
TEST_F(FormatPrinterTest, PlainControlPrintsOnePassWithoutHeader) {
    qla::CFormatControl plain;
    plain.SetDevice(&screen);
    plain.SetLayoutWidth(600);
    plain.SetText(std::string_view("Plain \\f1text\\rnext\\s3"));
    ASSERT_GT(plain.LineCount(), 0);
    CFormatPrinter plainPrinter(plain);
    settings.copies = 2;
    plainPrinter.Print(&settings);
    EXPECT_EQ(settings.failed, 0);
    ASSERT_EQ(surface.documents.size(), 1u);
    const Page& page = surface.documents[0].pages.at(0);
    EXPECT_TRUE(page.rects.empty());
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts[0].x, 125);
    EXPECT_EQ(page.texts[0].y, 100 + 13);
    EXPECT_EQ(PageNumber(page), "");

    settings.printToFile = 1;
    settings.outputPath = dir.File("plain.txt");
    plainPrinter.Print(&settings);
    std::string bytes;
    ASSERT_TRUE(qla::ReadFileBytes(settings.outputPath, bytes));
    // The plain control knows no section code: its letter stays as text.
    EXPECT_EQ(bytes, "Plain text\r\nnexts3");
}

} // namespace
