#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// The searchers of the collection, in the order their hit tables are kept.
enum class Searcher : int {
    BulkText,
    Names,
    RelatedDrugs,
    LabelWarnings,
    MinMaxInfo,
    Allergy,
    DrugFood,
    Notes,
    Count
};
inline constexpr int kSearcherCount = static_cast<int>(Searcher::Count);
inline constexpr int kTermCount = 3;

// One operator nibble of the criteria.
enum SearchOperator : std::uint16_t {
    kOpNone = 1,
    kOpAnd = 2,
    kOpOr = 4,
    kOpAndNot = 8,
};

// Section flags, in the order of the search dialog's section list.
enum SearchSectionBit : std::uint32_t {
    kSearchNames = 1u << 0,
    kSearchUses = 1u << 1,
    kSearchHowToUse = 1u << 2,
    kSearchLabelWarnings = 1u << 3,
    kSearchSideEffects = 1u << 4,
    kSearchPrecautions = 1u << 5,
    kSearchInteractions = 1u << 6,
    kSearchDosage = 1u << 7,
    kSearchStorage = 1u << 8,
    kSearchRelated = 1u << 9,
    kSearchNotes = 1u << 10,
};
inline constexpr std::uint32_t kAllSearchSections = 0x7FF;

// The section flag a section number of "IDXSEC.MED" (and of a section directory) stands for;
// 0 for the numbers that select none.
std::uint32_t SectionFlagOf(unsigned sectionNumber);

// One flag byte per record number of a searcher's file; empty when absent.
using HitTable = std::vector<std::uint8_t>;

// The search request: the three terms with their wildcard flags, the operators, the section,
// availability and form filters, and the hit tables the collection leaves for the evaluation.
class CSearchCriteria {
public:
    // Empties the whole request, hit tables included.
    void Clear();

    // Sets term n (1-3) from the text as typed: the typed term is kept, the match term is the text
    // without its asterisks in lower case, and the wildcard flags follow from where the asterisks
    // stood. An empty text clears the term.
    void SetTerm(int n, std::string_view typed);
    const std::string& GetTypedTerm(int n) const { return m_typed[Index(n)]; }
    const std::string& GetMatchTerm(int n) const { return m_match[Index(n)]; }
    bool HasTerm(int n) const { return !m_match[Index(n)].empty(); }

    bool IsPrefix(int n) const { return (m_prefixFlags >> Index(n)) & 1u; }
    bool IsSuffix(int n) const { return (m_suffixFlags >> Index(n)) & 1u; }
    bool IsWholeWord(int n) const { return (m_wholeWordFlags >> Index(n)) & 1u; }
    std::uint32_t GetPrefixFlags() const { return m_prefixFlags; }
    std::uint32_t GetSuffixFlags() const { return m_suffixFlags; }
    std::uint32_t GetWholeWordFlags() const { return m_wholeWordFlags; }
    void SetWildcardFlags(std::uint32_t prefix, std::uint32_t suffix, std::uint32_t wholeWord);

    // Operator 1 (between terms 1 and 2) and operator 2 (between terms 2 and 3), as nibbles.
    void SetOperators(SearchOperator op1, SearchOperator op2);
    SearchOperator GetOperator1() const;
    SearchOperator GetOperator2() const;
    std::uint16_t GetOperators() const { return m_operators; }

    void SetSections(std::uint32_t sections) { m_sections = sections; }
    std::uint32_t GetSections() const { return m_sections; }
    bool HasSection(std::uint32_t flag) const { return (m_sections & flag) != 0; }
    void SetAvailability(std::uint16_t availability) { m_availability = availability; }
    std::uint16_t GetAvailability() const { return m_availability; }
    void SetForm(std::uint16_t form) { m_form = form; }
    std::uint16_t GetForm() const { return m_form; }

    // The hit table of a searcher and term n (1-3); empty when absent.
    HitTable& Hits(Searcher searcher, int n) { return m_hits[Slot(searcher, n)]; }
    const HitTable& Hits(Searcher searcher, int n) const { return m_hits[Slot(searcher, n)]; }
    // Whether term n has a hit at record r of the searcher; false outside the table.
    bool HasHit(Searcher searcher, int n, std::size_t r) const;
    // Whether any hit table of the searcher is present.
    bool HasHitTables(Searcher searcher) const;
    void ReleaseHits(Searcher searcher);
    void ReleaseAllHits();

    // The request as the user typed it: quoted typed terms joined by " and ", " or " or
    // " and not ", with "( " ... " )" around the first two when all three are there; with line
    // breaks each operator word is followed by a line feed.
    std::string GetRequestText(bool withLineBreaks) const;
    // The progress dialog's first status text: "Searching for:", a line break and the request.
    std::string GetStatusText() const;

private:
    // Terms count from 1; a number outside 1-3 reads term 1 rather than past the arrays.
    static std::size_t Index(int n) {
        return n >= 1 && n <= kTermCount ? static_cast<std::size_t>(n - 1) : 0;
    }
    static std::size_t Slot(Searcher searcher, int n) {
        return static_cast<std::size_t>(searcher) * kTermCount + Index(n);
    }

    std::uint16_t m_form = 0;
    std::uint16_t m_availability = 0;
    std::array<std::string, kTermCount> m_match;
    std::array<std::string, kTermCount> m_typed;
    std::uint32_t m_prefixFlags = 0;
    std::uint32_t m_suffixFlags = 0;
    std::uint32_t m_wholeWordFlags = 0;
    std::uint32_t m_sections = kAllSearchSections;
    std::uint16_t m_operators = kOpNone | (kOpNone << 4);
    std::array<HitTable, kSearcherCount * kTermCount> m_hits;
};

// The word of an operator in the request text (" and ", " or ", " and not "); empty for none.
std::string_view OperatorWord(SearchOperator op);

} // namespace qla
