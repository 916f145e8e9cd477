/*
 * Steps through the list entries that match a typed text, by name or by class, and hands each
 * result back as a FindStep for the caller to act on. Both searches keep the text in m_lastText: a
 * new text starts a fresh search, the same text goes on with the cycle. The caller has to select
 * the returned entry before the next call, because a selection found elsewhere restarts the cycle.
 */
#include "lists/drug_finder.h"

#include "lists/drug_tree.h"
#include "lists/tree_find.h"

#include <algorithm>

namespace qla {

bool CDrugFinder::IsLastText(std::string_view typed) const {
    // Equal lengths turn the prefix comparison into one of the whole text, so a longer text with
    // the same beginning counts as new.
    return typed.size() == m_lastText.size() && ComparePrefixUpper(m_lastText, typed) == 0;
}

FindStep CDrugFinder::FindByName(const CDrugTree& tree, std::string_view typed, bool entered,
                                 int selectedRow) {
    const int count = tree.GetEntryCount();
    auto compare = [&](int e) {
        std::string text;
        tree.GetEntryTextOf(e, text);
        return ComparePrefixUpper(text, typed);
    };
    if (!IsLastText(typed)) {
        int low = 0;
        int high = count;
        // 0 means no match, as entries count from 1.
        int found = 0;
        while (low <= high) {
            int middle = (low + high) / 2;
            int c = compare(middle);
            if (c == 0) {
                found = middle;
                break;
            }
            if (c > 0) {
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        if (found > 0) {
            // The binary search may stop anywhere in a run of matches, so this walks back to the
            // first. With matches 5-8 among 12 entries it lands on 6 and returns 5, with the cycle
            // start at 4.
            while (found > 1 && compare(found - 1) == 0) {
                --found;
            }
            m_match = found;
            m_cycleStart = found - 1;
            m_lastText = std::string(typed);
            return {FindStep::Outcome::Select, found};
        }
        m_match = 0;
        if (!entered) {
            return {};
        }
    } else if (entered) {
        const int selEntry = selectedRow >= 0 ? tree.GetEntryAtRow(selectedRow) : 0;
        int found = 0;
        if (!(m_match != 0 && m_match == m_cycleStart)) {
            // A selection that is no longer on the last match starts a new cycle from the selected
            // entry.
            const bool restart = m_match == 0 || tree.FindRow(m_match) != selectedRow;
            int from = m_match + 1;
            // Without a restart at most 11 entries are tried: after match 5, entries 6 to 16.
            int to = std::min(count, m_match + 11);
            if (restart) {
                m_cycleStart = selEntry;
                from = selEntry + 1;
                to = count;
            }
            for (int e = from; e <= to; ++e) {
                if (e == m_cycleStart) {
                    break;
                }
                int c = compare(e);
                if (c == 0) {
                    found = e;
                    break;
                }
                // Entries are in name order, so once one sorts after the text no later one can
                // match.
                if (c > 0) {
                    break;
                }
            }
            if (found == 0 && selectedRow > 0) {
                // Goes round to the top of the list. With matches 5-7 and a restart on entry 5,
                // Enter gives 6, 7 and then 5 from here; that equals m_cycleStart, so the next
                // Enter reports AllFound.
                for (int e = 0; e <= selEntry; ++e) {
                    if (compare(e) == 0) {
                        found = e;
                        break;
                    }
                    if (e == m_cycleStart) {
                        break;
                    }
                }
            }
            if (found != 0) {
                m_match = found;
                if (restart) {
                    m_cycleStart = found - 1;
                }
                return {FindStep::Outcome::Select, found};
            }
        }
    } else {
        return {};
    }
    // Enter found nothing.
    if (m_match != 0) {
        // m_lastText is kept, so another Enter with this text restarts from the selection.
        m_match = 0;
        return {FindStep::Outcome::AllFound, 0};
    }
    // Forgetting the text makes the next Enter search for it from scratch.
    m_lastText.clear();
    return {FindStep::Outcome::NotFound, 0};
}

FindStep CDrugFinder::FindByClass(const CFindTable& findTable, const CDrugTree& tree,
                                  std::string_view typed, int selectedRow) {
    if (!IsLastText(typed)) {
        m_collected = CollectClassMatches(findTable, tree, typed);
        m_index = 0;
        m_shown = 0;
        if (m_collected.empty()) {
            m_lastText.clear();
            return {FindStep::Outcome::NotFound, 0};
        }
    }
    if (m_shown >= m_collected.size()) {
        m_shown = 0;
        return {FindStep::Outcome::AllFound, 0};
    }
    return NextByClass(tree, typed, selectedRow);
}

FindStep CDrugFinder::RestartByClass(const CDrugTree& tree, std::string_view typed,
                                     int selectedRow) {
    m_index = 0;
    // NextByClass indexes m_collected without checking for an empty one, so that case must end
    // here.
    if (m_collected.empty()) {
        return {};
    }
    return NextByClass(tree, typed, selectedRow);
}

FindStep CDrugFinder::NextByClass(const CDrugTree& tree, std::string_view typed, int selectedRow) {
    const int selEntry = selectedRow >= 0 ? tree.GetEntryAtRow(selectedRow) : 0;
    // The last match shown should still be selected; if not, counting starts over. With matches 4,
    // 9 and 20 and entry 9 selected, the calls give 20, 4 and 9, and then m_shown is 3 and
    // FindByClass reports AllFound.
    const bool newCycle = m_index >= m_collected.size() || m_collected[m_index] != selEntry;
    if (newCycle) {
        m_index = 0;
        m_shown = 0;
    }
    while (m_index < m_collected.size() && m_collected[m_index] <= selEntry) {
        ++m_index;
    }
    // Past the last match the search goes round to the first, so a selection below every match
    // still finds them all.
    if (m_index >= m_collected.size()) {
        m_index = 0;
    }
    ++m_shown;
    m_lastText = std::string(typed);
    return {FindStep::Outcome::Select, m_collected[m_index]};
}

} // namespace qla
