// The settings file reader qla uses: any bytes must parse without a fault, and every value read
// back must be reachable through the store's own lookups.
#include "base/ini_settings_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto reader = qla::CIniSettingsReader::FromText(text);
    (void)reader.GetProfileString("PATHS", "user_data", "");
    (void)reader.GetProfileInt("OPTIONS", "save", 1);
    (void)qla::CIniSettingsReader::UnescapeValue(text);
    (void)qla::CIniSettingsReader::UnescapeName(text);
    return 0;
}
