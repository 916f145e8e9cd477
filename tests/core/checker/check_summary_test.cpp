/*
 * Checks that the results of the four interaction checks reach the reader correctly, and that a
 * check which could not read its tables is kept apart from one that found nothing. The first tests
 * run BuildReport over a small folder holding one interacting pair and look at the outcomes it
 * fills in. The later ones build CheckSummaryFacts by hand and compare the lines BuildCheckSummary
 * makes of them, or send them through EncodeSummaryFacts and back. Throughout, an outcome's index
 * stands for its check: 0 combinations, 1 conditions, 2 duplication, 3 food.
 */
#include "checker/check_summary.h"

#include "checker/interaction_report.h"
#include "checker_fixture.h"
#include "data/drug_records.h"
#include "fake_progress_monitor.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

using test::CCheckerData;
using test::CFakeProgressMonitor;

constexpr CheckSelection kAll{true, true, true, true};

// An entry's place in the list becomes its kind, so the third state given is the outcome of
// CheckKind 2. The list must not be longer than the array; places after its last entry stay
// value-initialised.
CheckOutcomes Outcomes(std::initializer_list<std::pair<CheckState, int>> states) {
    CheckOutcomes o{};
    int i = 0;
    for (auto [state, count] : states) {
        o[i] = {static_cast<CheckKind>(i), state, count};
        ++i;
    }
    return o;
}

// Two drugs that interact and share an ingredient; neither has food or condition data.
struct PairData {
    CCheckerData data;
    std::vector<std::uint32_t> drugs;

    PairData() {
        auto& w = data.Interactions();
        std::uint16_t a = data.AddClinicalKey();
        std::uint16_t b = data.AddClinicalKey();
        drugs = {MakeDrugId(4, data.AddDrug("Alphamab", "Alphamab", "", "Tablet", a)),
                 MakeDrugId(4, data.AddDrug("Betacor", "Betacor", "", "Tablet", b))};
        data.AddToClassTree(DrugIdNumber(drugs[1]));
        std::uint16_t master = w.AddMaster(4);
        // Both directions are stored, so the pair is found whichever drug is listed first. It
        // still counts once, as the first test expects.
        w.SetInteractions(a, {{b, master}});
        w.SetInteractions(b, {{a, master}});
        w.SetDrugMonograph(4, "Mono four.");
        // The same ingredient set under the same class number, 1, is what makes the two drugs
        // duplicates.
        std::uint16_t codes = w.AddIngredients({9});
        w.SetTherapy(a, 1, codes);
        w.SetTherapy(b, 1, codes);
    }
};

TEST(BuildReportOutcomes, FoundNoneFoundAndNotSelected) {
    PairData p;
    ASSERT_TRUE(p.data.Open());
    CFakeProgressMonitor progress;
    CheckOutcomes outcomes{};
    CheckSelection checks = kAll;
    checks.food = false;
    ASSERT_TRUE(BuildReport(progress, p.data.Tables(), p.drugs, checks, nullptr, &outcomes));
    EXPECT_EQ(outcomes[0].kind, CheckKind::Combinations);
    EXPECT_EQ(outcomes[0].state, CheckState::Found);
    EXPECT_EQ(outcomes[0].count, 1);
    // Neither drug has condition data, but the tables could be read, so this is NoneFound and not
    // NotChecked.
    EXPECT_EQ(outcomes[1].state, CheckState::NoneFound);
    EXPECT_EQ(outcomes[2].state, CheckState::Found);
    EXPECT_EQ(outcomes[3].state, CheckState::NotSelected);
}

// A check whose tables are missing found nothing because it read nothing: it must come out as
// not checked, never as none found, while the others keep their results.
TEST(BuildReportOutcomes, MissingTablesAreNotChecked) {
    struct Case {
        const char* file;
        int kind;
    };
    for (const Case& c : {Case{"DRUGINTR.MED", 0}, Case{"QLADDCM.MED", 1}, Case{"THERAPYS.MED", 2},
                          Case{"DFMAP.MED", 3}}) {
        // A new folder for each case, because a removed file would otherwise still be missing in
        // the next one.
        PairData p;
        ASSERT_TRUE(p.data.Open());
        // Removal has to follow Open, because Open writes the files and would put this one back.
        p.data.RemoveFile(c.file);
        CFakeProgressMonitor progress;
        CheckOutcomes outcomes{};
        ASSERT_TRUE(BuildReport(progress, p.data.Tables(), p.drugs, kAll, nullptr, &outcomes));
        for (int k = 0; k < kCheckKindCount; ++k) {
            if (k == c.kind) {
                EXPECT_EQ(outcomes[k].state, CheckState::NotChecked) << c.file;
                EXPECT_NE(outcomes[k].problem.find(c.file), std::string::npos)
                    << outcomes[k].problem;
                // The summary names the file too, outside the report's text.
                CheckSummaryFacts facts;
                facts.outcomes = outcomes;
                bool named = false;
                for (const SummaryLine& line : BuildCheckSummary(facts)) {
                    named = named || (line.severity == SummarySeverity::NotChecked &&
                                      line.text.find(c.file) != std::string::npos);
                }
                EXPECT_TRUE(named) << c.file;
            } else {
                EXPECT_NE(outcomes[k].state, CheckState::NotChecked) << c.file << " " << k;
            }
        }
    }
}

TEST(CheckSummary, OneLinePerCheckRunThenTheDataSet) {
    CheckSummaryFacts facts;
    facts.outcomes = Outcomes({{CheckState::Found, 2},
                               {CheckState::NotSelected, 0},
                               {CheckState::NoneFound, 0},
                               {CheckState::NotChecked, 0}});
    facts.dateStamp = "12/01/25";
    auto lines = BuildCheckSummary(facts);
    // Four outcomes give three check lines, as the unselected one gets none, plus the closing data
    // set line. An index into lines is therefore not a CheckKind: lines[1] is duplication, kind 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].severity, SummarySeverity::Warning);
    EXPECT_EQ(lines[0].text,
              "Drug combinations: 2 pairs of these drugs may interact. See the details below.");
    EXPECT_EQ(lines[1].severity, SummarySeverity::NoneFound);
    EXPECT_EQ(lines[1].text, "Drugs that do the same thing: nothing was found. A finding missing "
                             "from this data set is not proof of safety.");
    EXPECT_EQ(lines[2].severity, SummarySeverity::NotChecked);
    EXPECT_NE(lines[2].text.find("could not be made"), std::string::npos);
    EXPECT_EQ(lines[2].text.find("nothing was found"), std::string::npos);
    EXPECT_EQ(lines[3].severity, SummarySeverity::Note);
    EXPECT_EQ(lines[3].text, "Checked against the drug data dated 12/01/25. Ask your doctor or "
                             "pharmacist about anything in this report.");
    EXPECT_EQ(SeverityWord(lines[2].severity), "Not checked");

    facts.dateStamp.clear();
    EXPECT_NE(BuildCheckSummary(facts).back().text.find("not known"), std::string::npos);
}

// Each kind and form of a finding, with its severity, in the singular.
TEST(CheckSummary, FindingsOfEachKindAndForm) {
    struct Case {
        CheckKind kind;
        // Changes what the count is a count of: for Disease, 1 reads as one drug when several were
        // checked and as one medical condition for a single drug.
        bool single;
        SummarySeverity severity;
        const char* start;
    };
    for (const Case& c :
         {Case{CheckKind::Combinations, true, SummarySeverity::Warning,
               "Drug combinations: 1 drug was found that may interact with this drug."},
          Case{CheckKind::Disease, false, SummarySeverity::Warning,
               "Drugs and medical conditions: 1 drug may not be safe with a condition"},
          Case{CheckKind::Disease, true, SummarySeverity::Warning,
               "Drugs and medical conditions: 1 medical condition was found"},
          Case{CheckKind::Duplication, false, SummarySeverity::Caution,
               "Drugs that do the same thing: 1 drug may do the same thing"},
          Case{CheckKind::Food, false, SummarySeverity::Caution,
               "Drugs and food: 1 of these drugs may interact with food."},
          Case{CheckKind::Food, true, SummarySeverity::Caution,
               "Drugs and food: 1 food interaction was found for this drug."}}) {
        CheckSummaryFacts facts;
        facts.singleDrug = c.single;
        // The other outcomes keep their defaults, which produce no line, so the finding and the
        // data set line make up the two expected below.
        facts.outcomes[static_cast<int>(c.kind)] = {c.kind, CheckState::Found, 1};
        auto lines = BuildCheckSummary(facts);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].severity, c.severity) << c.start;
        EXPECT_TRUE(lines[0].text.starts_with(c.start)) << lines[0].text;
    }
}

TEST(CheckSummary, FactsSurviveTheDesktopAndBadTextIsRefused) {
    CheckSummaryFacts facts;
    facts.singleDrug = true;
    facts.outcomes = Outcomes({{CheckState::Found, 12},
                               {CheckState::NoneFound, 0},
                               {CheckState::NotChecked, 0},
                               {CheckState::NotSelected, 0}});
    facts.dateStamp = "12/01/25";
    std::string text = EncodeSummaryFacts(facts);
    // S marks the single-drug form. Each outcome is a state letter and a count (F found, N none
    // found, X not checked, - not selected), and the date follows the bar.
    EXPECT_EQ(text, "SF12 N0 X0 -0|12/01/25");
    auto back = DecodeSummaryFacts(text);
    ASSERT_TRUE(back);
    // Encoding again compares states, counts, flag and date at once. The kinds are not in the text
    // and come back from position, hence the two checks after this one.
    EXPECT_EQ(EncodeSummaryFacts(*back), text);
    EXPECT_EQ(back->outcomes[0].kind, CheckKind::Combinations);
    EXPECT_EQ(back->outcomes[3].kind, CheckKind::Food);

    // In turn: no text, no outcomes, no bar, three outcomes, five outcomes, a negative count, an
    // unknown state letter, a count too large for a 32-bit int, a doubled space, and a state
    // without its count.
    for (const char* bad :
         {"", "Q", "SF12 N0 X0 -0", "SF12 N0 X0|", "SF12 N0 X0 -0 F1|", "SF-1 N0 X0 -0|",
          "SZ1 N0 X0 -0|", "SF99999999999 N0 X0 -0|", "SF1  N0 X0 -0|", "SF1 N0 X0 -|"}) {
        EXPECT_FALSE(DecodeSummaryFacts(bad)) << bad;
    }
}

} // namespace
} // namespace qla
