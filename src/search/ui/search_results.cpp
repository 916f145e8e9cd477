/*
 * Drives a search results window: a CSearchDocument evaluates and holds the results, a CSearchView
 * shows them, and the frame carries trees, progress and status from one to the other. Start hands
 * over a run before InitialUpdate builds the controls; then a timer calls EvaluateStep until the
 * document reports its end and FinishEvaluation cleans up. Until InitialUpdate the view and tool
 * bar pointers are null, so methods that may run earlier test them. A started search stays held by
 * the window until GiveBackSearch reports its end through evaluationEnded, once per Start.
 */
#include "search/ui/search_results.h"

#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "data/drug_database.h"
#include "lists/tree_entry.h"
#include "lists/ui/list_icons.h"
#include "lists/ui/vlist_wnd.h"
#include "search/search_results_tree.h"
#include "search/search_run.h"
#include "search/ui/search_view.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QSplitter>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace qla {

namespace te = tree_entry;
namespace s = settings;

namespace {

QIcon ToolIcon(const char* name) {
    // The resources must be registered before a ":/" path can be found; "sort_by_name" then
    // becomes ":/icons/list/sort_by_name.svg".
    list_icons::InitResources();
    return QIcon(QStringLiteral(":/icons/list/%1.svg").arg(QLatin1String(name)));
}

std::vector<std::uint32_t> ClassTreeOf(const CSearchEnv& env) {
    // Without a program data folder there is no path to build, so the document gets an empty class
    // tree.
    if (env.programDataFolder.empty()) {
        return {};
    }
    return ReadTreeEntries(ResolveFileName(env.programDataFolder, "TCTREE.MED"));
}

} // namespace

CSearchResults::CSearchResults(CSearchEnv env, QWidget* parent)
    : CCommonFrame(env.app, kFrameSearchResults, parent), m_env(std::move(env)) {
    // Everything here reads m_env, not env, which the initializer list has already moved from. The
    // document keeps working on the database, so m_env.database must be set when the window is
    // constructed.
    m_doc = std::make_unique<CSearchDocument>(*m_env.database, m_env.userDataFolder,
                                              ClassTreeOf(m_env));
    if (m_env.store) {
        m_tooltips = m_env.store->GetProfileInt(s::kGeneral, s::kToolbarTooltip,
                                                s::kToolbarTooltipDefault) != 0;
    }
}

CSearchResults::~CSearchResults() {
    // A window that goes in mid-evaluation never reaches FinishEvaluation, so the search is given
    // back here; after a normal end the flag is already false and nothing is called.
    GiveBackSearch();
}

void CSearchResults::GiveBackSearch() {
    if (m_holdsSearch) {
        // Cleared before the callback, so that a second call, even one made from inside
        // evaluationEnded, does not report the end twice.
        m_holdsSearch = false;
        if (m_env.evaluationEnded) {
            m_env.evaluationEnded();
        }
    }
}

void CSearchResults::Start(std::unique_ptr<CSearchRun> run) {
    m_doc->Start(std::move(run));
    // From here on the window owes one evaluationEnded call, paid by FinishEvaluation or the
    // destructor.
    m_holdsSearch = true;
    SetTitle(TextToQString(m_doc->Title()));
}

bool CSearchResults::LoadResults(const std::string& path) {
    if (!m_env.prompts || !m_doc->Load(path, *m_env.prompts)) {
        // Kept for ShowedOwnMessage, through which the caller learns of a failed load.
        m_showedMessage = true;
        return false;
    }
    SetTitle(TextToQString(m_doc->Title()));
    return true;
}

bool CSearchResults::LoadFromFile(const QString& path) {
    return LoadResults(QStringToSystem(path));
}

bool CSearchResults::RestoreState(int n) {
    if (!CCommonFrame::RestoreState(n)) {
        return false;
    }
    // Number 0 and a window without a store have no document section to read, so the frame's own
    // state is all that is restored.
    if (n == 0 || !m_env.store) {
        return true;
    }
    const std::string section = s::NumberedName(s::kDocumentPrefix, n);
    const std::string file = m_env.store->GetProfileString(section, s::kDocFile, "");
    // The path is read into file first, because this write replaces the entry with no value.
    m_env.store->WriteProfileString(section, s::kDocFile, std::nullopt);
    // A window saved without a file has nothing to show.
    return file.empty() || LoadResults(file);
}

bool CSearchResults::SaveState(int n) {
    if (!CCommonFrame::SaveState(n) || !m_env.store) {
        return false;
    }
    if (m_doc->IsEvaluating()) {
        // What was found so far goes into the file the desktop names.
        StopEvaluation();
        // Stop only asks for the end; the document acts on it in a step. Taking that step at once,
        // without waiting for the timer, lets FinishEvaluation run before the path is written
        // below.
        EvaluateStep();
    }
    const std::string section = s::NumberedName(s::kDocumentPrefix, n);
    // A window without a file writes an empty path, which RestoreState takes as nothing to load
    // and still as success.
    return m_env.store->WriteProfileString(section, s::kDocFile,
                                           m_doc->HasFile() ? m_doc->Path() : std::string());
}

bool CSearchResults::InitialUpdate() {
    if (!m_env.database) {
        return false;
    }
    bool big = m_env.store && m_env.store->GetProfileInt(s::kOptions, s::kBigFont, 0) != 0;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(content);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(m_toolBar);
    m_view = new CSearchView(*m_env.database, big, content);
    layout->addWidget(m_view, 1);
    setWidget(content);

    CVListWnd* list = m_view->List();
    // Connected before the first ShowCurrentTree below, so that a selection made while the tree is
    // first shown already reaches the commands, the tool bar and the currentDrugChanged callback.
    connect(list, &CVListWnd::selectionChanged, this, [this](int) {
        CommandStatesChanged();
        UpdateToolBarState();
        if (m_env.currentDrugChanged) {
            m_env.currentDrugChanged(GetCurrentDrug());
        }
    });
    connect(list, &CVListWnd::activationRequested, this, [this](int, int) { OpenSelectedDrug(); });
    connect(m_view->Preview(), &CPreviewVw::drugInformationRequested, this,
            &CSearchResults::OpenSelectedDrug);
    connect(m_view->Preview(), &CPreviewVw::padClicked, this, [this] {
        CDrugTree* tree = m_view->GetShownTree();
        // GetSelection can be negative when no row is selected, hence the test before the tree is
        // asked. A row with children is then flipped: an open one closes, a closed one opens.
        int row = m_view->List()->GetSelection();
        if (tree && row >= 0 && tree->RowHasChildren(row)) {
            m_view->List()->ToggleRow(row, !tree->IsRowOpen(row));
        }
    });
    connect(m_view, &CSearchView::stopRequested, this, &CSearchResults::StopEvaluation);

    // The handlers must be there before the tool bar is built, since each button's enabled state
    // is taken from them.
    RegisterCommands();
    RebuildToolBar();
    if (!IsCreated()) {
        resize(760, 480);
    }
    // The splitter scales sizes to the width it has, so two equal large numbers give the list and
    // the preview half each.
    m_view->Splitter()->setSizes({10000, 10000});
    ShowCurrentTree();
    // Only a window given a run by Start gets the timer; one filled from a file is complete
    // already. The view has to exist first, as each step reports to it.
    if (m_doc->IsEvaluating()) {
        m_view->SetProgress(0);
        m_timer.start(kTimerMs, this);
    }
    ShowStatus();
    return true;
}

void CSearchResults::LoadAndShowResults() {
    ShowCurrentTree();
    ShowStatus();
}

void CSearchResults::timerEvent(QTimerEvent* event) {
    // Timers of the base classes arrive here too and must be passed on.
    if (event->timerId() != m_timer.timerId()) {
        CCommonFrame::timerEvent(event);
        return;
    }
    EvaluateStep();
}

void CSearchResults::EvaluateStep() {
    if (!m_doc->IsEvaluating() || !m_env.prompts) {
        return;
    }
    CSearchDocument::StepOutcome outcome = m_doc->Step(*m_env.prompts);
    // The tree is shown before the finished test, so that results found in the last step are not
    // left out of the list.
    if (outcome.listChanged) {
        ShowCurrentTree();
    }
    if (outcome.finished) {
        FinishEvaluation();
        return;
    }
    m_view->SetProgress(m_doc->Percent());
    ShowStatus();
}

void CSearchResults::FinishEvaluation() {
    // The timer stops first, so no further tick is queued for a finished run. The signal goes out
    // last, when the status is final and the search has been given back, so a receiver may start
    // another one.
    m_timer.stop();
    if (m_view) {
        m_view->HideProgress();
    }
    ShowStatus();
    GiveBackSearch();
    CommandStatesChanged();
    Q_EMIT evaluationFinished();
}

void CSearchResults::StopEvaluation() {
    m_doc->Stop();
}

void CSearchResults::ShowCurrentTree() {
    if (!m_view) {
        return;
    }
    CSearchResultsTrees& trees = m_doc->Trees();
    // Both orders are kept by the document; switching only changes which tree the view points to,
    // and the view finds the selected drug again in it.
    m_view->ShowTree(m_byName ? &trees.NameTree() : &trees.ClassTree(), m_byName);
    UpdateToolBarState();
}

void CSearchResults::ShowStatus() {
    if (m_view) {
        m_view->SetStatus(TextToQString(m_doc->StatusLine()));
    }
}

void CSearchResults::ChangeSort() {
    m_byName = !m_byName;
    ShowCurrentTree();
    // Built anew after m_byName has changed, because the sort button offers the other order: a
    // list by name shows "Sort by Class".
    RebuildToolBar();
    CommandStatesChanged();
}

void CSearchResults::RebuildToolBar() {
    if (!m_toolBar) {
        return;
    }
    m_toolBar->clear();
    auto add = [this](int id, const QIcon& icon, const QString& tip) {
        QAction* a = m_toolBar->addAction(icon, tip);
        a->setToolTip(m_tooltips ? tip : QString());
        // The command id travels with the action, where UpdateToolBarState reads it back.
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return a;
    };
    if (m_byName) {
        add(ID_SORT_TOGGLE, ToolIcon("sort_by_class"), tr("Sort by Class (Alt+S)"));
    } else {
        add(ID_SORT_TOGGLE, ToolIcon("sort_by_name"), tr("Sort by Name (Alt+S)"));
    }
    m_toolBar->addSeparator();
    add(ID_BOOKMARK, ToolIcon("slot_27"), tr("Bookmark"));
    add(ID_NOTE, ToolIcon("slot_26"), tr("Note"));
    UpdateToolBarState();
}

void CSearchResults::UpdateToolBarState() {
    if (!m_toolBar) {
        return;
    }
    const std::uint32_t drug = GetCurrentDrug();
    const bool marked = drug != 0 && m_env.isBookmarked && m_env.isBookmarked(te::Number(drug));
    for (QAction* a : m_toolBar->actions()) {
        int id = a->data().toInt();
        // A separator carries no data, which reads as 0, and has no state to set.
        if (id == 0) {
            continue;
        }
        a->setEnabled(HandlesCommand(id) && IsCommandEnabled(id));
        if (id == ID_BOOKMARK) {
            // A click flips a checkable action by itself, so the check is set again from the
            // drug's bookmark state. setChecked does not emit triggered, so this cannot run the
            // command a second time.
            a->setCheckable(true);
            a->setChecked(marked);
        }
    }
}

void CSearchResults::RegisterCommands() {
    auto drugSelected = [this] { return GetCurrentDrug() != 0; };
    SetCommandHandler(
        ID_DRUG_INFORMATION, [this] { OpenSelectedDrug(); }, drugSelected);
    // Switching is offered only when there is a class tree to switch to.
    SetCommandHandler(
        ID_SORT_TOGGLE, [this] { ChangeSort(); }, [this] { return m_doc->Trees().HasClassTree(); });
    // Without the callback no handler is registered, and UpdateToolBarState then leaves the button
    // disabled.
    if (m_env.toggleBookmark) {
        SetCommandHandler(
            ID_BOOKMARK,
            [this] {
                // The drug is asked for when the command runs, not when it is registered, so it is
                // the one selected now.
                if (std::uint32_t drug = GetCurrentDrug()) {
                    m_env.toggleBookmark(te::Number(drug));
                    UpdateToolBarState();
                }
            },
            drugSelected);
    }
    if (m_env.editNote) {
        SetCommandHandler(
            ID_NOTE,
            [this] {
                if (std::uint32_t drug = GetCurrentDrug()) {
                    m_env.editNote(te::Number(drug), this);
                }
            },
            drugSelected);
    }
}

std::uint32_t CSearchResults::GetCurrentDrug() const {
    if (!m_view) {
        return 0;
    }
    std::uint32_t entry = m_view->SelectedEntry();
    // A class row counts as no drug: 0 stands for both "nothing selected" and "not a drug" in the
    // callers.
    return te::IsDrug(entry) ? te::Code(entry) : 0;
}

int CSearchResults::GetSelectedDrugCount() const {
    return GetCurrentDrug() != 0 ? 1 : 0;
}

void CSearchResults::OpenSelectedDrug() {
    std::uint32_t drug = GetCurrentDrug();
    if (drug == 0 || !m_env.openDrug) {
        return;
    }
    m_env.openDrug(m_doc->ItemFor(drug));
}

QString CSearchResults::FilePath() const {
    return m_doc->HasFile() ? SystemToQString(m_doc->Path()) : QString();
}

void CSearchResults::ForgetFile() {
    m_doc->ForgetFile();
}

int CSearchResults::QueryClose() {
    const bool ask = m_env.savePrompt && m_env.savePrompt();
    // The question comes up only for finished results still in the window's temporary file; in the
    // other cases the window closes without asking.
    if (!ask || !m_doc->HasFile() || m_doc->IsSavedUnderName() || m_doc->IsEvaluating() ||
        !m_env.prompts) {
        return kQueryCloseNo;
    }
    switch (m_env.prompts->ShowText(m_doc->Model().GetCloseQuestion(), PromptButtons::YesNoCancel,
                                    PromptIcon::Question)) {
    case PromptAnswer::Yes:
        // A Yes whose save is cancelled or fails keeps the window open, so the results are not
        // lost with it.
        return SaveAs() ? kQueryCloseYes : kQueryCloseCancel;
    case PromptAnswer::No:
        return kQueryCloseNo;
    // Anything but a plain Yes or No keeps the window open.
    default:
        return kQueryCloseCancel;
    }
}

bool CSearchResults::SaveTo(const std::string& path) {
    if (!m_env.prompts || !m_doc->Save(path, *m_env.prompts)) {
        return false;
    }
    SetTitle(TextToQString(m_doc->Title()));
    return true;
}

bool CSearchResults::Save() {
    // Results still growing are not written by the user's command; only SaveState ends the
    // evaluation to save.
    if (m_doc->IsEvaluating()) {
        return false;
    }
    // The first save has to ask for a name; later ones overwrite the same file.
    if (!m_doc->IsSavedUnderName()) {
        return SaveAs();
    }
    return SaveTo(m_doc->Path());
}

bool CSearchResults::SaveAs() {
    if (m_doc->IsEvaluating()) {
        return false;
    }
    const QString title = QStringLiteral("Save Search Result");
    const QString folder = SystemToQString(m_env.userDataFolder);
    const QString name = m_doc->IsSavedUnderName() ? SystemToQString(m_doc->Path()) : QString();
    QString chosen;
    if (m_env.chooseSaveFile) {
        chosen = m_env.chooseSaveFile(title, folder, name);
    }
    if (chosen.isEmpty()) {
        return false;
    }
    // A name without the results extension is refused, not completed, and the dialog does not come
    // back; from QueryClose this also cancels the closing.
    if (!CSearchResultsModel::HasResultsExtension(QStringToSystem(chosen))) {
        if (m_env.prompts) {
            m_env.prompts->ShowText(CSearchResultsModel::ExtensionRequiredMessage(),
                                    PromptButtons::Ok, PromptIcon::Exclamation);
        }
        return false;
    }
    return SaveTo(QStringToSystem(chosen));
}

void CSearchResults::RestoreFocus() {
    if (m_view) {
        m_view->List()->setFocus();
    }
}

void CSearchResults::OnListFontChanged(bool big) {
    if (m_view) {
        m_view->List()->SetBigFont(big);
    }
}

void CSearchResults::OnTooltipsChanged(bool on) {
    m_tooltips = on;
    // Tooltips are set when the buttons are made, so the bar is rebuilt.
    RebuildToolBar();
}

} // namespace qla
