#pragma once

#include <string>
#include <string_view>

namespace qla {

// The files the program itself makes in the user-data folder and may therefore delete again.
// A path read back from the settings, a list file, a results file or the slide list is never
// trusted to name one: before anything is deleted the path must name, directly inside the
// user-data folder, a regular file (not a symbolic link) whose name fits the kind's exact
// pattern. Anything else is left alone.
enum class OwnUserFile {
    DesktopTree,      // "Generic.N" and "Class.N": a saved window's tree copies (N: 1-4 digits)
    GeneralListFlags, // "Normal.QLA" and "Normal.TC": the general list's flag files
    SearchTemp,       // "SEARCH.TMP": the search results window's own results file
    SlideCopy,        // "CCCCCCNN.BMP": a slide show's copy of one slide (topic code, number)
    SlideList,        // "slides.txt": the list of those copies
};

// Whether name (no folder part) fits the kind's pattern.
bool IsOwnUserFileName(std::string_view name, OwnUserFile kind);
// Whether path may be deleted as a file of that kind: see above. userDataFolder may or may not
// end with '/'; both must be given the same way the program writes them (absolute or not).
bool IsOwnUserFile(const std::string& userDataFolder, const std::string& path, OwnUserFile kind);
// Deletes path when IsOwnUserFile allows it; true when it was deleted.
bool RemoveOwnUserFile(const std::string& userDataFolder, const std::string& path,
                       OwnUserFile kind);

} // namespace qla
