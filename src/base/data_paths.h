#pragma once

#include "base/settings_store.h"

#include <string>
#include <string_view>
#include <utility>

namespace qla {

// The folders a data path falls back on when "PATHS" does not name one, each ending with '/'.
struct SDataFolders {
    std::string programData;
    std::string userData;
    std::string multiData;
};

// Builds the full paths of data files from the "PATHS" settings: the stored folder, a '/' added
// when it does not end with one, then the file name. A stored empty folder gives the file name
// alone, relative to the current folder; a missing key gives the default folder.
class CDataPaths {
public:
    CDataPaths(CSettingsStore& store, SDataFolders defaults)
        : m_store(store), m_defaults(std::move(defaults)) {}

    std::string GetProgramDataPath(std::string_view fileName) const;
    std::string GetUserDataPath(std::string_view fileName) const;
    std::string GetMultimediaPath(std::string_view fileName) const;

    const SDataFolders& Defaults() const { return m_defaults; }

    // The folder followed by the file name, with the separator rule above.
    static std::string Join(std::string folder, std::string_view fileName);

private:
    std::string Build(std::string_view key, const std::string& defaultFolder,
                      std::string_view fileName) const;

    CSettingsStore& m_store;
    SDataFolders m_defaults;
};

} // namespace qla
