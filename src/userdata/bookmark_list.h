#pragma once

#include "userdata/notes_index.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qla {

class CSettingsStore;

// The bookmarked drugs, in the order they were bookmarked. The settings section "Bookmarks"
// keeps them: "number" is the count and "1" ... "number" the drug numbers in decimal. The list
// works either on its own entries or on a holder kept elsewhere (the drug database's).
class CBookmarkList {
public:
    CBookmarkList() : m_drugs(&m_own) {}
    explicit CBookmarkList(std::vector<std::uint16_t>& holder) : m_drugs(&holder) {}
    CBookmarkList(const CBookmarkList&) = delete;
    CBookmarkList& operator=(const CBookmarkList&) = delete;

    static constexpr const char* kSection = "Bookmarks";
    static constexpr const char* kNumberKey = "number";

    bool IsBookmarked(std::uint16_t drugNumber) const;
    // Appends the drug; false when it is already bookmarked.
    bool AddBookmark(std::uint16_t drugNumber);
    bool RemoveBookmark(std::uint16_t drugNumber);
    bool RemoveBookmarkAt(std::size_t index);

    // Writes the list to the settings and then empties it; every change is followed by a save
    // and a load, so the settings are what the list holds. When the settings refuse a write the
    // list stays as it was and the answer is false.
    bool SaveBookmarks(CSettingsStore& settings);
    // Replaces the list with the one in the settings.
    void LoadBookmarks(CSettingsStore& settings);

    std::size_t Count() const { return m_drugs->size(); }
    bool IsEmpty() const { return m_drugs->empty(); }
    std::uint16_t At(std::size_t index) const { return m_drugs->at(index); }
    const std::vector<std::uint16_t>& Drugs() const { return *m_drugs; }
    std::string GetBookmarkLabel(std::size_t index, const DrugLabelFn& label) const;

private:
    std::vector<std::uint16_t> m_own;
    std::vector<std::uint16_t>* m_drugs;
};

} // namespace qla
