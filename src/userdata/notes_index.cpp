/*
 * Collects the drugs that have a readable annotation record by walking the user store, and keeps
 * one labelled entry for each drug. Build passes the drugs it decodes to Add, which does not add a
 * drug twice, so scanning and later additions follow one rule. A label is made when its entry is
 * created and is not refreshed afterwards.
 */
#include "userdata/notes_index.h"

#include "data/drug_database.h"
#include "userdata/annotation_key.h"
#include "userdata/user_store.h"

#include <algorithm>

namespace qla {

DrugLabelFn DatabaseLabels(CDrugDatabase& database) {
    return [&database](std::uint16_t drug) { return database.FormatDrugLabel(drug); };
}

void CNotesIndex::Build(CUserStore& store) {
    m_entries.clear();
    std::string key;
    // First also answers true for an open store that holds no records, so the count is checked as
    // well.
    if (!store.First(key) || store.EntryCount() == 0) {
        return;
    }
    do {
        auto drug = DrugOfAnnotationKey(key, kAnnotationLetter, kAnnotationRecordKind);
        std::uint8_t head[2];
        // Reading part of the value also proves the record is readable; the walk goes on from
        // the same key because a lookup makes it the current one.
        if (drug && store.ReadPart(key, head, 0, sizeof head)) {
            Add(*drug);
        }
    } while (store.Next(key));
}

void CNotesIndex::Add(std::uint16_t drugNumber) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.drugNumber == drugNumber; });
    if (it != m_entries.end()) {
        it->flag = 1;
        return;
    }
    // Without a label function the entry gets an empty label.
    m_entries.push_back({1, drugNumber, m_label ? m_label(drugNumber) : std::string()});
}

bool CNotesIndex::Remove(std::uint16_t drugNumber) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.drugNumber == drugNumber; });
    if (it == m_entries.end()) {
        return false;
    }
    m_entries.erase(it);
    return true;
}

bool CNotesIndex::Contains(std::uint16_t drugNumber) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.drugNumber == drugNumber; });
}

std::string CNotesIndex::GetLabel(std::size_t index) const {
    return index < m_entries.size() ? m_entries[index].label : std::string();
}

} // namespace qla
