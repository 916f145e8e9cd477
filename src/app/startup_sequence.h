#pragma once

#include "app/window_placement.h"
#include "base/app_options.h"
#include "base/data_paths.h"
#include "base/settings_store.h"
#include "base/user_prompts.h"

#include <string>
#include <vector>

namespace qla {

// What start-up and shutdown ask of the windows and of the subsystems opened on the way. The
// windowed program answers with the real main frame, database and user store; tests record the
// calls.
class CStartupHost {
public:
    virtual ~CStartupHost() = default;

    // Opens the drug database and its icons; on failure it has told the user (message 173).
    virtual bool OpenDatabase() = 0;
    virtual void LoadBookmarks() = 0;
    virtual bool CreateMainFrame() = 0;
    virtual void PlaceMainWindow(const SWindowPlacement& placement) = 0;
    // Opens "USER.DAT" (made anew when missing or empty); the outcome does not stop start-up.
    virtual void OpenUserStore(const std::string& path) = 0;
    virtual void LoadNotesIndex() = 0;
    // The desktop restore: the saved windows, or the drug list.
    virtual void RestoreDesktop() = 0;
    virtual void OpenDocumentFile(const std::string& path) = 0;
    virtual void AcceptDroppedFiles() = 0;

    // Closing.
    // Set while child windows go at close, so they write themselves into the saved desktop.
    virtual void SetSavingDesktop(bool on) = 0;
    // Numbers the next window saved as desktop window 1 again.
    virtual void ResetDesktopCounter() = 0;
    // Asks every child window to close, newest first; true when one refused.
    virtual bool CloseAllChildren() = 0;
    virtual bool MainWindowExists() = 0;
    virtual void SaveMainWindowPlacement() = 0;
    virtual void CloseHelp() = 0;
    virtual void SaveBookmarks() = 0;
    virtual void CloseDatabase() = 0;
    virtual void DestroyMainWindow() = 0;
};

// Whether "CDP.MED" in the program-data folder carries the date that "CONFIG"/"date stamp"
// records. A missing file or a missing setting passes: the database open reports missing files.
bool CheckDataVersion(CSettingsStore& store, const CDataPaths& paths);

// The program's start-up after the single-copy check, the main window's close and the shutdown,
// in their order, with the rules for what they write: the desktop at most once in a run, and
// nothing at all unless start-up got as far as the bookmarks.
class CStartupSequence {
public:
    CStartupSequence(CSettingsStore& store, CUserPrompts& prompts, CAppOptions& options,
                     const CDataPaths& paths, CStartupHost& host)
        : m_store(store), m_prompts(prompts), m_options(options), m_paths(paths), m_host(host) {}

    // `startShow` is the show state the program was started with; `files` the files named on
    // the command line, each opened as a My Drugs list or saved search results. False ends the
    // program: the user has been told why.
    bool InitInstance(int startShow, const std::vector<std::string>& files);

    // The main window is asked to close. False when a child window refused: the main window
    // stays open.
    bool OnCloseMainWindow();

    // The run is over (also when the main window never got its close). Answers the exit code.
    int ExitInstance();

    bool DesktopSaved() const { return m_desktopSaved; }
    // Whether start-up got past the bookmarks, so shutdown may write the stored state.
    bool LoadedState() const { return m_loadedState; }

    // The messages start-up shows.

private:
    // Close All when the options say the windows must be asked; false when one refused.
    bool CloseWindowsForDesktop(bool& closedForPersonalOnly);

    CSettingsStore& m_store;
    CUserPrompts& m_prompts;
    CAppOptions& m_options;
    const CDataPaths& m_paths;
    CStartupHost& m_host;
    bool m_loadedState = false;
    bool m_desktopSaved = false;
    bool m_mainFrameMade = false;
};

} // namespace qla
