/*
 * Finds the search terms in a control's laid-out lines and highlights them. AddSearchTerms stores
 * the terms with the sections they apply to, so it must run before MarkSearchHits, which collects
 * the hits as character ranges and passes the same ranges to the background and the text marking.
 * Matching ignores ASCII case and works line by line, with the next line of the same section
 * joined on so that a term broken across two lines can be found.
 */
#include "druginfo/search_hits.h"

#include "druginfo/format_drug_control.h"

#include <charconv>

namespace qla {

namespace {

constexpr int kSearchHitKind = 4;

// Empty parts are kept so that terms and masks still pair up by index: "a||b" gives three parts.
// Only a wholly empty text gives none.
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

// Copying starts at the indent and upper-casing keeps the length, so index 0 of the result
// corresponds to the line's textPos.
void AppendUpper(std::string& out, const FormatLine& line) {
    for (int k = line.indent; k < line.length; ++k) {
        out.push_back(Upper(static_cast<char>(line.text[k])));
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
        unsigned mask = 0;
        if (i < maskList.size()) {
            std::string_view m = maskList[i];
            std::from_chars(m.data(), m.data() + m.size(), mask);
        }
        // A mask that is missing, unreadable or zero in its low 16 bits means all sections.
        uint16_t sections = static_cast<uint16_t>(mask & 0xFFFF);
        control.AddSearchTerm(std::string(termList[i]), sections == 0 ? 0xFFFF : sections);
    }
}

std::vector<std::uint32_t> CollectSearchHits(const CFormatDrugControl& control,
                                             std::size_t maxHits) {
    // Element 0 holds the number of hits and is filled in at the end. After it come pairs of first
    // and last position, both inclusive, so two hits give five elements.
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
    const int count = control.LineCount();
    size_t hits = 0;
    for (int ln = 0; ln < count && hits < maxHits; ++ln) {
        const FormatLine* line = control.GetLine(ln);
        const int section = control.SectionOfLine(ln);
        // Sections from 16 up have no bit in the mask, so no term matches there.
        const uint32_t sectionBit = section < 16 ? (1u << section) : 0;
        text.clear();
        AppendUpper(text, *line);
        const size_t own = text.size();
        const bool joined = text.empty() || text.back() != ' ';
        if (joined) {
            text.push_back(' ');
        }
        if (ln + 1 < count && control.SectionOfLine(ln + 1) == section) {
            AppendUpper(text, *control.GetLine(ln + 1));
        }
        for (size_t t = 0; t < terms.size() && hits < maxHits; ++t) {
            const std::string& term = upperTerms[t];
            if (term.empty() || !(terms[t].sectionMask & sectionBit)) {
                continue;
            }
            // The search resumes one character further on, so overlapping matches count: "ANA" is
            // found twice in "BANANA".
            for (size_t at = text.find(term); at != std::string::npos && hits < maxHits;
                 at = text.find(term, at + 1)) {
                // Past the line's own characters the search text may hold a joining space, which
                // has no text position of its own.
                uint32_t offset = static_cast<uint32_t>(joined && at > own ? at - 1 : at);
                uint32_t first = line->textPos + offset;
                ranges.push_back(first);
                ranges.push_back(first + static_cast<uint32_t>(term.size()) - 1);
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
    control.MarkRunsBack(ranges, kSearchHitKind);
    control.MarkRunsText(ranges, kSearchHitKind);
}

} // namespace qla
