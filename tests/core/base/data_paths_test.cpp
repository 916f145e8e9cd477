/*
 * Joins file names to the program, user and multimedia data folders, and looks up the dictionary's
 * help file. Each folder comes from its own key in the "PATHS" section, or from the defaults when
 * that key is missing, and a separator is added only where one is needed. The path tests work on
 * text alone, while the dictionary test needs a real temporary folder because the lookup depends
 * on what is on disk.
 */
#include "app/dictionary_link.h"
#include "base/data_paths.h"
#include "support/core/memory_settings_store.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qla {
namespace {

// In order: program data, user data and multimedia. Each already ends in '/'.
const SDataFolders kDefaults{"/opt/q/share/quellora/data/", "/home/u/.local/share/Quellora 4.5/",
                             "/opt/q/share/quellora/media/"};

struct PathCase {
    const char* name;
    // Missing and empty differ: a missing key takes the default folder, while an empty one makes
    // the path relative.
    std::optional<const char*> stored; // "PATHS"/"user_data", none when missing
    const char* fileName;
    const char* expected;
};

class UserDataPath : public testing::TestWithParam<PathCase> {};

TEST_P(UserDataPath, FollowsTheSeparatorRules) {
    CMemorySettingsStore store;
    // The key is written only when the case has a value, which keeps "missing" apart from "empty".
    if (GetParam().stored) {
        store.WriteProfileString("PATHS", "user_data", *GetParam().stored);
    }
    CDataPaths paths(store, kDefaults);
    EXPECT_EQ(paths.GetUserDataPath(GetParam().fileName), GetParam().expected);
}

// A '/' is added when the folder has text that does not end in one: "/data" gives
// "/data/USER.DAT". An empty folder gets none, since "/USER.DAT" would point at the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataPath,
    testing::Values(PathCase{"NoTrailingSeparator", "/data", "USER.DAT", "/data/USER.DAT"},
                    PathCase{"TrailingSeparator", "/data/", "USER.DAT", "/data/USER.DAT"},
                    PathCase{"PresentButEmptyIsRelative", "", "USER.DAT", "USER.DAT"},
                    PathCase{"EmptyFileNameGivesFolder", "/data", "", "/data/"},
                    PathCase{"MissingUsesDefault", std::nullopt, "USER.DAT",
                             "/home/u/.local/share/Quellora 4.5/USER.DAT"},
                    PathCase{"BackslashIsNoSeparatorHere", "C:\\DATA", "USER.DAT",
                             "C:\\DATA/USER.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataPaths, NoPathsSectionPointsEveryPathAtTheDefaults) {
    CMemorySettingsStore store;
    CDataPaths paths(store, kDefaults);
    EXPECT_EQ(paths.GetProgramDataPath("CDP.MED"), "/opt/q/share/quellora/data/CDP.MED");
    EXPECT_EQ(paths.GetUserDataPath("USER.DAT"), "/home/u/.local/share/Quellora 4.5/USER.DAT");
    EXPECT_EQ(paths.GetMultimediaPath("AVI/splash.AVI"),
              "/opt/q/share/quellora/media/AVI/splash.AVI");
}

TEST(DataPaths, EachFolderComesFromItsOwnKey) {
    CMemorySettingsStore store;
    store.WriteProfileString("PATHS", "program_data", "/p");
    store.WriteProfileString("PATHS", "multi_data", "/m/");
    CDataPaths paths(store, kDefaults);
    EXPECT_EQ(paths.GetProgramDataPath("GBTREE.MED"), "/p/GBTREE.MED");
    EXPECT_EQ(paths.GetMultimediaPath("PILLS/"), "/m/PILLS/");
    // The fallback works key by key: user_data is not stored, so it takes its default although the
    // other two folders are set.
    EXPECT_EQ(paths.GetUserDataPath(""), kDefaults.userData);
}

TEST(DictionaryLink, FoundInAnyCaseOnlyWhenTheFolderHoldsIt) {
    namespace fs = std::filesystem;
    const test::CTempFolder folder("qla-dictionary-link");
    CMemorySettingsStore store;
    EXPECT_EQ(FindDictionaryHelpFile(store), std::nullopt); // no folder set

    store.WriteProfileString("PATHS", "dictionary", folder.Path());
    EXPECT_EQ(FindDictionaryHelpFile(store), std::nullopt); // folder without the file

    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // lookup. The path returned keeps the upper and lower case of the name found there.
    std::ofstream(folder / "Brindle.hlp") << "help";
    EXPECT_EQ(FindDictionaryHelpFile(store), (folder / "Brindle.hlp").string());

    store.WriteProfileString("PATHS", "dictionary", (folder / "missing").string());
    // A folder that does not exist gives the same empty result as a folder without the file, not
    // an exception.
    EXPECT_EQ(FindDictionaryHelpFile(store), std::nullopt);
}

} // namespace
} // namespace qla
