#pragma once

#include "search/search_criteria.h"

#include <cstdint>
#include <vector>

namespace qla {

class CDrugDatabase;

// The operators over the three truth values, strictly left to right: (h1 op1 h2) op2 h3; with
// operator 1 none only h1 counts, with operator 2 none h3 takes no part.
bool CombineHits(const CSearchCriteria& criteria, bool hit1, bool hit2, bool hit3);
// The form filter: the dialog's form index and the entry's form code (bits 20-24) must stand for
// the same form; form index 0 passes every entry.
bool PassesForm(const CSearchCriteria& criteria, std::uint32_t treeEntry);
// The form numbers the two sides map to; 0 when the index or code matches nothing.
int FormNumberOfIndex(unsigned formIndex);
int FormNumberOfCode(unsigned formCode);
// The availability filter on the drug's availability letter ('O' over the counter, 'F'
// prescription); availability 0 passes every drug.
bool PassesAvailability(const CSearchCriteria& criteria, char availability);
bool PassesAvailability(const CSearchCriteria& criteria, CDrugDatabase& database,
                        std::uint16_t drug);

// The evaluation stage: walks the drug tree by name and collects the drugs whose records' hits
// satisfy the request, a step at a time so a window's timer can drive it.
class CSearchEvaluator {
public:
    static constexpr int kEntriesPerStep = 100;

    // treeEntries[i] is entry i+1 of "GBTREE.MED". The criteria and database must outlive the
    // evaluator.
    CSearchEvaluator(const CSearchCriteria& criteria, CDrugDatabase& database,
                     std::vector<std::uint32_t> treeEntries);

    // Evaluates up to limit tree entries from the current position; entries that are not drugs
    // count toward the limit and are passed over. Answers true once the last entry is done.
    bool Step(int limit = kEntriesPerStep);
    // Runs every remaining step.
    void RunToEnd();
    // Ends the evaluation early (the user stopped it); what was found stays.
    void Stop() { m_stopped = true; }

    // Whether one drug of the tree passes (the per-drug test).
    bool Evaluate(std::uint32_t treeEntry);

    bool IsDone() const { return m_stopped || m_position > EntryCount(); }
    bool WasStopped() const { return m_stopped; }
    // The next tree entry to look at, from 1.
    int Position() const { return m_position; }
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    // Position through the tree in percent.
    int Percent() const;
    // Whether the last step crossed a twelfth of the tree (the list is told the new count then).
    bool CrossedTwelfth() const { return m_crossedTwelfth; }
    const std::vector<std::uint32_t>& Results() const { return m_results; }
    int FoundCount() const { return static_cast<int>(m_results.size()); }

private:
    const CSearchCriteria& m_criteria;
    CDrugDatabase& m_db;
    std::vector<std::uint32_t> m_entries;
    std::vector<std::uint32_t> m_results;
    int m_position = 1;
    bool m_stopped = false;
    bool m_crossedTwelfth = false;
};

// The entries of the database's drug tree by name, in order (empty when it has none).
std::vector<std::uint32_t> ReadNameTreeEntries(CDrugDatabase& database);

} // namespace qla
