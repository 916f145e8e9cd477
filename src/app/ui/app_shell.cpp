/*
 * Carries the program from start-up to shutdown by lending itself to a sequence object, which
 * calls back for the database, the main window, the user's data and the saved windows. Start and
 * Exit only hand over to that sequence. The application object works with the database and the
 * main window through plain pointers while the shell owns both, so each is announced once it is
 * ready and withdrawn before it is closed or destroyed. Saved windows are made through the
 * application object, and its results are translated into the outcomes the desktop restore
 * understands.
 */
#include "app/ui/app_shell.h"

#include "app/ui/help_window.h"
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "app/ui/startup_screen.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"
#include "base/ui/common_frame.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/user_store.h"

#include <QApplication>
#include <QPointer>

#include <exception>
#include <new>

namespace qla {

namespace s = settings;

namespace {} // namespace

// Members are built in the order the class declares them, and the later ones rely on it: m_app
// takes m_options, and m_sequence takes m_options, m_paths and the shell itself. Moving a
// declaration could hand out an object that is not yet built.
CAppShell::CAppShell(CSettingsStore& store, CUserPrompts& prompts, const SInstallLayout& layout,
                     settings::ColourRef windowText, QObject* parent)
    : QObject(parent), m_store(store), m_prompts(prompts), m_layout(layout),
      m_options(store, windowText), m_paths(store, layout.Defaults()),
      m_database(std::make_unique<CDrugDatabase>()),
      m_app(std::make_unique<CQlaApp>(store, prompts, m_options)),
      m_sequence(store, prompts, m_options, m_paths, *this) {
    m_app->SetPaths(&m_paths);
}

CAppShell::~CAppShell() {
    // Does nothing if Exit has already run; otherwise the shutdown happens here, while all members
    // still exist.
    Exit();
    // The help window has no parent and survives being closed, so it must be deleted by hand. A
    // null pointer does no harm.
    delete m_help.data();
    delete m_studyNotes.data();
    // Child windows go with the main window, before the application object they reach.
    m_frame.reset();
    m_app.reset();
}

bool CAppShell::Start(const QStringList& files, int startShow) {
    std::vector<std::string> names;
    for (const QString& file : files) {
        names.push_back(QStringToSystem(file));
    }
    return m_sequence.InitInstance(startShow, names);
}

int CAppShell::Exit() {
    if (m_exited) {
        return 0;
    }
    // Set before the sequence runs, so that a second call, even one made during shutdown, returns
    // 0 at once. Only the first call gives the sequence's own result.
    m_exited = true;
    return m_sequence.ExitInstance();
}

QString CAppShell::HelpFolder() const {
    return SystemToQString(m_layout.help);
}

CHelpWindow& CAppShell::Help() {
    if (!m_help) {
        m_help = new CHelpWindow(HelpFolder());
        // Closing then merely hides the window, so the next call finds the same one; the
        // destructor deletes it.
        m_help->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *m_help;
}

bool CAppShell::OpenDatabase() {
    std::string folder = m_paths.GetProgramDataPath("");
    // On failure the application object is not given the database, so it never works with one that
    // did not open.
    if (!m_database->Open(folder, &m_prompts)) {
        return false;
    }
    m_database->LoadIcons();
    m_app->SetDatabase(m_database.get());
    return true;
}

void CAppShell::LoadBookmarks() {
    m_app->Bookmarks().LoadBookmarks(m_store);
}

bool CAppShell::CreateMainFrame() {
    m_frame = std::make_unique<CMainFrame>(m_store, m_options.MultimediaInstalled());
    m_app->SetMainFrame(m_frame.get());
    // The sequence decides whether the main window may close. DestroyMainWindow takes this handler
    // off again, so tearing the window down asks nothing.
    m_frame->SetCloseHandler([this] { return m_sequence.OnCloseMainWindow(); });
    RegisterCommands();
    RegisterDialogCommands();
    return true;
}

void CAppShell::PlaceMainWindow(const SWindowPlacement& given) {
    // The placement kept for the screens now attached, when this arrangement was seen before.
    SWindowPlacement placement =
        ReadMainWindowPlacement(m_store, given.show, CMainFrame::ScreenArrangement());
    // The default size is used only when the placement has no position to move to. Maximising is
    // turned off either way, so a saved maximised state cannot change the size of the pictures.
    if (m_fixedSize) {
        if (!placement.move) {
            m_frame->resize(CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight);
        }
        placement.maximise = false;
        placement.show = s::kShowNormal;
    }
    m_frame->ApplyPlacement(placement);
}

void CAppShell::OpenUserStore(const std::string& path) {
    // The prefix is needed because the member of the same name hides the free function.
    qla::OpenUserStore(m_app->UserStore(), path);
}

void CAppShell::LoadNotesIndex() {
    // Built from the user's stored data, so the store has to be opened first.
    m_app->NotesIndex().Build(m_app->UserStore());
}

void CAppShell::RestoreDesktop() {
    // Sent, not posted: start-up goes on once the windows are back.
    m_frame->RunCommand(ID_RESTORE_DESKTOP);
}

void CAppShell::OpenDocumentFile(const std::string& path) {
    m_app->OpenDocumentFile(SystemToQString(path));
}

void CAppShell::AcceptDroppedFiles() {
    m_frame->setAcceptDrops(true);
}

void CAppShell::SetSavingDesktop(bool on) {
    m_app->SetSavingDesktop(on);
}

void CAppShell::ResetDesktopCounter() {
    m_app->ResetDesktopCounter();
}

bool CAppShell::CloseAllChildren() {
    // Without a main window the answer is false, as if the closing had been refused.
    return m_frame && m_frame->CloseAllChildren();
}

bool CAppShell::MainWindowExists() {
    return m_frame != nullptr;
}

void CAppShell::SaveMainWindowPlacement() {
    if (m_frame) {
        m_frame->SavePlacement();
    }
}

void CAppShell::CloseHelp() {
    // The pointer is tested directly because Help() would make a window just to close its file.
    // The window itself stays until the destructor.
    if (m_help) {
        m_help->CloseFile();
    }
    // The slide shows' study notes go with the program as well.
    if (m_studyNotes) {
        m_studyNotes->CloseFile(QStringLiteral("duvozuv.html"));
    }
}

void CAppShell::SaveBookmarks() {
    // Saving empties the list; it is read back so the run's last state stays in memory.
    if (m_app->Bookmarks().SaveBookmarks(m_store)) {
        m_app->Bookmarks().LoadBookmarks(m_store);
    }
}

void CAppShell::CloseDatabase() {
    // Withdrawn first, so the application object is not left pointing to a closed database. The
    // database object itself lives on until the shell goes.
    m_app->SetDatabase(nullptr);
    m_database->Close();
}

void CAppShell::DestroyMainWindow() {
    if (!m_frame) {
        return;
    }
    m_frame->SetCloseHandler({});
    // Windows still open (Close All was not needed) go without being asked or saved, but
    // each drops what it kept only for a saved desktop.
    m_app->SetSavingDesktop(false);
    while (!m_app->ChildFrames().empty()) {
        CCommonFrame* child = m_app->ChildFrames().front();
        child->DestroyFrame();
        // Taken off the list here so that it shrinks on each pass; a window left on it would be
        // met again and the loop would not end.
        m_app->UnregisterChildFrame(child);
    }
    // Cleared before the frame is destroyed, so the application object does not keep a dangling
    // pointer.
    m_app->SetMainFrame(nullptr);
    m_frame.reset();
}

CDesktopOpener::Outcome CAppShell::OpenDefaultList() {
    SChildRequest request;
    request.kind = kFrameDrugList;
    CCommonFrame* made = m_app->MakeChild(request);
    if (!made) {
        return Outcome::Failed;
    }
    switch (m_app->TryCreateAndFill(made, 0, QString())) {
    case CQlaApp::CreateResult::Created:
        return Outcome::Opened;
    case CQlaApp::CreateResult::NothingToShow:
        return Outcome::NothingToShow;
    case CQlaApp::CreateResult::FailedQuietly:
        return Outcome::FailedQuietly;
    case CQlaApp::CreateResult::Failed:
        // Leaves the switch for the shared return below, which also serves any result without a
        // case.
        break;
    }
    return Outcome::Failed;
}

CDesktopOpener::Outcome CAppShell::OpenSaved(int kind, int n, bool personal) {
    SChildRequest request;
    request.kind = kind;
    // The personal flag counts only for drug lists; with any other kind myDrugs stays false even
    // if it is set.
    request.myDrugs = kind == kFrameDrugList && personal;
    // Declared outside the try so that the handler can reach the window, and as a QPointer so that
    // it turns null if the window is destroyed while being filled.
    QPointer<CCommonFrame> made;
    try {
        made = m_app->MakeChild(request);
        if (!made) {
            return Outcome::Failed;
        }
        CQlaApp::CreateResult result = m_app->TryCreateAndFill(made, n, QString());
        switch (result) {
        case CQlaApp::CreateResult::Created:
            // Results are loaded only into a window that was created and still exists.
            if (made && kind == kFrameSearchResults) {
                made->LoadAndShowResults();
            }
            return Outcome::Opened;
        case CQlaApp::CreateResult::NothingToShow:
            return Outcome::NothingToShow;
        case CQlaApp::CreateResult::FailedQuietly:
            return Outcome::FailedQuietly;
        case CQlaApp::CreateResult::Failed:
            return Outcome::Failed;
        }
    } catch (const std::exception&) {
        // One window that cannot be made must not stop the others.
        if (made) {
            // A window already created is taken down through DestroyFrame; one that never got that
            // far is simply deleted. If MakeChild itself threw, the pointer is null and there is
            // nothing to remove.
            if (made->IsCreated()) {
                made->DestroyFrame();
            } else {
                delete made.data();
            }
        }
    }
    return Outcome::Failed;
}

bool CAppShell::CanRestore(int kind) {
    // Only slide show lists depend on multimedia being installed; every other kind may be
    // restored.
    return kind != kFrameSlideShowList || m_options.MultimediaInstalled();
}

void CAppShell::ReportFailure() {
    m_app->ShowStartupError(kStrCannotOpenWindow, PromptIcon::Stop);
}

} // namespace qla
