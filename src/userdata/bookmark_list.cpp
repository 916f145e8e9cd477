/*
 * Finds, adds and removes drug numbers by linear search, and moves the whole list to and from the
 * settings. SaveBookmarks empties the list once all writes have succeeded, so a caller that still
 * needs the entries must call LoadBookmarks next. AddBookmark keeps entries unique, but
 * LoadBookmarks takes what the settings hold without that test.
 */
#include "userdata/bookmark_list.h"

#include "base/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qla {

bool CBookmarkList::IsBookmarked(std::uint16_t drugNumber) const {
    return std::find(m_drugs->begin(), m_drugs->end(), drugNumber) != m_drugs->end();
}

bool CBookmarkList::AddBookmark(std::uint16_t drugNumber) {
    if (IsBookmarked(drugNumber)) {
        return false;
    }
    m_drugs->push_back(drugNumber);
    return true;
}

bool CBookmarkList::RemoveBookmark(std::uint16_t drugNumber) {
    auto it = std::find(m_drugs->begin(), m_drugs->end(), drugNumber);
    if (it == m_drugs->end()) {
        return false;
    }
    m_drugs->erase(it);
    return true;
}

bool CBookmarkList::RemoveBookmarkAt(std::size_t index) {
    if (index >= m_drugs->size()) {
        return false;
    }
    m_drugs->erase(m_drugs->begin() + static_cast<long>(index));
    return true;
}

bool CBookmarkList::SaveBookmarks(CSettingsStore& settings) {
    int oldCount = settings.GetProfileInt(kSection, kNumberKey, 0);
    bool ok = true;
    for (std::size_t i = 0; i < m_drugs->size(); ++i) {
        // The write stands before ok in the expression, so later entries are still written after
        // one has failed.
        ok = settings.WriteProfileString(kSection, std::to_string(i + 1),
                                         std::to_string((*m_drugs)[i])) &&
             ok;
    }
    // Covers the numbers a longer earlier list has left: going from 5 entries to 3 passes no value
    // for 4 and 5.
    for (int i = static_cast<int>(m_drugs->size()) + 1; i <= oldCount; ++i) {
        ok = settings.WriteProfileString(kSection, std::to_string(i), std::nullopt) && ok;
    }
    ok = settings.WriteProfileInt(kSection, kNumberKey, static_cast<int>(m_drugs->size())) && ok;
    if (!ok) {
        return false;
    }
    m_drugs->clear();
    return true;
}

void CBookmarkList::LoadBookmarks(CSettingsStore& settings) {
    m_drugs->clear();
    int count = settings.GetProfileInt(kSection, kNumberKey, 0);
    for (int i = 1; i <= count; ++i) {
        std::string value = settings.GetProfileString(kSection, std::to_string(i), "");
        if (!value.empty()) {
            // Read as a C number would be: leading digits, the rest ignored, low 16 bits kept.
            long number = std::strtol(value.c_str(), nullptr, 10);
            // A stored 70000 becomes 4464, which is 70000 - 65536.
            m_drugs->push_back(static_cast<std::uint16_t>(number));
        }
    }
}

std::string CBookmarkList::GetBookmarkLabel(std::size_t index, const DrugLabelFn& label) const {
    if (index >= m_drugs->size() || !label) {
        return {};
    }
    return label((*m_drugs)[index]);
}

} // namespace qla
