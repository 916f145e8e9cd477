#pragma once

#include "base/data_paths.h"

#include <filesystem>
#include <string>

namespace qla {

// Where an installed or staged program finds its files. Both the build tree's stage/ folder and an
// installed prefix keep them beside bin/: <prefix>/share/quellora/{data,media,help}/. The user's
// own files go to the per-user data folder. Every folder ends with '/'.
struct SInstallLayout {
    std::string programData;
    std::string multiData;
    std::string help;
    std::string userData;

    SDataFolders Defaults() const { return {programData, userData, multiData}; }
};

// The layout of the program whose executable is `executable` (its bin/ folder's parent is the
// prefix), with the user-data folder from the environment.
SInstallLayout InstallLayoutFor(const std::filesystem::path& executable);

// The running program's own executable, or an empty path when the system does not tell.
std::filesystem::path RunningExecutable();

// $XDG_DATA_HOME (or ~/.local/share) followed by "/Quellora 4.5/".
std::string UserDataFolderFromEnvironment();

// The settings file the windowed program keeps: $XDG_CONFIG_HOME (or ~/.config), then
// "/Veltrane/Quellora 4.5.ini".
std::filesystem::path SettingsFilePath();

} // namespace qla
