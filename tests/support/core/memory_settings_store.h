#pragma once

#include "base/settings_store.h"

#include <map>
#include <string>
#include <utility>

namespace qla {

// A settings store held in memory, for tests and tools. It keeps every value as text, as the
// settings file does, so an integer written as text reads back as that integer and a text that is
// not a number reads as the caller's default. Writes can be made to fail, to show what callers do
// when the store refuses them.
class CMemorySettingsStore : public CSettingsStore {
public:
    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    bool WriteProfileInt(std::string_view section, std::string_view key, int value) override;
    bool WriteProfileString(std::string_view section, std::string_view key,
                            std::optional<std::string_view> value) override;
    bool HasKey(std::string_view section, std::string_view key) override;

    // While false, every write answers false and changes nothing.
    void SetWritable(bool writable) { m_writable = writable; }
    // Number of values stored, over all sections.
    std::size_t Size() const { return m_values.size(); }
    // Number of writes that were asked for, refused ones included.
    int WriteCount() const { return m_writeCount; }

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string, std::less<>> m_values;
    bool m_writable = true;
    int m_writeCount = 0;
};

} // namespace qla
