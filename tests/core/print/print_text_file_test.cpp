/*
 * Checks the text files made from drug markup, from removing codes, through picking out sections
 * by number, to assembling a whole file with title, chosen sections and footer. Notes and the
 * actual writing to disk are tested apart from that. The steps build on each other: a section ends
 * where the next section code is recognised, and its codes are removed before it is placed in the
 * file.
 */
#include "core/data/fixture_db.h"
#include "data/file_utils.h"
#include "print/print_text_file.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qla::DrugTextFile;
using qla::MarkupFileText;
using qla::SectionFileText;

TEST(PrintTextFile, CodesAreRemoved) {
    // In the 0x80 row, "b" needs a literal of its own: a hex escape takes in all hex digits that
    // follow, so "\x80b" would be read as one number.
    struct {
        const char* name;
        std::string markup;
        std::string text;
    } const cases[] = {
        {"heading of Uses", "\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\rText", "\r\n Uses:\r\nText"},
        {"literal backslash", "a\\\\b", "a\\b"},
        {"line breaks either case", "a\\rb\\Rc", "a\r\nb\r\nc"},
        {"font takes one character", "\\F9x\\f", "x"},
        {"no wrap", "\\wa\\Wb", "ab"},
        {"up to three digits", "\\c1234x\\t5y", "4xy"},
        {"else one character", "\\bXz\\mqw", "zw"},
        {"note markers vanish", "see\\n12 here", "see here"},
        {"byte 0x80 dropped",
         "a\x80"
         "b",
         "ab"},
        {"trailing backslash", "end\\", "end"},
        {"code letter at the end", "end\\m", "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkupFileText(c.markup), c.text);
    }
}

TEST(PrintTextFile, SectionCodesNameSections) {
    // A number takes at most two digits, so "123" gives 12. Letters count from a = 0 in either
    // case, so "b" is 1 and "z" is 25. Section 0 with nothing consumed is the result when neither
    // is found.
    struct {
        const char* code;
        int section;
        std::size_t consumed;
    } const cases[] = {{"1", 1, 1},  {"b", 1, 1},  {"B", 1, 1}, {"10", 10, 2}, {"123", 12, 2},
                       {"z", 25, 1}, {" x", 0, 0}, {"", 0, 0},  {"-1", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts at a value that no case expects, so a call that leaves it unset fails.
        std::size_t consumed = 99;
        EXPECT_EQ(qla::SectionCodeNumber(c.code, consumed), c.section);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(PrintTextFile, SectionTextRunsToTheNextSectionCode) {
    const std::string markup = "\\s0Names\\r\\s1One \\f1bold\\sbAgain b\\s3Three\\s10Ten\\s 0x";
    struct {
        int section;
        bool found;
        std::string text;
    } const cases[] = {
        {0, true, "Names\r\n"},
        {1, true, "One bold"}, // the first code naming 1 wins; "\sb" ends
                               // it
        {3, true, "Three"},
        {10, true, "Ten"},
        {2, false, ""},
        {25, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Starts as the opposite of the expected answer, so the function has to set it both ways.
        bool found = !c.found;
        EXPECT_EQ(SectionFileText(markup, c.section, &found), c.text);
        EXPECT_EQ(found, c.found);
    }
    // "\s" followed by a space names section 0 too, but the first code naming 0 comes first.
    EXPECT_EQ(SectionFileText("\\s x\\s0y", 0), " x");
}

TEST(PrintTextFile, DrugFileHoldsTitleChosenSectionsAndFooter) {
    const std::string markup =
        "\\m0\\s0\\f1\\i35 Drug Name: X\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\rPain."
        "\\m0\\r\\s2\\f1\\i37 How:\\rDaily.\\m0\\r\\s3\\f1\\i38 Side Effects:\\f0\\m5\\rNone.";
    // Bit n of the mask selects section n, so section 2 is left out here although the markup has
    // it.
    EXPECT_EQ(DrugTextFile("Brandex 250 mg Tablet", markup, (1 << 1) | (1 << 3)),
              "Brandex 250 mg Tablet\r\n"
              // Each section's text ends where the next section code begins, so the line break
              // before a heading belongs to the section above it.
              " Uses:\r\nPain.\r\n"
              " Side Effects:\r\nNone."
              "\r\n \r\n\r\n");
    // Sections above 11 are never written, even with their bit set.
    EXPECT_EQ(DrugTextFile("T", "\\s12twelve\\s11eleven", 0xF800), "T\r\neleven\r\n \r\n\r\n");
    // The last argument replaces the footer of one blank. With no section text, the title and
    // footer are still written.
    EXPECT_EQ(DrugTextFile("T", "", 0xFFFF, "-"), "T\r\n\r\n-\r\n\r\n");
}

TEST(PrintTextFile, NoteIsOneLine) {
    // Each CR and each LF becomes a blank of its own, so the CRLF pair leaves two. An empty note
    // gets no heading either.
    EXPECT_EQ(qla::NoteFileText("first\r\nsecond\nthird\r"),
              "\r\nNotes:\r\nfirst  second third \r\n");
    EXPECT_EQ(qla::NoteFileText(""), "");
}

TEST(PrintTextFile, WritingAndAppending) {
    qla::test::CTempFolder dir;
    const std::string path = dir.File("out.txt");
    EXPECT_FALSE(qla::AppendTextFile(path, "x")) << "appending needs an existing file";
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(qla::WriteTextFile(path, "long first text"));
    // Shorter than the first text on purpose: bytes left over from a file that was not emptied
    // would show in the final comparison.
    ASSERT_TRUE(qla::WriteTextFile(path, "one"));
    ASSERT_TRUE(qla::AppendTextFile(path, "+two"));
    std::string bytes;
    ASSERT_TRUE(qla::ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "one+two");
    EXPECT_FALSE(qla::WriteTextFile(dir.File("no/such/folder.txt"), "x"));
}

} // namespace
