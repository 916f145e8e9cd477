/*
 * Tests the deciding half of a search: turning hits per record into a list of drugs. Combining the
 * terms and filtering by form and availability are checked alone on hand-made criteria. The other
 * tests mostly let a CSearchEngine fill the criteria from the catalogue and then have a
 * CSearchEvaluator walk the tree entries and collect the drugs that pass, in tree order. Both work
 * on the same criteria object, so the engine has to run before the evaluator is stepped.
 */
#include "search/search_evaluator.h"

#include "core/search/search_fixture.h"
#include "data/drug_database.h"
#include "search/search_criteria.h"
#include "search/search_engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace qla {
namespace {

using test::CSearchMonitor;
using test::SearchCatalogue;

struct CombineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    SearchOperator op1;
    SearchOperator op2;
    std::function<bool(bool, bool, bool)> expected;
};

class CombineHitsTable : public testing::TestWithParam<CombineCase> {};

TEST_P(CombineHitsTable, EvaluatesLeftToRight) {
    const CombineCase& c = GetParam();
    CSearchCriteria criteria;
    criteria.SetOperators(c.op1, c.op2);
    // Each bit stands for one term, so 0 to 7 covers every combination: 5 means terms 1 and 3 hit
    // and term 2 does not.
    for (int bits = 0; bits < 8; ++bits) {
        bool h1 = bits & 1, h2 = bits & 2, h3 = bits & 4;
        SCOPED_TRACE(testing::Message() << h1 << h2 << h3);
        EXPECT_EQ(CombineHits(criteria, h1, h2, h3), c.expected(h1, h2, h3));
    }
}

// All nine pairs of real operators, and two with none. The order matters: for "or" then "and" with
// hits 1, 1, 0 the result is false, where the precedence of C++ would give true. None as the first
// operator leaves term 1 alone, whatever the second one is.
INSTANTIATE_TEST_SUITE_P(
    Operators, CombineHitsTable,
    testing::Values(
        CombineCase{"AndAnd", kOpAnd, kOpAnd, [](bool a, bool b, bool c) { return a && b && c; }},
        CombineCase{"AndOr", kOpAnd, kOpOr, [](bool a, bool b, bool c) { return (a && b) || c; }},
        CombineCase{"AndAndNot", kOpAnd, kOpAndNot,
                    [](bool a, bool b, bool c) { return a && b && !c; }},
        CombineCase{"OrAnd", kOpOr, kOpAnd, [](bool a, bool b, bool c) { return (a || b) && c; }},
        CombineCase{"OrOr", kOpOr, kOpOr, [](bool a, bool b, bool c) { return a || b || c; }},
        CombineCase{"OrAndNot", kOpOr, kOpAndNot,
                    [](bool a, bool b, bool c) { return (a || b) && !c; }},
        CombineCase{"AndNotAnd", kOpAndNot, kOpAnd,
                    [](bool a, bool b, bool c) { return a && !b && c; }},
        CombineCase{"AndNotOr", kOpAndNot, kOpOr,
                    [](bool a, bool b, bool c) { return (a && !b) || c; }},
        CombineCase{"AndNotAndNot", kOpAndNot, kOpAndNot,
                    [](bool a, bool b, bool c) { return a && !b && !c; }},
        CombineCase{"NoneIgnoresTheRest", kOpNone, kOpOr, [](bool a, bool, bool) { return a; }},
        CombineCase{"SecondNone", kOpOr, kOpNone, [](bool a, bool b, bool) { return a || b; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormFilter, MapsBothSidesToOneFormNumber) {
    CSearchCriteria criteria;
    // The criteria hold a dialog index and the entry holds a form code, two different numberings:
    // the tablet is index 23 but code 16. They can only be compared after both are mapped.
    const std::uint32_t tablet = tree_entry::Make(tree_entry::kNamedDrug, 1, test::kTabletCode);
    EXPECT_TRUE(PassesForm(criteria, tablet)); // form 0: any
    criteria.SetForm(test::kTabletIndex);
    EXPECT_TRUE(PassesForm(criteria, tablet));
    criteria.SetForm(test::kCapsuleIndex);
    EXPECT_FALSE(PassesForm(criteria, tablet));
    // Codes 29-31 stand for the forms 25-27; 25-27 and 0 as codes match nothing.
    criteria.SetForm(4); // "Aerosol Spray" -> 25
    EXPECT_TRUE(PassesForm(criteria, tree_entry::Make(tree_entry::kNamedDrug, 1, 29)));
    EXPECT_FALSE(PassesForm(criteria, tree_entry::Make(tree_entry::kNamedDrug, 1, 25)));
    criteria.SetForm(27); // "Unclassified" -> 29, which no code maps to
    EXPECT_FALSE(PassesForm(criteria, tree_entry::Make(tree_entry::kNamedDrug, 1, 29)));
    criteria.SetForm(28);
    EXPECT_FALSE(PassesForm(criteria, tablet));
    // Index 13 and code 28 both map to 28, so this pair would match.
    EXPECT_EQ(FormNumberOfIndex(13), 28);
    EXPECT_EQ(FormNumberOfCode(28), 28);
    EXPECT_EQ(FormNumberOfCode(0), 0);
}

TEST(AvailabilityFilter, ChecksTheLetter) {
    CSearchCriteria criteria;
    // With no availability chosen even an unknown letter passes. Choice 1 then wants O and choice
    // 2 wants F.
    EXPECT_TRUE(PassesAvailability(criteria, '*'));
    criteria.SetAvailability(1);
    EXPECT_TRUE(PassesAvailability(criteria, 'O'));
    EXPECT_FALSE(PassesAvailability(criteria, 'F'));
    criteria.SetAvailability(2);
    EXPECT_TRUE(PassesAvailability(criteria, 'F'));
    EXPECT_FALSE(PassesAvailability(criteria, 'X'));
}

class SearchEvaluationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.Write());
        ASSERT_TRUE(m_db.Open(m_data.Folder(), nullptr));
    }
    // Collects and evaluates; the drug numbers of the results in tree order.
    std::vector<std::uint16_t> Search(const char* t1, SearchOperator op1 = kOpNone,
                                      const char* t2 = "", SearchOperator op2 = kOpNone,
                                      const char* t3 = "") {
        // All three terms and both operators are set on each call, so nothing of an earlier search
        // stays. Sections, form and availability are left alone: what a test sets there holds for
        // its later calls too.
        m_criteria.SetTerm(1, t1);
        m_criteria.SetTerm(2, t2);
        m_criteria.SetTerm(3, t3);
        m_criteria.SetOperators(op1, op2);
        CSearchEngine engine(m_db, m_data.NoteFn());
        CSearchMonitor monitor;
        // The result is not looked at, since the evaluator also has to cope with criteria that
        // hold no hits.
        engine.RunSearch(m_criteria, monitor);
        CSearchEvaluator evaluator(m_criteria, m_db, ReadNameTreeEntries(m_db));
        evaluator.RunToEnd();
        std::vector<std::uint16_t> drugs;
        for (std::uint32_t entry : evaluator.Results()) {
            // An entry packs kind, number and form code together; only the drug number is
            // compared.
            drugs.push_back(tree_entry::Number(entry));
        }
        return drugs;
    }
    using Drugs = std::vector<std::uint16_t>;

    SearchCatalogue m_data;
    CDrugDatabase m_db;
    CSearchCriteria m_criteria;
};

TEST_F(SearchEvaluationTest, GathersEachDrugsRecords) {
    const auto& d = m_data;
    // Title of 1, names of 1, related lists of 1 and 2 (2 lists Aspirin), "(aspirin)" of 3,
    // the note of 4.
    EXPECT_EQ(Search("aspirin"), (Drugs{d.aspirin, d.aspirinate, d.penicillin, d.calmora}));
    // Related lists and notes are now left out, which removes Aspirinate and Calmora.
    m_criteria.SetSections(kSearchUses | kSearchNames);
    EXPECT_EQ(Search("aspirin"), (Drugs{d.aspirin, d.penicillin}));
    // Aspirin's own Uses text does not name it, and "(of aspirin)" in Aspirinate's is not
    // searched. Penicillin stays because its whole text is the parenthesis.
    m_criteria.SetSections(kSearchUses);
    EXPECT_EQ(Search("aspirin"), (Drugs{d.penicillin}));
    m_criteria.SetSections(kSearchNotes);
    EXPECT_EQ(Search("aspirin"), (Drugs{d.calmora}));
    m_criteria.SetSections(kSearchInteractions);
    EXPECT_EQ(Search("salicylates"), (Drugs{d.aspirin}));
    m_criteria.SetSections(kSearchLabelWarnings);
    EXPECT_EQ(Search("food"), (Drugs{d.aspirin}));
    m_criteria.SetSections(kSearchDosage);
    EXPECT_EQ(Search("milligram"), (Drugs{d.aspirin}));
}

TEST_F(SearchEvaluationTest, AndThenOrTakesTheThirdTermAlone) {
    const auto& d = m_data;
    m_criteria.SetSections(kSearchUses | kSearchSideEffects);
    EXPECT_EQ(Search("relieves", kOpAnd, "headache", kOpOr, "nausea"),
              (Drugs{d.aspirin, d.penicillin}));
    // Aspirin has "relieves" and Calmora has "nerves", but no drug has both, so only the third
    // term brings a result.
    EXPECT_EQ(Search("relieves", kOpAnd, "nerves", kOpOr, "nausea"), (Drugs{d.penicillin}));
    // The star hits Aspirinate and Penicillin; "salt" in Aspirinate's text then takes it out
    // again.
    EXPECT_EQ(Search("aspirin*", kOpAndNot, "salt"), (Drugs{d.penicillin}));
}

TEST_F(SearchEvaluationTest, FiltersByFormAndAvailability) {
    const auto& d = m_data;
    m_criteria.SetSections(kSearchUses);
    // Penicillin's Uses text "(aspirin)" has no e. The tablet form then removes the capsule
    // Aspirinate, and availability 1 removes Aspirin, whose letter is F.
    EXPECT_EQ(Search("*e*"), (Drugs{d.aspirin, d.aspirinate, d.calmora}));
    m_criteria.SetForm(test::kTabletIndex);
    EXPECT_EQ(Search("*e*"), (Drugs{d.aspirin, d.calmora}));
    m_criteria.SetAvailability(1);
    EXPECT_EQ(Search("*e*"), (Drugs{d.calmora}));
}

TEST_F(SearchEvaluationTest, StepsThroughTheTreeAHundredEntriesAtATime) {
    // The filling consists of name entries, which are no results. The two drugs sit at the ends,
    // so one is found in the first step and the other only in the last.
    std::vector<std::uint32_t> entries(250, tree_entry::Make(tree_entry::kName, 1));
    entries[0] = tree_entry::Make(tree_entry::kNamedDrug, m_data.aspirin);
    entries[249] = tree_entry::Make(tree_entry::kNamedDrug, m_data.penicillin);
    m_criteria.SetTerm(1, "aspirin");
    CSearchEngine engine(m_db);
    CSearchMonitor monitor;
    ASSERT_TRUE(engine.RunSearch(m_criteria, monitor));
    CSearchEvaluator evaluator(m_criteria, m_db, entries);
    EXPECT_FALSE(evaluator.Step());
    // The position counts from 1 and names the next entry: 101 after one step of a hundred, and
    // 251, one past the end, after the third step has taken the last fifty.
    EXPECT_EQ(evaluator.Position(), 101);
    EXPECT_EQ(evaluator.Percent(), 40);
    EXPECT_EQ(evaluator.FoundCount(), 1);
    EXPECT_TRUE(evaluator.CrossedTwelfth());
    EXPECT_FALSE(evaluator.Step());
    EXPECT_TRUE(evaluator.Step());
    EXPECT_EQ(evaluator.Position(), 251);
    EXPECT_EQ(evaluator.FoundCount(), 2);
    EXPECT_TRUE(evaluator.Step()); // stays done

    // A second evaluator can use the same criteria, as evaluating does not use up the hits. After
    // Stop the next step reports done at once and the first drug stays counted, while the one at
    // the end is not reached.
    CSearchEvaluator stopped(m_criteria, m_db, entries);
    stopped.Step();
    stopped.Stop();
    EXPECT_TRUE(stopped.Step());
    EXPECT_TRUE(stopped.WasStopped());
    EXPECT_EQ(stopped.FoundCount(), 1);
}

TEST_F(SearchEvaluationTest, HitTablesAreNeverReadPastTheirEnd) {
    // Tables far shorter than the record numbers the drugs point at: the look-ups answer no hit.
    m_criteria.SetTerm(1, "x");
    for (int s = 0; s < kSearcherCount; ++s) {
        // No engine runs here. Each table gets a single slot that is set, which covers number 0
        // only, so record 1 already lies past the end.
        m_criteria.Hits(static_cast<Searcher>(s), 1).assign(1, 1);
    }
    EXPECT_FALSE(m_criteria.HasHit(Searcher::BulkText, 1, 1));
    // 70000 is also more than a 16-bit record number can hold.
    EXPECT_FALSE(m_criteria.HasHit(Searcher::BulkText, 1, 70000));
    CSearchEvaluator evaluator(m_criteria, m_db, ReadNameTreeEntries(m_db));
    evaluator.RunToEnd();
    EXPECT_EQ(evaluator.FoundCount(), 0);
    // A drug number the catalogue does not have is no result either.
    EXPECT_FALSE(evaluator.Evaluate(tree_entry::Make(tree_entry::kNamedDrug, 999)));
}

} // namespace
} // namespace qla
