#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qla {

class CDrugDatabase;
class CUserStore;

// Makes the label shown for a drug in the lists of notes and bookmarks (drug name, strength and
// short form, as the drug database formats it).
using DrugLabelFn = std::function<std::string(std::uint16_t drugNumber)>;

// The labels of the drug database; the database must outlive the function.
DrugLabelFn DatabaseLabels(CDrugDatabase& database);

// The drugs that carry a note, in the order they were found or added.
class CNotesIndex {
public:
    struct Entry {
        std::uint16_t flag = 1;
        std::uint16_t drugNumber = 0;
        std::string label;
    };

    explicit CNotesIndex(DrugLabelFn label = {}) : m_label(std::move(label)) {}

    // Rebuilds the index from every annotation record of the store whose value can be read.
    void Build(CUserStore& store);
    // Appends the drug, or only sets the flag of an entry already there.
    void Add(std::uint16_t drugNumber);
    bool Remove(std::uint16_t drugNumber);
    bool Contains(std::uint16_t drugNumber) const;
    void Clear() { m_entries.clear(); }

    std::size_t Count() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    const Entry& At(std::size_t index) const { return m_entries.at(index); }
    std::string GetLabel(std::size_t index) const;

private:
    DrugLabelFn m_label;
    std::vector<Entry> m_entries;
};

} // namespace qla
