/*
 * Checks what happens when a personal drug list is opened that was saved by another version or for
 * other data. Such a list is either one table file holding drug-tree flags, class-tree flags and
 * identifiers, or a bare flag file with companion files for the other two. Depending on version
 * and size it is used as it is, mapped through a position file, gathered into a table file, or set
 * aside and refilled by identifier. Open runs Prepare and, if that succeeds, LoadTrees; the tests
 * then compare the flags, the recorded prompts and the files left in the user's folder.
 */
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "list_fixture.h"
#include "lists/drug_list.h"
#include "lists/list_conversion.h"
#include "lists/list_messages.h"
#include "lists/load_tree_exception.h"
#include "lists/safe_file_writer.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace qla::test {
namespace {

namespace fs = std::filesystem;
namespace te = tree_entry;
using Words = std::vector<std::uint16_t>;
using Rows = std::vector<std::string>;

Words FlagsOf(const CDrugTree& tree) {
    Words words;
    for (int e = 1; e <= tree.GetEntryCount(); ++e) {
        words.push_back(tree.GetFlag(e));
    }
    return words;
}

// A table file of the list layout with the given version.
void WriteListFile(const std::string& path, const Words& drugWords, const Words& classWords,
                   const std::vector<std::uint32_t>& ids, std::uint32_t version = 450) {
    CMemRecordFile drug;
    CMemRecordFile cls;
    CMemRecordFile filter;
    // The identifier table starts with its own count, so a list without identifiers still has one
    // record, which is 0.
    std::vector<std::uint32_t> records{static_cast<std::uint32_t>(ids.size())};
    records.insert(records.end(), ids.begin(), ids.end());
    ASSERT_TRUE(drug.Create(drugWords.data(), 2, static_cast<std::int32_t>(drugWords.size())));
    ASSERT_TRUE(cls.Create(classWords.data(), 2, static_cast<std::int32_t>(classWords.size())));
    ASSERT_TRUE(filter.Create(records.data(), 4, static_cast<std::int32_t>(records.size())));
    CRecordFile* tables[] = {&drug, &cls, &filter};
    ASSERT_TRUE(WriteTableFile(path, tables));
    std::string bytes = ReadBytes(path);
    // The version is patched in as the four bytes from offset 8, lowest byte first; 450 is stored
    // as C2 01 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[8 + i] = static_cast<char>(version >> (8 * i));
    }
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}

class ConversionTest : public ::testing::Test {
protected:
    ConversionTest() : m_data(m_root), m_path(m_data.userData + "MYLIST.QLA") {}
    // The hook is set on the class, not on one writer, so a hook left behind by a test would also
    // hit the writes of later tests.
    void TearDown() override { CSafeFileWriter::SetFaultHook({}); }

    std::unique_ptr<CDrugList> Open() {
        CDrugList::Setup setup;
        setup.kind = CDrugList::Kind::MyDrugs;
        setup.listPath = m_path;
        setup.folders = {m_data.programData, m_data.programDir, m_data.userData};
        setup.entryText = FixtureTexts();
        setup.prompts = &m_prompts;
        auto list = std::make_unique<CDrugList>(std::move(setup));
        if (!list->Prepare()) {
            return nullptr;
        }
        list->LoadTrees();
        return list;
    }

    std::vector<std::string> UserFiles() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(m_data.userData)) {
            names.push_back(item.path().filename().string());
        }
        // The order of directory iteration is unspecified. Sorting by character code puts
        // MYLIST.QLA ahead of MYLIST.cdp, which the expected lists rely on.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The folder comes first because m_data is built from it and m_path from m_data; members are
    // initialised in the order of declaration.
    CTempFolder m_root;
    ListData m_data;
    std::string m_path;
    CScriptedPrompts m_prompts;
};

// Drug 3 (drug-tree entry 7, class-tree entry 6) and its headings.
const Words kDrug3NameFlags{0, 0, 0, 0, 1, 0, 1, 0, 0};
// Positions count in two different trees. The array above marks heading 5 and drug 7 of the drug
// tree; this one marks Class 1 at entry 2 and Drug 3 at entry 6.
const Words kDrug3ClassFlags{0, 1, 0, 0, 0, 1, 0, 0, 0};

TEST_F(ConversionTest, CurrentVersionsOpenAsTheyAre) {
    // Differing from the current version is not enough for a conversion: 300 and 409 open
    // untouched, while the next test converts 410, 449 and even the higher 451.
    for (std::uint32_t version : {450u, 409u, 300u}) {
        SCOPED_TRACE(version);
        WriteListFile(m_path, kDrug3NameFlags, kDrug3ClassFlags, {m_data.classEntries[5]}, version);
        const std::string bytes = ReadBytes(m_path);
        auto list = Open();
        ASSERT_TRUE(list);
        EXPECT_EQ(FlagsOf(*list->GetDrugTree()), kDrug3NameFlags);
        EXPECT_EQ(RowTexts(*list->GetClassTree()), Rows{"0:Class 1"});
        EXPECT_FALSE(list->IsModified());
        EXPECT_TRUE(m_prompts.calls.empty());
        EXPECT_EQ(ReadBytes(m_path), bytes);
        EXPECT_EQ(UserFiles(), std::vector<std::string>{"MYLIST.QLA"});
    }
}

TEST_F(ConversionTest, OlderVersionsAreMappedOntoTheCurrentTree) {
    // The old drug tree had 5 entries; its map sends old position 1 to position 2 (entry 3,
    // Brand 1 = drug 1) and old position 4 to position 6 (entry 7, Drug 3). Old position 2 maps
    // to nothing, old position 3 beyond the current tree.
    const Words oldWords{0, 1, 1, 1, 1};
    for (std::uint32_t version : {410u, 449u, 451u}) {
        SCOPED_TRACE(version);
        m_prompts.calls.clear();
        for (const auto& name : UserFiles()) {
            fs::remove(m_data.userData + name);
        }
        WriteListFile(m_path, oldWords, {0, 0}, {}, version);
        const std::string old = ReadBytes(m_path);
        std::string map = m_data.programDir + std::to_string(version) + "450.GBF";
        WriteU32s(map, {0, 2, 0, 500, 6});
        auto list = Open();
        ASSERT_TRUE(list);
        // Only mapped positions are set: old 1 goes to entry 3 and old 4 to entry 7. Heading 5
        // stays 0, although kDrug3NameFlags sets it for the same drug.
        EXPECT_EQ(FlagsOf(*list->GetDrugTree()), (Words{0, 0, 1, 0, 0, 0, 1, 0, 0}));
        // Drug 1 stands twice in the class tree; each position brings its headings.
        EXPECT_EQ(FlagsOf(*list->GetClassTree()), (Words{0, 1, 1, 1, 0, 1, 1, 1, 0}));
        EXPECT_TRUE(list->IsModified());
        ASSERT_EQ(m_prompts.calls.size(), 1u);
        EXPECT_EQ(m_prompts.calls[0].text.rfind(m_path + " will be converted to use the most "
                                                         "current drug information. Verify that",
                                                0),
                  0u);
        EXPECT_EQ(m_prompts.calls[0].icon, PromptIcon::Information);
        // The old file is kept beside the list under its version; the list itself waits for Save.
        EXPECT_EQ(ReadBytes(m_data.userData + "MYLIST." + std::to_string(version)), old);
        EXPECT_EQ(ReadBytes(m_path), old);
        fs::remove(map);
    }
}

TEST_F(ConversionTest, AnExistingCopyOfTheOldVersionIsNotOverwritten) {
    WriteListFile(m_path, {0, 1}, {0}, {}, 410);
    ASSERT_TRUE(WriteFileBytes(m_data.userData + "MYLIST.410", "earlier copy"));
    auto list = Open(); // no map file: nothing is carried over
    ASSERT_TRUE(list);
    // Without a map every old position is dropped, so the list opens with nine zero words instead
    // of being refused.
    EXPECT_EQ(FlagsOf(*list->GetDrugTree()), Words(9, 0));
    EXPECT_EQ(ReadBytes(m_data.userData + "MYLIST.410"), "earlier copy");
}

TEST_F(ConversionTest, ABareListThatFitsIsGatheredIntoATableFile) {
    WriteFlags(m_path, kDrug3NameFlags);
    WriteFlags(m_data.userData + "MYLIST.TC", kDrug3ClassFlags); // companions match any case
    WriteU32s(m_data.userData + "mylist.cdp", {1, m_data.classEntries[5]});
    // Gathering rewrites the list file, and the permissions set here must still be on it
    // afterwards.
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto list = Open();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->IsMarkedForConversion());
    // The companions are gone because their contents now sit in the list file as its second and
    // third table.
    EXPECT_EQ(UserFiles(), std::vector<std::string>{"MYLIST.QLA"});
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (int i = 0; i < 3; ++i) {
        CTableInfo info;
        ASSERT_TRUE(GetTableInfo(m_path, i, info));
        EXPECT_EQ(info.name, "Unknown");
        EXPECT_EQ(info.version, 450);
    }
    EXPECT_EQ(FlagsOf(*list->GetDrugTree()), kDrug3NameFlags);
    EXPECT_EQ(FlagsOf(*list->GetClassTree()), kDrug3ClassFlags);
    EXPECT_TRUE(m_prompts.calls.empty());
}

TEST_F(ConversionTest, ABareListOfOtherDataIsRebuiltFromItsClassFlags) {
    // Flags over the old class tree: only words exactly 1 on drug entries count (drug 1 and
    // drug 4; drug 2's word 3 does not).
    WriteFlags(m_path, {0, 1, 1, 0, 1});
    // Six words here and five in the list file fit neither current tree of nine entries, so the
    // drugs must be found through the old class tree.
    WriteFlags(m_data.userData + "MYLIST.tc", {1, 1, 1, 3, 1, 1});
    auto list = Open();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsMarkedForConversion());
    EXPECT_EQ(list->CountListDrugs(), 3); // drug 1 twice, drug 4
    EXPECT_EQ(FlagsOf(*list->GetDrugTree()), (Words{0, 1, 1, 0, 1, 1, 0, 1, 0}));
    ASSERT_EQ(m_prompts.calls.size(), 1u);
    EXPECT_EQ(m_prompts.calls[0].text.rfind("Your personal list " + m_path +
                                                " will be converted to My Drugs and will use the "
                                                "updated data.  Due to the extent",
                                            0),
              0u);
    // Converted and saved: one table file of the current version, no companions.
    EXPECT_EQ(UserFiles(), std::vector<std::string>{"MYLIST.QLA"});
    EXPECT_FALSE(list->IsModified());
    std::vector<std::unique_ptr<CMemRecordFile>> tables;
    ASSERT_TRUE(ReadTables(m_path, tables, 3));
    // One record for the count and three identifiers, one per position in the class tree: drug 1
    // fills two of them.
    EXPECT_EQ(tables[2]->GetCount(), 4);
}

TEST_F(ConversionTest, MakeIdentifierFileTakesOnlyWordsOfOne) {
    WriteFlags(m_data.userData + "MYLIST.tc", {1, 1, 1, 3, 1, 1});
    CDrugList::Setup setup;
    setup.kind = CDrugList::Kind::MyDrugs;
    setup.listPath = m_path;
    CDrugList list(std::move(setup));
    // Prepare is not called here, so the companion paths have to be given by hand before the file
    // can be made.
    list.SetCompanionPaths(m_data.userData + "MYLIST.tc", m_data.userData + "MYLIST.cdp");
    ASSERT_TRUE(MakeIdentifierFile(list, m_data.programData + "TCTREE.$ED"));
    std::string cdp = ReadBytes(m_data.userData + "MYLIST.cdp");
    // The count and two identifiers take 4 bytes each. The identifiers are entries 3 and 6 of the
    // old tree, copied whole.
    ASSERT_EQ(cdp.size(), 12u);
    EXPECT_EQ(U32At(cdp, 0), 2u);
    EXPECT_EQ(U32At(cdp, 4), m_data.oldClassEntries[2]);
    EXPECT_EQ(U32At(cdp, 8), m_data.oldClassEntries[5]);
    // An old class tree that is not twice the flag file's size is refused.
    WriteFlags(m_data.userData + "MYLIST.tc", {1, 1, 1});
    // Three words take 6 bytes and would need a tree of 12, while the six words used before needed
    // one of 24.
    EXPECT_FALSE(MakeIdentifierFile(list, m_data.programData + "TCTREE.$ED"));
}

TEST_F(ConversionTest, AListMadeForOtherDataIsSetAsideAndRefilled) {
    // Five and two flag words do not fit trees of nine entries, so the flags cannot be used and
    // only the identifier of Drug 3 can refill the list.
    WriteListFile(m_path, {0, 1, 1, 1, 1}, {0, 1}, {m_data.classEntries[5]});
    auto list = Open();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsMarkedForConversion());
    // The name of the set-aside file is still reported, although the file itself is gone once the
    // converted list has been saved.
    EXPECT_EQ(list->GetConversionSource(), m_data.userData + "MYLIST.SUB");
    EXPECT_EQ(FlagsOf(*list->GetClassTree()), kDrug3ClassFlags);
    EXPECT_EQ(FlagsOf(*list->GetDrugTree()), kDrug3NameFlags);
    EXPECT_EQ(UserFiles(), std::vector<std::string>{"MYLIST.QLA"});
    EXPECT_EQ(GetTableOffset(m_path, 2) + 8, static_cast<std::int64_t>(ReadBytes(m_path).size()));
}

// The set-aside file is the user's only copy of the old list until the converted one is written.
TEST_F(ConversionTest, AFailedSaveAfterConversionKeepsTheSetAsideList) {
    WriteListFile(m_path, {0, 1, 1, 1, 1}, {0, 1}, {m_data.classEntries[5]});
    const std::string old = ReadBytes(m_path);
    // The hook makes the writer fail. It has to be set before Open, because the converted list is
    // saved during that call.
    CSafeFileWriter::SetFaultHook([](std::size_t, std::size_t) { return false; });
    auto list = Open();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsModified());
    EXPECT_EQ(ReadBytes(m_data.userData + "MYLIST.SUB"), old);
    EXPECT_EQ(FlagsOf(*list->GetClassTree()), kDrug3ClassFlags);
}

// A conversion that brings back fewer drugs than the list held, or none, keeps the user's original
// beside the list and says where; an earlier original of the same name is never replaced.
TEST_F(ConversionTest, AConversionThatLosesDrugsKeepsTheOriginal) {
    const std::string earlier = "an earlier original";
    ASSERT_TRUE(WriteFileBytes(m_data.userData + "MYLIST.SUB", earlier));
    // The order of the cases matters. MYLIST.SUB is taken from the start and each case leaves its
    // own original behind, so the names run on through SUB1, SUB2 and SUB3. The identifiers
    // 0x3FFFE and 0x3FFFF bring back no drug, so the first case recovers 1 of 2 and the second
    // none.
    struct Case {
        const char* why;
        std::vector<std::uint32_t> ids;
        const char* kept;
        const char* told;
    } cases[] = {
        {"one of two drugs is gone",
         {m_data.classEntries[5], 0x3FFFF},
         "MYLIST.SUB1",
         "Only 1 of the 2 drugs of your list "},
        {"nothing comes back",
         {0x3FFFE, 0x3FFFF},
         "MYLIST.SUB2",
         "None of the drugs of your list "},
        {"the list held nothing", {}, "MYLIST.SUB3", "None of the drugs of your list "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteListFile(m_path, {0, 1, 1, 1, 1}, {0, 1}, c.ids);
        const std::string old = ReadBytes(m_path);
        m_prompts.calls.clear();
        auto list = Open();
        ASSERT_TRUE(list);
        const std::string kept = m_data.userData + c.kept;
        EXPECT_EQ(list->GetConversionSource(), kept);
        EXPECT_EQ(ReadBytes(kept), old);
        ASSERT_FALSE(m_prompts.calls.empty());
        const std::string told = m_prompts.calls.back().text;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find("Your original list is kept unchanged as " + kept + "."),
                  std::string::npos)
            << told;
    }
    EXPECT_EQ(ReadBytes(m_data.userData + "MYLIST.SUB"), earlier);
}

TEST_F(ConversionTest, ListsThatCannotBeOpenedSayWhy) {
    // A message of 0 means the list is refused without a prompt. make runs inside the loop, after
    // the folder has been emptied, not when the table is built. The last case deletes the old
    // class tree and nothing puts it back, so it has to stay at the end.
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> make;
        int message;
        PromptIcon icon;
    };
    const Case cases[] = {
        {"other extension", m_data.userData + "MYLIST.TXT",
         [&] { WriteFileBytes(m_data.userData + "MYLIST.TXT", "xx"); }, 0, PromptIcon::None},
        {"nothing there", m_path, [] {}, list_message::kCannotLocateList, PromptIcon::Information},
        {"no class flags and no identifiers", m_path, [&] { WriteFlags(m_path, Words(9, 0)); },
         list_message::kCannotLocateList, PromptIcon::Information},
        {"other data without the old class tree", m_path,
         [&] {
             WriteFlags(m_path, {0, 1});
             WriteFlags(m_data.userData + "MYLIST.tc", {0, 1});
             fs::remove(m_data.programData + "TCTREE.$ED");
         },
         list_message::kOldClassTreeMissing, PromptIcon::Exclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : UserFiles()) {
            fs::remove(m_data.userData + name);
        }
        m_prompts.calls.clear();
        c.make();
        // m_path is changed only after make, so a make that writes through m_path uses the path of
        // the case before. The third case depends on the second having set it back from the TXT
        // name.
        m_path = c.path;
        std::map<std::string, std::string> before;
        for (const auto& name : UserFiles()) {
            before[name] = ReadBytes(m_data.userData + name);
        }
        EXPECT_EQ(Open(), nullptr);
        std::map<std::string, std::string> after;
        for (const auto& name : UserFiles()) {
            after[name] = ReadBytes(m_data.userData + name);
        }
        EXPECT_EQ(after, before);
        if (c.message == 0) {
            EXPECT_TRUE(m_prompts.calls.empty());
            continue;
        }
        ASSERT_EQ(m_prompts.calls.size(), 1u);
        EXPECT_EQ(m_prompts.calls[0].icon, c.icon);
        std::string expected = c.message == list_message::kCannotLocateList
                                   ? "Unable to locate My Drugs - " + c.path + "."
                                   : ListMessageText(c.message);
        EXPECT_EQ(m_prompts.calls[0].text, expected);
    }
}

TEST_F(ConversionTest, AGatherThatCannotWriteLeavesTheBareFiles) {
    WriteFlags(m_path, kDrug3NameFlags);
    WriteFlags(m_data.userData + "MYLIST.tc", kDrug3ClassFlags);
    WriteU32s(m_data.userData + "MYLIST.cdp", {1, m_data.classEntries[5]});
    const std::string bare = ReadBytes(m_path);
    CSafeFileWriter::SetFaultHook([](std::size_t, std::size_t) { return false; });
    // Unlike the refusals above, which return null, a failed gather leaves Open by an exception,
    // after one prompt.
    EXPECT_THROW(Open(), xLoadTreeException);
    ASSERT_EQ(m_prompts.calls.size(), 1u);
    EXPECT_EQ(m_prompts.calls[0].text,
              m_path + " could not be converted to the new personal drug list format, possibly "
                       "due to a lack of disk space.");
    EXPECT_EQ(ReadBytes(m_path), bare);
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"MYLIST.QLA", "MYLIST.cdp", "MYLIST.tc"}));
}

TEST_F(ConversionTest, SetAsideListPutsTheUserListBackWhenThereIsNoEmptyList) {
    WriteListFile(m_path, {0, 1}, {0}, {});
    const std::string old = ReadBytes(m_path);
    // The user's file ends up under the SUB name, and a copy of the empty list takes its place.
    std::string sub = SetAsideList(m_path, m_data.programData);
    EXPECT_EQ(sub, m_data.userData + "MYLIST.SUB");
    EXPECT_EQ(ReadBytes(sub), old);
    EXPECT_EQ(ReadBytes(m_path), ReadBytes(m_data.programData + "EMPTYPL.MED"));
    fs::rename(sub, m_path);
    // That folder has no empty list to put in place. The user's file must then be back under its
    // own name, and the empty result tells the caller that nothing was set aside.
    EXPECT_EQ(SetAsideList(m_path, m_root.File("nowhere/")), "");
    EXPECT_EQ(ReadBytes(m_path), old);
    EXPECT_FALSE(fs::exists(sub));
}

} // namespace
} // namespace qla::test
