/*
 * Keeps a bounded queue of opened topics, adding at the back and dropping from the front, and
 * answers an index past its end with an empty title or 0.
 */
#include "userdata/topic_history.h"

namespace qla {

void CTopicHistory::AddToHistory(std::uint32_t drugIdentifier, std::string_view title) {
    // Only the newest entry is compared, so opening A, B and A again gives three entries.
    if (!m_entries.empty() && m_entries.back().drugIdentifier == drugIdentifier) {
        return;
    }
    if (m_entries.size() >= kMaxEntries) {
        m_entries.pop_front();
    }
    m_entries.push_back({drugIdentifier, std::string(title)});
}

std::string CTopicHistory::GetHistoryTitle(std::size_t index) const {
    return index < m_entries.size() ? m_entries[index].title : std::string();
}

std::uint32_t CTopicHistory::GetHistoryDrug(std::size_t index) const {
    return index < m_entries.size() ? m_entries[index].drugIdentifier : 0;
}

} // namespace qla
