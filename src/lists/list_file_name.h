#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qla {

// Message shown for a chosen list path that is too long.
inline constexpr std::string_view kMsgListPathTooLongText =
    "Please enter a valid path. The filename exceeds 255 characters.";
// The longest path the list-file dialog accepts.
inline constexpr std::size_t kMaxListPathLength = 258;

// The files of a list the user named in the list-file dialog.
struct ListFileNames {
    std::string listPath; // base + ".QLA"
    std::string tcPath;   // base + ".TC", the companion of an older list
    std::string cdpPath;  // base + ".CDP"
    bool outsideUserFolder = false;
};

// Turns a chosen path into the list's file names: a final ".qla" in any case is replaced by
// ".QLA" (or ".QLA" is added), blanks around the file name are trimmed, and a folder other than
// the user-data folder (compared without regard to case) marks the list as lying outside it.
// The rest of the path keeps its case: folders on this system are case-sensitive. None for a
// path longer than kMaxListPathLength or without a file name.
std::optional<ListFileNames> MakeListFileNames(std::string_view chosen,
                                               std::string_view userFolder);

} // namespace qla
