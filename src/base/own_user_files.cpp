#include "base/own_user_files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qla {

namespace {

bool IsDecimal(std::string_view text, size_t most) {
    if (text.empty() || text.size() > most) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A folder path without its trailing '/'s; "/" stays "/".
std::string_view Trimmed(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return folder;
}

// No "." or ".." parts and no empty part inside: the folder is named the one way the program
// writes it, so comparing the text compares the place.
bool IsPlainPath(std::string_view path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (part == "." || part == ".." || (part.empty() && start != 0 && end != path.size())) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool IsOwnUserFileName(std::string_view name, OwnUserFile kind) {
    switch (kind) {
    case OwnUserFile::DesktopTree:
        for (std::string_view stem : {std::string_view("Generic."), std::string_view("Class.")}) {
            if (name.starts_with(stem) && IsDecimal(name.substr(stem.size()), 4)) {
                return true;
            }
        }
        return false;
    case OwnUserFile::GeneralListFlags:
        return name == "Normal.QLA" || name == "Normal.TC";
    case OwnUserFile::SearchTemp:
        return name == "SEARCH.TMP";
    case OwnUserFile::SlideCopy:
        return name.size() == 12 && name.substr(8) == ".BMP" && IsDecimal(name.substr(0, 8), 8);
    case OwnUserFile::SlideList:
        return name == "slides.txt";
    }
    return false;
}

bool IsOwnUserFile(const std::string& userDataFolder, const std::string& path, OwnUserFile kind) {
    std::string_view folder = Trimmed(userDataFolder);
    if (folder.empty() || path.empty() || !IsPlainPath(folder) || !IsPlainPath(path)) {
        return false;
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    std::string_view parent = Trimmed(std::string_view(path).substr(0, slash == 0 ? 1 : slash));
    std::string_view name = std::string_view(path).substr(slash + 1);
    if (parent != folder || !IsOwnUserFileName(name, kind)) {
        return false;
    }
    // lstat: a symbolic link of the right name is not a file the program made.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveOwnUserFile(const std::string& userDataFolder, const std::string& path,
                       OwnUserFile kind) {
    // Even if the file were swapped for a link between the check and the removal, unlink would
    // remove the link and never what it points to.
    return IsOwnUserFile(userDataFolder, path, kind) && ::unlink(path.c_str()) == 0;
}

} // namespace qla
