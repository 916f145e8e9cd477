#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qla {

// Character classes of the word tests, those of the C library's "C" locale: only the ASCII
// letters and digits count, so bytes of other code pages never join or split words.
inline bool IsSearchLetter(unsigned char c) {
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}
inline bool IsSearchAlnum(unsigned char c) {
    return IsSearchLetter(c) || static_cast<unsigned char>(c - '0') < 10;
}

// Lower-cases count bytes of text into out (which must hold count bytes). Only A-Z change, as
// tolower does in the "C" locale; written so the compiler can do many bytes at a time.
void LowerCaseInto(const char* text, std::size_t count, char* out);

// One search term prepared for matching: the lower-case term and which ends of a word the match
// must sit on. Built once per search and run on every record's text. Matching folds the text's
// capitals as it goes, which gives what matching the lower-cased text gives without a pass to
// lower-case it (only A-Z fold, and the word tests treat both cases alike).
class CWordMatcher {
public:
    enum class Mode { WholeWord, Prefix, Suffix, Anywhere };

    CWordMatcher() = default;
    CWordMatcher(std::string_view term, Mode mode);

    bool IsEmpty() const { return m_term.empty(); }
    const std::string& Term() const { return m_term; }
    Mode GetMode() const { return m_mode; }

    // Whether the text, read without case, holds the term at a place that passes the word tests.
    bool Match(std::string_view text) const;

private:
    // The first place at or after from where the term stands, or npos.
    std::size_t Find(std::string_view text, std::size_t from) const;

    std::string m_term;
    Mode m_mode = Mode::WholeWord;
    // Where the term's rarest byte in ordinary text sits, to scan for first.
    std::size_t m_anchor = 0;
};

} // namespace qla
