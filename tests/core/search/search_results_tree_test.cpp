/*
 * Checks how found drugs are turned into the rows of two trees, one that keeps the class headings
 * and one plain list. The class outline is a flat list of packed entries in which a heading comes
 * before its children and each entry carries its level. Filtering it keeps the found drugs with
 * the headings above them and sets the outline flags anew, since removing a row can change which
 * sibling is last.
 */
#include "search/search_results_tree.h"

#include "lists/tree_entry.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

namespace te = tree_entry;

// The four flags compared by these tests. Masking with them leaves kind, number and level out of
// the comparison.
constexpr std::uint32_t kOutline = te::kShown | te::kLast | te::kHasChildren | te::kOpen;

// A class outline: two classes, the first with a subclass; drug 7 stands in both classes.
std::vector<std::uint32_t> ClassOutline() {
    // The fourth argument is the level, and a child belongs to the nearest earlier entry one level
    // up. Drug 7 at level 2 is thus under class 2, and drug 8 at level 1 is back under class 1.
    return {
        te::Make(te::kClass, 1, 1, 0, te::kShown | te::kHasChildren),
        te::Make(te::kClass, 2, 1, 1, te::kHasChildren),
        te::Make(te::kNamedDrug, 7, 16, 2, te::kLast),
        te::Make(te::kNamedDrug, 8, 16, 1, te::kLast),
        te::Make(te::kClass, 3, 1, 0, te::kShown | te::kHasChildren | te::kLast),
        te::Make(te::kGenericDrug, 9, 4, 1, 0),
        te::Make(te::kNamedDrug, 7, 16, 1, te::kLast),
    };
}

std::uint32_t Bits(std::uint32_t entry) {
    return entry & kOutline;
}

TEST(SearchResultsOutline, KeepsTheFoundDrugsUnderTheirOpenHeadings) {
    // The found drug is given without a level or flags, so it has to be matched by its code alone,
    // and it is kept at both of its places.
    auto kept = BuildResultsOutline(ClassOutline(), {te::Make(te::kNamedDrug, 7, 16)});
    ASSERT_EQ(kept.size(), 5u);
    // Class 1 > class 2 > drug 7; class 3 > drug 7. Drugs 8 and 9 are gone.
    EXPECT_EQ(te::Code(kept[0]), te::Code(ClassOutline()[0]));
    EXPECT_EQ(Bits(kept[0]), te::kShown | te::kHasChildren | te::kOpen);
    // Class 2 was not last in the source outline. It becomes last here because drug 8, its only
    // later sibling, has been removed.
    EXPECT_EQ(Bits(kept[1]), te::kShown | te::kHasChildren | te::kOpen | te::kLast);
    EXPECT_EQ(Bits(kept[2]), te::kShown | te::kLast);
    EXPECT_EQ(te::Number(kept[3]), 3);
    EXPECT_EQ(Bits(kept[3]), te::kShown | te::kHasChildren | te::kOpen | te::kLast);
    EXPECT_EQ(te::Number(kept[4]), 7);
    EXPECT_EQ(Bits(kept[4]), te::kShown | te::kLast);
}

TEST(SearchResultsOutline, ASiblingKeptAfterADrugTakesItsLastMark) {
    // The results are given in the opposite order to the outline, and the outline's order wins.
    // Class 2 disappears because its only drug was not found.
    auto kept = BuildResultsOutline(
        ClassOutline(), {te::Make(te::kGenericDrug, 9, 4), te::Make(te::kNamedDrug, 8, 16)});
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(te::Number(kept[1]), 8);
    EXPECT_EQ(Bits(kept[1]), te::kShown | te::kLast);
    EXPECT_EQ(Bits(kept[0]), te::kShown | te::kHasChildren | te::kOpen);
    EXPECT_EQ(te::Number(kept[3]), 9);
    // Drug 9 had no last mark of its own. It gets one because drug 7, which followed it, is gone.
    EXPECT_EQ(Bits(kept[3]), te::kShown | te::kLast);
}

TEST(SearchResultsOutline, NothingFoundShowsThePlaceholder) {
    for (const auto& kept : {BuildResultsOutline(ClassOutline(), {}), BuildResultsList({})}) {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(te::Kind(kept[0]), te::kNoDrugs);
    }
}

TEST(SearchResultsList, OneRowPerResultInOrder) {
    // The first result carries level 2 and an open flag from elsewhere. The list must ignore both
    // and show a row at level 0 without children.
    std::vector<std::uint32_t> results = {te::Make(te::kNamedDrug, 4, 16, 2, te::kOpen),
                                          te::Make(te::kGenericDrug, 2, 4)};
    // Row texts are asked for through this callback, so the test needs no drug database.
    CSearchResultsTrees trees(
        [](std::uint32_t id, std::string& text) {
            text = "drug " + std::to_string(te::Number(id));
        },
        ClassOutline());
    trees.SetResults(results);
    CDrugTree& list = trees.NameTree();
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetRowCode(0), te::Code(results[0]));
    EXPECT_EQ(list.GetRowLevel(0), 0);
    EXPECT_FALSE(list.RowHasChildren(0));
    EXPECT_TRUE(list.IsRowLast(1));
    std::string text;
    list.GetRowText(1, text);
    EXPECT_EQ(text, "drug 2");
    // Neither drug is in the class outline.
    EXPECT_EQ(te::Kind(trees.ClassTree().GetEntry(1)), te::kNoDrugs);
}

} // namespace
} // namespace qla
