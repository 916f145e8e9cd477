#include "cli/cli_support.h"

#include "app/string_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qla::cli {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

// The staged and installed layouts both keep data beside bin/: <prefix>/share/quellora/<what>/.
std::string ShareDir(const char* what) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return WithSlash((exe.parent_path().parent_path() / "share" / "quellora" / what).string());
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
    return context.dataDir ? WithSlash(*context.dataDir) : ShareDir("data");
}

std::string UserDataDir(const Context& context) {
    if (context.userDataDir) {
        return WithSlash(*context.userDataDir);
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home ? std::string(home) + "/.local/share" : ".");
    return WithSlash(base + "/Quellora 4.5");
}

std::string MediaDir(const Context& context) {
    return context.mediaDir ? WithSlash(*context.mediaDir) : ShareDir("media");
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
