/*
 * Finds the products that fit what is known of a pill. Find first refuses requests that
 * CheckRequest rejects, then filters by shape and colour, ranks by imprint and sorts. The matches
 * hold pointers to products rather than copies, so they must not outlive the table's products.
 */
#include "lists/pill_matcher.h"

#include "lists/pill_attributes.h"

#include <algorithm>
#include <tuple>

namespace qla {

std::string CPillMatcher::CheckRequest(const PillRequest& request) {
    if (!request.colour.empty() && !FindPillColour(request.colour)) {
        return "unknown colour '" + request.colour + "'";
    }
    if (!request.shape.empty() && !FindPillShape(request.shape)) {
        return "unknown shape '" + request.shape + "'";
    }
    // The imprint is tested by its key, so "--" alone counts as nothing asked.
    if (ImprintKey(request.imprint).empty() && request.colour.empty() && request.shape.empty()) {
        return "give an imprint, a colour or a shape";
    }
    return {};
}

std::vector<PillMatch> CPillMatcher::Find(const PillRequest& request, std::size_t limit) const {
    std::vector<PillMatch> out;
    if (!CheckRequest(request).empty()) {
        return out;
    }
    const std::string key = ImprintKey(request.imprint);
    // CheckRequest has passed, so the lookup cannot return null here. The distance from the
    // table's start is the index, "yellow" giving 1, and -1 means no filter.
    const int colour =
        request.colour.empty()
            ? -1
            : static_cast<int>(FindPillColour(request.colour) - PillColours().data());
    const int shape = request.shape.empty()
                          ? -1
                          : static_cast<int>(FindPillShape(request.shape) - PillShapes().data());
    for (const PillProduct& p : m_table.Products()) {
        if (shape >= 0 && p.shapeIndex != shape) {
            continue;
        }
        if (colour >= 0 && p.colourIndex != colour && p.colour2Index != colour) {
            continue;
        }
        PillRank rank = PillRank::LooksOnly;
        if (!key.empty()) {
            if (p.key1 == key || p.key2 == key) {
                rank = PillRank::Exact;
            } else if (p.key1.starts_with(key) || p.key2.starts_with(key)) {
                // With key "QL3" a side reading "QL325" ranks as Prefix. An empty side cannot
                // match, as the key is not empty here.
                rank = PillRank::Prefix;
            } else {
                continue;
            }
        }
        out.push_back({&p, rank});
    }
    auto order = [](const PillMatch& m) {
        // The rank compares by its order in the enum, so Exact comes before Prefix.
        return std::tie(m.rank, m.product->label, m.product->generic, m.product->strength);
    };
    auto before = [&](const PillMatch& a, const PillMatch& b) { return order(a) < order(b); };
    if (limit != 0 && out.size() > limit) {
        // Only the first limit places need sorting, as the rest are dropped.
        std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(limit), out.end(),
                          before);
        out.resize(limit);
    } else {
        std::sort(out.begin(), out.end(), before);
    }
    return out;
}

} // namespace qla
