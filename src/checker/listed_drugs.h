#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qla {

// The drugs a window hands to the interactions checker: positions 0 to count - 1 of drugAt, each
// a drug-tree entry. Entries that are not drugs (headings, placeholders, 0) are passed over, the
// answer is the drug identifier of kind 4 (a drug under its drug name, without the row's outline
// bits), and a drug listed at several places (under
// two classes) is taken once, so it is never checked against itself.
std::vector<std::uint32_t> CollectListedDrugs(int count,
                                              const std::function<std::uint32_t(int)>& drugAt);

} // namespace qla
