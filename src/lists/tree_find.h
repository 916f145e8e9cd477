#pragma once

#include "lists/drug_tree.h"

#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;
class CFindTable;

// The database's entry texts as a tree's text source.
EntryTextFn EntryTextFrom(CDrugDatabase& database);

// Compares the start of an entry text with a typed text, both upper-cased: 0 when the entry text
// starts with the typed text, else the sign of the first difference (entry against typed).
int ComparePrefixUpper(std::string_view entryText, std::string_view typed);

// The class-tree entries whose texts start with the typed text, from the class tree's find table
// ("TCFIND.MED", whose second array lists class-tree entries in the order of their texts): a
// halving search finds one match, its matching neighbours on both sides are added, and the
// entries come back in ascending order. Empty when nothing matches or the text is empty.
std::vector<int> CollectClassMatches(const CFindTable& findTable, const CDrugTree& classTree,
                                     std::string_view typed);

} // namespace qla
