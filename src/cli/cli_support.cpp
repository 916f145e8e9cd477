#include "cli/cli_support.h"

#include "app/install_layout.h"
#include "base/data_paths.h"
#include "base/ini_settings_reader.h"
#include "base/string_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qla::cli {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

// Without an option, qla takes its folders as the windowed program does: the "PATHS" keys of the
// program's settings file, read without changing it, and where a key is missing the folders of
// the install (or staged build) beside qla's own bin/ folder.
CDataPaths ProgramPaths(CIniSettingsReader& settings) {
    return CDataPaths(settings, InstallLayoutFor(RunningExecutable()).Defaults());
}

PromptAnswer SafeAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

} // namespace

std::string ProgramDataDir(const Context& context) {
    if (context.dataDir) {
        return WithSlash(*context.dataDir);
    }
    auto settings = CIniSettingsReader::FromFile(SettingsFilePath());
    return ProgramPaths(settings).GetProgramDataPath("");
}

std::string UserDataDir(const Context& context) {
    if (context.userDataDir) {
        return WithSlash(*context.userDataDir);
    }
    auto settings = CIniSettingsReader::FromFile(SettingsFilePath());
    return ProgramPaths(settings).GetUserDataPath("");
}

std::string MediaDir(const Context& context) {
    if (context.mediaDir) {
        return WithSlash(*context.mediaDir);
    }
    auto settings = CIniSettingsReader::FromFile(SettingsFilePath());
    return ProgramPaths(settings).GetMultimediaPath("");
}

PromptAnswer CCliPrompts::ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) {
    return ShowText(LoadStringOr(stringId), buttons, icon);
}

PromptAnswer CCliPrompts::ShowText(std::string_view text, PromptButtons buttons, PromptIcon) {
    ++m_count;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    return SafeAnswer(buttons);
}

bool ParseNumber(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

} // namespace qla::cli
