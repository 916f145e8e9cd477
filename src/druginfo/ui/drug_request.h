#pragma once

#include <cstdint>
#include <string>

namespace qla {

// What opens a drug information window: the drug identifier (bits 0-15 the drug number, bits
// 16-19 its kind), the window title, and the search words to highlight with the sections each
// was searched in ("term|term" and "mask|mask"; both empty when the drug was not found by a
// search).
struct SDrugRequest {
    std::uint32_t drug = 0;
    std::string title;
    std::string search;
    std::string sections;
};

// A drug listed under its drug name: what the lists of notes and bookmarks open.
inline constexpr std::uint32_t kDrugNameKind = 4;
inline std::uint32_t DrugIdentifierFor(std::uint16_t drugNumber) {
    return (kDrugNameKind << 16) | drugNumber;
}
inline std::uint16_t DrugNumberOf(std::uint32_t identifier) {
    return static_cast<std::uint16_t>(identifier & 0xFFFF);
}
inline int DrugKindOf(std::uint32_t identifier) {
    return static_cast<int>((identifier >> 16) & 0xF);
}

} // namespace qla
