#pragma once

#include "base/settings_store.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace qla {

// Reads the settings file the windowed program writes, without Qt, so that qla finds the same
// folders. It understands the file's escapes: %XX and %UXXXX in section and key names, quoted
// values with backslash escapes, a leading "@@" for a text that starts with '@', and the
// "[General]"/"[%General]" naming of the top level and of the "General" section. Texts come back
// as the 8-bit bytes the program stored. It never writes: every write answers false.
class CIniSettingsReader : public CSettingsStore {
public:
    // An empty store when the file is missing or unreadable.
    static CIniSettingsReader FromFile(const std::filesystem::path& file);
    static CIniSettingsReader FromText(std::string_view text);

    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    bool WriteProfileInt(std::string_view, std::string_view, int) override { return false; }
    bool WriteProfileString(std::string_view, std::string_view,
                            std::optional<std::string_view>) override {
        return false;
    }
    bool HasKey(std::string_view section, std::string_view key) override;

    std::size_t Size() const { return m_values.size(); }

    // The name and value forms of the file, exposed for tests.
    static std::string UnescapeName(std::string_view raw);
    // None when the value is of a kind the program never writes (a stored variant).
    static std::optional<std::string> UnescapeValue(std::string_view raw);

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string, std::less<>> m_values;
};

} // namespace qla
