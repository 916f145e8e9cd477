/*
 * Checks the word rules of the text search. Hand-picked cases go through the search criteria to
 * MatchText, and random texts compare CWordMatcher with a slow, plain reading of the same rules.
 * The table lowers its text first, while the random rounds give the matcher mixed case and only
 * the plain reading lowered text. Cutting a trailing parenthesis and lower-casing have their own
 * tests.
 */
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

// Term number 2 is used for setting, fetching and matching alike, so what is matched is the term
// as the criteria prepared it, not c.typed itself.
TEST_P(WordMatch, FollowsTheWordTests) {
    const MatchCase& c = GetParam();
    CSearchCriteria criteria;
    criteria.SetTerm(2, c.typed);
    std::string lower = c.text;
    // Source and destination are the same buffer, so LowerCaseInto has to work in place.
    LowerCaseInto(lower.data(), lower.size(), lower.data());
    EXPECT_EQ(MatchText(criteria, lower, criteria.GetMatchTerm(2), 2), c.matches);
}

// The two edges differ: a digit before the term is allowed, a digit after it is not, so "2aspirin"
// passes and "aspirin2" fails. In the line code cases the text holds a backslash and a letter, and
// that letter does not count as joined to "nausea".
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

// The cut runs from the last opening parenthesis, and only when the text ends in a closing one.
// The space before it stays, as in "Salt ". A cut at place 0 would leave nothing, so "(aspirin)"
// is kept whole.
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

namespace qla {
namespace {

// The matcher as the word tests read, one occurrence after another with std::string_view::find,
// to hold the fast scanner to.
bool ReferenceMatch(std::string_view text, std::string_view term, CWordMatcher::Mode mode) {
    // find reports an empty term at place 0, and stepping on by its size of 0 could find it there
    // for ever.
    if (text.empty() || term.empty()) {
        return false;
    }
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto alnum = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    // Stepping by the whole term skips overlapping occurrences, and the matcher is held to that
    // too. With "aa" in Suffix mode, "aaa" fails at 0 because an a follows, and the search resumes
    // at 2, so the occurrence at 1 is not tried.
    for (std::size_t p = text.find(term); p != std::string_view::npos;
         p = text.find(term, p + term.size())) {
        // A letter before the term blocks the start unless a backslash makes it a line code. The p
        // >= 2 test keeps the look-back inside the text.
        bool start = p == 0 || !letter(text[p - 1]) ||
                     (p >= 2 && text[p - 2] == '\\' &&
                      std::string_view("rRwW").find(text[p - 1]) != std::string_view::npos);
        bool end = p + term.size() == text.size() || !alnum(text[p + term.size()]);
        bool passes = mode == CWordMatcher::Mode::Anywhere ||
                      (mode == CWordMatcher::Mode::Prefix && start) ||
                      (mode == CWordMatcher::Mode::Suffix && end) ||
                      (mode == CWordMatcher::Mode::WholeWord && start && end);
        if (passes) {
            return true;
        }
    }
    return false;
}

TEST(WordMatch, AgreesWithTheWordTestsOnRandomTexts) {
    // A small alphabet makes near-misses, overlaps and line codes common; texts run past the
    // sixteen places the scanner takes at a time.
    // Capitals too: the matcher reads the text without case, the plain reading lower-cased.
    const std::string alphabet = "aAbB \\rRW1(";
    // The fixed seed gives the same rounds on each run, so a failure can be repeated. The result
    // leaves out the low 16 bits, which repeat quickly in a generator of this kind.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const CWordMatcher::Mode modes[] = {CWordMatcher::Mode::WholeWord, CWordMatcher::Mode::Prefix,
                                        CWordMatcher::Mode::Suffix, CWordMatcher::Mode::Anywhere};
    int matched = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text(next() % 120, ' ');
        for (char& c : text) {
            c = alphabet[next() % alphabet.size()];
        }
        std::string term(1 + next() % 4, ' ');
        for (char& c : term) {
            c = "ab1"[next() % 3];
        }
        CWordMatcher::Mode mode = modes[next() % 4];
        std::string lower = text;
        LowerCaseInto(lower.data(), lower.size(), lower.data());
        bool expected = ReferenceMatch(lower, term, mode);
        matched += expected;
        ASSERT_EQ(CWordMatcher(term, mode).Match(text), expected)
            << "text \"" << text << "\" term \"" << term << "\" mode " << static_cast<int>(mode);
    }
    EXPECT_GT(matched, 1000); // the rounds hold both outcomes
    EXPECT_LT(matched, 19000);
}

TEST(LowerCase, ChangesOnlyAsciiCapitals) {
    std::string text;
    for (int c = 0; c < 256; ++c) {
        text.push_back(static_cast<char>(c));
    }
    std::string lower(text.size(), '\0');
    LowerCaseInto(text.data(), text.size(), lower.data());
    for (int c = 0; c < 256; ++c) {
        int want = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        // Plain char may be signed, and byte 200 would then read as -56 and not equal want.
        EXPECT_EQ(static_cast<unsigned char>(lower[static_cast<std::size_t>(c)]), want) << c;
    }
}

} // namespace
} // namespace qla
