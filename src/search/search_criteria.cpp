/*
 * Holds a search request in the form the searchers compare with and in the form shown to the user.
 * SetTerm() derives the match text and wildcard flags from the typed text, while GetRequestText()
 * goes back to the typed text and joins it with the operator words. The hit tables lie in one flat
 * array, three in a row for each searcher, and releasing them leaves the terms untouched.
 */
#include "search/search_criteria.h"

namespace qla {

std::uint32_t SectionFlagOf(unsigned sectionNumber) {
    // IDXSEC.MED numbers sections as the section directory does; the dialog's list has its own
    // order (Drug Tips come before Side Effects there).
    static constexpr std::array<std::uint32_t, 9> kFlags = {
        kSearchNames,         kSearchUses,        kSearchHowToUse,
        kSearchSideEffects,   kSearchPrecautions, kSearchInteractions,
        kSearchLabelWarnings, kSearchDosage,      kSearchStorage};
    // Number 3 gives kSearchSideEffects and 6 gives kSearchLabelWarnings. Related drugs and notes
    // have no number here, and 9 or more selects nothing.
    return sectionNumber < kFlags.size() ? kFlags[sectionNumber] : 0;
}

std::string_view OperatorWord(SearchOperator op) {
    switch (op) {
    case kOpAnd:
        return " and ";
    case kOpOr:
        return " or ";
    case kOpAndNot:
        return " and not ";
    default:
        return {};
    }
}

void CSearchCriteria::Clear() {
    *this = CSearchCriteria();
}

// Clears the term's three flags first, then sets at most one. "Asp*" becomes "asp" as a prefix,
// "*RIN" becomes "rin" as a suffix, "pain" is a whole word, and "*pir*" sets no flag.
void CSearchCriteria::SetTerm(int n, std::string_view typed) {
    std::size_t i = Index(n);
    std::uint32_t bit = 1u << i;
    m_prefixFlags &= ~bit;
    m_suffixFlags &= ~bit;
    m_wholeWordFlags &= ~bit;
    m_typed[i] = std::string(typed);
    m_match[i].clear();
    if (typed.empty()) {
        return;
    }
    bool leading = typed.front() == '*';
    // A single "*" counts as leading only. It leaves an empty match text, so HasTerm() is false
    // though the typed term is kept.
    bool trailing = typed.size() > 1 && typed.back() == '*';
    for (char c : typed) {
        if (c == '*') {
            continue;
        }
        // Only ASCII letters are folded; other bytes stay as typed.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        m_match[i].push_back(c);
    }
    if (m_match[i].empty()) {
        return;
    }
    if (leading && trailing) {
        return; // matches anywhere
    }
    if (trailing) {
        m_prefixFlags |= bit;
    } else if (leading) {
        m_suffixFlags |= bit;
    } else {
        m_wholeWordFlags |= bit;
    }
}

// Replaces the flags of all three terms at once, bit 0 for term 1. A later SetTerm() derives its
// own term's bits again.
void CSearchCriteria::SetWildcardFlags(std::uint32_t prefix, std::uint32_t suffix,
                                       std::uint32_t wholeWord) {
    m_prefixFlags = prefix;
    m_suffixFlags = suffix;
    m_wholeWordFlags = wholeWord;
}

void CSearchCriteria::SetOperators(SearchOperator op1, SearchOperator op2) {
    // Operator 1 takes the low nibble: kOpAnd with kOpAndNot is stored as 0x82.
    m_operators = static_cast<std::uint16_t>((op1 & 0x0F) | ((op2 & 0x0F) << 4));
}

SearchOperator CSearchCriteria::GetOperator1() const {
    return static_cast<SearchOperator>(m_operators & 0x0F);
}

SearchOperator CSearchCriteria::GetOperator2() const {
    return static_cast<SearchOperator>((m_operators >> 4) & 0x0F);
}

bool CSearchCriteria::HasHit(Searcher searcher, int n, std::size_t r) const {
    const HitTable& table = Hits(searcher, n);
    return r < table.size() && table[r] != 0;
}

bool CSearchCriteria::HasHitTables(Searcher searcher) const {
    for (int n = 1; n <= kTermCount; ++n) {
        if (!Hits(searcher, n).empty()) {
            return true;
        }
    }
    return false;
}

void CSearchCriteria::ReleaseHits(Searcher searcher) {
    for (int n = 1; n <= kTermCount; ++n) {
        // Swapping with a temporary frees the memory, which clear() would keep as capacity.
        HitTable().swap(Hits(searcher, n));
    }
}

void CSearchCriteria::ReleaseAllHits() {
    for (HitTable& table : m_hits) {
        HitTable().swap(table);
    }
}

std::string CSearchCriteria::GetRequestText(bool withLineBreaks) const {
    std::string text;
    if (m_typed[0].empty()) {
        return text;
    }
    SearchOperator op1 = GetOperator1();
    SearchOperator op2 = GetOperator2();
    bool set1 = !OperatorWord(op1).empty();
    bool set2 = !OperatorWord(op2).empty();
    // Terms a, b and c with "and" and "or" read ( "a" and "b" ) or "c". With two terms there is
    // nothing to group, so the parentheses are left out.
    bool parenthesis = set1 && set2 && !m_typed[1].empty() && !m_typed[2].empty();
    if (parenthesis) {
        text += "( ";
    }
    text += '"';
    text += m_typed[0];
    text += '"';
    if (!set1) {
        return text;
    }
    text += OperatorWord(op1);
    if (withLineBreaks) {
        text += '\n';
    }
    text += '"';
    text += m_typed[1];
    text += '"';
    if (parenthesis) {
        text += " )";
    }
    if (!set2) {
        return text;
    }
    text += OperatorWord(op2);
    if (withLineBreaks) {
        text += '\n';
    }
    text += '"';
    text += m_typed[2];
    text += '"';
    return text;
}

std::string CSearchCriteria::GetStatusText() const {
    std::string text = "Searching for:\n";
    text += GetRequestText(false);
    text += '.';
    return text;
}

} // namespace qla
