/*
 * Checks how CDrugTree turns a flat table of entries, each with a level and shown and open bits,
 * into the rows a user sees. Opening and closing change those bits in the loaded table, and a
 * filter of one flag word per entry narrows the rows when its mask is not zero. Entries count from
 * 1 and rows from 0, so the two must not be mixed up in a call. The fixture tests use one small
 * tree, while a randomised test compares rows updated step by step with rows rebuilt from scratch.
 * The last tests cover failing loads and the search by text.
 */
#include "data/drug_database.h"
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "list_fixture.h"
#include "lists/drug_list.h"
#include "lists/drug_tree.h"
#include "lists/load_tree_exception.h"
#include "lists/tree_entry.h"
#include "lists/tree_find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace qla::test {
namespace {

namespace te = tree_entry;
using Rows = std::vector<std::string>;

// The nine entries in file order are 1 the placeholder, 2 Class 1, 3 Class 2, 4 Drug 1, 5 Brand 2,
// 6 Drug 3, 7 Class 3, 8 Brand 1 and 9 Drug 4. Entries 1, 2 and 7 are at level 0, entries 4 and 5
// at level 2 and the rest at level 1. The row and entry numbers in the tests below depend on this
// order.
class DrugTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_folder.File("TCTREE.MED");
        m_entries = MakeTreeEntries(ClassTreeRows());
        WriteTree(m_path, m_entries);
        m_tree = LoadTree(m_path, 0, FixtureTexts());
    }

    void OpenAll() {
        // The row count is read again on each pass, so children inserted below an opened heading
        // are reached by the same loop and one run opens every level.
        for (int r = 0; r < m_tree->GetRowCount(); ++r) {
            if (m_tree->RowHasChildren(r) && !m_tree->IsRowOpen(r)) {
                m_tree->OpenRow(r);
            }
        }
    }

    // Gives the tree a flag table of one word per entry (index 0 = entry 1).
    void Filter(const std::vector<std::uint16_t>& words, std::uint16_t mask) {
        auto table = std::make_unique<CMemRecordFile>();
        ASSERT_TRUE(table->Create(words.data(), 2, static_cast<std::int32_t>(words.size())));
        ASSERT_TRUE(m_tree->SetFilter(std::move(table)));
        m_tree->SetFilterMask(mask);
    }

    std::vector<std::uint16_t> Flags() const {
        std::vector<std::uint16_t> words;
        for (int e = 1; e <= m_tree->GetEntryCount(); ++e) {
            words.push_back(m_tree->GetFlag(e));
        }
        return words;
    }

    CTempFolder m_folder;
    std::string m_path;
    std::vector<std::uint32_t> m_entries;
    std::unique_ptr<CDrugTree> m_tree;
};

TEST_F(DrugTreeTest, ClosedTreeHasARowPerShownEntryOfTheFile) {
    int shown = 0;
    for (auto e : m_entries) {
        shown += (e & te::kShown) ? 1 : 0;
    }
    EXPECT_EQ(m_tree->GetEntryCount(), 9);
    EXPECT_EQ(m_tree->GetRowCount(), shown);
    EXPECT_EQ(RowTexts(*m_tree), (Rows{"0:No drugs in list.", "0:Class 1", "0:Class 3"}));
    EXPECT_EQ(m_tree->CountTopEntries(), 3);
}

TEST_F(DrugTreeTest, OpeningAHeadingShowsOnlyItsDirectChildren) {
    m_tree->OpenRow(1);
    EXPECT_TRUE(m_tree->IsRowOpen(1));
    EXPECT_EQ(RowTexts(*m_tree),
              (Rows{"0:No drugs in list.", "0:Class 1", "1:Class 2", "1:Drug 3", "0:Class 3"}));
}

TEST_F(DrugTreeTest, OpeningTheLastHeadingWalksToTheEndOfTheTable) {
    m_tree->OpenRow(2);
    EXPECT_EQ(RowTexts(*m_tree),
              (Rows{"0:No drugs in list.", "0:Class 1", "0:Class 3", "1:Brand 1", "1:Drug 4"}));
}

TEST_F(DrugTreeTest, ClosingHidesGrandchildrenAndReopeningShowsChildrenClosed) {
    m_tree->OpenRow(1);
    m_tree->OpenRow(2); // Class 2
    EXPECT_EQ(m_tree->GetRowCount(), 7);
    m_tree->CloseRow(1);
    EXPECT_EQ(RowTexts(*m_tree), (Rows{"0:No drugs in list.", "0:Class 1", "0:Class 3"}));
    m_tree->OpenRow(1);
    EXPECT_EQ(RowTexts(*m_tree),
              (Rows{"0:No drugs in list.", "0:Class 1", "1:Class 2", "1:Drug 3", "0:Class 3"}));
    // Row 2 is Class 2 again. Closing Class 1 must have cleared its open state as well, or its two
    // drugs would be expected below it.
    EXPECT_FALSE(m_tree->IsRowOpen(2));
    // Opening and closing change the loaded table only, never the file.
    EXPECT_EQ(ReadBytes(m_path).size(), 36u);
    EXPECT_EQ(U32At(ReadBytes(m_path), 4), m_entries[1]);
    std::uint32_t inTable = 0;
    ASSERT_TRUE(m_tree->GetTable()->ReadLong(2, inTable));
    EXPECT_TRUE(inTable & te::kOpen);
}

TEST_F(DrugTreeTest, RowQueriesOfTheOpenTree) {
    OpenAll();
    ASSERT_EQ(m_tree->GetRowCount(), 9);
    // With everything open, row n holds entry n + 1. parentRow is the row of the heading directly
    // above, or -1 at the top. headingRow is also -1 for the children of a top heading: row 2 at
    // level 1 gives parent 1 but heading -1, while row 3 at level 2 gives 2 for both.
    struct Case {
        int row;
        bool last;
        int parentRow;
        int headingRow;
        int icon;
    };
    // Classes carry icon 12 (slot 12 when open), drugs icon 3 (slot 2), the placeholder none.
    const Case cases[] = {
        {0, false, -1, -1, -1}, {1, false, -1, -1, 12}, {2, false, 1, -1, 12},
        {3, false, 2, 2, 2},    {4, true, 2, 2, 2},     {5, true, 1, -1, 2},
        {6, true, -1, -1, 12},  {7, false, 6, -1, 2},   {8, true, 6, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(m_tree->IsRowLast(c.row), c.last);
        EXPECT_EQ(m_tree->GetParentRow(c.row), c.parentRow);
        EXPECT_EQ(m_tree->GetHeadingRow(c.row), c.headingRow);
        EXPECT_EQ(m_tree->GetRowIcon(c.row), c.icon);
    }
    EXPECT_EQ(m_tree->GetRowCode(3), 0x30001u);
    EXPECT_EQ(m_tree->GetParent(4), 3);
    EXPECT_EQ(m_tree->GetParent(2), -1);
    EXPECT_EQ(m_tree->GetLevel(10), -1);
    EXPECT_EQ(m_tree->GetEntry(0), 0u);
    m_tree->CloseRow(1);
    EXPECT_EQ(m_tree->GetRowIcon(1), 11); // a closed heading shows slot N - 1
}

TEST_F(DrugTreeTest, WithAFilterTheLastRowIsTheLastOneInTheList) {
    // Drug 1 only (entries 4 and 8) and the headings above it.
    Filter({0, 1, 1, 1, 0, 0, 1, 1, 0}, 1);
    OpenAll();
    EXPECT_EQ(RowTexts(*m_tree),
              (Rows{"0:Class 1", "1:Class 2", "2:Drug 1", "0:Class 3", "1:Brand 1"}));
    // The visible rows decide, not the order of the file. Class 2 is followed by Drug 3 at the
    // same level in the file, but Drug 3 is filtered out, so row 1 counts as last. Class 1 does
    // not, because Class 3 is still below it.
    const bool expected[] = {false, true, true, true, true};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_tree->IsRowLast(row), expected[row]);
    }
}

TEST_F(DrugTreeTest, AFilterWithMaskZeroShowsEveryShownEntry) {
    Filter(std::vector<std::uint16_t>(9, 0), 0);
    EXPECT_EQ(m_tree->GetRowCount(), 3);
    m_tree->SetFilterMask(1);
    EXPECT_EQ(m_tree->GetRowCount(), 0);
    m_tree->ClearFilter();
    m_tree->Rebuild();
    EXPECT_EQ(m_tree->GetRowCount(), 3);
}

TEST_F(DrugTreeTest, AFilterOfAnotherSizeIsRefused) {
    Filter(std::vector<std::uint16_t>(9, 1), 1);
    // A table must have one word per entry. Sizes 8 and 10 lie on either side of 9, and 0 is the
    // empty table; after each refusal the filter already in place must still be there.
    for (std::int32_t count : {8, 10, 0}) {
        SCOPED_TRACE(count);
        auto table = std::make_unique<CMemRecordFile>();
        ASSERT_TRUE(table->Create(nullptr, 2, count));
        EXPECT_FALSE(m_tree->SetFilter(std::move(table)));
        EXPECT_EQ(m_tree->GetFilter()->GetCount(), 9);
    }
    WriteFlags(m_folder.File("short.flags"), std::vector<std::uint16_t>(8, 1));
    EXPECT_FALSE(m_tree->SetFilterFile(m_folder.File("short.flags")));
    EXPECT_FALSE(m_tree->SetFilterFile(m_folder.File("missing.flags")));
    EXPECT_EQ(m_tree->GetFilter()->GetCount(), 9);
}

TEST_F(DrugTreeTest, ListFlagsFollowTheHeadings) {
    Filter(std::vector<std::uint16_t>(9, 0), 1);
    struct Step {
        int entry;
        bool on;
        std::vector<std::uint16_t> flags;
    };
    // The steps run on one tree, so each expected result builds on the one before. Setting a drug
    // marks its headings too; clearing one unmarks a heading only when no marked entry is left
    // below it, which is why Class 2 survives the third step through Drug 1 and goes with the
    // fourth.
    const Step steps[] = {
        {5, true, {0, 1, 1, 0, 1, 0, 0, 0, 0}},  // Brand 2 brings Class 2 and Class 1
        {4, true, {0, 1, 1, 1, 1, 0, 0, 0, 0}},  // Drug 1 beside it
        {5, false, {0, 1, 1, 1, 0, 0, 0, 0, 0}}, // one drug left: the headings stay
        {4, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, // the only drug goes: so do its headings
        {9, true, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        m_tree->SetListFlag(step.entry, 1, step.on);
        EXPECT_EQ(Flags(), step.flags);
    }
    m_tree->ClearListFlags(1);
    EXPECT_EQ(Flags(), std::vector<std::uint16_t>(9, 0));
    EXPECT_EQ(m_tree->GetFilterMask(), 0);
}

TEST_F(DrugTreeTest, PositionsOfAnIdentifier) {
    struct Case {
        const char* name;
        std::uint32_t id;
        std::vector<int> entries;
    };
    // Drug 1 stands in the tree as Drug 1 at entry 4 and as Brand 1 at entry 8. An identifier of
    // either kind finds both, since the search goes by the drug number.
    const Case cases[] = {
        {"drug by generic name", te::Make(te::kGenericDrug, 1), {4, 8}},
        {"drug by drug name", te::Make(te::kNamedDrug, 1), {4, 8}},
        {"drug standing once", te::Make(te::kGenericDrug, 4), {9}},
        {"class heading", te::Make(te::kClass, 3), {7}},
        {"drug not in the tree", te::Make(te::kGenericDrug, 9999), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> found;
        m_tree->ForEachPosition(c.id, [&](int e) { found.push_back(e); });
        EXPECT_EQ(found, c.entries);
    }
}

TEST_F(DrugTreeTest, RevealEntryOpensTheHeadingsAbove) {
    // Entry 5 is two levels down with both headings closed, so it has no row yet. Revealing it has
    // to open Class 1 and Class 2, which adds two rows each to the three.
    EXPECT_EQ(m_tree->FindRow(5), -1);
    m_tree->RevealEntry(5);
    int row = m_tree->FindRow(5);
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_tree->GetEntryAtRow(row), 5);
    EXPECT_EQ(RowTexts(*m_tree), (Rows{"0:No drugs in list.", "0:Class 1", "1:Class 2", "2:Drug 1",
                                       "2:Brand 2", "1:Drug 3", "0:Class 3"}));
    m_tree->RevealEntry(1); // a top entry has nothing above it
    EXPECT_EQ(m_tree->GetRowCount(), 7);
}

TEST_F(DrugTreeTest, LetterIndexHoldsTheFirstEntryOfEachLetter) {
    // Case does not matter, and entries under closed headings count. The first entry is the first
    // in table order, not in the alphabet: for b it is Brand 2 at entry 5, ahead of Brand 1 at
    // entry 8.
    EXPECT_EQ(m_tree->GetLetterEntry('c'), 2);
    EXPECT_EQ(m_tree->GetLetterEntry('D'), 4);
    EXPECT_EQ(m_tree->GetLetterEntry('b'), 5);
    EXPECT_EQ(m_tree->GetLetterEntry('N'), 1);
    EXPECT_EQ(m_tree->GetLetterEntry('x'), -1);
}

TEST_F(DrugTreeTest, SavedTreeKeepsItsOpenHeadings) {
    std::string original = ReadBytes(m_path);
    m_tree->OpenRow(1);
    std::string copy = m_folder.File("Class.1");
    ASSERT_TRUE(m_tree->SaveTree(copy));
    EXPECT_EQ(ReadBytes(copy).size(), 36u);
    auto restored = LoadTree(copy, 0, FixtureTexts());
    EXPECT_EQ(RowTexts(*restored), RowTexts(*m_tree));
    EXPECT_TRUE(restored->IsRowOpen(1));
    EXPECT_EQ(ReadBytes(m_path), original);
    EXPECT_FALSE(m_tree->SaveTree(m_folder.File("no-such-folder/Class.1")));
}

// A random outline of four levels behind the placeholder row, with drugs at several positions
// and the shown and open bits of a saved tree, consistent or not.
std::vector<std::uint32_t> RandomTreeEntries(std::mt19937& random, int count) {
    std::vector<int> levels{0};
    while (static_cast<int>(levels.size()) < count) {
        int previous = levels.back();
        // The next level is at most one deeper than the previous one and never above 3. From level
        // 3 the first remainder can be 4, which the second one turns into 0.
        levels.push_back(static_cast<int>(random() % static_cast<unsigned>(previous + 2)) % 4);
    }
    std::vector<std::uint32_t> entries;
    entries.push_back(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
    for (std::size_t i = 1; i < levels.size(); ++i) {
        int level = levels[i];
        bool children = i + 1 < levels.size() && levels[i + 1] > level;
        bool last = true;
        // An entry is the last of its siblings if no entry of its level comes before the next
        // shallower one. In levels 1, 2, 1, 0 the first entry has a sibling at the third place,
        // and the third one is last.
        for (std::size_t j = i + 1; j < levels.size() && levels[j] >= level; ++j) {
            if (levels[j] == level) {
                last = false;
                break;
            }
        }
        std::uint32_t flags = (children ? te::kHasChildren : 0) | (last ? te::kLast : 0);
        // Top entries are always shown. Deeper ones are shown about one time in three whether or
        // not their headings are open.
        if (level == 0 || random() % 3 == 0) {
            flags |= te::kShown;
        }
        if (children && random() % 4 == 0) {
            flags |= te::kOpen;
        }
        // Only 300 numbers are spread over the entries, so the same drug can turn up at many
        // positions and one list change can touch several places.
        auto number = static_cast<std::uint16_t>(1 + random() % 300);
        int kind = children ? te::kClass : (random() % 2 ? te::kGenericDrug : te::kNamedDrug);
        entries.push_back(te::Make(kind, number, 3, level, flags));
    }
    return entries;
}

std::vector<int> RowEntries(const CDrugTree& tree) {
    std::vector<int> rows;
    for (int r = 0; r < tree.GetRowCount(); ++r) {
        rows.push_back(tree.GetEntryAtRow(r));
    }
    return rows;
}

// The rows kept up to date one change at a time are those of a full rebuild: a tree run through
// random opens, closes, list additions and removals, filter changes and bare flag changes, beside
// a twin that is rebuilt after every step that rebuilds its rows.
TEST(DrugTreeRowsTest, RowsAfterRandomChangesAreThoseOfAFullRebuild) {
    CTempFolder folder;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string path = folder.File("TREE" + std::to_string(seed) + ".MED");
        auto entries = RandomTreeEntries(random, 1500);
        WriteTree(path, entries);
        auto tree = LoadTree(path, 0);
        auto twin = LoadTree(path, 0);
        std::vector<std::uint16_t> words(entries.size(), 0);
        words[0] = 1;
        for (std::size_t i = 1; i < words.size(); ++i) {
            words[i] = random() % 10 == 0 ? 1 : 0;
        }
        for (CDrugTree* t : {tree.get(), twin.get()}) {
            auto table = std::make_unique<CMemRecordFile>();
            ASSERT_TRUE(table->Create(words.data(), 2, static_cast<std::int32_t>(words.size())));
            ASSERT_TRUE(t->SetFilter(std::move(table)));
            t->SetFilterMask(static_cast<std::uint16_t>(seed % 2));
        }
        CDrugList list(CDrugList::Setup{});
        int count = tree->GetEntryCount();
        int opened = 0;
        int largest = 0;
        // After bare flag changes the next step is one that always makes the rows again.
        bool pending = false;
        for (int step = 0; step < 2000; ++step) {
            int op = static_cast<int>(random() % 100);
            int entry = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
            int rows = twin->GetRowCount();
            int row = rows > 0 ? static_cast<int>(random() % static_cast<unsigned>(rows)) : 0;
            if (pending) {
                // The operation is mapped onto opening a row (0 to 29) or a list change (45 to
                // 74). With rows present, 62 becomes 2 and opens a row, while 63 becomes 48 and
                // changes the list.
                op = rows > 0 && op % 2 == 0 ? op % 30 : 45 + op % 30;
            }
            bool on = random() % 2 == 0;
            bool rebuilds = true;
            if (op < 30) {
                tree->OpenRow(row);
                twin->OpenRow(row);
                ++opened;
            } else if (op < 45) {
                tree->CloseRow(row);
                twin->CloseRow(row);
            } else if (op < 75) {
                std::uint32_t drug =
                    te::Make(te::kGenericDrug, static_cast<std::uint16_t>(1 + random() % 300));
                list.SetDrugInList(*tree, drug, on);
                list.SetDrugInList(*twin, drug, on);
            } else if (op < 85) {
                // A bare flag change: neither tree makes its rows again until a later step.
                tree->SetListFlag(entry, 1, on);
                twin->SetListFlag(entry, 1, on);
                rebuilds = false;
            } else if (op < 90) {
                tree->RevealEntry(entry);
                twin->RevealEntry(entry);
            } else if (op < 94) {
                auto mask = static_cast<std::uint16_t>(random() % 2);
                tree->SetFilterMask(mask);
                twin->SetFilterMask(mask);
            } else if (op < 96) {
                // More flag changes than are followed one by one.
                for (int i = 0; i < 700; ++i) {
                    int e = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
                    tree->SetListFlag(e, 1, i % 3 == 0);
                    twin->SetListFlag(e, 1, i % 3 == 0);
                }
                rebuilds = false;
            } else if (op < 97) {
                tree->ClearListFlags(1);
                twin->ClearListFlags(1);
                rebuilds = false;
            } else {
                tree->CloseRow(row);
                tree->OpenRow(row);
                twin->CloseRow(row);
                twin->OpenRow(row);
            }
            if (rebuilds) {
                // Only the twin is made anew; the other tree must have reached the same rows by
                // its own updates. After a bare flag change both are left as they are.
                twin->Rebuild();
            }
            pending = !rebuilds;
            // This stops at the first difference, because the next row number is drawn from the
            // twin and could mean another entry in a tree that had drifted away.
            ASSERT_EQ(RowEntries(*tree), RowEntries(*twin)) << "step " << step << " op " << op;
            largest = std::max(largest, tree->GetRowCount());
        }
        // Rows show only visible entries, so the stored bits and flags of every entry are compared
        // as well.
        for (int e = 1; e <= count; ++e) {
            ASSERT_EQ(tree->GetEntry(e), twin->GetEntry(e));
            ASSERT_EQ(tree->GetFlag(e), twin->GetFlag(e));
        }
        EXPECT_GT(opened, 500);
        EXPECT_GT(largest, 100);
    }
}

TEST(LoadTreeTest, AFileWithoutEntriesThrowsWithTheSkipCountsTopByte) {
    CTempFolder folder;
    WriteFileBytes(folder.File("empty.MED"), "");
    WriteFileBytes(folder.File("short.MED"), "abc");
    struct Case {
        const char* name;
        std::string path;
        std::uint32_t skip;
    };
    const Case cases[] = {
        {"missing file", folder.File("missing.MED"), 0},
        {"empty file", folder.File("empty.MED"), 0x07000000},
        {"shorter than one entry", folder.File("short.MED"), 0x2A000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            LoadTree(c.path, c.skip);
            ADD_FAILURE() << "no exception";
        } catch (const xLoadTreeException& e) {
            // The code is the top byte of the skip count: 0x07000000 gives 7 and 0x2A000001 gives
            // 0x2A. The low bits play no part.
            EXPECT_EQ(e.GetCode(), c.skip >> 24);
        }
    }
}

TEST(ClassFindTest, CollectsEveryEntryStartingWithTheText) {
    CTempFolder folder;
    WriteTree(folder.File("TCTREE.MED"), MakeTreeEntries(ClassTreeRows()));
    auto tree = LoadTree(folder.File("TCTREE.MED"), 0, FixtureTexts());
    // Header (first array of 1), the first array, then the class entries in text order.
    WriteFlags(folder.File("TCFIND.MED"), {1, 0, 9, 8, 5, 2, 3, 7, 4, 6, 9, 1});
    CFindTable find;
    ASSERT_TRUE(find.Load(folder.File("TCFIND.MED")));
    struct Case {
        const char* typed;
        std::vector<int> entries;
    };
    // The last nine words of the file are sorted by text, from Brand 1 (8) and Brand 2 (5) to the
    // placeholder (1). Matches come back in entry order all the same, so b returns 5 before 8.
    // Case is ignored, and an empty text matches nothing rather than everything.
    const Case cases[] = {
        {"class", {2, 3, 7}}, {"DR", {4, 6, 9}}, {"brand 2", {5}}, {"b", {5, 8}},
        {"no", {1}},          {"zz", {}},        {"", {}},         {"Class 1x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CollectClassMatches(find, *tree, c.typed), c.entries);
    }
}

} // namespace
} // namespace qla::test
