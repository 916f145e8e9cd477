/*
 * Drives start-up and shutdown as a fixed order of host calls and keeps in three flags how far the
 * run has got. InitInstance sets m_loadedState and m_mainFrameMade on its way, and ExitInstance
 * uses them to decide what there is to save, close or destroy. OnCloseMainWindow and ExitInstance
 * share m_desktopSaved, so once one of them has finished the desktop the other leaves it alone.
 */
#include "app/startup_sequence.h"

#include "app/install_settings.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"

#include <filesystem>
#include <system_error>

namespace qla {

namespace s = settings;

bool CheckDataVersion(CSettingsStore& store, const CDataPaths& paths) {
    std::filesystem::path file = paths.GetProgramDataPath("CDP.MED");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return true;
    }
    std::optional<std::string> stamp = FileDateStamp(file);
    if (!stamp) {
        return true;
    }
    // The file's own stamp serves as the default, so a missing setting compares equal and passes.
    return store.GetProfileString(s::kConfig, s::kDateStamp, *stamp) == *stamp;
}

bool CStartupSequence::InitInstance(int startShow, const std::vector<std::string>& files) {
    m_options.ReadMultimediaFlag();
    if (m_options.MultimediaInstalled()) {
        std::error_code ec;
        // A missing movie only brings up a message; start-up goes on.
        if (!std::filesystem::exists(m_paths.GetMultimediaPath("AVI/splash.AVI"), ec)) {
            m_prompts.ShowMessage(kStrMultimediaMissing, PromptButtons::Ok,
                                  PromptIcon::Information);
        }
    }
    if (!CheckDataVersion(m_store, m_paths)) {
        m_prompts.ShowMessage(kStrDataVersion, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    if (!m_host.OpenDatabase()) {
        return false;
    }
    m_host.LoadBookmarks();
    // From here on, shutdown writes the desktop and the bookmarks back.
    m_loadedState = true;
    m_options.ReadStartOptions();
    if (!m_host.CreateMainFrame()) {
        m_prompts.ShowMessage(kStrNoMainWindow, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    // Until this is set, ExitInstance does not close help, save the placement or destroy a window,
    // whatever MainWindowExists answers.
    m_mainFrameMade = true;
    m_host.PlaceMainWindow(ReadMainWindowPlacement(m_store, startShow));
    m_host.OpenUserStore(m_paths.GetUserDataPath("USER.DAT"));
    m_host.LoadNotesIndex();
    m_options.ReadOptionsAndColours();
    m_host.RestoreDesktop();
    for (const std::string& file : files) {
        if (!file.empty()) {
            m_host.OpenDocumentFile(file);
        }
    }
    m_host.AcceptDroppedFiles();
    return true;
}

bool CStartupSequence::OnCloseMainWindow() {
    if (!m_desktopSaved) {
        // The old desktop is dropped before any window closes. With Save on, the closing windows
        // write themselves anew; with it off, the count stays 0.
        m_store.WriteProfileInt(s::kDesktop, s::kCount, 0);
        m_host.SetSavingDesktop(m_options.Save());
        // True from CloseAllChildren means a refusal. When both options are off, the windows are
        // not asked at all.
        if ((m_options.Save() || m_options.Personal()) && m_host.CloseAllChildren()) {
            // A window refused and the program goes on. Windows closed from now on are not
            // part of a desktop, and the next close writes the desktop again from window 1.
            m_host.SetSavingDesktop(false);
            m_host.ResetDesktopCounter();
            return false;
        }
        m_desktopSaved = true;
    }
    m_host.SaveMainWindowPlacement();
    return true;
}

int CStartupSequence::ExitInstance() {
    bool writePlacement = true;
    // Does the desktop work only if the main window's close has not already done it, and only if
    // start-up got far enough to have a state worth storing.
    if (m_loadedState && !m_desktopSaved) {
        m_store.WriteProfileInt(s::kDesktop, s::kCount, 0);
        m_host.SetSavingDesktop(m_options.Save());
        bool exists = m_host.MainWindowExists();
        if (m_options.Save() && exists) {
            if (m_host.CloseAllChildren()) {
                return 0;
            }
        } else if (m_options.Personal() && exists) {
            if (m_host.CloseAllChildren()) {
                return 0;
            }
            // When the windows were closed for Personal alone, the placement stored earlier is
            // kept.
            writePlacement = false;
        }
        m_desktopSaved = true;
    }
    bool exists = m_mainFrameMade && m_host.MainWindowExists();
    if (exists) {
        m_host.CloseHelp();
    }
    if (exists && writePlacement) {
        m_host.SaveMainWindowPlacement();
    }
    // Skipped when start-up stopped before LoadBookmarks, since saving would then write bookmarks
    // that were never loaded.
    if (m_loadedState) {
        m_host.SaveBookmarks();
        m_host.CloseDatabase();
    }
    if (exists) {
        m_host.DestroyMainWindow();
    }
    return 0;
}

} // namespace qla
