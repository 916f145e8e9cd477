#include "checker/checker_sheet_model.h"

#include "base/string_ids.h"
#include "checker/listed_drugs.h"
#include "data/drug_records.h"
#include "support/core/recording_prompts.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

std::vector<CheckerDrug> ThreeDrugs() {
    return {{MakeDrugId(4, 7), "Alphamab"},
            {MakeDrugId(4, 9), "Betacor"},
            {MakeDrugId(4, 12), "Gammex"}};
}

TEST(CheckerSheetModel, ListTitleFromTheWindowCaption) {
    struct Case {
        const char* caption;
        const char* title;
    };
    for (const Case& c : {Case{"My Drugs - Heart", "Heart"}, Case{"My Drugs - Heart*", "Heart"},
                          Case{"Drug List", "Untitled"}, Case{"My Drugs - ", "Untitled"},
                          Case{"my drugs - heart", "Untitled"}}) {
        EXPECT_EQ(CCheckerSheetModel::ListTitleFromCaption(c.caption), c.title) << c.caption;
    }
}

// Every drug starts selected, so Select All starts off; Clear All turns it back on; without a
// window that lists drugs both stay off whatever is done.
TEST(CheckerSheetModel, SelectionButtonsFollowTheSelection) {
    CCheckerSheetModel m;
    m.SetDrugs(ThreeDrugs(), true, "My Drugs - Heart");
    EXPECT_EQ(m.SelectedCount(), 3);
    EXPECT_FALSE(m.SelectAllEnabled());
    EXPECT_TRUE(m.ClearAllEnabled());
    m.ClearAll();
    EXPECT_EQ(m.SelectedCount(), 0);
    EXPECT_TRUE(m.SelectAllEnabled());
    EXPECT_FALSE(m.ClearAllEnabled());
    m.SetSelected(1, true);
    EXPECT_TRUE(m.SelectAllEnabled());
    EXPECT_TRUE(m.ClearAllEnabled());
    m.SelectAll();
    EXPECT_FALSE(m.SelectAllEnabled());

    CCheckerSheetModel none;
    none.SetDrugs(ThreeDrugs(), false, "My Drugs - Heart");
    EXPECT_TRUE(none.Drugs().empty());
    EXPECT_EQ(none.ListTitle(), "Untitled");
    EXPECT_FALSE(none.SelectAllEnabled());
    EXPECT_FALSE(none.ClearAllEnabled());
}

TEST(CheckerSheetModel, NewAsksOnlyWhenDrugsAreListedAndTheSettingIsOn) {
    CCheckerSheetModel m;
    m.SetDrugs(ThreeDrugs(), true, "Drug List");
    struct Case {
        PromptAnswer answer;
        std::optional<int> exit;
    };
    for (const Case& c : {Case{PromptAnswer::Yes, CCheckerSheetModel::kExitNewWithDrugs},
                          Case{PromptAnswer::No, CCheckerSheetModel::kExitNewEmpty},
                          Case{PromptAnswer::Cancel, std::nullopt}}) {
        CRecordingPrompts prompts;
        prompts.QueueAnswer(c.answer);
        EXPECT_EQ(m.OnNew(prompts, true), c.exit);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Calls()[0].stringId, kStrCheckerIncludeDrugs);
        EXPECT_EQ(prompts.Calls()[0].buttons, PromptButtons::YesNoCancel);
    }
    CRecordingPrompts prompts;
    EXPECT_EQ(m.OnNew(prompts, false), CCheckerSheetModel::kExitNewWithDrugs);
    // A list with nothing selected still hands over every listed drug.
    m.ClearAll();
    EXPECT_EQ(m.OnNew(prompts, false), CCheckerSheetModel::kExitNewWithDrugs);
    EXPECT_EQ(m.ListedEntries().size(), 3u);

    CCheckerSheetModel empty;
    empty.SetDrugs({}, false, "");
    EXPECT_EQ(empty.OnNew(prompts, true), CCheckerSheetModel::kExitNewEmpty);
    EXPECT_EQ(prompts.Count(), 0u);
}

// No check ticked is refused first (second page), then no drug selected (first page).
TEST(CheckerSheetModel, StartNeedsACheckAndADrug) {
    CCheckerSheetModel m;
    m.SetDrugs(ThreeDrugs(), true, "My Drugs - Heart");
    m.ClearAll();
    auto refusal = m.ValidateStart();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, kStrCheckerNoChecks);
    EXPECT_EQ(refusal->page, CCheckerSheetModel::kPageChecks);
    m.Checks().food = true;
    refusal = m.ValidateStart();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, kStrCheckerNoDrugs);
    EXPECT_EQ(refusal->page, CCheckerSheetModel::kPageDrugs);
    m.SetSelected(2, true);
    EXPECT_FALSE(m.ValidateStart());
    EXPECT_EQ(m.SelectedEntries(), std::vector<std::uint32_t>{MakeDrugId(4, 12)});
    // One drug titles the report with its name; more take the list's title.
    EXPECT_EQ(m.ReportTitle(), "Gammex");
    m.SetSelected(0, true);
    EXPECT_EQ(m.ReportTitle(), "Heart");
    EXPECT_EQ(m.SelectedEntries(),
              (std::vector<std::uint32_t>{MakeDrugId(4, 7), MakeDrugId(4, 12)}));
}

// Headings and placeholders are passed over, kinds become 4 without the outline bits, and a drug
// listed under two classes is handed over once.
TEST(CollectListedDrugs, DrugsOnceEachAsKindFour) {
    const std::uint32_t outline = 0x5A300000u; // icon, level and row flags
    std::vector<std::uint32_t> entries = {MakeDrugId(2, 3) | outline,
                                          MakeDrugId(3, 40) | outline,
                                          MakeDrugId(4, 41),
                                          MakeDrugId(5, 0),
                                          0,
                                          MakeDrugId(4, 40) | outline,
                                          MakeDrugId(4, 0)};
    auto drugs = CollectListedDrugs(static_cast<int>(entries.size()),
                                    [&](int i) { return entries[static_cast<std::size_t>(i)]; });
    EXPECT_EQ(drugs, (std::vector<std::uint32_t>{MakeDrugId(4, 40), MakeDrugId(4, 41)}));
    EXPECT_TRUE(CollectListedDrugs(0, [](int) { return MakeDrugId(4, 1); }).empty());
}

} // namespace
} // namespace qla
