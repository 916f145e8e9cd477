/*
 * Checks how a chosen file name and the user's folder become the paths of a list and its .TC and
 * .CDP companions, and which names are refused.
 */
#include "lists/list_file_name.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(ListFileNames, ChosenNamesBecomeListPaths) {
    struct Case {
        const char* name;
        std::string chosen;
        std::string list;
        bool outside;
    };
    const Case cases[] = {
        {"lower-case extension", "/home/u/data/family.qla", "/home/u/data/family.QLA", false},
        {"no extension", "/home/u/data/family", "/home/u/data/family.QLA", false},
        {"trailing blanks before the extension", "/home/u/data/family  .QLA",
         "/home/u/data/family.QLA", false},
        {"folder differing only in case", "/HOME/U/DATA/Kids.qla", "/HOME/U/DATA/Kids.QLA", false},
        {"another folder", "/tmp/lists/Mum.QLA", "/tmp/lists/Mum.QLA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto names = MakeListFileNames(c.chosen, "/home/u/data/");
        ASSERT_TRUE(names);
        EXPECT_EQ(names->listPath, c.list);
        // Dropping the four characters of .QLA leaves the shared stem, so family.QLA gives
        // family.TC and family.CDP.
        EXPECT_EQ(names->tcPath, c.list.substr(0, c.list.size() - 4) + ".TC");
        EXPECT_EQ(names->cdpPath, c.list.substr(0, c.list.size() - 4) + ".CDP");
        EXPECT_EQ(names->outsideUserFolder, c.outside);
    }
}

TEST(ListFileNames, PathLengthLimitAndEmptyName) {
    std::string folder = "/data/";
    // Six folder characters, 248 letters and four for .QLA make 258, a length still accepted; one
    // more character is refused.
    std::string at258 = folder + std::string(258 - folder.size() - 4, 'a') + ".QLA";
    ASSERT_EQ(at258.size(), 258u);
    EXPECT_TRUE(MakeListFileNames(at258, folder));
    EXPECT_FALSE(MakeListFileNames(at258 + "x", folder));
    // Once its blanks are trimmed, this name has nothing left before the extension.
    EXPECT_FALSE(MakeListFileNames("/data/  .qla", folder));
}

} // namespace
} // namespace qla
