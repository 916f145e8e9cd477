/*
 * Works out folder paths from two sources. The program's shared files are placed relative to its
 * executable, while the user's data and the settings file follow the XDG variables with a fallback
 * under HOME. The paths are only put together here: no folder is created or checked for existence.
 */
#include "app/install_layout.h"

#include <cstdlib>
#include <system_error>

namespace qla {

namespace {

// An empty folder stays empty, so it cannot turn into the root "/".
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the fallback under $HOME.
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the fallback hangs from the root, for example "/.config".
    return std::filesystem::path(home && *home ? home : "/") / fallbackUnderHome;
}

} // namespace

SInstallLayout InstallLayoutFor(const std::filesystem::path& executable) {
    // The first parent step drops the file name and the second drops bin: /opt/q/bin/app leads to
    // /opt/q/share/quellora.
    auto share = executable.parent_path().parent_path() / "share" / "quellora";
    SInstallLayout layout;
    layout.programData = WithSlash((share / "data").string());
    layout.multiData = WithSlash((share / "media").string());
    layout.help = WithSlash((share / "help").string());
    layout.userData = UserDataFolderFromEnvironment();
    return layout;
}

std::filesystem::path RunningExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::string UserDataFolderFromEnvironment() {
    return WithSlash((XdgFolder("XDG_DATA_HOME", ".local/share") / "Quellora 4.5").string());
}

std::filesystem::path SettingsFilePath() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "Veltrane" / "Quellora 4.5.ini";
}

} // namespace qla
