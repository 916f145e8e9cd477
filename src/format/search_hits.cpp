/*
 * Finds search terms in a control's laid-out text and marks them there. AddSearchTerms stores the
 * terms with their section masks, CollectSearchHits turns them into ranges of text positions, and
 * MarkSearchHits paints those ranges. The text must already be laid out when hits are collected,
 * because the search reads the line records and the section table. Positions are used instead of
 * line and column so that a hit may span a wrap.
 */
#include "format/search_hits.h"

#include "format/format_drug_control.h"

#include <charconv>

namespace qla {

namespace {

// The same number appears as a literal in the drug control, where it selects the search colours,
// the Tab stops, the print font and the marks kept across a layout. Change them together.
constexpr int kSearchHitKind = 4;

// Empty parts are kept, so "a||b" gives three parts and a term keeps the same index as its mask.
// The views point into the argument, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    if (text.empty()) {
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return parts;
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Appends the line's characters and the text position of each: the next line's may not follow on
// from this one's, as spaces dropped at a wrap keep positions of their own.
void AppendUpper(std::string& out, std::vector<int64_t>& positions, const FormatLine& line) {
    // Fill spaces have no text position, so counting begins after the indent: with textPos 100 and
    // indent 3, column 5 is position 102.
    for (int k = line.indent; k < line.length; ++k) {
        out.push_back(Upper(static_cast<char>(line.text[k])));
        positions.push_back(int64_t{line.textPos} + (k - line.indent));
    }
}

} // namespace

void AddSearchTerms(CFormatDrugControl& control, std::string_view terms, std::string_view masks) {
    std::vector<std::string_view> termList = Split(terms);
    std::vector<std::string_view> maskList = Split(masks);
    for (size_t i = 0; i < termList.size(); ++i) {
        if (termList[i].empty()) {
            continue;
        }
        // A mask that cannot be parsed or is too large leaves this 0, which selects every section.
        // The number is decimal with bit k for section k, so "5" means sections 0 and 2.
        unsigned mask = 0;
        if (i < maskList.size()) {
            std::string_view m = maskList[i];
            std::from_chars(m.data(), m.data() + m.size(), mask);
        }
        uint16_t sections = static_cast<uint16_t>(mask & 0xFFFF);
        control.AddSearchTerm(std::string(termList[i]), sections == 0 ? 0xFFFF : sections);
    }
}

std::vector<std::uint32_t> CollectSearchHits(const CFormatDrugControl& control,
                                             std::size_t maxHits) {
    // The first element is reserved for the count, filled in at the end. Two hits give a list such
    // as 2, 10, 14, 30, 34.
    std::vector<std::uint32_t> ranges{0};
    const auto& terms = control.SearchTerms();
    if (terms.empty()) {
        return ranges;
    }
    std::vector<std::string> upperTerms;
    upperTerms.reserve(terms.size());
    for (const auto& t : terms) {
        std::string u;
        for (char c : t.term) {
            u.push_back(Upper(c));
        }
        upperTerms.push_back(std::move(u));
    }
    std::string text;
    // Text position of each character of text; -1 for the joining space, which has none.
    std::vector<int64_t> positions;
    const int count = control.LineCount();
    size_t hits = 0;
    for (int ln = 0; ln < count && hits < maxHits; ++ln) {
        const FormatLine* line = control.GetLine(ln);
        const int section = control.SectionOfLine(ln);
        // Masks cover sections 0-15 only; a line in a higher section gets no bit and so matches no
        // term.
        const uint32_t sectionBit = section < 16 ? (1u << section) : 0;
        text.clear();
        positions.clear();
        AppendUpper(text, positions, *line);
        const FormatLine* next = ln + 1 < count && control.SectionOfLine(ln + 1) == section
                                     ? control.GetLine(ln + 1)
                                     : nullptr;
        // The spaces a wrap dropped between the lines are searched where they stood.
        const int64_t end = int64_t{line->textPos} + (line->length - line->indent);
        // With textPos 40, indent 2 and length 30, end is 68; if the next line starts at 70, two
        // dropped spaces are put back at positions 68 and 69.
        if (next && next->textPos > end) {
            for (int64_t p = end; p < next->textPos; ++p) {
                text.push_back(' ');
                positions.push_back(p);
            }
        } else if (text.empty() || text.back() != ' ') {
            // Added even without a next line, so a term ending in a space can match at the end of
            // a line.
            text.push_back(' ');
            positions.push_back(-1);
        }
        if (next) {
            AppendUpper(text, positions, *next);
        }
        for (size_t t = 0; t < terms.size() && hits < maxHits; ++t) {
            const std::string& term = upperTerms[t];
            if (term.empty() || !(terms[t].sectionMask & sectionBit)) {
                continue;
            }
            // Resuming one character further on also finds overlapping hits: "AA" occurs twice in
            // "AAA".
            for (size_t at = text.find(term); at != std::string::npos && hits < maxHits;
                 at = text.find(term, at + 1)) {
                // A hit that begins or ends on the joining space takes the characters inside it.
                size_t from = at;
                size_t to = at + term.size() - 1;
                while (from <= to && positions[from] < 0) {
                    ++from;
                }
                while (to > from && positions[to] < 0) {
                    --to;
                }
                // Reached when the term is a single space that matched only the joining space,
                // which leaves no real character to mark.
                if (from > to) {
                    continue;
                }
                ranges.push_back(static_cast<uint32_t>(positions[from]));
                ranges.push_back(static_cast<uint32_t>(positions[to]));
                ++hits;
            }
        }
    }
    ranges[0] = static_cast<uint32_t>(hits);
    return ranges;
}

void MarkSearchHits(CFormatDrugControl& control) {
    std::vector<std::uint32_t> ranges = CollectSearchHits(control);
    if (ranges[0] == 0) {
        return;
    }
    // Background and text get the same kind so that both colours come from the search pair. Later
    // layouts restore these marks through KeepMarksAround without searching again.
    control.MarkRunsBack(ranges, kSearchHitKind);
    control.MarkRunsText(ranges, kSearchHitKind);
}

} // namespace qla
