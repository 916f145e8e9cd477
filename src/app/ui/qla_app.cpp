/*
 * Holds the services that the program's windows share and opens the list and search result
 * windows. Opening a file first looks for a window that already shows it; otherwise a registered
 * maker builds a frame, which is then created, filled and, on failure, destroyed again. Frames can
 * vanish while their own methods run, so pointers to them are guarded across such calls. The main
 * frame may be absent, in which case calls that need it do nothing or return an empty value. Open
 * child windows sit in one list, newest first, which serves lookups, broadcasts and the cursor
 * walk.
 */
#include "app/ui/qla_app.h"

#include "print/ui/printer_choice.h"

#include "app/desktop_model.h"
#include "app/ui/main_frame.h"
#include "app/ui/qt_user_choices.h"
#include "base/app_options.h"
#include "base/data_paths.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/common_frame.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "druginfo/ui/info_window_kinds.h"
#include "lists/list_conversion.h"
#include "lists/table_file.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/topic_history.h"
#include "userdata/user_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStatusBar>

#include <cstdint>
#include <cstring>

namespace qla {

namespace s = settings;

namespace {

// "My Drugs (*.QLA)|*.QLA||" as a file dialog filter: "My Drugs (*.QLA)".
QString DialogFilter(int id, const char* fallback) {
    // Splitting gives label and pattern in turn, and only the labels are kept, since Qt reads the
    // pattern from the brackets. "A (*.a)|*.a|B (*.b)|*.b||" becomes "A (*.a);;B (*.b)". Text
    // without a complete pair is returned as it is.
    QString text = TextToQString(LoadStringOr(id, fallback));
    QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i];
    }
    return filters.isEmpty() ? text : filters.join(QStringLiteral(";;"));
}

// A saved search result begins with its file type word.
bool IsSearchResultsFile(const QString& path) {
    // The extension is tested first, without regard to case, so other files are not even opened.
    if (QFileInfo(path).suffix().compare(QStringLiteral("SRL"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray head = file.read(2);
    if (head.size() != 2) {
        return false;
    }
    // The word is stored low byte first: bytes 03 00 give 3 and are accepted, while 00 03 give
    // 768. The casts to unsigned char stop a byte above 127 from being sign-extended into the
    // other bits.
    auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(head[0]) |
                                           (static_cast<unsigned char>(head[1]) << 8));
    return word == 3;
}

} // namespace

// State that lives as long as the application object. The bookmarks sit behind a pointer because
// SetDatabase replaces the whole list; the printer choice stays null until it is first asked for.
struct CQlaApp::SOwned {
    CUserStore userStore;
    CNotesIndex notesIndex;
    CTopicHistory topicHistory;
    std::unique_ptr<CBookmarkList> bookmarks = std::make_unique<CBookmarkList>();
    std::unique_ptr<CPrinterChoice> printers;
};

// The cursor starts at the end, so GetNextChildFrame returns null until GetFirstChildFrame has
// begun a walk.
CQlaApp::CQlaApp(CSettingsStore& store, CUserPrompts& prompts, CAppOptions& options,
                 QObject* parent)
    : QObject(parent), m_store(store), m_prompts(prompts), m_options(options),
      m_ownChoices(std::make_unique<CQtUserChoices>()), m_owned(std::make_unique<SOwned>()) {
    m_cursor = m_children.end();
}

CQlaApp::~CQlaApp() {
    // Windows that outlive the application object (listed or not, until Qt deletes them) reach
    // it no more.
    for (QWidget* widget : QApplication::allWidgets()) {
        // Comparing the services pointer leaves alone frames that belong to another application
        // object or were detached before.
        if (auto* frame = qobject_cast<CCommonFrame*>(widget); frame && frame->Services() == this) {
            frame->DetachServices();
        }
    }
    m_children.clear();
    SetMainFrame(nullptr);
}

// Keeps the links in both directions in step: the frame being replaced loses its pointer to this
// object before the new one receives it. Null just disconnects.
void CQlaApp::SetMainFrame(CMainFrame* frame) {
    if (m_mainFrame && m_mainFrame != frame) {
        m_mainFrame->SetApp(nullptr);
    }
    m_mainFrame = frame;
    if (frame) {
        frame->SetApp(this);
    }
}

QMdiArea* CQlaApp::MdiArea() {
    return m_mainFrame ? m_mainFrame->MdiArea() : nullptr;
}

QRect CQlaApp::DefaultChildRect() const {
    return m_mainFrame ? m_mainFrame->DefaultChildRect() : QRect();
}

void CQlaApp::UpdateCommandStates() {
    if (m_mainFrame) {
        m_mainFrame->UpdateCommandStates();
    }
}

QAction* CQlaApp::FrameAction(int id) {
    return m_mainFrame ? m_mainFrame->Action(id) : nullptr;
}

void CQlaApp::ShowStatusText(const QString& text) {
    if (!m_mainFrame) {
        return;
    }
    if (text.isEmpty()) {
        m_mainFrame->statusBar()->clearMessage();
    } else {
        m_mainFrame->statusBar()->showMessage(text);
    }
}

// Without a main frame the request is dropped, since the frame is what queues it.
void CQlaApp::PostOpenDrugInformation(const DrugItem& item) {
    if (m_mainFrame) {
        m_mainFrame->PostOpenDrugInformation(item);
    }
}

bool CQlaApp::EditNote(std::uint16_t drugNumber, QWidget* parent) {
    return RunNoteDialog(*this, drugNumber, parent);
}

// The stored setting wins over the default of the data paths; with neither, the result is empty.
// Trailing slashes are cut so that file names can be appended evenly: "/home/data//" becomes
// "/home/data", while the root "/" is kept.
QString CQlaApp::UserDataFolder() const {
    std::string folder = m_store.GetProfileString(
        s::kPaths, s::kUserData, m_paths ? m_paths->Defaults().userData : std::string());
    QString text = SystemToQString(folder);
    while (text.size() > 1 && text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text;
}

// Rebuilds what depends on the data: the bookmark list and the labels of the notes index. The old
// bookmark list is destroyed, so a reference obtained from Bookmarks() must not be kept across
// this call. With null, both are made without a database.
void CQlaApp::SetDatabase(CDrugDatabase* database) {
    m_database = database;
    m_owned->bookmarks = database ? std::make_unique<CBookmarkList>(database->GetBookmarks())
                                  : std::make_unique<CBookmarkList>();
    m_owned->notesIndex = CNotesIndex(database ? DatabaseLabels(*database) : DrugLabelFn{});
}

// Created on first use. Passing null to SetPrinters makes the next call here create a new one, and
// any replacement invalidates the pointer returned earlier.
CPrinterChoice* CQlaApp::Printers() {
    if (!m_owned->printers) {
        m_owned->printers = std::make_unique<CPrinterChoice>();
    }
    return m_owned->printers.get();
}

void CQlaApp::SetPrinters(std::unique_ptr<CPrinterChoice> printers) {
    m_owned->printers = std::move(printers);
}

CUserStore& CQlaApp::UserStore() {
    return m_owned->userStore;
}

CNotesIndex& CQlaApp::NotesIndex() {
    return m_owned->notesIndex;
}

CTopicHistory& CQlaApp::TopicHistory() {
    return m_owned->topicHistory;
}

CBookmarkList& CQlaApp::Bookmarks() {
    return *m_owned->bookmarks;
}

void CQlaApp::RegisterChildKind(int kind, ChildMaker make) {
    m_makers.insert(kind, std::move(make));
}

// Null when the kind has no maker or an empty one, or when the maker itself returns null.
// TryCreateAndFill accepts that null and reports it as a failure.
CCommonFrame* CQlaApp::MakeChild(const SChildRequest& request) const {
    auto it = m_makers.find(request.kind);
    if (it == m_makers.end() || !*it) {
        return nullptr;
    }
    return (*it)(request);
}

// New frames go to the front, and a frame already listed keeps its place, so registering twice
// does no harm. A frame added during a cursor walk is not visited by it.
void CQlaApp::RegisterChildFrame(CCommonFrame* frame) {
    if (frame && std::find(m_children.begin(), m_children.end(), frame) == m_children.end()) {
        m_children.push_front(frame);
    }
}

void CQlaApp::UnregisterChildFrame(CCommonFrame* frame) {
    auto it = std::find(m_children.begin(), m_children.end(), frame);
    if (it == m_children.end()) {
        return;
    }
    // Erasing a list element invalidates iterators to it, so the cursor moves on first. With C, B,
    // A listed and the cursor at B, removing B leaves the walk to continue at A.
    if (m_cursor == it) {
        ++m_cursor;
    }
    m_children.erase(it);
}

CCommonFrame* CQlaApp::GetFirstChildFrame() {
    m_cursor = m_children.begin();
    return GetNextChildFrame();
}

// The cursor steps past the frame before it is returned, so the caller may close that frame and go
// on. There is one cursor for the whole object: starting another walk inside a walk disturbs the
// outer one.
CCommonFrame* CQlaApp::GetNextChildFrame() {
    if (m_cursor == m_children.end()) {
        return nullptr;
    }
    CCommonFrame* frame = *m_cursor;
    ++m_cursor;
    return frame;
}

// Either saves the window as part of the desktop or discards its state, depending on whether a
// desktop save is running.
void CQlaApp::SaveOrDiscardChild(CCommonFrame& frame) {
    if (!m_savingDesktop) {
        frame.DiscardState();
        return;
    }
    // The number advances only when both the state and the count were written, so a window that
    // fails leaves no gap. With the counter at 3, a success stores window 3 and count 3 and moves
    // on to 4; after a failure the next window uses 3 again.
    if (frame.SaveState(m_desktopCounter) &&
        m_store.WriteProfileInt(s::kDesktop, s::kCount, m_desktopCounter)) {
        ++m_desktopCounter;
    }
}

namespace {

// A broadcast walks a copy: a window may close itself while it answers.
template <typename Fn>
void ForEachChild(const std::list<CCommonFrame*>& children, Fn fn) {
    // A QPointer turns null when its window is deleted, so a window destroyed by an earlier
    // callback is skipped. Windows opened during the broadcast are not in the copy and are not
    // called.
    std::vector<QPointer<CCommonFrame>> copy;
    for (CCommonFrame* frame : children) {
        copy.emplace_back(frame);
    }
    for (auto& frame : copy) {
        if (frame) {
            fn(*frame);
        }
    }
}

} // namespace

void CQlaApp::BroadcastColoursOrFontsChanged() {
    ForEachChild(m_children, [](CCommonFrame& f) { f.OnColoursOrFontsChanged(); });
}

void CQlaApp::BroadcastTooltipsChanged(bool on) {
    ForEachChild(m_children, [on](CCommonFrame& f) { f.OnTooltipsChanged(on); });
}

void CQlaApp::BroadcastListFontChanged(bool big) {
    ForEachChild(m_children, [big](CCommonFrame& f) { f.OnListFontChanged(big); });
}

void CQlaApp::BroadcastBookmarksChanged() {
    ForEachChild(m_children, [](CCommonFrame& f) { f.RefreshBookmarks(); });
}

void CQlaApp::BroadcastNotesChanged() {
    ForEachChild(m_children, [](CCommonFrame& f) { f.RefreshNotes(); });
}

// Compares canonical paths first, which resolves links, so a link and its target count as one
// file. A canonical path is empty for a file that does not exist; the cleaned absolute path then
// stands in, so "/d/x/../A.QLA" matches "/d/a.qla". Empty names match nothing, not even each
// other.
bool CQlaApp::SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    QFileInfo first(a);
    QFileInfo second(b);
    QString canonicalA = first.canonicalFilePath();
    QString canonicalB = second.canonicalFilePath();
    if (!canonicalA.isEmpty() && canonicalA == canonicalB) {
        return true;
    }
    // Data copied from other systems may name the same file in another case.
    QString left = canonicalA.isEmpty() ? QDir::cleanPath(first.absoluteFilePath()) : canonicalA;
    QString right = canonicalB.isEmpty() ? QDir::cleanPath(second.absoluteFilePath()) : canonicalB;
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

CCommonFrame* CQlaApp::FindWindowForFile(const QString& path, int kind) const {
    for (CCommonFrame* frame : m_children) {
        // A frame still being filled is passed over.
        if (frame->Kind() != kind || frame->IsInitialising()) {
            continue;
        }
        // General drug lists share the kind with My Drugs windows but are not documents, so they
        // must not answer for a file.
        if (kind == kFrameDrugList && !frame->IsMyDrugsList()) {
            continue;
        }
        if (SameFile(frame->FilePath(), path)) {
            return frame;
        }
    }
    return nullptr;
}

void CQlaApp::OpenDocumentFile(const QString& path) {
    // Open windows are tried before the file is examined, so a document already shown comes
    // forward without its file being read here.
    for (int kind : {kFrameSearchResults, kFrameDrugList}) {
        if (CCommonFrame* frame = FindWindowForFile(path, kind)) {
            frame->ActivateChild();
            return;
        }
    }
    if (IsOpenableListFile(QStringToSystem(path))) {
        OpenMyDrugs(path, false);
        return;
    }
    if (IsSearchResultsFile(path)) {
        OpenSearchResults(path);
        return;
    }
    QString text = QStringLiteral("File %1 is not a QLA save file.").arg(path);
    ShowStartupErrorText(text, PromptIcon::None);
}

// Takes a new frame through creation and filling and sorts the outcome: Created, NothingToShow
// when creation succeeded without a window, FailedQuietly when the frame has already told the
// user, or Failed when the caller should. Except on Created, the frame is destroyed or on its way
// out, so callers must not use their raw pointer afterwards. A null frame counts as Failed.
CQlaApp::CreateResult CQlaApp::TryCreateAndFill(CCommonFrame* frame, int index,
                                                const QString& path) {
    if (!frame) {
        return CreateResult::Failed;
    }
    // Both virtual steps below can end with the frame deleted, so the raw pointer is used only
    // while this guard is set.
    QPointer<CCommonFrame> guard(frame);
    bool created = frame->CreateChildFrame(index, path);
    if (created && guard && !frame->IsCreated()) {
        delete frame;
        return CreateResult::NothingToShow;
    }
    if (!created || !guard) {
        // Asked before the delete, because the answer lives in the frame. Deleting a guard that is
        // already null does nothing.
        bool quiet = guard && frame->ShowedOwnMessage();
        delete guard.data();
        return quiet ? CreateResult::FailedQuietly : CreateResult::Failed;
    }
    // While this mark is set, FindWindowForFile does not offer the half-filled frame to a request
    // that arrives during InitialUpdate.
    frame->SetInitialising(true);
    bool filled = frame->InitialUpdate();
    if (guard) {
        frame->SetInitialising(false);
        // Content put in by InitialUpdate is shown by the MDI area only later, and showing it
        // activates its window: that would pull an older window over newer ones. Shown now,
        // while this window is the newest anyway.
        QWidget* content = frame->widget();
        if (filled && content && frame->isVisible() && !content->isVisible()) {
            content->show();
        }
    }
    if (!filled) {
        bool quiet = guard && frame->ShowedOwnMessage();
        if (guard) {
            frame->DestroyFrame();
        }
        return quiet ? CreateResult::FailedQuietly : CreateResult::Failed;
    }
    // A frame that reported success but was deleted meanwhile still counts as Failed.
    return guard ? CreateResult::Created : CreateResult::Failed;
}

// Adds the error message to TryCreateAndFill, for plain failures only. The guard is returned
// instead of the argument, so a frame deleted while the message was open comes back as null.
CCommonFrame* CQlaApp::CreateAndFill(CCommonFrame* frame, int index, const QString& path,
                                     int failMessage) {
    QPointer<CCommonFrame> guard(frame);
    CreateResult result = TryCreateAndFill(frame, index, path);
    if (result == CreateResult::Failed) {
        ShowStartupError(failMessage, PromptIcon::Stop);
    }
    return result == CreateResult::Created ? guard.data() : nullptr;
}

// Returns 0 only when the user cancels the file choice. Every other path returns 1, including a
// refused file or a window that could not be made, so 1 does not mean that a list is open.
int CQlaApp::OpenMyDrugs(const QString& givenPath, bool addCurrentDrug) {
    // Taken now: the list window about to open selects a row of its own, which becomes the
    // current drug.
    const std::uint32_t drug = m_currentDrug;
    QString path = givenPath;
    if (path.isEmpty()) {
        QPointer<CCommonFrame> active = m_mainFrame ? m_mainFrame->ActiveChild() : nullptr;
        if (active) {
            active->OnModalStart();
        }
        SFileChoice choice;
        choice.title = QStringLiteral("Open 'My Drugs'");
        choice.folder = UserDataFolder();
        choice.filter = DialogFilter(kStrMyDrugsFilter, "My Drugs (*.QLA)|*.QLA||");
        path = Choices().ChooseFile(choice, m_mainFrame);
        // The focus goes back only if the same window is still active after the file dialog.
        if (active && m_mainFrame && m_mainFrame->ActiveChild() == active) {
            active->RestoreFocus();
        }
        if (path.isEmpty()) {
            return 0;
        }
        (void)kStrMyDrugsExtension;
    }
    // A second window on the same list is avoided: the open one comes forward and receives the
    // drug.
    if (CCommonFrame* open = FindWindowForFile(path, kFrameDrugList)) {
        open->ActivateChild();
        if (addCurrentDrug) {
            open->AddDrug(drug);
        }
        return 1;
    }
    if (!IsOpenableListFile(QStringToSystem(path))) {
        m_prompts.ShowMessage(kStrInvalidListFile, PromptButtons::Ok, PromptIcon::Stop);
        return 1;
    }
    SChildRequest request;
    request.kind = kFrameDrugList;
    request.myDrugs = true;
    request.path = path;
    QString folder = QFileInfo(path).absolutePath();
    // Tells the new window that its file lies elsewhere: with the user folder "/home/data", a list
    // in "/media/disk" sets this to true.
    request.outsideUserFolder = !SameFile(folder, UserDataFolder());
    // The path travels in the request, so the creation step gets an empty one.
    CCommonFrame* frame = CreateAndFill(MakeChild(request), 0, QString(), kStrCannotOpenFile);
    if (frame && addCurrentDrug) {
        frame->AddDrug(drug);
        frame->update();
    }
    return 1;
}

bool CQlaApp::NewMyDrugs(std::uint32_t addDrug) {
    return MakeNewMyDrugs(addDrug, kStrCannotOpenWindow) == NewListResult::Made;
}

// Wraps one drug number for the overload below; 0 and kNoCurrentDrug mean no drug and give an
// empty vector, so the new list starts without additions.
CQlaApp::NewListResult CQlaApp::MakeNewMyDrugs(std::uint32_t addDrug, int failMessage) {
    std::vector<std::uint32_t> drugs;
    if (addDrug != 0 && addDrug != kNoCurrentDrug) {
        drugs.push_back(addDrug);
    }
    return MakeNewMyDrugs(drugs, failMessage);
}

// Makes a new list window and then adds the drugs. m_newMyDrugsSucceeded is updated on each way
// out, and NotNamed is kept apart from Failed so that a caller can tell a cancelled name from an
// error.
CQlaApp::NewListResult CQlaApp::MakeNewMyDrugs(const std::vector<std::uint32_t>& addDrugs,
                                               int failMessage) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SChildRequest request;
    request.kind = kFrameDrugList;
    request.myDrugs = true;
    request.newMyDrugs = true;
    CCommonFrame* made = MakeChild(request);
    // The wait cursor covers only the making of the frame; it is gone before creation and filling,
    // where the user may be asked something.
    QApplication::restoreOverrideCursor();
    QPointer<CCommonFrame> frame = made;
    CreateResult result = TryCreateAndFill(made, 0, QString());
    if (result == CreateResult::Failed) {
        ShowStartupError(failMessage, PromptIcon::Stop);
    }
    if (result != CreateResult::Created || !frame) {
        m_newMyDrugsSucceeded = false;
        // A list window that could not be named says nothing (it was cancelled, or another
        // window showing that list came forward).
        return result == CreateResult::FailedQuietly ? NewListResult::NotNamed
                                                     : NewListResult::Failed;
    }
    if (frame->FilePath().isEmpty()) {
        // The user cancelled naming the list.
        frame->DestroyFrame();
        m_newMyDrugsSucceeded = false;
        return NewListResult::NotNamed;
    }
    m_newMyDrugsSucceeded = true;
    // The vector may come straight from a caller, so the two "no drug" values are filtered here as
    // well.
    for (std::uint32_t drug : addDrugs) {
        if (drug != 0 && drug != kNoCurrentDrug) {
            frame->AddDrug(drug);
        }
    }
    return NewListResult::Made;
}

// Returns 1 when the results are open or were already, and 0 for a cancelled choice or a failure,
// unlike OpenMyDrugs. It runs the creation steps itself instead of using TryCreateAndFill, because
// the path is passed to CreateChildFrame and the results are loaded in a separate last step. A
// failure shows no message from here.
int CQlaApp::OpenSearchResults(const QString& givenPath) {
    QString path = givenPath;
    if (path.isEmpty()) {
        SFileChoice choice;
        choice.title = QStringLiteral("Open Search Result");
        choice.folder = UserDataFolder();
        choice.filter = DialogFilter(kStrSearchResultsFilter, "Search Results (*.SRL)|*.SRL||");
        path = Choices().ChooseFile(choice, m_mainFrame);
        if (path.isEmpty()) {
            return 0;
        }
        (void)kStrSearchResultsExtension;
    }
    if (CCommonFrame* open = FindWindowForFile(path, kFrameSearchResults)) {
        open->ActivateChild();
        return 1;
    }
    SChildRequest request;
    request.kind = kFrameSearchResults;
    request.path = path;
    CCommonFrame* made = MakeChild(request);
    if (!made) {
        return 0;
    }
    QPointer<CCommonFrame> guard(made);
    // The order of the tests matters: the guard is checked before IsCreated, so a frame that
    // deleted itself during creation is not touched.
    if (!made->CreateChildFrame(0, path) || !guard || !made->IsCreated()) {
        delete guard.data();
        return 0;
    }
    if (!made->InitialUpdate()) {
        if (guard) {
            made->DestroyFrame();
        }
        return 0;
    }
    // Loading comes last, once the window exists and its initial update has succeeded.
    if (guard) {
        made->LoadAndShowResults();
    }
    return 1;
}

// The splash screen, if a closing function is set, is taken down before the prompt waits for the
// user. ShowStartupErrorText does the same for text that is already composed.
void CQlaApp::ShowStartupError(int stringId, PromptIcon icon) {
    if (closeSplash) {
        closeSplash();
    }
    m_prompts.ShowMessage(stringId, PromptButtons::Ok, icon);
}

void CQlaApp::ShowStartupErrorText(const QString& text, PromptIcon icon) {
    if (closeSplash) {
        closeSplash();
    }
    m_prompts.ShowText(QStringToText(text), PromptButtons::Ok, icon);
}

} // namespace qla
