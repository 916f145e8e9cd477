#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qla {

// The per-user settings store: sections of named integer and string values. Reads always carry
// the caller's default; a write answers false when the store refused it, and the caller then keeps
// its in-memory copy unchanged.
class CSettingsStore {
public:
    virtual ~CSettingsStore() = default;

    virtual int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) = 0;
    virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) = 0;
    virtual bool WriteProfileInt(std::string_view section, std::string_view key, int value) = 0;
    // A null value (std::nullopt) deletes the key.
    virtual bool WriteProfileString(std::string_view section, std::string_view key,
                                    std::optional<std::string_view> value) = 0;

    // Whether the key is stored at all, told apart from a stored empty text. The first start
    // needs this to write only what an installer would have written. Stores that know better
    // override it; this form asks twice with two defaults no stored value can equal both of.
    virtual bool HasKey(std::string_view section, std::string_view key) {
        constexpr std::string_view kProbeA = "\x01qla-missing-a";
        constexpr std::string_view kProbeB = "\x01qla-missing-b";
        return GetProfileString(section, key, kProbeA) != kProbeA ||
               GetProfileString(section, key, kProbeB) != kProbeB;
    }
};

} // namespace qla
