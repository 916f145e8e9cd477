#pragma once

#include "lists/pill_table.h"

#include <string>
#include <vector>

namespace qla {

// What the user knows about a loose pill; every part may be left empty.
struct PillRequest {
    std::string imprint;
    std::string colour; // a colour name of PillColours()
    std::string shape;  // a shape name of PillShapes()
};

// How well a product answers a request, best first.
enum class PillRank {
    Exact,     // one side's imprint is the one asked for
    Prefix,    // one side's imprint begins with it
    LooksOnly, // no imprint asked: colour and shape agree
};

struct PillMatch {
    const PillProduct* product;
    PillRank rank;
};

// Finds the products of a pill table that fit a request: the imprint compared without case,
// blanks or punctuation on either side, colour (either of a capsule's two) and shape as filters.
class CPillMatcher {
public:
    explicit CPillMatcher(const CPillTable& table) : m_table(table) {}

    // The reason a request cannot be answered ("" when it can): nothing asked, or a colour or
    // shape that is not one of the list.
    static std::string CheckRequest(const PillRequest& request);

    // Matches ranked best first, then by label, generic and strength; at most limit of them
    // (0: all). Empty for a request CheckRequest refuses.
    std::vector<PillMatch> Find(const PillRequest& request, std::size_t limit = 0) const;

private:
    const CPillTable& m_table;
};

} // namespace qla
