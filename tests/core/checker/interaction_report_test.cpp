#include "checker/interaction_report.h"

#include "checker/interaction_checks.h"
#include "checker/report_text.h"
#include "checker_fixture.h"
#include "fake_progress_monitor.h"
#include "report_strings.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

using test::CCheckerData;
using test::CFakeProgressMonitor;
namespace text = test::text;

std::string Summary(const char* what, int count, const char* found) {
    return "\\m0\\r\\f0" + std::string(what) + ":  \\f3" + std::to_string(count) + " " + found;
}

constexpr CheckSelection kAll{true, true, true, true};

// Two drugs that interact, share an ingredient and have a food monograph, and a third whose only
// data is an indication (so the disease check finds nothing).
struct ReportData {
    CCheckerData data;
    std::uint16_t alpha = 0, beta = 0, gamma = 0;
    std::uint16_t alphaKey = 0;

    ReportData() {
        auto& w = data.Interactions();
        std::uint16_t map = w.AddFoodMap({1, 0, 0, 0, 0});
        w.SetFoodMonograph(1, "[food]");
        alphaKey = data.AddClinicalKey(map);
        std::uint16_t betaKey = data.AddClinicalKey();
        std::uint16_t gammaKey = data.AddClinicalKey();
        alpha = data.AddDrug("Alphamab", "Alphazole", "10 mg", "Tablet%film-coated", alphaKey);
        beta = data.AddDrug("Betacor", "Betacor", "5 mg", "Capsule", betaKey);
        gamma = data.AddDrug("Gammex", "Gammex", "", "Tablet", gammaKey);
        data.AddToClassTree(beta);
        w.SetInteractions(alphaKey, {{betaKey, w.AddMaster(4, "Page 4")}});
        w.SetDrugMonograph(4, "Mono four.");
        std::uint16_t codes = w.AddIngredients({9});
        w.SetTherapy(alphaKey, 1, codes);
        w.SetTherapy(betaKey, 1, codes);
        w.SetIndications(gammaKey, {w.AddConditionName("Gout")});
    }
};

std::vector<std::uint32_t> Ids(std::initializer_list<std::uint16_t> drugs) {
    std::vector<std::uint32_t> ids;
    for (std::uint16_t d : drugs) {
        ids.push_back(MakeDrugId(kKindDrugByName, d));
    }
    return ids;
}

// Nothing found: header, drugs, "checked for" and a zero line per selected check, and neither the
// details paragraph nor any section. A drug whose name is empty is left out of the list.
TEST(BuildReport, SeveralDrugsWithNothingFound) {
    ReportData r;
    ASSERT_TRUE(r.data.Open());
    CFakeProgressMonitor progress;
    auto report = BuildReport(progress, r.data.Tables(), Ids({r.gamma, 4000, r.beta}), kAll);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report,
              std::string(text::kHeader) + "\\m0\\r" + "Gammex Tablet\\r" +
                  "Betacor 5 mg Capsule\\r" + text::kCheckedFor +
                  Summary("Drug Combinations", 0, "pairs of drugs with interactions found") +
                  Summary("Drug-Disease Combinations", 0, "drugs with contraindications found") +
                  Summary("Drug Duplication", 0, "drugs found with duplicate therapy") +
                  Summary("Drug-Food Combinations", 0, "drugs found to interact with food"));
    EXPECT_EQ(progress.Status(), std::string("Checking for...") + kStatusCombinations +
                                     kStatusDiseases + kStatusDuplication + kStatusFood);
}

// Sections follow the summary in the order combinations, disease, duplication, food, each only
// when its check was selected and found something; checks not selected have no summary line.
TEST(BuildReport, SeveralDrugsSectionsFollowTheSummary) {
    ReportData r;
    ASSERT_TRUE(r.data.Open());
    std::vector<std::uint32_t> ids = Ids({r.beta, r.alpha, r.gamma});

    std::string combinations, duplication, food, disease;
    CFakeProgressMonitor checks;
    ASSERT_EQ(CheckCombinations(checks, r.data.Tables(), ids, combinations), 1);
    ASSERT_EQ(CheckDuplication(checks, r.data.Tables(), ids, duplication), 2);
    ASSERT_EQ(CheckFood(checks, r.data.Tables(), ids, food), 1);

    CFakeProgressMonitor progress;
    auto report = BuildReport(progress, r.data.Tables(), ids, kAll);
    ASSERT_TRUE(report);
    std::string head = std::string(text::kHeader) + "\\m0\\r" +
                       "Betacor 5 mg Capsule\\rAlphamab 10 mg Tablet\\rGammex Tablet\\r" +
                       text::kCheckedFor;
    EXPECT_EQ(*report,
              head + Summary("Drug Combinations", 1, "pairs of drugs with interactions found") +
                  Summary("Drug-Disease Combinations", 0, "drugs with contraindications found") +
                  Summary("Drug Duplication", 2, "drugs found with duplicate therapy") +
                  Summary("Drug-Food Combinations", 1, "drugs found to interact with food") +
                  text::kDetails + combinations + duplication + food);

    CheckSelection some;
    some.duplication = true;
    some.disease = true;
    report = BuildReport(progress, r.data.Tables(), ids, some);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report,
              head + Summary("Drug-Disease Combinations", 0, "drugs with contraindications found") +
                  Summary("Drug Duplication", 2, "drugs found with duplicate therapy") +
                  text::kDetails + duplication);
}

TEST(BuildReport, SingleDrugNamesTheDrugAndTheDatabase) {
    ReportData r;
    ASSERT_TRUE(r.data.Open());
    std::vector<std::uint32_t> ids = Ids({r.alpha});
    std::string combinations, duplication, food;
    CFakeProgressMonitor checks;
    ASSERT_EQ(CheckCombinationsFor(checks, r.data.Tables(), ids[0], combinations), 1);
    ASSERT_EQ(CheckDuplicationFor(checks, r.data.Tables(), ids[0], duplication), 2);
    ASSERT_EQ(CheckFoodFor(checks, r.data.Tables(), ids[0], food), 1);

    const std::string head =
        std::string(text::kHeader) + "\\m0\\r" + "Alphamab (Alphazole) 10 mg Tablet\\r";
    CFakeProgressMonitor progress;
    auto report = BuildReport(progress, r.data.Tables(), ids, kAll);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, head + "All drugs in the Quellora database\\r" + text::kCheckedFor +
                           Summary("Drug Combinations", 1, "drugs with interactions found") +
                           Summary("Drug-Disease Combinations", 0,
                                   "conditions contraindicated with this drug") +
                           Summary("Drug Duplication", 2, "drugs found with duplicate therapy") +
                           Summary("Drug-Food Combinations", 1, "food interactions found") +
                           text::kDetails + combinations + duplication + food + "\\m0\\f0\\r\\r");
    EXPECT_EQ(progress.Status(), std::string("Checking for...") + kStatusCombinations +
                                     kStatusDiseasesFor + kStatusDuplicationFor + kStatusFoodFor);

    // Without the two whole-database checks the database line goes; a drug with only indications
    // shows 0 conditions and no section.
    CheckSelection some;
    some.disease = true;
    report = BuildReport(progress, r.data.Tables(), Ids({r.gamma}), some);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, std::string(text::kHeader) + "\\m0\\rGammex Tablet\\r" + text::kCheckedFor +
                           Summary("Drug-Disease Combinations", 0,
                                   "conditions contraindicated with this drug") +
                           "\\m0\\f0\\r\\r");
}

// Cancel pressed during the first check: no further check runs and there is no report.
TEST(BuildReport, CancelDuringTheFirstCheckGivesNoReport) {
    // Drugs 1, 2 and 3 are Alphamab, Betacor and Gammex.
    for (auto ids : {Ids({1}), Ids({1, 2, 3})}) {
        SCOPED_TRACE(ids.size() == 1 ? "single drug" : "several drugs");
        ReportData r;
        ASSERT_TRUE(r.data.Open());
        // Poll 1 is the report's own, poll 2 the check's entry, poll 3 the check's first step.
        CFakeProgressMonitor progress(3);
        EXPECT_FALSE(BuildReport(progress, r.data.Tables(), ids, kAll));
        EXPECT_EQ(progress.Status(), std::string("Checking for...") + kStatusCombinations);
    }
}

} // namespace
} // namespace qla
