/*
 * Scans the configured dictionary folder, without going into its subfolders, and gives back the
 * path of the first matching help file as the disk spells it.
 */
#include "app/dictionary_link.h"

#include "base/settings_keys.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace qla {

std::optional<std::string> FindDictionaryHelpFile(CSettingsStore& store) {
    std::string folder = store.GetProfileString(settings::kPaths, settings::kDictionary, "");
    if (folder.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that cannot be opened sets ec, so the loop ends at once and the answer is none,
    // with no exception from the iterator.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // tolower is defined only for unsigned char values and EOF, hence the inner cast for bytes
        // above 127.
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (name == "brindle.hlp" && it->is_regular_file(ec)) {
            return it->path().string();
        }
    }
    return std::nullopt;
}

} // namespace qla
