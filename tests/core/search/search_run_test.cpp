/*
 * Runs whole searches against a small catalogue that is written to disk and opened as a real
 * database. A request is set and validated, Collect gathers the candidate entries under a monitor
 * that can cancel it, and StartEvaluation then begins the evaluation, which goes on in steps or in
 * one call. The results are finally handed to a results model. The tests hold stepped and unbroken
 * evaluation to the same outcome and check what is reported when nothing is found or the user
 * stops.
 */
#include "search/search_run.h"

#include "base/string_ids.h"
#include "core/search/search_fixture.h"
#include "data/drug_database.h"
#include "search/search_results_model.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

using test::CSearchMonitor;
using test::SearchCatalogue;

class SearchRunTest : public testing::Test {
protected:
    // The catalogue must be on disk before the database opens its folder. A fatal failure here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(m_data.Write());
        ASSERT_TRUE(m_db.Open(m_data.Folder(), nullptr));
    }

    // Builds a request of one or two terms. The third text stays empty and the second operator
    // none.
    static CSearchDialogModel Request(std::string text1, int op1 = kOpIndexNone,
                                      std::string text2 = {}) {
        CSearchDialogModel model;
        model.texts = {std::move(text1), std::move(text2), {}};
        model.operators = {op1, kOpIndexNone};
        return model;
    }

    // Declared before the database, so it is destroyed after it and outlives the open database.
    SearchCatalogue m_data;
    CDrugDatabase m_db;
};

TEST_F(SearchRunTest, RefusedRequestLeavesTheCriteriaAsTheyWere) {
    CSearchRun run(m_db);
    ASSERT_TRUE(run.SetRequest(Request("calm*")).Passed());
    SearchValidation check = run.SetRequest(Request("ca*lm"));
    EXPECT_EQ(check.messageId, kStrSearchMiddleWildcard);
    EXPECT_EQ(check.control, kCtlSearchText1);
    // A refused request is not partly taken over: the earlier term is still the one in force.
    EXPECT_EQ(run.Criteria().GetTypedTerm(1), "calm*");
}

TEST_F(SearchRunTest, StepsFindWhatOneRunFindsAndFillTheResultsFile) {
    CSearchRun stepped(m_db);
    ASSERT_TRUE(stepped.SetRequest(Request("aspirin*")).Passed());
    CSearchMonitor monitor;
    ASSERT_EQ(stepped.Collect(monitor), CSearchRun::Collected::Found);
    EXPECT_EQ(monitor.searchedIn.front(), "Searching in:  Bulk Text.");
    stepped.StartEvaluation();
    int steps = 0;
    // Step returns true on the call that finishes the work, and the loop does not count that call.
    // With one entry a step, the entries therefore number one more than the count.
    while (!stepped.Step(1)) {
        ++steps;
    }
    EXPECT_EQ(steps + 1, stepped.EntryCount());
    EXPECT_EQ(stepped.Percent(), 100);

    CSearchRun whole(m_db);
    ASSERT_TRUE(whole.SetRequest(Request("aspirin*")).Passed());
    CSearchMonitor quiet;
    ASSERT_EQ(whole.Collect(quiet), CSearchRun::Collected::Found);
    whole.StartEvaluation();
    whole.EvaluateToEnd();
    // The size of the steps must not affect what is found or its order.
    EXPECT_EQ(stepped.Results(), whole.Results());
    ASSERT_EQ(whole.FoundCount(), 3); // Aspirin, Aspirinate, and Penicillin's "(aspirin)"

    CSearchResultsModel results;
    whole.FillResults(results);
    EXPECT_EQ(results.GetStatusLine(), "Search Complete - 3 found");
    EXPECT_EQ(results.GetTitle(), "Search Results - \"aspirin*\"");
    EXPECT_EQ(results.GetResults(), whole.Results());
}

TEST_F(SearchRunTest, NothingFoundCancelledAndStoppedEachSayWhatHappened) {
    CSearchRun run(m_db);
    ASSERT_TRUE(run.SetRequest(Request("zebra", kOpIndexAndNot, "yak")).Passed());
    CSearchMonitor monitor;
    EXPECT_EQ(run.Collect(monitor), CSearchRun::Collected::NothingFound);
    // The message uses the request's broken form, with the line break before the second term.
    EXPECT_EQ(run.NotFoundMessage(), "No entries found for:\n\"zebra\" and not \n\"yak\".");

    ASSERT_TRUE(run.SetRequest(Request("aspirin")).Passed());
    CSearchMonitor cancelling(1);
    EXPECT_EQ(run.Collect(cancelling), CSearchRun::Collected::Cancelled);

    // A cancelled Collect leaves the request in place, so the same run can collect again without
    // setting it anew.
    CSearchMonitor again;
    ASSERT_EQ(run.Collect(again), CSearchRun::Collected::Found);
    run.StartEvaluation();
    // Two entries do not finish the evaluation, so the stop that follows really cuts it short.
    EXPECT_FALSE(run.Step(2));
    run.StopEvaluation();
    EXPECT_TRUE(run.IsEvaluationDone());
    // After a stop, a further step does no more than report that the evaluation is done.
    EXPECT_TRUE(run.Step());
    CSearchResultsModel results;
    run.FillResults(results);
    // What was found before the stop is kept. The number is taken from the run because it depends
    // on which entries came first.
    EXPECT_EQ(results.GetStatusLine(),
              "Search Cancelled - " + std::to_string(run.FoundCount()) + " found");
}

TEST_F(SearchRunTest, NotesAreSearchedOnlyWhenTheRunHasThem) {
    CSearchDialogModel model = Request("stomach");
    // With notes as the only section, a match cannot come from the drug texts.
    model.sections = kSearchNotes;
    CSearchRun run(m_db);
    ASSERT_TRUE(run.SetRequest(model).Passed());
    CSearchMonitor monitor;
    EXPECT_EQ(run.Collect(monitor), CSearchRun::Collected::NothingFound);
    // The notes source is added after the request was set, and the next Collect uses it without a
    // new request.
    run.SetNotes(m_data.NoteFn());
    CSearchMonitor again;
    ASSERT_EQ(run.Collect(again), CSearchRun::Collected::Found);
    run.StartEvaluation();
    run.EvaluateToEnd();
    ASSERT_EQ(run.FoundCount(), 1);
    EXPECT_EQ(tree_entry::Number(run.Results()[0]), m_data.calmora);
}

} // namespace
} // namespace qla
