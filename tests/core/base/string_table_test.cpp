/*
 * Covers the lookup of program texts by id and the qla-strgen program that turns a text source
 * into a table. The lookup tests compare loaded texts with literals and check what ids without a
 * text give. The generator tests go through one helper, which writes a source into a temporary
 * folder, runs the real program through the shell and collects its exit status, messages and
 * output file. Rejected sources must name the faulty line and leave no table behind.
 */
#include "base/string_table.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// One expected text. The name serves only as the label of the generated test, so it must stay
// distinct from the others even after its punctuation is replaced.
struct StringCase {
    const char* name;
    int id;
    std::string text;
};

// Expected texts are written as C++ literals: "\n" here is a real line feed, "\\r" a backslash
// and the letter r.
const StringCase kStringCases[] = {
    {"plain message", 173, "Couldn't find or load one of the program's data files."},
    {"message with line feed", 48,
     "To enable QLA's Multimedia features,\n make sure your QLA CD is in your CD drive."},
    {"message with two line feeds", 186,
     "An error occurred while checking interactions (the likely cause is a low memory "
     "condition).\n\nThe interaction checker could not continue."},
    {"tooltip after a line feed keeps its trailing blank", 6001, "\nOpen a list of all drugs "},
    {"message with inner quotes and placeholder", 167, "Unable to write to \"%1\"."},
    {"message with two placeholders", 184,
     "Your personal drug list has been converted to the new drug list format but couldn't be "
     "copied from %1 to %2"},
    {"message with printf placeholder", 1003, "Save the changes made to My Drugs - %s?"},
    {"single blank", 61220, " "},
    {"first tip of the day", 2000,
     "You can find helpful program operation hints and tips on using medication each time you "
     "start Quellora by checking the box below. You can also access Tip of the Day from the Help "
     "menu."},
    {"markup keeps two-character codes", 1066, "\\m0\\f1\\r%s\\f0"},
    {"markup with section mark", 1014,
     "\\m0\\r\\r\\f9\\s3Drug Duplication\\f1\\rAm I taking 2 drugs that do the same thing?\\f0"},
    {"markup with count placeholder", 90,
     "\\m0\\r\\f0Drug Combinations:  \\f3%d pairs of drugs with interactions found"},
    {"markup ending in line breaks", 97,
     "\\m0\\r\\r\\f0View detailed information about each check and interaction found.  "
     "References to medical literature are given so that you and/or your healthcare provider "
     "can look up more information about the interactions described.  Move between each "
     "section with the tab key.\\r\\r\\r\\r\\r"},
    {"highest id", 61221,
     "\\m8\\f0Page References, \\f6Evaluation of Drug Interactions\\f0, %s\\r"},
};

class StringTableTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTableTest, LoadsTheTextByteForByte) {
    const StringCase& c = GetParam();
    auto text = qla::LoadString(c.id);
    // Fatal, because the next check dereferences the optional.
    ASSERT_TRUE(text.has_value()) << "id " << c.id;
    EXPECT_EQ(std::string(*text), c.text);
    // The fallback must not show through when the id exists.
    EXPECT_EQ(qla::LoadStringOr(c.id, "fallback"), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, StringTableTest, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "plain message" becomes "plain_message". The cast is
                             // there because isalnum is undefined for negative char values.
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(StringTable, MissingIdsAnswerNone) {
    // Covers a negative id, zero, gaps, the top id 65535 and one beyond 16 bits. Cut to 16 bits,
    // 70000 would turn into 4464, so it has to be rejected at full width.
    for (int id : {-1, 0, 7, 12345, 65535, 70000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(qla::LoadString(id).has_value());
        EXPECT_EQ(qla::LoadStringOr(id), "");
        EXPECT_EQ(qla::LoadStringOr(id, "none"), "none");
    }
}

// Runs the string compiler on a source text; answers its exit status and what it wrote to stderr.
struct GeneratorRun {
    // Stays -1 unless the program ended by itself, so a crash can't pass for the exit status 1
    // that the tests expect of a rejected source.
    int status = -1;
    std::string errors;
    bool wroteOutput = false;
    std::string output;
};

GeneratorRun RunGenerator(const std::string& source, const std::string& name) {
    namespace fs = std::filesystem;
    const qla::test::CTempFolder dir("qla-strgen-" + name);
    { std::ofstream(dir / "strings", std::ios::binary) << source; }
    // The braces around the stream above close and flush the source file before the program reads
    // it. The single quotes keep a path with blanks together as one argument, and stderr goes to a
    // file because system() hands back only a status.
    std::string command = "'" QLA_STAGE_BIN_DIR "/qla-strgen' '" + (dir / "strings").string() +
                          "' '" + (dir / "table.inc").string() + "' 2>'" +
                          (dir / "errors").string() + "'";
    GeneratorRun run;
    int raw = std::system(command.c_str());
    // system() returns a wait status and not the exit code itself, so it has to be unpacked; a
    // program ended by a signal has no exit code.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errors(dir / "errors");
    std::stringstream buffer;
    buffer << errors.rdbuf();
    run.errors = buffer.str();
    // Recorded apart from the content, so that a table that was never written can be told from an
    // empty one.
    run.wroteOutput = fs::exists(dir / "table.inc");
    if (run.wroteOutput) {
        std::ifstream out(dir / "table.inc", std::ios::binary);
        std::stringstream table;
        table << out.rdbuf();
        run.output = table.str();
    }
    return run;
}

TEST(StringGenerator, RejectsADuplicateIdNamingBothLines) {
    GeneratorRun run = RunGenerator("# texts\n"
                                    "10 msg \"first\"\n"
                                    "11 msg \"other\"\n"
                                    "10 markup \"second\"\n",
                                    "duplicate");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(":4: error: duplicate string id 10 (first given on line 2)"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(run.wroteOutput);
}

TEST(StringGenerator, RejectsMalformedLines) {
    struct Case {
        const char* name;
        const char* line;
        const char* reason;
    } cases[] = {
        {"no_id", "msg \"text\"", "expected a string id"},
        {"id_too_large", "70000 msg \"text\"", "above 65535"},
        {"unknown_kind", "12 message \"text\"", "expected the kind msg or markup"},
        {"unquoted_text", "12 msg text", "expected the text in double quotes"},
        {"open_quote", "12 msg \"text", "expected the text in double quotes"},
        {"text_after_quote", "12 msg \"text\" more", "after the closing quote"},
        {"unknown_escape", "12 msg \"C:\\QLA\"", "unknown escape \\Q"},
        {"bad_hex_escape", "12 msg \"\\xZ1\"", "two hex digits"},
        {"raw_non_ascii", "12 msg \"caf\xc3\xa9\"", "non-ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorRun run = RunGenerator("1 msg \"fine\"\n" + std::string(c.line) + "\n", c.name);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("strings:2: error: "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_FALSE(run.wroteOutput);
    }
}

// Comments and blank lines are skipped, and a source with nothing else is an error, not an empty
// table.
TEST(StringGenerator, RejectsASourceWithoutStrings) {
    GeneratorRun run = RunGenerator("# only a comment\n\n", "empty");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("error: no strings"), std::string::npos) << run.errors;
    EXPECT_FALSE(run.wroteOutput);
}

// The source also has its ids out of order, a blank line and a last line ending in CR LF, all of
// which must be accepted.
TEST(StringGenerator, SortsByIdAndEncodesEachKind) {
    GeneratorRun run = RunGenerator("300 markup \"\\m0\\r\"\n"
                                    "\n"
                                    "20 msg \"a\\nb\\r\\\\ \"q\" \\xAE\"\r\n",
                                    "accepted");
    ASSERT_EQ(run.status, 0) << run.errors;
    // In a msg, escapes become the real characters: line feed is written as octal 012, carriage
    // return as 015 and hex AE as 256. An octal escape ends after three digits, so the letter b
    // that follows the line feed can't be drawn into it, as it would be with a hex escape. Quotes
    // inside the text need no escape in the source but get one in the output.
    std::size_t first = run.output.find("{20, \"a\\012b\\015\\\\ \\\"q\\\" \\256\"sv},");
    // In markup the backslash codes stay as two characters, so each backslash is doubled for the
    // C++ literal and \r does not become a carriage return.
    std::size_t second = run.output.find("{300, \"\\\\m0\\\\r\"sv},");
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_NE(second, std::string::npos) << run.output;
    EXPECT_LT(first, second);
}

} // namespace
