#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CFormatDrugControl;

// A drug information window highlights the words a search found, in the sections they were
// searched in. At most this many hits are marked.
inline constexpr std::size_t kMaxSearchHits = 500;

// Splits the saved search strings ("term|term", "mask|mask") into the control's search terms; a
// missing or 0 mask stands for every section.
void AddSearchTerms(CFormatDrugControl& control, std::string_view terms, std::string_view masks);

// The hits of the control's search terms in its laid-out text, as a range list (count, then first
// and last text position of each). A line is searched together with the next line of its section,
// so a term broken across two lines is found; hits found twice overlap harmlessly.
std::vector<std::uint32_t> CollectSearchHits(const CFormatDrugControl& control,
                                             std::size_t maxHits = kMaxSearchHits);

// Collects the hits and marks them as search hits (background and text kind 4).
void MarkSearchHits(CFormatDrugControl& control);

} // namespace qla
