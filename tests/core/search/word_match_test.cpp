#include "search/search_criteria.h"
#include "search/search_engine.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

struct MatchCase {
    const char* name;
    const char* typed; // the term as typed, asterisks included
    const char* text;  // the record text before lower-casing
    bool matches;
};

class WordMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(WordMatch, FollowsTheWordTests) {
    const MatchCase& c = GetParam();
    CSearchCriteria criteria;
    criteria.SetTerm(2, c.typed);
    std::string lower = c.text;
    LowerCaseInto(lower.data(), lower.size(), lower.data());
    EXPECT_EQ(MatchText(criteria, lower, criteria.GetMatchTerm(2), 2), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordMatch,
    testing::Values(MatchCase{"WholeWord", "aspirin", "Take Aspirin daily", true},
                    MatchCase{"InParentheses", "aspirin", "(aspirin)", true},
                    MatchCase{"NotALongerWord", "aspirin", "aspirinate", false},
                    MatchCase{"NotAfterALetter", "aspirin", "xaspirin", false},
                    MatchCase{"NotBeforeADigit", "aspirin", "aspirin2", false},
                    MatchCase{"AfterADigit", "aspirin", "2aspirin", true},
                    MatchCase{"LaterOccurrencePasses", "aspirin", "aspirinate, then aspirin", true},
                    MatchCase{"TrailingAsteriskPrefix", "aspirin*", "aspirinate", true},
                    MatchCase{"TrailingAsteriskNeedsStart", "aspirin*", "xaspirinate", false},
                    MatchCase{"LeadingAsteriskSuffix", "*cillin", "penicillin", true},
                    MatchCase{"LeadingAsteriskNeedsEnd", "*cillin", "penicillins", false},
                    MatchCase{"BothAsterisksAnywhere", "*spir*", "aspirin", true},
                    MatchCase{"LineCodeStartsAWord", "nausea", "Rash and\\rnausea.", true},
                    MatchCase{"UpperLineCode", "nausea", "Rash\\Rnausea", true},
                    MatchCase{"NoWrapCodeStartsAWord", "nausea", "\\wnausea", true},
                    MatchCase{"OtherCodeDoesNot", "nausea", "\\fnausea", false},
                    MatchCase{"BareLetterRDoesNot", "nausea", "rnausea", false},
                    MatchCase{"EmptyText", "aspirin", "", false},
                    MatchCase{"TextShorterThanTerm", "aspirin", "asp", false},
                    MatchCase{"CaseIgnored", "ASPIRIN", "ASPIRIN", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordMatch, EmptyTermMatchesNothing) {
    CSearchCriteria criteria;
    EXPECT_FALSE(MatchText(criteria, "aspirin", "", 1));
}

TEST(TrailingParenthesis, IsCutUnlessItOpensTheText) {
    EXPECT_EQ(CutTrailingParenthesis("Salt (of aspirin)"), "Salt ");
    EXPECT_EQ(CutTrailingParenthesis("a (b) c (d)"), "a (b) c ");
    EXPECT_EQ(CutTrailingParenthesis("(aspirin)"), "(aspirin)");
    EXPECT_EQ(CutTrailingParenthesis("x(aspirin)"), "x");
    EXPECT_EQ(CutTrailingParenthesis("no parenthesis)"), "no parenthesis)");
    EXPECT_EQ(CutTrailingParenthesis("(a) and more"), "(a) and more");
    EXPECT_EQ(CutTrailingParenthesis(""), "");
}

} // namespace
} // namespace qla
