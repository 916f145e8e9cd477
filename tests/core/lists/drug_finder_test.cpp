// The Find Drug search of a list window, driven the way the window drives it: each step types or
// enters a text with some row selected, and the window then selects (and reveals) the entry the
// finder answers.
#include "data/drug_database.h"
#include "list_fixture.h"
#include "lists/drug_finder.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace qla::test {
namespace {

namespace te = tree_entry;
using Outcome = FindStep::Outcome;

// Where the list's selection is when a step runs.
constexpr int kNoRow = -1;   // nothing selected
constexpr int kAsFound = -2; // where the finder's last Select put it (or left it)

struct Step {
    const char* typed;
    bool entered;
    int selectedEntry; // an entry number, kNoRow or kAsFound
    Outcome outcome;
    int entry = 0; // for Select
    // By class only: the user chose to go on after "All occurrences ... have been found.".
    bool restart = false;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Failure messages name the scenario instead of dumping its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// Replays the steps on one finder; `find` runs one step with the selected row.
template <typename Find>
void Replay(const Scenario& scenario, CDrugTree& tree, Find find) {
    int selected = kNoRow;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i + 1 << " \"" << step.typed << "\"");
        if (step.selectedEntry == kNoRow) {
            selected = kNoRow;
        } else if (step.selectedEntry != kAsFound) {
            // The user opens the way to the entry and clicks it.
            tree.RevealEntry(step.selectedEntry);
            selected = tree.FindRow(step.selectedEntry);
            ASSERT_GE(selected, 0);
        }
        const FindStep result = find(step, selected);
        EXPECT_EQ(result.outcome, step.outcome);
        if (step.outcome == Outcome::Select) {
            EXPECT_EQ(result.entry, step.entry);
        }
        if (result.outcome == Outcome::Select) {
            tree.RevealEntry(result.entry);
            selected = tree.FindRow(result.entry);
        }
    }
}

// ---- by name ----

// A name list in alphabetical order, one entry a row: row r shows entry r + 1.
constexpr std::array<const char*, 9> kNames = {
    "",        "Acetamol", "Brandex",  "Brandex Forte", "Brandol",
    "Calmora", "Calmora",  "Dermacil", "Zinox",
};

std::unique_ptr<CDrugTree> NameTree(const CTempFolder& folder) {
    std::vector<TreeRow> rows;
    for (std::uint16_t n = 1; n < kNames.size(); ++n) {
        rows.push_back({te::kName, n, 0});
    }
    WriteTree(folder.File("GBTREE.MED"), MakeTreeEntries(rows));
    return LoadTree(folder.File("GBTREE.MED"), 0,
                    [](std::uint32_t id, std::string& text) { text = kNames.at(te::Number(id)); });
}

class FindByName : public testing::TestWithParam<Scenario> {};

TEST_P(FindByName, AnswersEachStep) {
    CTempFolder folder;
    auto tree = NameTree(folder);
    CDrugFinder finder;
    Replay(GetParam(), *tree, [&](const Step& step, int selectedRow) {
        return finder.FindByName(*tree, step.typed, step.entered, selectedRow);
    });
}

constexpr bool kTyped = false;
constexpr bool kEnter = true;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, FindByName,
    testing::Values(
        Scenario{"TypingSelectsTheFirstEntryStartingWithTheText",
                 {{"b", kTyped, kNoRow, Outcome::Select, 2},
                  {"bRaNdO", kTyped, kAsFound, Outcome::Select, 4},
                  {"Dermacil", kTyped, kAsFound, Outcome::Select, 7},
                  {"Zinox", kTyped, kAsFound, Outcome::Select, 8},
                  {"a", kTyped, kAsFound, Outcome::Select, 1}}},
        Scenario{"TypingWhatIsNotThereChangesNothingUntilEnter",
                 {{"x", kTyped, kNoRow, Outcome::Nothing},
                  {"Zinoxx", kTyped, kNoRow, Outcome::Nothing},
                  {"x", kEnter, kNoRow, Outcome::NotFound}}},
        // After the not-found message the text is forgotten: the same text is looked up anew.
        Scenario{"NotFoundForgetsTheText",
                 {{"bran", kTyped, kNoRow, Outcome::Select, 2},
                  {"brax", kEnter, kAsFound, Outcome::NotFound},
                  {"bran", kEnter, kAsFound, Outcome::Select, 2}}},
        Scenario{"EnterStepsThroughTheMatchesThenAllAreFound",
                 {{"bran", kTyped, kNoRow, Outcome::Select, 2},
                  {"bran", kEnter, kAsFound, Outcome::Select, 3},
                  {"BRAN", kEnter, kAsFound, Outcome::Select, 4},
                  {"bran", kEnter, kAsFound, Outcome::AllFound},
                  // Enter again goes round from the top of the list.
                  {"bran", kEnter, kAsFound, Outcome::Select, 2}}},
        Scenario{"EnterFromAnotherSelectedRowRestartsTheCycleThere",
                 {{"calm", kTyped, kNoRow, Outcome::Select, 5},
                  {"calm", kEnter, kAsFound, Outcome::Select, 6},
                  {"calm", kEnter, 1, Outcome::Select, 5},
                  {"calm", kEnter, kAsFound, Outcome::Select, 6},
                  {"calm", kEnter, kAsFound, Outcome::AllFound}}},
        // From the top row there is nothing above to go round to.
        Scenario{"OnlyMatchInTheTopRowIsAllFoundOnEnter",
                 {{"acet", kTyped, kNoRow, Outcome::Select, 1},
                  {"acet", kEnter, kAsFound, Outcome::AllFound}}},
        Scenario{"EnterWithoutASelectionScansFromTheTop",
                 {{"derm", kEnter, kNoRow, Outcome::Select, 7},
                  {"derm", kEnter, kNoRow, Outcome::Select, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- by class ----

// The class tree of the fixtures, with its find table: the class-tree entries in the order of
// their texts (Brand 1, Brand 2, Class 1, Class 2, Class 3, Drug 1, Drug 3, Drug 4, No drugs).
class FindByClass : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        WriteTree(m_folder.File("TCTREE.MED"), MakeTreeEntries(ClassTreeRows()));
        m_tree = LoadTree(m_folder.File("TCTREE.MED"), 0, FixtureTexts());
        WriteFlags(m_folder.File("TCFIND.MED"), {1, 0, 9, 8, 5, 2, 3, 7, 4, 6, 9, 1});
        ASSERT_TRUE(m_find.Load(m_folder.File("TCFIND.MED")));
    }

    CTempFolder m_folder;
    std::unique_ptr<CDrugTree> m_tree;
    CFindTable m_find;
};

TEST_P(FindByClass, AnswersEachStep) {
    CDrugFinder finder;
    Replay(GetParam(), *m_tree, [&](const Step& step, int selectedRow) {
        return step.restart ? finder.RestartByClass(*m_tree, step.typed, selectedRow)
                            : finder.FindByClass(m_find, *m_tree, step.typed, selectedRow);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, FindByClass,
    testing::Values(
        // Entries under closed headings are found too (the window opens the way to them).
        Scenario{"EnterShowsEachMatchInEntryOrderThenAllAreFound",
                 {{"dr", kEnter, kNoRow, Outcome::Select, 4},
                  {"dr", kEnter, kAsFound, Outcome::Select, 6},
                  {"DR", kEnter, kAsFound, Outcome::Select, 9},
                  {"dr", kEnter, kAsFound, Outcome::AllFound},
                  {"dr", kEnter, kAsFound, Outcome::Select, 4}}},
        Scenario{"GoingOnAfterAllFoundStartsAgainAtTheFirstMatch",
                 {{"class", kEnter, kNoRow, Outcome::Select, 2},
                  {"class", kEnter, kAsFound, Outcome::Select, 3},
                  {"class", kEnter, kAsFound, Outcome::Select, 7},
                  {"class", kEnter, kAsFound, Outcome::AllFound},
                  {"class", kEnter, kAsFound, Outcome::Select, 2, true}}},
        // A cycle begins after the selected row and goes round past the last match.
        Scenario{"ASelectionBelowTheFirstMatchStartsAfterIt",
                 {{"dr", kEnter, 5, Outcome::Select, 6},
                  {"dr", kEnter, kAsFound, Outcome::Select, 9},
                  {"dr", kEnter, kAsFound, Outcome::Select, 4},
                  {"dr", kEnter, kAsFound, Outcome::AllFound}}},
        Scenario{"MovingTheSelectionStartsANewCycle",
                 {{"dr", kEnter, kNoRow, Outcome::Select, 4},
                  {"dr", kEnter, kAsFound, Outcome::Select, 6},
                  {"dr", kEnter, 2, Outcome::Select, 4},
                  {"dr", kEnter, kAsFound, Outcome::Select, 6},
                  {"dr", kEnter, kAsFound, Outcome::Select, 9},
                  {"dr", kEnter, kAsFound, Outcome::AllFound}}},
        Scenario{"ANewTextCollectsAnew",
                 {{"dr", kEnter, kNoRow, Outcome::Select, 4},
                  {"b", kEnter, kAsFound, Outcome::Select, 5},
                  {"b", kEnter, kAsFound, Outcome::Select, 8},
                  {"brand 2", kEnter, kAsFound, Outcome::Select, 5},
                  {"brand 2", kEnter, kAsFound, Outcome::AllFound}}},
        // Nothing found forgets the text, so the next Enter looks again instead of answering
        // "all found".
        Scenario{"NothingFoundForgetsTheText",
                 {{"zz", kEnter, kNoRow, Outcome::NotFound},
                  {"zz", kEnter, kNoRow, Outcome::NotFound},
                  {"class 1x", kEnter, kNoRow, Outcome::NotFound}}},
        Scenario{"GoingOnWithNothingCollectedDoesNothing",
                 {{"zz", kEnter, kNoRow, Outcome::NotFound},
                  {"zz", kEnter, kNoRow, Outcome::Nothing, 0, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qla::test
