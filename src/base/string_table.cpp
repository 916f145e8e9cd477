/*
 * Finds numbered texts by binary search in a constant table included at build time. The search
 * depends on ascending ids, which a compile-time check enforces; an unknown id gives nullopt or
 * the caller's fallback.
 */
#include "base/string_table.h"

#include <algorithm>
#include <iterator>

namespace qla {

namespace {

using namespace std::string_view_literals;

struct StringEntry {
    int id;
    std::string_view text;
};

// Sorted by id by the generator.
constexpr StringEntry kStrings[] = {
#include "base/string_table_data.inc"
};

constexpr bool IsStrictlySorted() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    }
    return true;
}
static_assert(IsStrictlySorted(), "the generated string table must be sorted with unique ids");

} // namespace

std::optional<std::string_view> LoadString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& entry, int key) { return entry.id < key; });
    // lower_bound stops at the first id not below the one asked for: with ids 10 and 20, asking
    // for 15 lands on 20.
    if (it == std::end(kStrings) || it->id != id)
        return std::nullopt;
    return it->text;
}

std::string LoadStringOr(int id, std::string_view fallback) {
    auto text = LoadString(id);
    return std::string(text ? *text : fallback);
}

} // namespace qla
