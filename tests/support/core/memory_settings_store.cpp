/*
 * Keeps settings as text in a map keyed by section and key. Integers are turned into text on
 * writing and parsed on reading, so both kinds of call see the same entry.
 */
#include "support/core/memory_settings_store.h"

#include "base/profile_number.h"

namespace qla {

namespace {

// Keeps the two names apart instead of joining them, so ("ab", "c") and ("a", "bc") stay different
// entries. Comparison is by exact bytes, so upper and lower case differ.
std::pair<std::string, std::string> MakeKey(std::string_view section, std::string_view key) {
    return {std::string(section), std::string(key)};
}

} // namespace

int CMemorySettingsStore::GetProfileInt(std::string_view section, std::string_view key,
                                        int defaultValue) {
    auto it = m_values.find(MakeKey(section, key));
    if (it == m_values.end()) {
        return defaultValue;
    }
    return ParseProfileInt(it->second).value_or(defaultValue);
}

std::string CMemorySettingsStore::GetProfileString(std::string_view section, std::string_view key,
                                                   std::string_view defaultValue) {
    auto it = m_values.find(MakeKey(section, key));
    return it == m_values.end() ? std::string(defaultValue) : it->second;
}

bool CMemorySettingsStore::WriteProfileInt(std::string_view section, std::string_view key,
                                           int value) {
    ++m_writeCount;
    if (!m_writable) {
        return false;
    }
    m_values[MakeKey(section, key)] = std::to_string(value);
    return true;
}

bool CMemorySettingsStore::WriteProfileString(std::string_view section, std::string_view key,
                                              std::optional<std::string_view> value) {
    ++m_writeCount;
    if (!m_writable) {
        return false;
    }
    // No value means removal, and removing an absent key still answers true. An empty string is
    // different: it is stored, and HasKey then finds it.
    if (!value) {
        m_values.erase(MakeKey(section, key));
    } else {
        m_values[MakeKey(section, key)] = std::string(*value);
    }
    return true;
}

bool CMemorySettingsStore::HasKey(std::string_view section, std::string_view key) {
    return m_values.count(MakeKey(section, key)) != 0;
}

} // namespace qla
