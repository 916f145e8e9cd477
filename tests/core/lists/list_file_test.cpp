/*
 * Exercises drug lists against real files in a temporary folder: growing, shrinking and saving a
 * list, the checks before a save, the flag files, and a save that runs out of room. The fixture
 * lays out small program data, and MyDrugs turns it into the setup a list is built from. Tests
 * that look at a list's trees call Prepare before LoadTrees. Saved files are read back through
 * TableWords and TableLongs, so flags and identifiers are compared as stored. Messages go to
 * scripted prompts, so no test waits for a user.
 */
#include "data/mem_record_file.h"
#include "list_fixture.h"
#include "lists/drug_list.h"
#include "lists/list_file.h"
#include "lists/list_messages.h"
#include "lists/safe_file_writer.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include <gtest/gtest.h>

namespace qla::test {
namespace {

namespace te = tree_entry;
using Rows = std::vector<std::string>;
using Words = std::vector<std::uint16_t>;

// Reads one table of a list file as 16-bit words; tables 0 and 1 hold the flags of the drug tree
// and the class tree. Records count from 1, so word 0 of the result belongs to tree entry 1. A
// table that cannot be opened gives an empty vector, which then fails the caller's comparison.
Words TableWords(const std::string& path, int index) {
    Words words;
    auto table = ReadTable(path, index);
    for (std::int32_t n = 1; table && n <= table->GetCount(); ++n) {
        std::uint16_t w = 0;
        table->ReadShort(n, w);
        words.push_back(w);
    }
    return words;
}

// The 32-bit counterpart of TableWords, used for table 2, where a saved list keeps its drug count
// and identifiers.
std::vector<std::uint32_t> TableLongs(const std::string& path, int index) {
    std::vector<std::uint32_t> values;
    auto table = ReadTable(path, index);
    for (std::int32_t n = 1; table && n <= table->GetCount(); ++n) {
        std::uint32_t v = 0;
        table->ReadLong(n, v);
        values.push_back(v);
    }
    return values;
}

// Member order matters: m_root must exist before m_data, whose constructor creates folders inside
// it. Lists receive a pointer to m_prompts, so they are made as locals of the test body and end
// before the fixture does.
class ListFileTest : public ::testing::Test {
protected:
    ListFileTest() : m_data(m_root) {}
    // The hook is shared by all writers and would outlive the test that set it, together with the
    // local variable it captures by reference. Clearing it here works even when an assertion
    // leaves the test early.
    void TearDown() override { CSafeFileWriter::SetFaultHook({}); }

    CDrugList::Setup MyDrugs(const std::string& path, bool isNew) {
        CDrugList::Setup setup;
        setup.kind = CDrugList::Kind::MyDrugs;
        setup.listPath = path;
        setup.isNew = isNew;
        setup.folders = {m_data.programData, m_data.programDir, m_data.userData};
        setup.entryText = FixtureTexts();
        setup.prompts = &m_prompts;
        return setup;
    }

    CTempFolder m_root;
    ListData m_data;
    CScriptedPrompts m_prompts;
};

// Follows one list through its life: new, one drug added, saved, the drug removed, saved again.
// Each step relies on the state left by the one before.
TEST_F(ListFileTest, ANewListGrowsShrinksAndSavesItsDrugs) {
    std::string path = m_data.userData + "Mine.QLA";
    CDrugList list(MyDrugs(path, true));
    ASSERT_TRUE(list.Prepare());
    list.LoadTrees();
    // A new list lives in memory until it is saved.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(RowTexts(*list.GetDrugTree()), Rows{"0:No drugs in list."});
    EXPECT_EQ(RowTexts(*list.GetClassTree()), Rows{"0:No drugs in list."});

    std::uint32_t drug1 = te::Make(te::kGenericDrug, 1);
    list.AddDrug(drug1);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(RowTexts(*list.GetDrugTree()), (Rows{"0:Name 1", "0:Name 2"}));
    EXPECT_EQ(RowTexts(*list.GetClassTree()), (Rows{"0:Class 1", "0:Class 3"}));
    // Standing under its drug name and its generic name, the drug is flagged twice.
    EXPECT_EQ(list.CountListDrugs(), 2);
    // 48 bytes: two 4-byte identifiers, a 4-byte count, and a 2-byte flag for each of the nine
    // drug tree and nine class tree entries.
    EXPECT_EQ(list.NeededSaveBytes(), 2u * 4 + 4 + (9 + 9) * 2);
    // Both places are handed to the Interactions Checker, which takes the drug once.
    EXPECT_EQ(te::Number(list.ListDrugAt(0)), 1);
    EXPECT_TRUE(te::IsDrug(list.ListDrugAt(0)));
    EXPECT_EQ(te::Number(list.ListDrugAt(1)), 1);
    // Only positions 0 and 1 are filled; an index past the end or below zero answers 0 instead of
    // failing.
    EXPECT_EQ(list.ListDrugAt(2), 0u);
    EXPECT_EQ(list.ListDrugAt(-1), 0u);

    // Changing the sort keeps the drug selected: the other tree opens the headings above it.
    int row = CDrugList::ShowIdentifier(*list.GetClassTree(), drug1);
    ASSERT_GE(row, 0);
    // Entry numbers count from 1, and entry 4 is Drug 1 under Class 2. Drug 4 is not in the list,
    // so looking for it gives -1.
    EXPECT_EQ(list.GetClassTree()->GetEntryAtRow(row), 4);
    EXPECT_EQ(CDrugList::ShowIdentifier(*list.GetClassTree(), te::Make(te::kGenericDrug, 4)), -1);

    ASSERT_TRUE(list.Save(path));
    EXPECT_FALSE(list.IsModified());
    EXPECT_FALSE(list.IsNew());
    const char* names[] = {"Drug tree", "Class tree", "Filter table"};
    for (int i = 0; i < 3; ++i) {
        CTableInfo info;
        ASSERT_TRUE(GetTableInfo(path, i, info));
        EXPECT_EQ(info.name, names[i]);
    }
    // A drug's flag comes with flags on the headings above it, or its branch would stay hidden. In
    // the class tree, entries 4 and 8 are the drug, 2 and 3 are the headings of the first place,
    // and 7 is the heading of the second. The placeholder's word drops to 0.
    EXPECT_EQ(TableWords(path, 0), (Words{0, 1, 1, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(TableWords(path, 1), (Words{0, 1, 1, 1, 0, 0, 1, 1, 0}));
    auto ids = TableLongs(path, 2);
    ASSERT_EQ(ids.size(), 3u);
    // The first value is the count, followed by that many identifiers in class tree order. Indexes
    // 3 and 7 of classEntries are entries 4 and 8.
    EXPECT_EQ(ids[0], 2u);
    EXPECT_EQ(te::Code(ids[1]), te::Code(m_data.classEntries[3]));
    EXPECT_EQ(te::Code(ids[2]), te::Code(m_data.classEntries[7]));

    // Removing the last drug brings the placeholder back; the saved list holds no drug.
    list.RemoveDrug(drug1);
    EXPECT_EQ(RowTexts(*list.GetDrugTree()), Rows{"0:No drugs in list."});
    ASSERT_TRUE(list.Save(path));
    // The count is written even when it is 0, so the table has one record here, unlike that of
    // CreateEmptyList, which has none.
    EXPECT_EQ(TableLongs(path, 2), std::vector<std::uint32_t>{0});
    EXPECT_EQ(TableWords(path, 1), (Words{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m_prompts.calls.empty());
}

// The two counts set the number of flag words in each tree's table. Only the first word, the
// placeholder's, is 1, and the identifier table has a record length but no records.
TEST_F(ListFileTest, AnEmptyListFlagsOnlyThePlaceholder) {
    std::string path = m_root.File("empty.QLA");
    ASSERT_TRUE(CreateEmptyList(path, 4, 3));
    EXPECT_EQ(TableWords(path, 0), (Words{1, 0, 0, 0}));
    EXPECT_EQ(TableWords(path, 1), (Words{1, 0, 0}));
    CTableInfo info;
    ASSERT_TRUE(GetTableInfo(path, 2, info));
    EXPECT_EQ(info.recordLength, 4);
    EXPECT_EQ(info.count, 0);
    EXPECT_EQ(info.dataSize, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetTableInfo(path, i, info));
        EXPECT_EQ(info.name, "Unknown");
    }
}

// Each case scripts the answers and expects one message per failed check, so Retry must run the
// check again and Cancel must end it. The relative path passes even with the largest possible size
// needed, which shows that neither check is made for it.
TEST_F(ListFileTest, SaveChecksAskToRetryOrCancel) {
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t needed;
        std::deque<PromptAnswer> answers;
        bool passes;
        std::vector<int> messages; // 167 is shown by its formatted text
    };
    std::string unwritable = m_root.File("no-folder/List.QLA");
    const Case cases[] = {
        {"relative path: no checks", "List.QLA", ~0ull, {}, true, {}},
        {"writable with room", m_data.userData + "List.QLA", 100, {}, true, {}},
        {"folder refuses, retry then cancel",
         unwritable,
         100,
         {PromptAnswer::Retry, PromptAnswer::Cancel},
         false,
         {list_message::kCannotWrite, list_message::kCannotWrite}},
        {"no room, cancel",
         m_data.userData + "List.QLA",
         1ull << 62,
         {PromptAnswer::Cancel},
         false,
         {list_message::kNotEnoughSpace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        prompts.answers = c.answers;
        EXPECT_EQ(CheckSaveTarget(c.path, {}, {}, c.needed, prompts), c.passes);
        ASSERT_EQ(prompts.calls.size(), c.messages.size());
        for (std::size_t i = 0; i < prompts.calls.size(); ++i) {
            const auto& call = prompts.calls[i];
            EXPECT_EQ(call.buttons, PromptButtons::RetryCancel);
            EXPECT_EQ(call.icon, PromptIcon::Stop);
            // This message arrives as finished text with id 0, so it is recognised by its wording,
            // which must name the path; the other is compared by number.
            if (c.messages[i] == list_message::kCannotWrite) {
                EXPECT_EQ(call.text, "Unable to write to \"" + c.path + "\".");
            } else {
                EXPECT_EQ(call.id, c.messages[i]);
            }
        }
    }
}

// A general list flags everything but the placeholder, while a new list or one to convert starts
// with the placeholder alone. A current list gets no file, yet its flag paths are still set.
TEST_F(ListFileTest, FlagFilesOfEachKindOfList) {
    struct Case {
        const char* name;
        CDrugList::Kind kind;
        bool isNew;
        bool marked;
        bool written;
        Words firstWords;
    };
    const Case cases[] = {
        {"general list", CDrugList::Kind::General, false, false, true, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"new list", CDrugList::Kind::MyDrugs, true, false, true, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"list to convert",
         CDrugList::Kind::MyDrugs,
         false,
         true,
         true,
         {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"current list", CDrugList::Kind::MyDrugs, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder out;
        auto setup = MyDrugs(out.File("x.QLA"), c.isNew);
        setup.kind = c.kind;
        CDrugList list(std::move(setup));
        // Prepare is not called here, so the entry counts are read directly before the flag files
        // are written.
        list.ReadEntryCounts();
        list.SetMarkedForConversion(c.marked);
        ASSERT_TRUE(WriteFlagFiles(list, out.File("one"), out.File("two")));
        EXPECT_EQ(list.GetFlagPath1(), out.File("one"));
        EXPECT_EQ(list.GetFlagPath2(), out.File("two"));
        EXPECT_EQ(std::filesystem::exists(out.File("one")), c.written);
        if (c.written) {
            std::string bytes = ReadBytes(out.File("one"));
            Words words;
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                words.push_back(U16At(bytes, i));
            }
            EXPECT_EQ(words, c.firstWords);
            // Nine class tree entries at two bytes each.
            EXPECT_EQ(ReadBytes(out.File("two")).size(), 18u);
        }
    }
    // A first file that cannot be made: message 50, and the list has no flag paths.
    CDrugList list(MyDrugs(m_root.File("y.QLA"), true));
    // Paths are set beforehand so that the empty path below shows they were cleared, not merely
    // never filled.
    list.SetFlagPaths("a", "b");
    EXPECT_FALSE(WriteFlagFiles(list, m_root.File("none/one"), m_root.File("none/two")));
    ASSERT_EQ(m_prompts.calls.size(), 1u);
    EXPECT_EQ(m_prompts.calls[0].id, list_message::kConversionAccess);
    EXPECT_EQ(m_prompts.calls[0].icon, PromptIcon::Information);
    EXPECT_EQ(list.GetFlagPath1(), "");
}

TEST_F(ListFileTest, AGeneralListShowsEveryDrugAndRemovesItsFlagFiles) {
    CDrugList::Setup setup = MyDrugs({}, false);
    setup.kind = CDrugList::Kind::General;
    CDrugList list(std::move(setup));
    ASSERT_TRUE(list.Prepare());
    EXPECT_EQ(list.GetListPath(), m_data.userData + "Normal.QLA");
    EXPECT_TRUE(std::filesystem::exists(m_data.userData + "Normal.TC"));
    list.LoadTrees();
    EXPECT_EQ(RowTexts(*list.GetDrugTree()), (Rows{"0:Name 1", "0:Name 2", "0:Name 3"}));
    EXPECT_FALSE(std::filesystem::exists(m_data.userData + "Normal.QLA"));
    EXPECT_FALSE(std::filesystem::exists(m_data.userData + "Normal.TC"));
}

// Saving over a list used to delete the partly written file when the disk filled up, losing the
// list the user had.
TEST_F(ListFileTest, AFailedSaveOverAListKeepsTheOldList) {
    std::string path = m_data.userData + "Mine.QLA";
    CDrugList list(MyDrugs(path, true));
    ASSERT_TRUE(list.Prepare());
    list.LoadTrees();
    list.AddDrug(te::Make(te::kGenericDrug, 3));
    ASSERT_TRUE(list.Save(path));
    const std::string saved = ReadBytes(path);

    list.AddDrug(te::Make(te::kGenericDrug, 4));
    // The hook is set after the first save, which must succeed. It refuses a write once the total
    // would pass half the old file's size, so the second save stops partway.
    std::size_t limit = saved.size() / 2;
    CSafeFileWriter::SetFaultHook(
        [&](std::size_t written, std::size_t size) { return written + size <= limit; });
    EXPECT_FALSE(list.Save(path));
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(ReadBytes(path), saved);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(m_data.userData)) {
        names.push_back(item.path().filename().string());
    }
    // Finding just the list also shows that the failed save left no partial or temporary file
    // behind.
    EXPECT_EQ(names, std::vector<std::string>{"Mine.QLA"});
}

} // namespace
} // namespace qla::test
