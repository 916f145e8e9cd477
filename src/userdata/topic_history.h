#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qla {

// The drug information topics opened in this run, oldest first; not saved.
class CTopicHistory {
public:
    static constexpr std::size_t kMaxEntries = 32;

    struct Entry {
        std::uint32_t drugIdentifier = 0;
        std::string title;
    };

    // Reopening the newest topic adds nothing; a full history drops its oldest entry.
    void AddToHistory(std::uint32_t drugIdentifier, std::string_view title);
    std::string GetHistoryTitle(std::size_t index) const;
    std::uint32_t GetHistoryDrug(std::size_t index) const;
    std::size_t Count() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::deque<Entry> m_entries;
};

} // namespace qla
