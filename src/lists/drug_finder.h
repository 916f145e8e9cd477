#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugTree;
class CFindTable;

// What the Find Drug field does with a typed text: select an entry, or tell the user that the text
// is not in the list or that every entry starting with it has been shown.
struct FindStep {
    enum class Outcome { Nothing, Select, NotFound, AllFound };
    Outcome outcome = Outcome::Nothing;
    int entry = 0; // the entry to select, for Select
};

// The Find Drug search of a list window, by name (typing moves to the first match, Enter to the
// next) and by class (Enter steps through the class find table's matches). It remembers the last
// text and where the cycle through its matches started, so the window only shows the outcome.
class CDrugFinder {
public:
    // typed is not empty; selectedRow is the list's selected row or -1.
    FindStep FindByName(const CDrugTree& tree, std::string_view typed, bool entered,
                        int selectedRow);
    FindStep FindByClass(const CFindTable& findTable, const CDrugTree& tree, std::string_view typed,
                         int selectedRow);
    // After AllFound by class, when the user chose to go on: starts again at the first match.
    FindStep RestartByClass(const CDrugTree& tree, std::string_view typed, int selectedRow);

private:
    bool IsLastText(std::string_view typed) const;
    FindStep NextByClass(const CDrugTree& tree, std::string_view typed, int selectedRow);

    std::string m_lastText;
    // By name: the entry last found and the entry before the first match of this cycle.
    int m_match = 0;
    int m_cycleStart = 0;
    // By class: the matches of the last text, the next one to look at and how many were shown.
    std::vector<int> m_collected;
    std::size_t m_index = 0;
    std::size_t m_shown = 0;
};

} // namespace qla
