#pragma once

#include "base/settings_store.h"

#include <optional>
#include <string>

namespace qla {

// The health dictionary's help file: "brindle.hlp" in the folder "PATHS"/"dictionary" names, in
// any letter case, since Browse copies it as "Brindle.hlp". None when the folder is not set or
// holds no such file; the main toolbar then has no dictionary button.
std::optional<std::string> FindDictionaryHelpFile(CSettingsStore& store);

} // namespace qla
