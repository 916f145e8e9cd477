/*
 * Runs the one-line lookup commands and the info command on a fixture catalogue and compares
 * status, stdout and stderr. SetUp makes separate data and media folders under one temporary
 * folder, and Run passes both on each call. The lookups only read the fixture, while the info test
 * removes one table and checks how the commands report it.
 */
#include "core/data/fixture_db.h"
#include "data/record_writer.h"

#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using qla::test::CTempFolder;

using qla::test::QlaRun;

class DataCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.File("data"));
        std::filesystem::create_directories(dir.File("media/PILLS"));
        bool written = false;
        qla::test::WriteFixtureCatalogue(dir.File("data"), &written);
        ASSERT_TRUE(written);
        // The file name is the drug's code 12345678901 split after eight digits, with the last
        // three as the extension. The picture lookup has to build this same path.
        ASSERT_TRUE(qla::WriteFileBytes(dir.File("media/PILLS/12345678.901"), "picture"));
    }

    QlaRun Run(const std::string& args) {
        return qla::test::RunQlaCommandLine("--data '" + dir.File("data") + "' --media '" +
                                            dir.File("media") + "' " + args);
    }

    CTempFolder dir;
};

TEST_F(DataCommandTest, LookupsPrintOneLine) {
    struct {
        const char* args;
        const char* out;
    } const cases[] = {
        {"label 1", "Brandex 250 mg Tablet\n"},
        {"name 1", "Brandex (Genericol) 250 mg Tablet\n"},
        {"name 1 --second-last", "Brandex 250 mg Tablet (Genericol)\n"},
        {"name 2 --always-second", "Genericol (Genericol) Capsule\n"},
        {"availability 2", "O\n"},
        {"availability 99", "*\n"},
        {"ndc 1", "12345678901\n"},
        {"ndc 0", "00000000000\n"},
        {"entry 0x40001", "Brandex 250 mg Tablet\n"},
        {"entry 131073", "Analgesics\n"},
        {"form 1", "Tablet film-coated\n"},
        {"form 1 --short", "Tablet\n"},
        {"picture 2", ""},
    };
    // Entry numbers hold a kind above the low 16 bits: 131073 is 0x20001, kind 2 number 1, a
    // class, while 0x40001 is kind 4 number 1, a drug. Availability for the absent drug 99 and a
    // drug without a picture are answers, not failures, so they too exit with 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        QlaRun run = Run(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // This path contains the temporary folder's name, so it can't stand in the table of fixed
    // texts.
    QlaRun picture = Run("picture 1");
    EXPECT_EQ(picture.status, 0);
    EXPECT_EQ(picture.out, dir.File("media/PILLS/12345678.901") + "\n");
}

TEST_F(DataCommandTest, BadArgumentsFail) {
    // These cover a missing number, a non-number, a value above 65535, unknown options, a negative
    // entry and a surplus argument.
    for (const char* args : {"label", "label x", "label 70000", "name 1 --other", "entry -1",
                             "form 1 --long", "info extra"}) {
        SCOPED_TRACE(args);
        QlaRun run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

TEST_F(DataCommandTest, InfoListsTablesAndReportsAMissingOne) {
    QlaRun run = Run("info");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("CDP.MED\t4\n"), std::string::npos);
    EXPECT_NE(run.out.find("GBNAMES.MED\t3\n"), std::string::npos);
    EXPECT_NE(run.out.find("NDC.MED\t4\n"), std::string::npos);

    std::filesystem::remove(dir.File("data/CDPTC.MED"));
    run = Run("info");
    EXPECT_EQ(run.status, 1);
    // The listing still names the missing table on stdout, though the run as a whole fails.
    EXPECT_NE(run.out.find("CDPTC.MED\tmissing\n"), std::string::npos);
    EXPECT_EQ(run.err, "Couldn't find or load one of the program's data files.\n");
    // A label lookup fails as well when this table is gone, and it prints no partial answer.
    run = Run("label 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Couldn't find or load one of the program's data files.\n");
}

} // namespace
