#pragma once

#include "app/desktop_model.h"
#include "app/install_layout.h"
#include "app/splash_timing.h"
#include "app/startup_sequence.h"
#include "base/app_options.h"
#include "base/data_paths.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace qla {

class CDrugDatabase;
class CHelpWindow;
class CMainFrame;
class CQlaApp;
class CSettingsStore;
class CStartupScreen;
class CUserPrompts;

// The running program: it owns the application object, the options, the database and the main
// window, runs the start-up and shutdown sequence over them, and answers the desktop restore.
// main() makes one; the scenario tests make their own over a test settings file.
class CAppShell : public QObject, private CStartupHost, private CDesktopOpener {
    Q_OBJECT
public:
    // windowText is the system's window-text colour as the settings keep colours (0x00BBGGRR).
    CAppShell(CSettingsStore& store, CUserPrompts& prompts, const SInstallLayout& layout,
              settings::ColourRef windowText, QObject* parent = nullptr);
    ~CAppShell() override;

    // Start-up; false when the program must end (the user was told why). startShow is the
    // show state the main window takes when none was saved (maximised on a first start).
    bool Start(const QStringList& files, int startShow = 1);
    // Shutdown, after the event loop ended or when the caller gives up; safe to call twice.
    int Exit();

    // Pictures of the window keep one size whatever the screen: never maximised.
    void SetFixedSizeForPictures(bool on) { m_fixedSize = on; }

    CQlaApp& App() { return *m_app; }
    CAppOptions& Options() { return m_options; }
    CDataPaths& Paths() { return m_paths; }
    CMainFrame* Frame() const { return m_frame.get(); }
    CStartupSequence& Sequence() { return m_sequence; }
    // The help window, made on first use.
    CHelpWindow& Help();
    QString HelpFolder() const;

    // The start-up screen while the desktop is restored (null otherwise), and how long the last
    // one was up and how long its closing waited, in milliseconds.
    CStartupScreen* StartupScreen() const { return m_splash.get(); }
    qint64 LastStartupScreenShownMs() const { return m_splashShownMs; }
    qint64 LastStartupScreenWaitMs() const { return m_splashWaitMs; }

private:
    // CStartupHost
    bool OpenDatabase() override;
    void LoadBookmarks() override;
    bool CreateMainFrame() override;
    void PlaceMainWindow(const SWindowPlacement& placement) override;
    void OpenUserStore(const std::string& path) override;
    void LoadNotesIndex() override;
    void RestoreDesktop() override;
    void OpenDocumentFile(const std::string& path) override;
    void AcceptDroppedFiles() override;
    void SetSavingDesktop(bool on) override;
    void ResetDesktopCounter() override;
    bool CloseAllChildren() override;
    bool MainWindowExists() override;
    void SaveMainWindowPlacement() override;
    void CloseHelp() override;
    void SaveBookmarks() override;
    void CloseDatabase() override;
    void DestroyMainWindow() override;

    // CDesktopOpener
    Outcome OpenDefaultList() override;
    Outcome OpenSaved(int kind, int n, bool personal) override;
    bool CanRestore(int kind) override;
    void ReportFailure() override;

    // The commands the frame answers itself, one function for each menu.
    void RegisterCommands();
    void RegisterFrameMessages();
    void RegisterFileMenu();
    void RegisterWindowMenu();
    void RegisterDrugListCommands();
    void RegisterOptionsMenu();
    void RegisterEditMenu();
    void RegisterHelpMenu();
    void RegisterMediaCommands();
    void RunSlideShowCommand();
    // The study notes of the slide shows (a help file by its full path) at a context.
    void ShowStudyNotes(const QString& file, int context);
    void RestoreDesktopCommand();
    void DeleteMyDrugs();
    void DeleteSearchResults();
    QString ChooseForDeletion(const QString& title, int filterId, const char* filter,
                              int extensionId, const char* extension, const QString& name);
    // Preferences, the drug information font, Tip of the Day and About, and the focus moving
    // between the panes of the active window (shell_dialogs.cpp).
    void RegisterDialogCommands();
    void CreateStartupScreen();
    void CloseStartupScreen();
    void RunTipOfTheDay();
    void RunAbout();
    void RunPreferences();
    void RunUserFontCommand(QWidget* parent);
    void RunAddTo();
    void RunMyDrugsChoice();
    void RunDictionary();
    bool OpenDictionary(const QString& path);

    CSettingsStore& m_store;
    CUserPrompts& m_prompts;
    SInstallLayout m_layout;
    CAppOptions m_options;
    CDataPaths m_paths;
    std::unique_ptr<CDrugDatabase> m_database;
    std::unique_ptr<CQlaApp> m_app;
    std::unique_ptr<CMainFrame> m_frame;
    QPointer<CHelpWindow> m_help;
    QPointer<CHelpWindow> m_dictionary;
    QPointer<CHelpWindow> m_studyNotes;
    QString m_studyNotesFolder;
    // The picture the Drug Picture command shows, found when its state was last computed.
    QString m_picturePath;
    QString m_dictionaryFolder;
    CStartupSequence m_sequence;
    bool m_fixedSize = false;
    bool m_exited = false;
    std::unique_ptr<CStartupScreen> m_splash;
    CSplashTiming m_splashTiming;
    qint64 m_splashCreatedAt = 0;
    qint64 m_splashShownMs = 0;
    qint64 m_splashWaitMs = 0;
};

} // namespace qla
