/*
 * Checks how a list of drugs is laid out and printed, from page geometry and line wrapping as
 * plain functions up to whole jobs and the text file written in place of paper. Expected numbers
 * are exact because each character is 7 pixels wide and the two line heights are 13 and 16. The
 * job tests share a fixture that gives the printer a status monitor and recorded prompts. The
 * printer draws onto a recording surface, whose pages are inspected once the job returns.
 */
#include "base/progress_monitor.h"
#include "core/data/fixture_db.h"
#include "core/print/recording_print_surface.h"
#include "data/file_utils.h"
#include "data/record_writer.h"
#include "print/format_printer.h"
#include "print/list_printer.h"
#include "print/print_abort.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using qla::CListPrinter;
using qla::PrintSettings;
using qla::TextAlign;
using qla::test::CRecordingPrintSurface;
using Page = CRecordingPrintSurface::Page;
using Lines = std::vector<std::string>;

std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(qla::ReadFileBytes(path, bytes));
    return bytes;
}

// One width for each of the 256 byte values, so a limit of n * 7 pixels holds exactly n
// characters.
std::array<int, 256> SevenWide() {
    std::array<int, 256> a;
    a.fill(7);
    return a;
}

TEST(ListGeometryTest, PrintAndCustomPrintPages) {
    // 8.5 by 11 inches at 100 dpi; "A" is 13 pixels high in font 0 and 16 in font 17.
    const auto print = qla::ListGeometry(nullptr, 100, 100, 850, 1100, 13, 16);
    EXPECT_EQ(print.left, 70);
    EXPECT_EQ(print.top, 70);
    EXPECT_EQ(print.width, 710);
    // The body starts four 13 pixel lines below the top margin: 70 + 52. The 788 pixels left in
    // the next expression hold 60 whole lines; the remainder is dropped.
    EXPECT_EQ(print.firstBodyY, 122);
    EXPECT_EQ(print.linesPerPage, (1100 - 32 - 140 - 140) / 13);
    EXPECT_EQ(print.firstFooterY, 1100 - 70 - 48);

    PrintSettings custom; // 1.25 inch sides, 1 inch top and bottom
    const auto c = qla::ListGeometry(&custom, 100, 100, 850, 1100, 13, 16);
    EXPECT_EQ(c.left, 125);
    EXPECT_EQ(c.right, 125);
    EXPECT_EQ(c.width, 600);
    EXPECT_EQ(c.firstBodyY, 152);
    EXPECT_EQ(c.linesPerPage, (1100 - 144 - 152 - 100) / 13);
    EXPECT_EQ(c.firstFooterY, 1100 - 100 - 96);

    // A page too small for one line still takes one, so every list ends.
    EXPECT_EQ(qla::ListGeometry(nullptr, 100, 100, 850, 300, 13, 16).linesPerPage, 1);
}

struct WrapCase {
    const char* name;
    const char* text;
    int chars; // width in characters of 7 pixels
    // True counts the three added blanks against the width; false lets a continuation run past it
    // by those blanks.
    bool measureIndent;
    Lines pieces;
};

class WrapListLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapListLineTest, Pieces) {
    const auto& c = GetParam();
    EXPECT_EQ(qla::WrapListLine(c.text, c.chars * 7, SevenWide(), c.measureIndent), c.pieces);
}

// A continuation shows four blanks after a break at a blank, since that blank stays in front of
// the rest and three more are added; a cut inside a word shows only three. In the second case ten
// characters reach "Brandex 25", so the break falls back to the blank after "Brandex", and " 250
// mg Tablet" is wrapped in turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapListLineTest,
    ::testing::Values(
        WrapCase{"short_line_whole", "Calmora Capsule", 20, true, {"Calmora Capsule"}},
        WrapCase{"break_at_last_blank_continuation_after_three_blanks",
                 "Brandex 250 mg Tablet",
                 10,
                 false,
                 {"Brandex", "    250 mg", "    Tablet"}},
        // Print measures the indent: "    aaaa bbb" passes ten characters, so bbb moves on;
        // Custom Print adds the blanks after measuring " aaaa bbb", which fits.
        WrapCase{
            "indent_measured", "xxxxxxxx aaaa bbb", 10, true, {"xxxxxxxx", "    aaaa", "    bbb"}},
        WrapCase{
            "indent_not_measured", "xxxxxxxx aaaa bbb", 10, false, {"xxxxxxxx", "    aaaa bbb"}},
        WrapCase{
            "blank_right_after_the_width", "abcdefghij klm", 10, false, {"abcdefghij", "    klm"}},
        WrapCase{"no_blank_cut_at_the_width",
                 "abcdefghijklmnop",
                 10,
                 true,
                 {"abcdefghij", "   klmnop"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten characters cover "Keep this ", and the next line starts directly at "list". A footer of one
// blank must survive as a line, because the print jobs below expect it on the page.
TEST(WrapListFooterTest, ContinuationsLoseTheirBlanksAndGetNoIndent) {
    EXPECT_EQ(qla::WrapListFooter("Keep this list with you", 10 * 7, SevenWide()),
              (Lines{"Keep this", "list with", "you"}));
    EXPECT_EQ(qla::WrapListFooter(" ", 70, SevenWide()), Lines{" "});
}

class CStatus : public qla::CProgressMonitor {
public:
    // Counts status messages as pages, which holds as long as the printer sends one per page. Zero
    // turns cancellation off; 1 makes this true from the first page message on.
    bool IsCancelled() override { return cancelAfterPage > 0 && pages() >= cancelAfterPage; }
    void Tick() override {}
    void SetTickRate(int) override {}
    void SetStatus(std::string_view text) override { lines.emplace_back(text); }
    void AppendStatus(std::string_view) override {}
    int pages() const { return static_cast<int>(lines.size()); }
    Lines lines;
    int cancelAfterPage = 0;
};

class ListPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag lives outside the fixture, so a job cancelled in one test could otherwise
        // affect the next.
        qla::PrintAbortFlag() = false;
        printer.SetStatusDialog(&status);
        printer.SetPrompts(&prompts);
    }
    static Lines Texts(const Page& page, int font) {
        Lines out;
        for (const auto& t : page.texts) {
            if (t.font == font) {
                out.push_back(t.text);
            }
        }
        return out;
    }
    // Declared before the printer, which is given their addresses, so that they are destroyed
    // after it.
    CStatus status;
    qla::CRecordingPrompts prompts;
    CListPrinter printer;
};

TEST_F(ListPrinterTest, OneLineMoreThanAPageHoldsPrintsTwoPages) {
    // Print's page: 70 pixel margins; (351 - 32 - 280) / 13 = 3 lines a page.
    CRecordingPrintSurface surface(850, 351, 100);
    const Lines lines = {"Brandex 250 mg Tablet", "Calmora Capsule", "Genericol Capsule",
                         "Zeltrin 5 mg Tablet"};
    ASSERT_TRUE(printer.PrintPages(&surface, lines, "MYLIST.QLA - List of Drugs"));
    ASSERT_EQ(surface.documents.size(), 1u);
    const auto& doc = surface.documents[0];
    EXPECT_EQ(doc.name, "My Drugs");
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(status.lines, (Lines{"Page 1", "Page 2"}));
    for (int p = 0; p < 2; ++p) {
        const auto& page = doc.pages[p];
        // The title in font 12, centred at the top margin.
        const auto& title = page.texts.front();
        EXPECT_EQ(title.font, 12);
        EXPECT_EQ(title.y, 70);
        // Half the text width is taken from the middle of the body: 70 + 355 - 91 = 334 for the 26
        // characters.
        EXPECT_EQ(title.x, 70 + 710 / 2 - 26 * 7 / 2);
        EXPECT_EQ(title.text, "MYLIST.QLA - List of Drugs");
        // The footer (one blank) in font 17 at VERTRES - B - 3 h17, the number 2 h17 below.
        EXPECT_EQ(Texts(page, 17), Lines{" "});
        const auto& number = page.texts.back();
        EXPECT_EQ(number.text, "(" + std::to_string(p + 1) + ")");
        EXPECT_EQ(number.y, 351 - 70 - 48 + 32);
    }
    EXPECT_EQ(Texts(doc.pages[0], 0),
              (Lines{"Brandex 250 mg Tablet", "Calmora Capsule", "Genericol Capsule", "(1)"}));
    EXPECT_EQ(Texts(doc.pages[1], 0), (Lines{"Zeltrin 5 mg Tablet", "(2)"}));
    // Body lines one font-0 height apart from T + 4 h0.
    EXPECT_EQ(doc.pages[0].texts[2].y, 70 + 52 + 13);
}

TEST_F(ListPrinterTest, WrappedPiecesThatPassThePageGoOnTheNext) {
    CRecordingPrintSurface surface(250, 351, 100); // 110 pixels wide: 15 characters
    const Lines lines = {"One", "Two", "Brandex Genericol 250 mg Tablet"};
    // With the indent measured, "    Genericol 250" is 17 characters and passes the 15 that fit,
    // so "250" moves on; unmeasured it would count as 14 and stay. Of the four pieces only the
    // first finds room on page one.
    ASSERT_TRUE(printer.PrintPages(&surface, lines, "List of Drugs"));
    const auto& doc = surface.documents.at(0);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(Texts(doc.pages[0], 0), (Lines{"One", "Two", "Brandex", "(1)"}));
    EXPECT_EQ(Texts(doc.pages[1], 0), (Lines{"    Genericol", "    250 mg", "    Tablet", "(2)"}));
}

TEST_F(ListPrinterTest, CancelEndsTheJobAfterTheCurrentPage) {
    CRecordingPrintSurface surface(850, 351, 100);
    PrintSettings custom;
    // These margins come to 20 pixels each, leaving (351 - 144 - 72 - 20) / 13 = 8 lines a page,
    // so 20 lines need three pages and there is something left to cancel.
    custom.topMargin = custom.bottomMargin = 0.2;
    status.cancelAfterPage = 1;
    const Lines lines(20, "Genericol Capsule");
    EXPECT_FALSE(printer.PrintPages(&surface, lines, "List of Drugs", &custom));
    ASSERT_EQ(surface.documents.size(), 1u);
    EXPECT_EQ(surface.documents[0].pages.size(), 1u);
    EXPECT_TRUE(surface.documents[0].ended);
    // The outcome is also written back into the caller's settings, and the document is closed
    // despite the cancellation.
    EXPECT_EQ(custom.failed, 1);
    EXPECT_FALSE(qla::PrintAbortFlag()) << "the next job starts clear";
}

TEST_F(ListPrinterTest, NothingPrintsWithoutLinesFontOrDocument) {
    CRecordingPrintSurface surface(850, 1100, 100);
    EXPECT_FALSE(printer.PrintPages(&surface, {}, "List of Drugs"));
    EXPECT_FALSE(printer.PrintPages(nullptr, {"A"}, "List of Drugs"));
    EXPECT_TRUE(surface.documents.empty());
    // With font 0 refused, the job must stop before the document starts, or the surface would have
    // recorded one.
    surface.missingFont = 0;
    EXPECT_FALSE(printer.PrintPages(&surface, {"A"}, "List of Drugs"));
    EXPECT_TRUE(surface.documents.empty());
    surface.missingFont = -1;
    surface.failStartDocument = true;
    EXPECT_FALSE(printer.PrintPages(&surface, {"A"}, "List of Drugs"));
    EXPECT_TRUE(surface.documents.empty());
    EXPECT_EQ(printer.PageCount(), 0);
}

TEST_F(ListPrinterTest, TextFilesByteForByte) {
    qla::test::CTempFolder dir;
    PrintSettings settings;
    settings.printToFile = 1;
    settings.outputPath = dir.File("MyDrugs.txt");
    // Each line ends in CRLF; then come an empty line, the footer of one blank and another empty
    // line.
    ASSERT_TRUE(printer.PrintToFile(settings, {"Brandex 250 mg Tablet", "Genericol Capsule"}));
    EXPECT_EQ(FileBytes(settings.outputPath),
              "Brandex 250 mg Tablet\r\nGenericol Capsule\r\n\r\n \r\n\r\n");
    // A new file replaces the old; an empty list leaves it empty.
    ASSERT_TRUE(printer.PrintToFile(settings, {}));
    EXPECT_EQ(FileBytes(settings.outputPath), "");
    EXPECT_TRUE(prompts.Calls().empty());

    settings.outputPath = dir.File("missing/MyDrugs.txt");
    EXPECT_FALSE(printer.PrintToFile(settings, {"A"}));
    // The missing folder is not created; the user is told once.
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "Unable to write to \"" + settings.outputPath + "\".");
}

} // namespace
