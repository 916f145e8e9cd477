/*
 * Splits a chosen path at its last slash, cleans the file name and builds the three names of a
 * list from the common base. The folder part is kept as typed and compared in capitals only to set
 * outsideUserFolder.
 */
#include "lists/list_file_name.h"

#include <algorithm>
#include <cctype>

namespace qla {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The folder cut from a chosen path keeps its slash, so the user folder needs one too before the
// two can compare equal.
std::string WithSlash(std::string_view folder) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') {
        out += '/';
    }
    return out;
}

} // namespace

std::optional<ListFileNames> MakeListFileNames(std::string_view chosen,
                                               std::string_view userFolder) {
    if (chosen.size() > kMaxListPathLength) {
        return std::nullopt;
    }
    std::string path(chosen);
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The extension goes before the blanks are trimmed, so "Heart .qla" gives "Heart.QLA". A name
    // that is only ".qla" ends up empty and is refused below.
    if (name.size() >= 4 && Upper(std::string_view(name).substr(name.size() - 4)) == ".QLA") {
        name.erase(name.size() - 4);
    }
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(static_cast<unsigned char>(name.back()))) {
        name.pop_back();
    }
    std::size_t first = 0;
    while (first < name.size() && blank(static_cast<unsigned char>(name[first]))) {
        ++first;
    }
    name.erase(0, first);
    if (name.empty()) {
        return std::nullopt;
    }
    ListFileNames names;
    const std::string base = folder + name;
    names.listPath = base + ".QLA";
    names.tcPath = base + ".TC";
    names.cdpPath = base + ".CDP";
    names.outsideUserFolder = Upper(folder) != Upper(WithSlash(userFolder));
    return names;
}

} // namespace qla
