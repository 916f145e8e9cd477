/*
 * Tests the collecting half of a search: the engine runs the terms over the catalogue's texts and
 * marks, per searcher and per term, which record numbers match. Open writes and opens the
 * catalogue and has to come before Run, which fills the criteria, builds a new engine and leaves
 * the hits in m_criteria and the progress texts in m_monitor. The tests look the hits up by the
 * numbers the catalogue kept while it was written. Which drugs pass in the end is not decided
 * here; the result of RunSearch only tells whether anything was hit.
 */
#include "search/search_engine.h"

#include "core/search/search_fixture.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "search/search_criteria.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qla {
namespace {

using test::CSearchMonitor;
using test::SearchCatalogue;

class SearchEngineTest : public testing::Test {
protected:
    // A failed ASSERT in this helper leaves only the helper, so the calling test goes on with a
    // database that is not open.
    void Open(bool withIndex = true) {
        ASSERT_TRUE(m_data.Write(withIndex));
        ASSERT_TRUE(m_db.Open(m_data.Folder(), nullptr));
    }
    bool Run(const char* t1, std::uint32_t sections = kAllSearchSections, const char* t2 = "",
             SearchOperator op1 = kOpNone) {
        // A test may call Run several times on the same criteria, so they are cleared before
        // anything is set. Term 3 is not set here and stays empty.
        m_criteria.Clear();
        m_criteria.SetTerm(1, t1);
        m_criteria.SetTerm(2, t2);
        m_criteria.SetOperators(op1, kOpNone);
        m_criteria.SetSections(sections);
        CSearchEngine engine(m_db, m_data.NoteFn());
        bool found = engine.RunSearch(m_criteria, m_monitor);
        // The engine lives only as long as this call, so its flag is copied for the tests.
        m_hadIndex = engine.HadSectionIndex();
        return found;
    }
    bool Bulk(std::uint16_t record, int n = 1) const {
        return m_criteria.HasHit(Searcher::BulkText, n, record);
    }

    SearchCatalogue m_data;
    CDrugDatabase m_db;
    CSearchCriteria m_criteria;
    CSearchMonitor m_monitor;
    bool m_hadIndex = false;
};

TEST_F(SearchEngineTest, BulkTextHonoursWordsAndTheParenthesisRule) {
    Open();
    EXPECT_TRUE(Run("aspirin"));
    EXPECT_TRUE(m_hadIndex);
    EXPECT_TRUE(Bulk(m_data.aspirinTitle));
    // "(of aspirin)" at the end of a text is not searched; a text that is all parenthesis is.
    EXPECT_FALSE(Bulk(m_data.aspirinateUses));
    EXPECT_TRUE(Bulk(m_data.penicillinUses));
    // "(away from aspirinate)" is cut, and would not be a whole-word hit anyway.
    EXPECT_FALSE(Bulk(m_data.aspirinStorage));

    // With the star the word "Aspirinate" in front of the parenthesis is a hit, while the storage
    // text has its only match inside the part that is cut.
    EXPECT_TRUE(Run("aspirin*"));
    EXPECT_TRUE(Bulk(m_data.aspirinateUses));
    EXPECT_FALSE(Bulk(m_data.aspirinStorage));
    // Each searcher's table has its own numbering: names are looked up by name record, not by
    // section record.
    EXPECT_TRUE(m_criteria.HasHit(Searcher::Names, 1, m_data.aspirinateName));

    EXPECT_TRUE(Run("nausea"));
    EXPECT_TRUE(Bulk(m_data.penicillinSideEffects)); // after the line code "\r"
}

TEST_F(SearchEngineTest, ShowsWhatItSearchesAndReleasesEmptyTables) {
    Open();
    EXPECT_TRUE(Run("salicylates", kAllSearchSections, "food", kOpOr));
    EXPECT_EQ(m_monitor.status, "Searching for:\n\"salicylates\" or \"food\".");
    // The list in the monitor grows with each Run of a test, so it is compared before the second
    // one.
    EXPECT_EQ(m_monitor.searchedIn,
              (std::vector<std::string>{
                  "Searching in:  Bulk Text.", "Searching in:  Names.",
                  "Searching in:  Related Drugs.", "Searching in:  Label Warnings.",
                  "Searching in:  Min/Max Info.", "Searching in:  Allergy.",
                  "Searching in:  Drug/Food Interaction.", "Searching in:  Notes."}));
    // Neither word occurs in a section text or a name, so both searchers end without tables
    // although they ran.
    EXPECT_FALSE(m_criteria.HasHitTables(Searcher::BulkText));
    EXPECT_FALSE(m_criteria.HasHitTables(Searcher::Names));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::Allergy, 1, m_data.allergy));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::LabelWarnings, 2, m_data.label));
    // A searcher that found anything keeps a table per non-empty term.
    EXPECT_EQ(m_criteria.Hits(Searcher::LabelWarnings, 2).size(), 2u);
    EXPECT_FALSE(m_criteria.Hits(Searcher::LabelWarnings, 3).size());

    EXPECT_FALSE(Run("zzzz"));
    for (int s = 0; s < kSearcherCount; ++s) {
        EXPECT_FALSE(m_criteria.HasHitTables(static_cast<Searcher>(s))) << s;
    }
}

TEST_F(SearchEngineTest, ExtraSearchersMatchTheirOwnTexts) {
    Open();
    // The dose record holds only numbers and a unit code, so this word must come from the text
    // built out of them. Likewise "allergic" is not in the stored allergy text "salicylates".
    EXPECT_TRUE(Run("milligram"));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::MinMaxInfo, 1, m_data.dose));
    EXPECT_TRUE(Run("allergic"));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::Allergy, 1, m_data.allergy));
    // Aspirinate's related list names Aspirin too.
    EXPECT_TRUE(Run("aspirin", kSearchRelated));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.aspirin));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.aspirinate));
    EXPECT_FALSE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.penicillin));
    // The related names are the tree entries' texts: name, strength and short form.
    EXPECT_TRUE(Run("aspirin 325 mg tablet", kSearchRelated));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.aspirinate));
    // The reverse does not hold: Aspirin's own list has just its own entry.
    EXPECT_TRUE(Run("aspirinate capsule", kSearchRelated));
    EXPECT_FALSE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.aspirin));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::RelatedDrugs, 1, m_data.aspirinate));
}

TEST(MinMaxSearchText, WritesDosesAndUnits) {
    DoseRecord dose;
    // Values are written as thousandths without trailing zeros: 250 becomes 0.25, 1000 becomes 1
    // and 12345 becomes 12.345.
    dose.lowestDose = 250;
    dose.highestDose = 1000;
    dose.lowestUnits = 5000;
    dose.highestUnits = 12345;
    dose.unitCode = 0x22;
    std::string text = BuildMinMaxSearchText(dose);
    EXPECT_EQ(text.rfind("minimum/maximum adult daily dose:\\m4\\rDose:  0.25 - 1 ", 0), 0u)
        << text;
    EXPECT_NE(text.find("\\m4\\rUnits:  5 - 12.345"), std::string::npos) << text;
    dose.lowestDose = 2000; // above the highest: no dose range
    // A lowest value of zero drops the units range even though the highest is still 12345, which
    // leaves the heading alone.
    dose.lowestUnits = 0;
    EXPECT_EQ(BuildMinMaxSearchText(dose), "minimum/maximum adult daily dose:");
}

TEST_F(SearchEngineTest, SectionIndexLimitsTheBulkText) {
    Open();
    // The word stands only in Aspirin's Uses text. The index gives the section of each text, so a
    // search limited to Storage passes over it.
    EXPECT_FALSE(Run("headache", kSearchStorage));
    EXPECT_FALSE(Bulk(m_data.aspirinUses));
    EXPECT_TRUE(Run("headache", kSearchUses));
    EXPECT_TRUE(Bulk(m_data.aspirinUses));
}

TEST_F(SearchEngineTest, WithoutSectionIndexEveryTextIsSearched) {
    Open(false);
    // Without the index the engine cannot tell which section a text belongs to, so the Storage
    // limit does not keep the Uses text out.
    EXPECT_TRUE(Run("headache", kSearchStorage));
    EXPECT_FALSE(m_hadIndex);
    EXPECT_TRUE(Bulk(m_data.aspirinUses));
}

TEST_F(SearchEngineTest, ShortSectionIndexCountsAsNone) {
    Open();
    // The index needs one byte for each of the seven section texts, and three are too few. It is
    // replaced after Open, which works because the engine reads it during the search.
    WriteFileBytes(m_data.dir.File("IDXSEC.MED"), std::string(3, '\1'));
    EXPECT_TRUE(Run("headache", kSearchStorage));
    EXPECT_FALSE(m_hadIndex);
}

TEST_F(SearchEngineTest, NotesOnlySearchesOnlyTheNotes) {
    Open();
    EXPECT_TRUE(Run("aspirin", kSearchNotes));
    // Bulk Text is announced even when only notes are wanted, but it keeps no hits, although the
    // title "Aspirin" would match.
    EXPECT_EQ(m_monitor.searchedIn,
              (std::vector<std::string>{"Searching in:  Bulk Text.", "Searching in:  Notes."}));
    EXPECT_FALSE(m_criteria.HasHitTables(Searcher::BulkText));
    EXPECT_TRUE(m_criteria.HasHit(Searcher::Notes, 1, m_data.calmora));
    EXPECT_FALSE(m_criteria.HasHit(Searcher::Notes, 1, m_data.aspirin));
}

// A note keeps the 8-bit text of what was typed: accented letters, the euro sign and curly quotes
// are found when the term is typed with the same character.
TEST_F(SearchEngineTest, NoteWordsWithWindows1252CharactersAreFound) {
    Open();
    // The note can be replaced after Open because the note function looks into the map at each
    // call. The literal is split before the 5, since a hex escape takes in every hex digit that
    // follows and would swallow it.
    m_data.notes[m_data.calmora] = "Mein caf\xE9 kostet \x80"
                                   "5, \x93gut\x94 \x96 na ja.";
    for (const char* term : {"caf\xE9",
                             "\x80"
                             "5",
                             "\x93gut\x94", "kostet"}) {
        SCOPED_TRACE(term);
        EXPECT_TRUE(Run(term, kSearchNotes));
        EXPECT_TRUE(m_criteria.HasHit(Searcher::Notes, 1, m_data.calmora));
    }
    // The plain letters are another word.
    EXPECT_FALSE(Run("cafe", kSearchNotes));
}

TEST_F(SearchEngineTest, CancelStopsAtTheNextRecordAndKeepsWhatWasFound) {
    Open();
    // Poll 1 is the first bulk record (the title, a hit); poll 2 cancels.
    CSearchMonitor monitor(2);
    m_criteria.SetTerm(1, "aspirin");
    CSearchEngine engine(m_db, m_data.NoteFn());
    // The result is true because the title was hit before the cancel. One announced searcher shows
    // that the later ones did not start.
    EXPECT_TRUE(engine.RunSearch(m_criteria, monitor));
    EXPECT_TRUE(engine.WasCancelled());
    EXPECT_EQ(monitor.polls, 2);
    EXPECT_EQ(monitor.searchedIn.size(), 1u);
    EXPECT_TRUE(m_criteria.HasHit(Searcher::BulkText, 1, m_data.aspirinTitle));
    EXPECT_FALSE(m_criteria.HasHit(Searcher::BulkText, 1, m_data.penicillinUses));
}

TEST(SearchEngine, EveryTableMissingFindsNothing) {
    test::CTempFolder empty;
    CDrugDatabase db;
    EXPECT_FALSE(db.Open(empty.Folder(), nullptr));
    CSearchCriteria criteria;
    criteria.SetTerm(1, "aspirin");
    CSearchMonitor monitor;
    // This note function would give a hit for any drug number, so finding nothing shows that notes
    // count only for drugs the database has.
    CSearchEngine engine(db, [](std::uint16_t) { return std::string("aspirin"); });
    EXPECT_FALSE(engine.RunSearch(criteria, monitor));
    for (int s = 0; s < kSearcherCount; ++s) {
        EXPECT_FALSE(criteria.HasHitTables(static_cast<Searcher>(s)));
    }
}

} // namespace
} // namespace qla

namespace qla {
namespace {

TEST(SearchNotFound, NamesTheRequestOneOperatorPerLine) {
    CSearchCriteria criteria;
    criteria.SetTerm(1, "aspirin*");
    criteria.SetTerm(2, "fever");
    criteria.SetOperators(kOpAndNot, kOpNone);
    // The line break follows the operator and its space, so the next term starts a new line. The
    // operator after term 2 is none, which ends the list there.
    EXPECT_EQ(BuildNotFoundMessage(criteria),
              "No entries found for:\n\"aspirin*\" and not \n\"fever\".");
}

} // namespace
} // namespace qla
