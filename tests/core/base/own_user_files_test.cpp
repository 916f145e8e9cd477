// Deleting by a path that was read back from a file: only the program's own files, by their
// exact names, directly inside the user-data folder.
#include "base/own_user_files.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qla {
namespace {

namespace fs = std::filesystem;

// Sets up a user folder with a subfolder under a temporary root, so that files beside, inside and
// below the user folder can all be offered for deletion. m_user ends in '/', which lets the cases
// append a name directly.
class OwnUserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_root / "user" / "sub");
        m_user = (m_root / "user").string() + "/";
    }

    // The path is relative to the temporary root, not to the user folder. The parent folder must
    // exist already: the stream does not create it and would fail without a sound.
    std::string Make(const std::string& relative) {
        fs::path path = m_root / relative;
        std::ofstream(path) << "the user's bytes";
        return path.string();
    }

    test::CTempFolder m_root{"qla-own-files"};
    std::string m_user;
};

TEST_F(OwnUserFilesTest, RemovesOnlyItsOwnNamesInsideTheFolder) {
    Make("precious");
    Make("user/Generic.3");
    Make("user/sub/Generic.4");
    Make("user/NOTES.TXT");
    // The link's name fits the DesktopTree pattern, so only a check of what kind of file it is can
    // refuse it.
    fs::create_symlink(m_root / "precious", m_root / "user" / "Class.7");
    const std::string user = m_user;
    // The one case that deletes comes last. The refusals before it need Generic.3 to be there, so
    // that false means "refused" and not "no such file".
    struct Case {
        const char* why;
        std::string path;
        OwnUserFile kind;
        bool removed;
    } cases[] = {
        {"outside the folder", (m_root / "precious").string(), OwnUserFile::DesktopTree, false},
        {"out through ..", user + "../precious", OwnUserFile::DesktopTree, false},
        {"out and back through ..", user + "../user/Generic.3", OwnUserFile::DesktopTree, false},
        {"through .", user + "./Generic.3", OwnUserFile::DesktopTree, false},
        {"in a subfolder", user + "sub/Generic.4", OwnUserFile::DesktopTree, false},
        {"a symbolic link of the right name", user + "Class.7", OwnUserFile::DesktopTree, false},
        {"a name of another pattern", user + "NOTES.TXT", OwnUserFile::DesktopTree, false},
        {"a pattern of another kind", user + "Generic.3", OwnUserFile::SearchTemp, false},
        {"a relative path", "Generic.3", OwnUserFile::DesktopTree, false},
        {"empty", "", OwnUserFile::DesktopTree, false},
        {"the folder itself", user, OwnUserFile::DesktopTree, false},
        {"its own tree copy", user + "Generic.3", OwnUserFile::DesktopTree, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RemoveOwnUserFile(m_user, c.path, c.kind), c.removed);
    }
    // A result of false does not prove that nothing was deleted, so the disk is checked as well.
    EXPECT_TRUE(fs::exists(m_root / "precious"));
    // is_symlink looks at the link itself, where exists would follow it to the target.
    EXPECT_TRUE(fs::is_symlink(m_root / "user" / "Class.7"));
    EXPECT_TRUE(fs::exists(m_root / "user" / "sub" / "Generic.4"));
    EXPECT_TRUE(fs::exists(m_root / "user" / "NOTES.TXT"));
    EXPECT_FALSE(fs::exists(m_root / "user" / "Generic.3"));
    // The folder given without its trailing '/' is the same folder.
    std::string flags = Make("user/Normal.TC");
    // Here substr cuts off the final '/', so the folder reads ".../user" while the file is
    // ".../user/Normal.TC"; the comparison has to allow for the missing separator.
    EXPECT_TRUE(
        RemoveOwnUserFile(user.substr(0, user.size() - 1), flags, OwnUserFile::GeneralListFlags));
}

TEST(OwnUserFileName, ExactPatterns) {
    // DesktopTree names are "Generic." or "Class." with digits after the dot: four are accepted,
    // while five, none or a trailing letter are not. The other kinds are fixed names. Upper and
    // lower case must match exactly, even where a file system would ignore it.
    struct Case {
        const char* name;
        OwnUserFile kind;
        bool fits;
    } cases[] = {
        {"Generic.1", OwnUserFile::DesktopTree, true},
        {"Class.1234", OwnUserFile::DesktopTree, true},
        {"Class.12345", OwnUserFile::DesktopTree, false},
        {"Class.", OwnUserFile::DesktopTree, false},
        {"Generic.1x", OwnUserFile::DesktopTree, false},
        {"generic.1", OwnUserFile::DesktopTree, false},
        {"XGeneric.1", OwnUserFile::DesktopTree, false},
        {"Normal.QLA", OwnUserFile::GeneralListFlags, true},
        {"Normal.TC", OwnUserFile::GeneralListFlags, true},
        {"Normal.QLA.bak", OwnUserFile::GeneralListFlags, false},
        {"SEARCH.TMP", OwnUserFile::SearchTemp, true},
        {"search.tmp", OwnUserFile::SearchTemp, false},
    };
    for (const Case& c : cases) {
        // The bare name is judged without any folder or file being set up.
        EXPECT_EQ(IsOwnUserFileName(c.name, c.kind), c.fits) << c.name;
    }
}

} // namespace
} // namespace qla
