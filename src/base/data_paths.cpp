/*
 * Each getter pairs its own key with the matching default folder, Build asks the store for the
 * folder on every call, and Join puts the file name behind it, so nothing is cached here.
 */
#include "base/data_paths.h"

#include "base/settings_keys.h"

namespace qla {

std::string CDataPaths::Join(std::string folder, std::string_view fileName) {
    // The empty test must come first: back() on an empty string is undefined, and an added '/'
    // would turn a relative name into one under the root.
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    folder.append(fileName);
    return folder;
}

std::string CDataPaths::Build(std::string_view key, const std::string& defaultFolder,
                              std::string_view fileName) const {
    return Join(m_store.GetProfileString(settings::kPaths, key, defaultFolder), fileName);
}

std::string CDataPaths::GetProgramDataPath(std::string_view fileName) const {
    return Build(settings::kProgramData, m_defaults.programData, fileName);
}

std::string CDataPaths::GetUserDataPath(std::string_view fileName) const {
    return Build(settings::kUserData, m_defaults.userData, fileName);
}

std::string CDataPaths::GetMultimediaPath(std::string_view fileName) const {
    return Build(settings::kMultiData, m_defaults.multiData, fileName);
}

} // namespace qla
