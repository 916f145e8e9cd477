/*
 * Tests the tree and list dump commands on a catalogue with one drug and hand-made tree entries.
 * SetUp writes the catalogue and the class tree into one temporary folder, which Run passes as the
 * data folder. The tree test compares closed and opened rows, the dump test writes a list file and
 * reads it back through the command, and the last test feeds in damaged, missing or misnamed
 * input. Expected rows follow directly from the entries in SetUp, so a change there must be
 * carried into them.
 */
#include "data/data_folder_writer.h"
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/list_file.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace te = qla::tree_entry;

using qla::test::QlaRun;

// One drug, Brandex (generic Genericol) 250 mg Tablet, under both its names and under one class.
class ListsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        qla::CDataFolderWriter catalogue;
        qla::DrugRecord drug;
        drug.name = catalogue.AddName("Brandex");
        drug.genericName = catalogue.AddName("Genericol");
        drug.strength = catalogue.AddStrength("250 mg");
        // Tree rows show only the part before the percent sign, so they end in "Tablet".
        drug.form = catalogue.AddForm("Tablet%film-coated");
        std::uint16_t number = catalogue.AddDrug(drug, 'F', {1, 0, 0});
        std::uint16_t cls = catalogue.AddClass("Pain relief");
        // Each heading comes directly before its drug. The drug entries lack the shown flag, so a
        // closed tree prints three of the five entries. The same drug number stands under both
        // headings, once as a named and once as a generic drug, and that kind decides which name
        // its row shows.
        const std::uint32_t byName[] = {
            te::Make(te::kNoDrugs, 1, 0, 0, te::kShown),
            te::Make(te::kName, drug.name, 0, 0, te::kShown | te::kHasChildren),
            te::Make(te::kNamedDrug, number, 3, 1, te::kLast),
            te::Make(te::kName, drug.genericName, 0, 0, te::kShown | te::kHasChildren | te::kLast),
            te::Make(te::kGenericDrug, number, 3, 1, te::kLast),
        };
        for (std::uint32_t entry : byName) {
            catalogue.AddTreeEntry(entry);
        }
        const std::uint16_t nameFind[] = {2, 4};
        const std::uint16_t classFind[] = {2, 3};
        catalogue.SetNameFind(nameFind, {});
        catalogue.SetClassFind({}, classFind);
        ASSERT_TRUE(catalogue.Write(m_folder.Path()));
        // The class tree is written as its own file of four-byte records, packed in the same way
        // as the name entries.
        auto classTree = qla::CRecordWriter::Fixed(4);
        classTree.AddU32(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
        classTree.AddU32(
            te::Make(te::kClass, cls, 12, 0, te::kShown | te::kHasChildren | te::kLast));
        classTree.AddU32(te::Make(te::kGenericDrug, number, 3, 1, te::kLast));
        ASSERT_TRUE(classTree.Write((m_folder / "TCTREE.MED").string()));
    }

    QlaRun Run(const std::string& args) {
        return qla::test::RunQlaCommandLine("--data '" + m_folder.Path() + "' " + args);
    }

    qla::test::CTempFolder m_folder{"qla-lists-command"};
};

TEST_F(ListsCommand, TreeRowsClosedAndOpen) {
    struct Case {
        const char* args;
        const char* out;
    };
    // The columns are row, depth, kind, identifier and text. The identifier joins kind and number:
    // 0x40001 is kind 4, number 1. Rows are numbered as printed, so Genericol is row 2 when closed
    // and row 3 once Brandex is opened.
    const Case cases[] = {
        {"tree name", "0\t0\t5\t0x50001\tNo drugs in list.\n"
                      "1\t0\t0\t0x00001\tBrandex\n"
                      "2\t0\t0\t0x00002\tGenericol\n"},
        {"tree name --open-all", "0\t0\t5\t0x50001\tNo drugs in list.\n"
                                 "1\t0\t0\t0x00001\tBrandex\n"
                                 "2\t1\t4\t0x40001\tBrandex 250 mg Tablet\n"
                                 "3\t0\t0\t0x00002\tGenericol\n"
                                 "4\t1\t3\t0x30001\tGenericol 250 mg Tablet\n"},
        {"tree class --open-all", "0\t0\t5\t0x50001\tNo drugs in list.\n"
                                  "1\t0\t2\t0x20001\tPain relief\n"
                                  "2\t1\t3\t0x30001\tGenericol 250 mg Tablet\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        QlaRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(ListsCommand, ListDumpShowsTablesAndDrugs) {
    std::string path = (m_folder / "Mine.QLA").string();
    qla::CMemRecordFile drugFlags;
    qla::CMemRecordFile classFlags;
    qla::CMemRecordFile ids;
    // Both flag tables are filled from this array: the drug table takes all five words and the
    // class table the first three, matching the entry counts of the two trees.
    const std::uint16_t words[] = {0, 1, 1, 1, 1};
    // The first record is the number of drugs and the identifiers follow, so two records are
    // dumped as one drug. In 0x10030001 the low 16 bits give number 1 and the 3 above them is the
    // kind.
    const std::uint32_t records[] = {1, 0x10030001};
    ASSERT_TRUE(drugFlags.Create(words, 2, 5));
    ASSERT_TRUE(classFlags.Create(words, 2, 3));
    ASSERT_TRUE(ids.Create(records, 4, 2));
    // The order here sets the table numbers in the dump. The data lies back to back: five words
    // take 10 bytes from offset 110, so the next table starts at 120, and its 6 bytes put the
    // third at 126.
    qla::CRecordFile* tables[] = {&drugFlags, &classFlags, &ids};
    ASSERT_TRUE(qla::WriteTableFile(path, tables, qla::kListTableNames));
    QlaRun run = Run("list dump '" + path + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "magic 0xA027EE49\n"
                       "version 450\n"
                       "tables 3\n"
                       "table 0 \"Drug tree\" fixed 1 length 2 count 5 size 10 offset 110\n"
                       "table 1 \"Class tree\" fixed 1 length 2 count 3 size 6 offset 120\n"
                       "table 2 \"Filter table\" fixed 1 length 4 count 2 size 8 offset 126\n"
                       "drugs 1\n"
                       "0x10030001\tkind 3\tnumber 1\n");
}

TEST_F(ListsCommand, FailuresExitWithAMessage) {
    std::string bad = (m_folder / "bad.QLA").string();
    {
        std::ofstream out(bad, std::ios::binary);
        // Read as little-endian words, this starts with the magic 0xA027EE49 and has 450, the
        // dump's version number, as its third word. The file ends after these 16 bytes, so it
        // passes as a table file but its first table can't be read.
        const unsigned char header[] = {0x49, 0xEE, 0x27, 0xA0, 16, 0, 0, 0,
                                        0xC2, 1,    0,    0,    2,  0, 0, 0};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    std::string plain = (m_folder / "plain.QLA").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command runs.
    std::ofstream(plain) << "not a table file";
    struct Case {
        const char* name;
        std::string args;
        int status;
        const char* err;
    };
    // Status 1 stands for a file that can't be used and status 2 for a wrong command line.
    const Case cases[] = {
        {"not a table file", "list dump '" + plain + "'", 1, "is not a table file"},
        {"missing file", "list dump '" + (m_folder / "none.QLA").string() + "'", 1,
         "is not a table file"},
        {"directory past the end", "list dump '" + bad + "'", 1, "table 0 cannot be read"},
        {"unknown sort", "tree drugs", 2, "usage"},
        {"list without a file", "list dump", 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QlaRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        // Stdout stays empty even for the file with a good start, so no half dump is printed.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // This comes last because the class tree is gone for the rest of the test.
    fs::remove(m_folder / "TCTREE.MED");
    QlaRun run = Run("tree class");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot load the tree"), std::string::npos) << run.err;
}

} // namespace
