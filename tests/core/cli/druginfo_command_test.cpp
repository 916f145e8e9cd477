/*
 * Checks the drug-text and plain-text commands against texts that the library builds from the same
 * fixture folder. SetUp writes the catalogue and opens it in process, Markup produces the expected
 * monograph, and Qla runs the command with the data folder and a separate user folder. The note
 * test also writes a user store between runs, so its steps depend on their order.
 */
#include "core/data/fixture_db.h"
#include "data/drug_database.h"
#include "data/file_utils.h"
#include "data/record_writer.h"
#include "druginfo/drug_info.h"
#include "print/print_text_file.h"
#include "userdata/annotation_notes.h"
#include "userdata/user_store.h"

#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

using qla::test::CTempFolder;

using QlaResult = qla::test::QlaRun;

class DrugInfoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.File("data"));
        std::filesystem::create_directories(dir.File("user"));
        bool written = false;
        fixture = qla::test::WriteFixtureCatalogue(dir.File("data"), &written);
        ASSERT_TRUE(written);
        ASSERT_TRUE(db.Open(dir.File("data"), nullptr));
    }

    QlaResult Qla(const std::string& args) {
        return qla::test::RunQlaCommandLine("--data '" + dir.File("data") + "' --user-data '" +
                                            dir.File("user") + "' " + args);
    }

    // The drug must be loaded before its text can be built. Failures are recorded with
    // EXPECT_TRUE, and the caller then goes on with whatever text there is.
    std::string Markup(std::uint16_t drug) {
        qla::CDrugInfo info(db);
        std::string out;
        EXPECT_TRUE(info.LoadDrugInfo(drug));
        EXPECT_TRUE(info.BuildDrugText(out));
        return out;
    }

    CTempFolder dir;
    qla::test::FixtureCatalogue fixture{};
    qla::CDrugDatabase db;
};

TEST_F(DrugInfoCommandTest, DrugTextIsTheMarkupByteForByte) {
    QlaResult run = Qla("drug-text 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Markup(fixture.brandex));
    // The command adds no newline of its own, since that would break the byte-for-byte match.
    EXPECT_NE(run.out.back(), '\n');

    // Status 1 means the request was understood but there is no text to give; status 2 means the
    // arguments were wrong.
    struct {
        const char* args;
        int status;
    } const failures[] = {
        {"drug-text 3", 1},  // empty related list
        {"drug-text 4", 1},  // no monograph
        {"drug-text 99", 1}, // no such drug
        {"drug-text", 2},    {"drug-text x", 2}, {"drug-text 70000", 2},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.args);
        QlaResult bad = Qla(f.args);
        EXPECT_EQ(bad.status, f.status);
        EXPECT_TRUE(bad.out.empty());
    }
}

TEST_F(DrugInfoCommandTest, PlainTextIsThePrintedTextFile) {
    const std::string markup = Markup(fixture.brandex);
    const std::string label = db.FormatDrugLabel(fixture.brandex);
    struct {
        const char* args;
        std::uint16_t sections;
    } const cases[] = {
        {"plain-text 1", 0xFFFF},
        {"plain-text 1 --sections 0x0A", 0x000A},
        {"plain-text 1 --sections 260", 260},
        {"plain-text 1 --sections 0", 0},
    };
    // Without the option the mask is 0xFFFF, which selects all 16 bits. Masks are read in
    // hexadecimal or decimal: 0x0A sets bits 1 and 3, and 260, which is 0x104, sets bits 2 and 8.
    // Zero is accepted too and isn't taken for a missing option.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        QlaResult run = Qla(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, qla::DrugTextFile(label, markup, c.sections));
    }
    // Mask 2 is bit 1 alone, which selects the Uses section. The expected text is written out here
    // so that the test doesn't rest on DrugTextFile alone.
    QlaResult uses = Qla("plain-text 1 --sections 2");
    EXPECT_EQ(uses.out, label + "\r\n Uses:\r\nRelieves mild pain.\r\n\r\n \r\n\r\n");

    // 0x10000 is the first value that no longer fits the 16-bit mask.
    EXPECT_EQ(Qla("plain-text 1 --sections 0x10000").status, 2);
    EXPECT_EQ(Qla("plain-text 1 --sections").status, 2);
    EXPECT_EQ(Qla("plain-text 3").status, 1);
}

TEST_F(DrugInfoCommandTest, PlainTextAppendsTheNote) {
    const std::string expected =
        qla::DrugTextFile(db.FormatDrugLabel(fixture.brandex), Markup(fixture.brandex), 0x0002);
    // No store yet: nothing is appended and none is made.
    QlaResult none = Qla("plain-text 1 --sections 2 --notes");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, expected);
    EXPECT_FALSE(std::filesystem::exists(dir.File("user/USER.DAT")));

    {
        // The inner block closes the store before the next command runs, so this case is separate
        // from the one with the store held open.
        qla::CUserStore store;
        ASSERT_TRUE(qla::OpenUserStore(store, dir.File("user/USER.DAT")));
        ASSERT_TRUE(qla::SaveNote(store, fixture.brandex, "Ask about\r\nrefills.", true));
    }
    QlaResult run = Qla("plain-text 1 --sections 2 --notes");
    EXPECT_EQ(run.status, 0) << run.err;
    // The carriage return and the line feed in the note each become a space, hence the two spaces
    // before "refills".
    EXPECT_EQ(run.out, expected + "\r\nNotes:\r\nAsk about  refills.\r\n");
    EXPECT_EQ(Qla("plain-text 1 --sections 2").out, expected);
    // Drug 2 has no note, so even the heading is left out.
    EXPECT_EQ(Qla("plain-text 2 --sections 2 --notes").out.find("Notes:"), std::string::npos);

    // While the program holds the store open the note is still read.
    {
        qla::CUserStore program;
        ASSERT_TRUE(qla::OpenUserStore(program, dir.File("user/USER.DAT")));
        QlaResult beside = Qla("plain-text 1 --sections 2 --notes");
        EXPECT_EQ(beside.status, 0) << beside.err;
        EXPECT_EQ(beside.out, run.out);
    }
    // A store that is there but cannot be read fails loudly instead of leaving the note out.
    std::string bytes;
    ASSERT_TRUE(qla::ReadFileBytes(dir.File("user/USER.DAT"), bytes));
    // One changed byte near the start is enough for the store to be refused; the rest of the file
    // stays as it was.
    bytes[3] = 'X';
    ASSERT_TRUE(qla::WriteFileBytes(dir.File("user/USER.DAT"), bytes));
    QlaResult damaged = Qla("plain-text 1 --sections 2 --notes");
    EXPECT_NE(damaged.status, 0);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
}

} // namespace
