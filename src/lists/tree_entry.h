#pragma once

#include "data/drug_records.h"

#include <cstdint>

namespace qla {

// The fields of a drug-tree entry (a drug identifier with its outline bits), a little-endian u32.
namespace tree_entry {

inline constexpr std::uint32_t kNumberMask = 0x0000FFFFu; // name, class or drug number
inline constexpr int kKindShift = 16;
inline constexpr std::uint32_t kKindMask = 0x000F0000u;
inline constexpr std::uint32_t kCodeMask = 0x000FFFFFu; // number and kind: the identifier proper
inline constexpr int kIconShift = 20;
inline constexpr std::uint32_t kIconMask = 0x01F00000u;
inline constexpr int kLevelShift = 25;
inline constexpr std::uint32_t kLevelMask = 0x0E000000u;
inline constexpr std::uint32_t kShown = 1u << 28;
inline constexpr std::uint32_t kLast = 1u << 29;
inline constexpr std::uint32_t kHasChildren = 1u << 30;
inline constexpr std::uint32_t kOpen = 1u << 31;

// Entry kinds.
inline constexpr int kName = 0;
inline constexpr int kOtherName = 1;
inline constexpr int kClass = 2;
inline constexpr int kGenericDrug = 3; // a drug listed under its generic name
inline constexpr int kNamedDrug = 4;   // a drug listed under its drug name
inline constexpr int kNoDrugs = 5;     // the placeholder "No drugs in list."
inline constexpr int kNoInfo = 6;      // the placeholder "No information located."

// The identifier part of an entry, read as every drug identifier is.
inline constexpr std::uint16_t Number(std::uint32_t entry) {
    return DrugIdNumber(entry);
}
inline constexpr int Kind(std::uint32_t entry) {
    return DrugIdKind(entry);
}
inline constexpr std::uint32_t Code(std::uint32_t entry) {
    return entry & kCodeMask;
}
inline constexpr int Icon(std::uint32_t entry) {
    return static_cast<int>((entry & kIconMask) >> kIconShift);
}
inline constexpr int Level(std::uint32_t entry) {
    return static_cast<int>((entry & kLevelMask) >> kLevelShift);
}
inline constexpr bool IsDrugKind(int kind) {
    return kind == kGenericDrug || kind == kNamedDrug;
}
inline constexpr bool IsDrug(std::uint32_t entry) {
    return IsDrugKind(Kind(entry));
}

// Builds an entry from its fields; flags are any of kShown, kLast, kHasChildren, kOpen.
inline constexpr std::uint32_t Make(int kind, std::uint16_t number, int icon = 0, int level = 0,
                                    std::uint32_t flags = 0) {
    return number | (static_cast<std::uint32_t>(kind & 0xF) << kKindShift) |
           (static_cast<std::uint32_t>(icon & 0x1F) << kIconShift) |
           (static_cast<std::uint32_t>(level & 0x7) << kLevelShift) | flags;
}

} // namespace tree_entry

} // namespace qla
