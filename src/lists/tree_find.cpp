/*
 * Finds the class entries whose text starts with what was typed, ignoring case. A binary search
 * over the find table's second list lands on some match, and its neighbours on both sides are then
 * gathered. This needs that list to be in the order ComparePrefixUpper gives.
 */
#include "lists/tree_find.h"

#include "data/drug_database.h"

#include <algorithm>
#include <cctype>

namespace qla {

EntryTextFn EntryTextFrom(CDrugDatabase& database) {
    // The database is held by reference and must outlive the returned function.
    return [&database](std::uint32_t identifier, std::string& text) {
        text = database.GetEntryText(identifier);
    };
}

int ComparePrefixUpper(std::string_view entryText, std::string_view typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // A text that ends early sorts before the typed one: "As" against "asp" gives -1, while
        // "Aspirin" gives 0. An empty typed text matches everything.
        if (i >= entryText.size()) {
            return -1;
        }
        int a = std::toupper(static_cast<unsigned char>(entryText[i]));
        int b = std::toupper(static_cast<unsigned char>(typed[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

std::vector<int> CollectClassMatches(const CFindTable& findTable, const CDrugTree& classTree,
                                     std::string_view typed) {
    std::vector<int> found;
    long size = static_cast<long>(findTable.SecondCount());
    if (typed.empty() || size == 0) {
        return found;
    }
    std::string text;
    auto compareAt = [&](long i) {
        classTree.GetEntryTextOf(findTable.Second(static_cast<std::uint32_t>(i)), text);
        return ComparePrefixUpper(text, typed);
    };
    // Signed, since high becomes -1 when the first entry is already too great.
    long low = 0;
    long high = size - 1;
    long match = -1;
    while (low <= high) {
        long middle = low + (high - low) / 2;
        int c = compareAt(middle);
        if (c == 0) {
            match = middle;
            break;
        }
        if (c > 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    if (match < 0) {
        return found;
    }
    auto entryAt = [&](long i) {
        return static_cast<int>(findTable.Second(static_cast<std::uint32_t>(i)));
    };
    found.push_back(entryAt(match));
    // Matches lie side by side in the ordered list, so each walk can stop at the first entry that
    // differs.
    for (long i = match - 1; i >= 0 && compareAt(i) == 0; --i) {
        found.push_back(entryAt(i));
    }
    for (long i = match + 1; i < size && compareAt(i) == 0; ++i) {
        found.push_back(entryAt(i));
    }
    // Puts the matches in ascending entry number, since the walks collected them outward from the
    // hit.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace qla
