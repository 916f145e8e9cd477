/*
 * Checks the path from what a user types in the search dialog to the request that the search
 * receives. Single texts go through the text rules first, then a dialog model validates its whole
 * state and fills a criteria object, whose terms, flag bits and packed operators are read back.
 * Further tests cover the wording of a request, the merging of a new text into its history, and a
 * round trip of the dialog state through an in-memory settings store. A text after an operator of
 * none, or after an empty text, counts for nothing in both validation and filling.
 */
#include "base/string_ids.h"
#include "search/search_criteria.h"
#include "search/search_dialog_model.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

// A message of 0 means that the text is accepted. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct TextRuleCase {
    const char* name;
    const char* text;
    int message;
};

class SearchTextRules : public testing::TestWithParam<TextRuleCase> {};

TEST_P(SearchTextRules, GiveTheirOwnMessage) {
    EXPECT_EQ(CheckSearchText(GetParam().text), GetParam().message);
}

// The table also fixes which rule wins when several could apply. Spaces at the ends come before
// wildcards, so " *x" reports the leading space. One and two lone asterisks have messages of their
// own, while "***" already counts as an asterisk in the middle.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTextRules,
    testing::Values(TextRuleCase{"Empty", "", 0}, TextRuleCase{"Plain", "aspirin", 0},
                    TextRuleCase{"InnerSpace", "heart attack", 0},
                    TextRuleCase{"Trailing", "aspirin*", 0}, TextRuleCase{"Leading", "*cillin", 0},
                    TextRuleCase{"BothEnds", "*spir*", 0},
                    TextRuleCase{"LeadingSpace", " aspirin", kStrSearchLeadingSpace},
                    TextRuleCase{"TrailingSpace", "aspirin ", kStrSearchTrailingSpace},
                    TextRuleCase{"LoneAsterisk", "*", kStrSearchOnlyWildcard},
                    TextRuleCase{"TwoAsterisks", "**", kStrSearchJustWildcards},
                    TextRuleCase{"ThreeAsterisks", "***", kStrSearchMiddleWildcard},
                    TextRuleCase{"Middle", "asp*rin", kStrSearchMiddleWildcard},
                    TextRuleCase{"SpaceAfterLeading", "* cillin", kStrSearchSpaceByWildcard},
                    TextRuleCase{"SpaceBeforeTrailing", "heart *", kStrSearchSpaceByWildcard},
                    TextRuleCase{"SpaceWinsOverWildcard", " *x", kStrSearchLeadingSpace}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchDialogModel, ChecksInOrderAndNamesTheControl) {
    CSearchDialogModel model;
    // A new model has an empty text 1, and that is refused, although an empty string passes the
    // text rules by themselves.
    EXPECT_EQ(model.Validate().messageId, kStrSearchNoText);
    EXPECT_EQ(model.Validate().control, kCtlSearchText1);

    model.texts = {"aspirin", "asp*rin", "*"};
    model.operators = {kOpIndexNone, kOpIndexAnd};
    // Operator 1 <NONE> leaves texts 2 and 3 unchecked.
    EXPECT_TRUE(model.Validate().Passed());

    // Now that both operators are set, texts 2 and 3 are both faulty. The message and the control
    // must belong to text 2, the first of them.
    model.operators = {kOpIndexAnd, kOpIndexAnd};
    EXPECT_EQ(model.Validate().messageId, kStrSearchMiddleWildcard);
    EXPECT_EQ(model.Validate().control, kCtlSearchText2);

    // Mending text 2 lets the checks reach the lone asterisk in text 3.
    model.texts[1] = "fever";
    EXPECT_EQ(model.Validate().messageId, kStrSearchOnlyWildcard);
    EXPECT_EQ(model.Validate().control, kCtlSearchText3);

    model.texts[1] = "";
    // An empty text 2 stops the checks of text 3 as well.
    EXPECT_TRUE(model.Validate().Passed());

    // The texts are made valid again, so that the empty section mask is the only thing left to
    // refuse.
    model.texts = {"aspirin", "", ""};
    model.sections = 0;
    EXPECT_EQ(model.Validate().messageId, kStrSearchNoSections);
    EXPECT_EQ(model.Validate().control, kCtlSearchSections);
    model.basic = true; // the basic form searches every section
    EXPECT_TRUE(model.Validate().Passed());
}

TEST(SearchDialogModel, FillsTermsFlagsAndOperators) {
    CSearchDialogModel model;
    model.texts = {"Aspirin*", "*CILLIN", "*spir*"};
    model.operators = {kOpIndexOr, kOpIndexAndNot};
    model.sections = kSearchNotes;
    model.availabilityIndex = 2;
    model.formIndex = 5;
    CSearchCriteria criteria;
    model.FillCriteria(criteria);
    // The match term is in lower case with its asterisks removed, while the typed term keeps the
    // user's spelling for display.
    EXPECT_EQ(criteria.GetMatchTerm(1), "aspirin");
    EXPECT_EQ(criteria.GetTypedTerm(1), "Aspirin*");
    EXPECT_EQ(criteria.GetMatchTerm(2), "cillin");
    EXPECT_EQ(criteria.GetMatchTerm(3), "spir");
    // Term n has bit n - 1 in each flag word. "Aspirin*" is term 1 and sets prefix bit 1,
    // "*CILLIN" is term 2 and sets suffix bit 2. "*spir*" is open at both ends and sets no bit in
    // any of the three words.
    EXPECT_EQ(criteria.GetPrefixFlags(), 1u);
    EXPECT_EQ(criteria.GetSuffixFlags(), 2u);
    EXPECT_EQ(criteria.GetWholeWordFlags(), 0u);
    // The first operator sits in the low four bits and the second in the four above them.
    EXPECT_EQ(criteria.GetOperators(), kOpOr | (kOpAndNot << 4));
    EXPECT_EQ(criteria.GetSections(), kSearchNotes);
    EXPECT_EQ(criteria.GetAvailability(), 2);
    EXPECT_EQ(criteria.GetForm(), 5);

    // The same criteria object is filled again on purpose: term 3, the notes section, availability
    // 2 and form 5 from the first filling must all be gone afterwards. The basic form also
    // overrides the model's own sections, availability and form, which are still set here.
    model.basic = true;
    model.operators = {kOpIndexAnd, kOpIndexNone};
    model.texts = {"aspirin", "fever", "ignored"};
    model.FillCriteria(criteria);
    // Terms 1 and 2 have no asterisk, so both match whole words: 1 + 2 = 3. Text 3 is dropped
    // because the second operator is none.
    EXPECT_EQ(criteria.GetWholeWordFlags(), 3u);
    EXPECT_FALSE(criteria.HasTerm(3));
    EXPECT_EQ(criteria.GetOperators(), kOpAnd | (kOpNone << 4));
    EXPECT_EQ(criteria.GetSections(), kAllSearchSections);
    EXPECT_EQ(criteria.GetAvailability(), 0);
    EXPECT_EQ(criteria.GetForm(), 0);

    // AND with an empty text 2 searches text 1 alone.
    model.texts = {"aspirin", "", "fever"};
    // Both operators must come out as none. If either stayed, it would join text 1 to a term that
    // is not there.
    model.operators = {kOpIndexAnd, kOpIndexOr};
    model.FillCriteria(criteria);
    EXPECT_FALSE(criteria.HasTerm(2));
    EXPECT_FALSE(criteria.HasTerm(3));
    EXPECT_EQ(criteria.GetOperators(), kOpNone | (kOpNone << 4));
}

// The last two members are the expected wordings of one request, on a single line and broken over
// several.
struct RequestCase {
    const char* name;
    const char* t1;
    const char* t2;
    const char* t3;
    SearchOperator op1;
    SearchOperator op2;
    const char* oneLine;
    const char* broken;
};

class RequestText : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestText, QuotesTermsAndJoinsThem) {
    const RequestCase& c = GetParam();
    CSearchCriteria criteria;
    criteria.SetTerm(1, c.t1);
    criteria.SetTerm(2, c.t2);
    criteria.SetTerm(3, c.t3);
    criteria.SetOperators(c.op1, c.op2);
    // The argument chooses the broken form, which puts a line break in front of the second and
    // third quoted terms and leaves the spaces before it in place. The status text uses the
    // single-line form.
    EXPECT_EQ(criteria.GetRequestText(false), c.oneLine);
    EXPECT_EQ(criteria.GetRequestText(true), c.broken);
    EXPECT_EQ(criteria.GetStatusText(), std::string("Searching for:\n") + c.oneLine + ".");
}

// With three terms the first two are bracketed, which shows that the operators are applied from
// left to right.
INSTANTIATE_TEST_SUITE_P(Cases, RequestText,
                         testing::Values(RequestCase{"OneTerm", "Aspirin*", "", "", kOpNone,
                                                     kOpNone, "\"Aspirin*\"", "\"Aspirin*\""},
                                         RequestCase{"TwoTerms", "aspirin", "fever", "", kOpAndNot,
                                                     kOpNone, "\"aspirin\" and not \"fever\"",
                                                     "\"aspirin\" and not \n\"fever\""},
                                         RequestCase{"ThreeTerms", "a", "b", "c", kOpAnd, kOpOr,
                                                     "( \"a\" and \"b\" ) or \"c\"",
                                                     "( \"a\" and \n\"b\" ) or \n\"c\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchHistory, KeepsTenDistinctNewestFirst) {
    // Entries are compared without regard to case or surrounding spaces, so " ASPIRIN " is a
    // duplicate of the new "Aspirin", and "Fever" of "fever".
    std::vector<std::string> old = {"fever", " ASPIRIN ", "Fever", "cough"};
    EXPECT_EQ(BuildSearchHistory("Aspirin", old),
              (std::vector<std::string>{"Aspirin", "fever", "cough"}));
    // An empty new text is not added. Of equal entries the first one stays, with its spaces and
    // case untouched.
    EXPECT_EQ(BuildSearchHistory("", old),
              (std::vector<std::string>{"fever", " ASPIRIN ", "cough"}));
    std::vector<std::string> many;
    for (int i = 0; i < 15; ++i) {
        many.push_back("t" + std::to_string(i));
    }
    // Ten places are filled by the new text and t0 to t8, so t9 to t14 fall off the end.
    std::vector<std::string> kept = BuildSearchHistory("new", many);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front(), "new");
    EXPECT_EQ(kept.back(), "t8");
}

TEST(SearchDialogModel, RemembersItsStateInTheSearchSection) {
    CMemorySettingsStore settings;
    {
        CSearchDialogModel model;
        // Loading from an empty store must give usable defaults: all sections and the full form.
        model.Load(settings);
        EXPECT_EQ(model.sections, kAllSearchSections);
        EXPECT_FALSE(model.basic);
        model.texts = {"Aspirin", "fever", ""};
        model.histories[0] = {"aspirin", "cough"};
        model.operators = {kOpIndexOr, kOpIndexAndNot};
        model.availabilityIndex = 1;
        model.formIndex = 23;
        model.sections = kSearchNames | kSearchNotes;
        model.basic = true;
        model.Save(settings);
    }
    // Saving puts the current text at the head of its history. "Aspirin" replaces the older
    // "aspirin", which leaves two items, not three. The stored lists are numbered from 1, so
    // histories[0] is counted by Items1.
    EXPECT_EQ(settings.GetProfileInt("Search", "Items1", -1), 2);
    EXPECT_EQ(settings.GetProfileString("Search", "First0", ""), "Aspirin");
    EXPECT_EQ(settings.GetProfileString("Search", "First1", ""), "cough");
    EXPECT_EQ(settings.GetProfileString("Search", "Second0", ""), "fever");
    EXPECT_EQ(settings.GetProfileInt("Search", "Items3", -1), 0);
    // Both operator choices are stored in this one number, and loading has to separate them again.
    EXPECT_EQ(settings.GetProfileInt("Search", "Operands", -1), 0x32);
    // Names is bit 0x001 and notes is bit 0x400, together 0x401.
    EXPECT_EQ(settings.GetProfileInt("Search", "Search Groups", -1), 0x401);
    EXPECT_EQ(settings.GetProfileInt("Search", "Basic Dialog", -1), 1);

    // A fresh model is loaded, so whatever it holds can only have come from the store.
    CSearchDialogModel again;
    again.Load(settings);
    EXPECT_EQ(again.texts[0], "Aspirin");
    EXPECT_EQ(again.histories[0], (std::vector<std::string>{"Aspirin", "cough"}));
    EXPECT_EQ(again.operators[0], kOpIndexOr);
    EXPECT_EQ(again.operators[1], kOpIndexAndNot);
    EXPECT_EQ(again.availabilityIndex, 1);
    EXPECT_EQ(again.formIndex, 23);
    EXPECT_EQ(again.sections, kSearchNames | kSearchNotes);
    EXPECT_TRUE(again.basic);
}

} // namespace
} // namespace qla
