/*
 * Tests the order of steps at program start, at closing of the main window and at exit.
 * CStartupSequence works through a host interface, and CFakeHost writes down the calls it gets, so
 * a test can compare the sequence and steer it with a few flags. InitInstance checks the data
 * date, opens the database and makes the frame, and a failure at one of these stages ends the
 * start. OnCloseMainWindow closes the windows and saves the desktop, and ExitInstance may do so
 * too unless that has already happened. A window that refuses to close stops either path.
 */
#include "app/startup_sequence.h"

#include "app/install_settings.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qla {
namespace {

namespace s = settings;
namespace fs = std::filesystem;

// Records what start-up and shutdown asked for, in order.
class CFakeHost : public CStartupHost {
public:
    std::vector<std::string> calls;
    bool databaseOpens = true;
    bool frameMade = true;
    bool windowExists = true;
    bool childRefuses = false;
    bool savingDesktop = false;

    // The comma operator logs the call and then yields the flag, so a step that is set to fail is
    // still recorded.
    bool OpenDatabase() override { return Log("database"), databaseOpens; }
    void LoadBookmarks() override { Log("bookmarks"); }
    bool CreateMainFrame() override { return Log("frame"), frameMade; }
    void PlaceMainWindow(const SWindowPlacement& p) override {
        Log(p.maximise ? "place maximised" : "place");
    }
    void OpenUserStore(const std::string& path) override {
        // Just the file name is logged, so the expected lists do not depend on the temporary
        // folder.
        Log("user store " + fs::path(path).filename().string());
    }
    void LoadNotesIndex() override { Log("notes"); }
    void RestoreDesktop() override { Log("desktop"); }
    void OpenDocumentFile(const std::string& path) override { Log("open " + path); }
    void AcceptDroppedFiles() override { Log("drops"); }
    // Kept as a flag and not logged, so it does not show in the compared call lists; tests read
    // savingDesktop instead.
    void SetSavingDesktop(bool on) override { savingDesktop = on; }
    void ResetDesktopCounter() override { Log("reset counter"); }
    // True means that a window refused to close, the opposite sense of OpenDatabase and
    // CreateMainFrame, where true is success.
    bool CloseAllChildren() override { return Log("close all"), childRefuses; }
    bool MainWindowExists() override { return windowExists; }
    void SaveMainWindowPlacement() override { Log("save placement"); }
    void CloseHelp() override { Log("close help"); }
    void SaveBookmarks() override { Log("save bookmarks"); }
    void CloseDatabase() override { Log("close database"); }
    void DestroyMainWindow() override { Log("destroy"); }

private:
    void Log(std::string what) { calls.push_back(std::move(what)); }
};

class StartupSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "user");
        fs::create_directories(m_dir / "media");
    }

    void WriteDataFile() { std::ofstream(m_dir / "data" / "CDP.MED") << "drugs"; }

    CDataPaths Paths() {
        return CDataPaths(m_store,
                          {(m_dir / "data").string() + "/", (m_dir / "user").string() + "/",
                           (m_dir / "media").string() + "/"});
    }

    test::CTempFolder m_dir{"qla-startup"};
    CMemorySettingsStore m_store;
    CRecordingPrompts m_prompts;
    CFakeHost m_host;
    // Built from m_store, so it has to be declared after it: members are initialised in
    // declaration order.
    CAppOptions m_options{m_store, 0};
};

TEST_F(StartupSequenceTest, FirstStartRunsEveryStepInOrder) {
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    ASSERT_TRUE(startup.InitInstance(s::kShowNormal, {"list.QLA"}));
    // Normal display is asked for, but with no placement stored the window is placed maximised.
    // The user store is opened before the notes, and the file passed in comes after the restored
    // desktop.
    std::vector<std::string> expected = {"database",        "bookmarks",           "frame",
                                         "place maximised", "user store USER.DAT", "notes",
                                         "desktop",         "open list.QLA",       "drops"};
    EXPECT_EQ(m_host.calls, expected);
    EXPECT_EQ(m_prompts.Count(), 0u);
    // First start with no settings: the options that default on are on, welcome is off.
    EXPECT_TRUE(m_options.Save());
    EXPECT_TRUE(m_options.Personal());
    EXPECT_TRUE(m_options.Splash());
    EXPECT_FALSE(m_options.Welcome());
}

TEST_F(StartupSequenceTest, DataVersionMismatchStopsBeforeTheDatabaseAndWritesNothingAtExit) {
    WriteDataFile();
    // An old date that does not match the file just written, which makes the check fail.
    m_store.WriteProfileString(s::kConfig, s::kDateStamp, "1999/01/01");
    m_store.WriteProfileInt(s::kDesktop, s::kCount, 4);
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    EXPECT_FALSE(startup.InitInstance(s::kShowNormal, {}));
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Calls()[0].stringId, kStrDataVersion);
    EXPECT_EQ(m_prompts.Calls()[0].icon, PromptIcon::Stop);
    EXPECT_TRUE(m_host.calls.empty());

    // No window was made, so exit has nothing to close or save; the count of 4 stored beforehand
    // has to survive.
    m_host.windowExists = false;
    startup.ExitInstance();
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_EQ(m_store.GetProfileInt(s::kDesktop, s::kCount, -1), 4);
}

TEST_F(StartupSequenceTest, DataVersionCheckCases) {
    struct Case {
        const char* name;
        bool dataFile;
        bool stampStored;
        bool stampMatches;
        bool passes;
    };
    const Case cases[] = {
        {"no data file passes", false, true, false, true},
        {"no stored stamp passes", true, false, false, true},
        {"matching stamp passes", true, true, true, true},
        {"other date fails", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the case before has to go; removing a file
        // that is not there is no error.
        fs::remove(m_dir / "data" / "CDP.MED");
        CMemorySettingsStore store;
        if (c.dataFile) {
            WriteDataFile();
        }
        if (c.stampStored) {
            // dataFile guards the dereference, because without the file FileDateStamp gives
            // nullopt. The fixed date serves the other cases and differs from that of a file
            // written now.
            std::string stamp = c.stampMatches && c.dataFile
                                    ? *FileDateStamp(m_dir / "data" / "CDP.MED")
                                    : std::string("2000/05/22");
            store.WriteProfileString(s::kConfig, s::kDateStamp, stamp);
        }
        CDataPaths paths(store, {(m_dir / "data").string() + "/", "", ""});
        EXPECT_EQ(CheckDataVersion(store, paths), c.passes);
    }
}

TEST_F(StartupSequenceTest, MissingDatabaseEndsStartupWithoutTouchingStoredState) {
    m_host.databaseOpens = false;
    m_store.WriteProfileInt(s::kDesktop, s::kCount, 2);
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    EXPECT_FALSE(startup.InitInstance(s::kShowNormal, {}));
    // The database shows its own message; start-up adds none.
    EXPECT_EQ(m_prompts.Count(), 0u);
    m_host.windowExists = false;
    startup.ExitInstance();
    // The failed opening is the last call: no frame is made, and ExitInstance adds no call of its
    // own.
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"database"});
    EXPECT_EQ(m_store.GetProfileInt(s::kDesktop, s::kCount, -1), 2);
}

TEST_F(StartupSequenceTest, MainFrameFailureShowsItsMessage) {
    // The frame is made after the database opens, so here the start fails one stage later, and
    // this time the sequence shows the prompt itself.
    m_host.frameMade = false;
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    EXPECT_FALSE(startup.InitInstance(s::kShowNormal, {}));
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Calls()[0].stringId, kStrNoMainWindow);
}

TEST_F(StartupSequenceTest, MultimediaWithoutStartupMovieInformsAndGoesOn) {
    // The flag says multimedia is there while the media folder is empty; the prompt just informs
    // and InitInstance still returns true.
    m_store.WriteProfileInt(s::kVersion, s::kMultimedia, 1);
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    EXPECT_TRUE(startup.InitInstance(s::kShowNormal, {}));
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Calls()[0].stringId, kStrMultimediaMissing);
    EXPECT_EQ(m_prompts.Calls()[0].icon, PromptIcon::Information);
}

TEST_F(StartupSequenceTest, CloseWritesTheDesktopOnceAndExitDoesNotRepeatIt) {
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    ASSERT_TRUE(startup.InitInstance(s::kShowNormal, {}));
    m_host.calls.clear();
    EXPECT_TRUE(startup.OnCloseMainWindow());
    EXPECT_TRUE(m_host.savingDesktop);
    // The fake windows write no entries, so the count is 0; the default of -1 would show up if the
    // key had not been written.
    EXPECT_EQ(m_store.GetProfileInt(s::kDesktop, s::kCount, -1), 0);
    EXPECT_EQ(startup.ExitInstance(), 0);
    // "close all" appears once although both methods ran, since exit finds the desktop already
    // saved; the placement is saved a second time.
    std::vector<std::string> expected = {"close all",      "save placement", "close help",
                                         "save placement", "save bookmarks", "close database",
                                         "destroy"};
    EXPECT_EQ(m_host.calls, expected);
}

TEST_F(StartupSequenceTest, RefusedCloseKeepsTheWindowAndSavesNothingMore) {
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    ASSERT_TRUE(startup.InitInstance(s::kShowNormal, {}));
    m_host.calls.clear();
    m_host.childRefuses = true;
    EXPECT_FALSE(startup.OnCloseMainWindow());
    EXPECT_FALSE(startup.DesktopSaved());
    // Windows closed while the program goes on must not write themselves into the desktop.
    EXPECT_FALSE(m_host.savingDesktop);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"close all", "reset counter"}));

    m_host.childRefuses = false;
    EXPECT_TRUE(startup.OnCloseMainWindow());
    EXPECT_TRUE(startup.DesktopSaved());
}

TEST_F(StartupSequenceTest, ExitWithoutCloseFollowsTheOptions) {
    struct Case {
        const char* name;
        int save;
        int personal;
        bool closesWindows;
        bool writesPlacement;
    };
    // Exit closes the windows when save or personal is on. The placement is left out in the one
    // case where personal is on and save is off.
    const Case cases[] = {
        {"save on closes the windows", 1, 0, true, true},
        {"personal only closes them but keeps the old placement", 0, 1, true, false},
        {"both off closes nothing", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemorySettingsStore store;
        store.WriteProfileInt(s::kOptions, s::kSave, c.save);
        store.WriteProfileInt(s::kOptions, s::kPersonal, c.personal);
        CAppOptions options(store, 0);
        CFakeHost host;
        CRecordingPrompts prompts;
        CDataPaths paths(store, {(m_dir / "data").string() + "/", "", ""});
        CStartupSequence startup(store, prompts, options, paths, host);
        ASSERT_TRUE(startup.InitInstance(s::kShowNormal, {}));
        host.calls.clear();
        startup.ExitInstance();
        auto has = [&](const char* what) {
            return std::find(host.calls.begin(), host.calls.end(), what) != host.calls.end();
        };
        EXPECT_EQ(has("close all"), c.closesWindows);
        EXPECT_EQ(has("save placement"), c.writesPlacement);
        EXPECT_TRUE(has("save bookmarks"));
        // The saving flag is set just when save is on; with personal alone the windows close
        // without it.
        EXPECT_EQ(host.savingDesktop, c.save != 0);
        EXPECT_EQ(store.GetProfileInt(s::kDesktop, s::kCount, -1), 0);
    }
}

TEST_F(StartupSequenceTest, ExitStopsWhenAWindowRefuses) {
    CDataPaths paths = Paths();
    CStartupSequence startup(m_store, m_prompts, m_options, paths, m_host);
    ASSERT_TRUE(startup.InitInstance(s::kShowNormal, {}));
    m_host.calls.clear();
    m_host.childRefuses = true;
    EXPECT_EQ(startup.ExitInstance(), 0);
    // Bookmarks, database and main window are left as they are after a refusal, though the return
    // value is still 0.
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"close all"});
}

// A rebuild of the data set must not trip the data check of a program that recorded its date.
TEST(StagedDataTest, CompiledDataCarriesTheEditionDate) {
    // The folder comes from a build macro, and a build without the data set skips the test instead
    // of failing it.
    fs::path data = fs::path(QLA_BUILD_DATA_DIR) / "CDP.MED";
    if (!fs::exists(data)) {
        GTEST_SKIP() << "no compiled data set in this build";
    }
    EXPECT_EQ(FileDateStamp(data), std::optional<std::string>("2026/12/01"));
}

} // namespace
} // namespace qla
