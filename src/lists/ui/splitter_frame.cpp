/*
 * Runs one drug list window, for the general list or for a My Drugs file, with a tree on the left,
 * a preview on the right and a tool bar above. The constructor reads the options, RestoreState may
 * replace them with a saved window's sort and paths, and InitialUpdate then builds the widgets
 * from the result. Methods that can run before that, or after it has failed, test m_view or
 * m_toolBar first. Afterwards each selection in the list renews the preview, the command states
 * and the tool bar, and the drug commands act on the current drug.
 */
#include "lists/ui/splitter_frame.h"

#include "base/command_table.h"
#include "base/drug_item.h"
#include "base/own_user_files.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/ui/app_services.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "data/drug_database.h"
#include "lists/list_messages.h"
#include "lists/list_print_lines.h"
#include "lists/tree_entry.h"
#include "lists/ui/file_dlg.h"
#include "lists/ui/list_icons.h"
#include "lists/ui/preview_vw.h"
#include "lists/ui/tree_view.h"
#include "userdata/annotation_commands.h"
#include "userdata/annotation_key.h"
#include "userdata/bookmark_list.h"
#include "userdata/user_store.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>

namespace qla {

namespace te = tree_entry;

namespace {

std::string Local(const QString& s) {
    return QStringToSystem(s);
}

QString FromLocal(const std::string& s) {
    return SystemToQString(s);
}

QIcon ToolIcon(const char* name) {
    list_icons::InitResources();
    return QIcon(QStringLiteral(":/icons/list/%1.svg").arg(QLatin1String(name)));
}

// The Note button's two images: a written note (7) or a blank sheet (6).
QIcon NoteStateIcon(bool hasNote) {
    return ToolIcon(hasNote ? "slot_26" : "note_empty");
}

} // namespace

// The base class is built before the members, so env.app is read before env is moved away. From
// then on only m_env and m_params may be used.
CSplitterFrame::CSplitterFrame(CListEnv env, Params params, QWidget* parent)
    : CCommonFrame(env.app, kFrameDrugList, parent), m_env(std::move(env)),
      m_params(std::move(params)) {
    if (m_env.store) {
        // This is the order for a fresh window; RestoreState overrides it with the one saved for
        // that window.
        m_byName = m_env.store->GetProfileInt(settings::kOptions, settings::kNameSort,
                                              settings::kNameSortDefault) == 1;
        m_tooltips =
            m_env.store->GetProfileInt(settings::kGeneral, settings::kToolbarTooltip, 1) != 0;
    }
    UpdateCaption();
}

CSplitterFrame::~CSplitterFrame() = default;

// A new list, or one outside the user folder, is named by its whole path, since the file name
// alone would not tell where it is. Other lists go by file name.
QString CSplitterFrame::ListName() const {
    if (m_params.isNew || m_params.outsideUserFolder) {
        return m_params.path;
    }
    return QFileInfo(m_params.path).fileName();
}

QString CSplitterFrame::CaptionName() const {
    // The whole path hides the name in a narrow caption: the path is in the caption's tip.
    return QFileInfo(m_params.path).fileName();
}

QString CSplitterFrame::DocumentName() const {
    return m_params.myDrugs ? ListName() : QString();
}

// The constructor calls this before there is a view, so the modified mark depends on m_view being
// set. Whatever changes the path, the sort order or the modified state has to call it again.
void CSplitterFrame::UpdateCaption() {
    QString title;
    if (m_params.myDrugs) {
        title = QStringLiteral("My Drugs - ") + CaptionName();
        if (m_view && m_view->IsModified()) {
            title += QLatin1Char('*');
        }
        SetTitleTip(QDir::toNativeSeparators(m_params.path));
    } else {
        title = m_byName ? QStringLiteral("Drug List - Sort by Name")
                         : QStringLiteral("Drug List - Sort by Class");
    }
    SetTitle(title);
}

bool CSplitterFrame::RestoreState(int n) {
    if (!CCommonFrame::RestoreState(n)) {
        return false;
    }
    // Window number 0 has no section of its own to read, so it keeps the options set by the
    // constructor.
    if (n == 0 || !m_env.store) {
        return true;
    }
    CSettingsStore& store = *m_env.store;
    const std::string section = settings::NumberedName(settings::kDocumentPrefix, n);
    m_byName = store.GetProfileInt(section, settings::kDocSort, 1) == 1;
    m_restoredSort = true;
    m_drugTreePath = store.GetProfileString(section, settings::kDocGeneric, "");
    m_classTreePath = store.GetProfileString(section, settings::kDocClass, "");
    // SaveState writes this key only for a My Drugs list, so a missing key means the general list.
    m_params.myDrugs = store.GetProfileInt(section, settings::kDocPersonal, 0) != 0;
    if (m_params.myDrugs) {
        m_params.path = FromLocal(store.GetProfileString(section, settings::kDocFilter1, ""));
        // absolutePath has no slash at its end, so one is cut from the folder before they are
        // compared: "/data/user/" becomes "/data/user" and matches the list "/data/user/a.lst".
        // Without the cut, a list in the user folder would count as outside it.
        const std::string folder = m_env.folders.userData;
        QFileInfo info(m_params.path);
        m_params.outsideUserFolder =
            info.absolutePath().compare(
                SystemToQString(folder).chopped(folder.empty() || folder.back() != '/' ? 0 : 1),
                Qt::CaseInsensitive) != 0;
    }
    // The values now live in the members, so the keys are cleared from the section; a later
    // SaveState writes them afresh.
    for (std::string_view key :
         {settings::kDocSort, settings::kDocGeneric, settings::kDocClass, settings::kDocPersonal,
          settings::kDocFilter1, settings::kDocFilter2}) {
        store.WriteProfileString(section, key, std::nullopt);
    }
    UpdateCaption();
    return true;
}

bool CSplitterFrame::SaveState(int n) {
    // A list whose file is not there (never saved, or removed meanwhile) cannot come back:
    // in the desktop it would only greet the next start with a failure.
    if (m_params.myDrugs && (m_params.isNew || !QFileInfo::exists(m_params.path))) {
        return false;
    }
    // The base class saves its part first. A window whose list did not load has no trees to write,
    // so it reports failure.
    if (!CCommonFrame::SaveState(n) || !m_env.store || !m_view || !m_view->Loaded()) {
        return false;
    }
    CSettingsStore& store = *m_env.store;
    const std::string section = settings::NumberedName(settings::kDocumentPrefix, n);
    // The window number keeps the copies of several windows apart: window 3 writes Generic.3 and
    // Class.3, and RestoreState finds them through the paths stored below.
    const std::string generic = m_env.folders.userData + "Generic." + std::to_string(n);
    const std::string cls = m_env.folders.userData + "Class." + std::to_string(n);
    CDrugList& list = m_view->List();
    bool ok = list.GetDrugTree()->SaveTree(generic) && list.GetClassTree()->SaveTree(cls);
    // The write stands before "&& ok" on purpose: it is carried out even after an earlier failure,
    // while the result stays false once one step has failed.
    ok = store.WriteProfileInt(section, settings::kDocSort, m_byName ? 1 : 0) && ok;
    ok = store.WriteProfileString(section, settings::kDocGeneric, generic) && ok;
    ok = store.WriteProfileString(section, settings::kDocClass, cls) && ok;
    if (m_params.myDrugs) {
        ok = store.WriteProfileInt(section, settings::kDocPersonal, 1) && ok;
        ok = store.WriteProfileString(section, settings::kDocFilter1, list.GetListPath()) && ok;
        ok = store.WriteProfileString(section, settings::kDocFilter2, list.GetFlagPath2()) && ok;
    }
    return ok;
}

void CSplitterFrame::DiscardState() {
    // The tree copies of a restored window are not wanted once it goes without being saved.
    // Their paths come from the settings, so only the copies the program itself wrote are
    // removed: anything else the settings may name is left alone.
    for (const std::string& path : {m_drugTreePath, m_classTreePath}) {
        RemoveOwnUserFile(m_env.folders.userData, path, OwnUserFile::DesktopTree);
    }
}

// The order matters: the file name first, then the list, the widgets, the connections, the
// commands and finally the first selection. On false the caller can tell from m_showedMessage
// whether the user already knows why. A failure after the view was made leaves m_view null again.
bool CSplitterFrame::InitialUpdate() {
    if (m_params.myDrugs && m_params.isNew && m_params.path.isEmpty()) {
        AskListFileRequest request;
        request.isNew = true;
        request.userFolder = FromLocal(m_env.folders.userData);
        request.prompts = m_env.prompts;
        auto names = AskListFile(this, request);
        if (!names) {
            m_showedMessage = true; // cancelled: nothing to report
            return false;
        }
        m_params.path = FromLocal(names->listPath);
        m_params.outsideUserFolder = names->outsideUserFolder;
        if (CAppServices* app = Services()) {
            // If the chosen file is already open in a list window, that window comes to the front
            // and this one gives up, so that two windows never edit the same list.
            if (CCommonFrame* other = app->FindWindowForFile(m_params.path, kFrameDrugList)) {
                other->ActivateChild();
                m_showedMessage = true;
                return false;
            }
        }
    }
    CDrugList::Setup setup;
    setup.kind = m_params.myDrugs ? CDrugList::Kind::MyDrugs : CDrugList::Kind::General;
    setup.listPath = Local(m_params.path);
    setup.isNew = m_params.isNew;
    setup.drugTreePath = m_drugTreePath;
    setup.classTreePath = m_classTreePath;
    m_view = new CTreeView(m_env, std::move(setup), m_byName);
    if (!m_view->Loaded()) {
        // A list that said why it cannot open ("Unable to locate ...") needs no second message.
        m_showedMessage = m_view->List().ToldUser();
        // The view was made without a parent, so it has to be deleted by hand here, after its list
        // has been asked for ToldUser. Once addWidget has put it in the splitter, Qt deletes it
        // with the window.
        delete m_view;
        m_view = nullptr;
        return false;
    }
    if (m_params.myDrugs && m_params.isNew) {
        // The new list is written at once, empty: Add To finds it and Save needs no name.
        if (!m_view->List().Save(Local(m_params.path))) {
            m_showedMessage = m_view->List().ToldUser();
            delete m_view;
            m_view = nullptr;
            return false;
        }
        // From here on Save writes straight to the path instead of asking for a name, and
        // SaveState accepts the window as long as the file exists.
        m_params.isNew = false;
    }

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(content);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(m_toolBar);
    m_splitter = new QSplitter(Qt::Horizontal, content);
    m_splitter->setChildrenCollapsible(false);
    // The view is passed as the preview's list side, which answers for the sort mode and the shown
    // tree, so it has to exist first.
    m_preview = new CPreviewVw(*m_env.database, *m_view, m_splitter);
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);
    setWidget(content);

    CVListWnd* list = m_view->ListControl();
    // Only a My Drugs list takes dropped drugs, and the view is their owner; the general list is
    // fixed.
    list->EnableDrop(m_params.myDrugs);
    list->SetDropOwner(m_view, m_params.myDrugs);
    list->AddListener(m_preview, CVListWnd::kSelectionListener | CVListWnd::kOpenCloseListener);
    // The application is told of the current drug at each selection, headings included, so its own
    // commands follow the active list.
    connect(list, &CVListWnd::selectionChanged, this, [this](int) {
        CommandStatesChanged();
        if (CAppServices* app = Services()) {
            app->SetCurrentDrug(GetCurrentDrug());
        }
    });
    connect(list, &CVListWnd::activationRequested, this, [this](int, int) { OpenSelectedDrug(); });
    connect(list, &CVListWnd::contextMenuRequested, this,
            [this](const QPoint& at, int) { ShowContextMenu(at); });
    connect(list, &CVListWnd::statusTextChanged, this, [this](const QString& text) {
        if (CAppServices* app = Services()) {
            app->ShowStatusText(text);
        }
    });
    connect(m_view, &CTreeView::listChanged, this, [this] {
        UpdateCaption();
        CommandStatesChanged();
    });
    connect(m_view, &CTreeView::openSearchRequested, this, [this] {
        if (QAction* a = Services() ? Services()->FrameAction(ID_SEARCH) : nullptr) {
            a->trigger();
        }
    });
    // The pad only asks for the toggle. The list carries it out and reports back through the open
    // and close listener, which is how the pad gets its new picture.
    connect(m_preview, &CPreviewVw::padClicked, this, [this] { m_view->ToggleSelected(); });
    connect(m_preview, &CPreviewVw::drugInformationRequested, this,
            &CSplitterFrame::OpenSelectedDrug);

    // The handlers must be in place before the tool bar is built, because each button asks
    // HandlesCommand whether to be enabled.
    RegisterCommands();
    RebuildToolBar();
    UpdateCaption();
    // A window placed by the main frame (new or from the desktop) keeps that place.
    if (!IsCreated()) {
        resize(760, 480);
    }
    // Two equal columns, whatever the window's width.
    m_splitter->setSizes({10000, 10000});
    // The list starts on its first row, so the preview shows something at once.
    if (m_view->GetShownTree()->GetRowCount() > 0) {
        // This comes after all the connections, so the preview, the tool bar and the application
        // all hear of the first row.
        list->SetSelection(0);
    }
    return true;
}

// The buttons differ with the sort order, so the bar is emptied and filled again at each change of
// sort. The marks for bookmark and note are kept in members and survive this.
void CSplitterFrame::RebuildToolBar() {
    m_toolBar->clear();
    auto add = [this](int id, const QIcon& icon, const QString& tip) {
        QAction* a = m_toolBar->addAction(icon, tip);
        a->setToolTip(m_tooltips ? tip : QString());
        // UpdateToolBarState recognises a button by this number; a separator carries none and
        // reads as 0.
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // A button whose command this window cannot run shows disabled rather than do nothing.
        a->setEnabled(HandlesCommand(id) && IsCommandEnabled(id));
        return a;
    };
    // The sort button offers the other order, the one a click leads to. Go to Heading is there
    // only in the class order, where its command can be enabled.
    if (m_byName) {
        add(ID_SORT_TOGGLE, ToolIcon("sort_by_class"), tr("Sort by Class (Alt+S)"));
    } else {
        add(ID_SORT_TOGGLE, ToolIcon("sort_by_name"), tr("Sort by Name (Alt+S)"));
        add(ID_GO_TO_HEADING, ToolIcon("go_to_heading"), tr("Go to Heading"));
    }
    m_toolBar->addSeparator();
    add(ID_BOOKMARK, ToolIcon("slot_27"), tr("Bookmark"));
    add(ID_NOTE, NoteStateIcon(m_hasNote), tr("Note"));
    UpdateToolBarState();
}

// To be called once, after m_view is set: it adds connections and shortcut actions, which a second
// call would double.
void CSplitterFrame::RegisterCommands() {
    auto drugSelected = [this] { return IsDrugSelected(); };
    SetCommandHandler(
        ID_DRUG_INFORMATION, [this] { OpenSelectedDrug(); }, drugSelected);
    SetCommandHandler(ID_SORT_TOGGLE, [this] { ChangeSort(); });
    SetCommandHandler(
        ID_GO_TO_HEADING, [this] { m_view->GoToHeading(); },
        [this] {
            // There must be a heading to go to: the selected row has to lie below the top level,
            // in a class tree of at least two rows. A row at level 0 leaves the command disabled.
            CDrugTree* tree = m_view->GetShownTree();
            int row = m_view->ListControl()->GetSelection();
            return !m_byName && tree && tree->GetRowCount() >= 2 && row >= 0 &&
                   tree->GetRowLevel(row) > 0;
        });
    // Bookmarks and notes are kept by the application, so a window without its services cannot
    // offer them even with a drug selected.
    auto withApp = [this, drugSelected] { return drugSelected() && Services(); };
    SetCommandHandler(
        ID_BOOKMARK,
        [this] {
            CAppServices* app = Services();
            if (!app || !IsDrugSelected()) {
                return;
            }
            CAnnotationCommands commands(app->UserStore(), app->NotesIndex(), app->Bookmarks(),
                                         app->Store());
            commands.ToggleBookmark(te::Number(GetCurrentDrug()));
            // Other windows may show the same drug, so the change is announced to all; the tool
            // bar here is then brought up to date directly.
            app->BroadcastBookmarksChanged();
            UpdateToolBarState();
        },
        withApp);
    SetCommandHandler(
        ID_NOTE,
        [this] {
            if (CAppServices* app = Services(); app && IsDrugSelected()) {
                app->EditNote(te::Number(GetCurrentDrug()), this);
            }
        },
        withApp);
    if (m_params.myDrugs) {
        SetCommandHandler(
            ID_REMOVE_DRUG, [this] { RemoveSelectedDrug(); }, drugSelected);
    }
    // A My Drugs list prints once it holds a drug; the general list never does.
    auto printable = [this] {
        // Only whether there are lines matters here, so the callback that supplies the names
        // returns empty strings and the database is not searched each time a state is asked for.
        CDrugTree* classes = m_view ? m_view->List().GetClassTree() : nullptr;
        return m_params.myDrugs && m_env.printList && m_env.database && classes &&
               !GatherPrintLines(*classes, [](std::uint16_t) { return std::string(); }).empty();
    };
    for (int id : {ID_PRINT, ID_CUSTOM_PRINT, ID_PRINT_PREVIEW}) {
        SetCommandHandler(
            id,
            [this, id] {
                // Printing goes by the class tree whichever order is on screen. The callback holds
                // plain pointers to the tree and the database, so it must not be called once this
                // window's view is gone.
                CDrugTree* classes = m_view->List().GetClassTree();
                CDrugDatabase* database = m_env.database;
                m_env.printList(
                    id, this,
                    [classes, database](bool generic) {
                        return generic ? GetGenericPrintLines(*classes, *database)
                                       : GetPrintLines(*classes, *database);
                    },
                    m_view->List().GetListPath());
            },
            printable);
    }
    // The Find Drug box belongs to the general list, so a My Drugs window leaves this command and
    // the Edit commands unhandled.
    if (!m_params.myDrugs) {
        SetCommandHandler(ID_FIND_DRUG_FIELD, [this] { m_view->FocusFindField(); });
        RegisterEditCommands();
    }
    // Alt+S and Alt+N are the main window's keys, which come here while this window is active;
    // a window without a main window (on its own) carries them itself. Both at once would
    // make the keys ambiguous, and then neither would work.
    const bool mainKeys = Services() && Services()->FrameAction(ID_SORT_TOGGLE);
    if (!mainKeys) {
        auto addKey = [this](QKeySequence keys, int id) {
            auto* action = new QAction(this);
            action->setShortcut(keys);
            // The key works only while the focus is inside this window, so several list windows
            // can each carry it without a clash.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
            addAction(action);
        };
        addKey(QKeySequence(Qt::ALT | Qt::Key_S), ID_SORT_TOGGLE);
        if (!m_params.myDrugs) {
            addKey(QKeySequence(Qt::ALT | Qt::Key_N), ID_FIND_DRUG_FIELD);
        }
    }
    connect(m_view->ListControl(), &CVListWnd::selectionChanged, this,
            [this](int) { UpdateToolBarState(); });
}

void CSplitterFrame::UpdateToolBarState() {
    CAppServices* app = Services();
    // A heading row leaves both marks as they were: they belong to the last drug shown.
    if (app && IsDrugSelected()) {
        const std::uint16_t drug = te::Number(GetCurrentDrug());
        m_bookmarked = app->Bookmarks().IsBookmarked(drug);
        // A user store that is not open counts as having no note; it is asked about the key only
        // when open.
        m_hasNote = app->UserStore().IsOpen() && app->UserStore().Exists(NoteKey(drug));
    }
    for (QAction* a : m_toolBar->actions()) {
        int id = a->data().toInt();
        // Separators have no command and are passed over.
        if (id != 0) {
            a->setEnabled(HandlesCommand(id) && IsCommandEnabled(id));
        }
        if (id == ID_BOOKMARK) {
            a->setCheckable(true);
            a->setChecked(m_bookmarked);
        } else if (id == ID_NOTE) {
            a->setIcon(NoteStateIcon(m_hasNote));
        }
    }
}

// This is the state the tool bar last took over, so after a move to a heading it still speaks of
// the drug before it.
bool CSplitterFrame::HasNoteShown() const {
    return m_hasNote;
}

bool CSplitterFrame::BookmarkShown() const {
    return m_bookmarked;
}

void CSplitterFrame::RegisterEditCommands() {
    // Edit's Undo, Cut, Copy and Paste work on the Find Drug box, the window's only text.
    auto field = [this] { return m_view ? m_view->FindField() : nullptr; };
    SetCommandHandler(
        ID_UNDO,
        [field] {
            // The box is looked up again on each run instead of being held, and the test covers a
            // command that is run without its enabled state being asked.
            if (QLineEdit* f = field()) {
                f->undo();
            }
        },
        [field] { return field() && field()->isUndoAvailable(); });
    SetCommandHandler(
        ID_CUT,
        [field] {
            if (QLineEdit* f = field()) {
                f->cut();
            }
        },
        [field] { return field() && field()->hasSelectedText(); });
    SetCommandHandler(
        ID_COPY,
        [field] {
            if (QLineEdit* f = field()) {
                f->copy();
            }
        },
        [field] { return field() && field()->hasSelectedText(); });
    SetCommandHandler(
        ID_PASTE,
        [field] {
            if (QLineEdit* f = field()) {
                // The pasted name is looked up as if it had been typed there.
                f->setFocus(Qt::OtherFocusReason);
                f->paste();
            }
        },
        [field] {
            const QClipboard* clipboard = QApplication::clipboard();
            return field() && clipboard && !clipboard->text().isEmpty();
        });
    // The enabled states follow the box's selection and its undo history.
    if (QLineEdit* f = field()) {
        connect(f, &QLineEdit::selectionChanged, this, [this] { CommandStatesChanged(); });
        connect(f, &QLineEdit::textChanged, this, [this] { CommandStatesChanged(); });
    }
}

void CSplitterFrame::RefreshBookmarks() {
    // The news can come before InitialUpdate has built the tool bar; the state is then read when
    // the bar is made.
    if (m_toolBar) {
        UpdateToolBarState();
    }
}

bool CSplitterFrame::IsDrugSelected() const {
    // A heading, an empty selection and a window without a view all give false, which is what
    // disables the drug commands.
    return m_view && te::IsDrug(m_view->GetCurrentDrug());
}

void CSplitterFrame::RefreshNotes() {
    if (m_toolBar) {
        UpdateToolBarState();
    }
}

void CSplitterFrame::OnColoursOrFontsChanged() {
    if (m_preview) {
        m_preview->RefreshText();
    }
}

// The tree is switched first, because the tool bar, the caption and the preview all describe the
// new order.
void CSplitterFrame::ChangeSort() {
    m_byName = !m_byName;
    if (m_byName) {
        m_view->ShowNameTree();
    } else {
        m_view->ShowClassTree();
    }
    RebuildToolBar();
    UpdateCaption();
    int row = m_view->ListControl()->GetSelection();
    // The preview is told directly, so that its title appears or goes with the class order. A row
    // of -1 is allowed and leaves its text alone.
    m_preview->SelectionChanged(m_view->GetShownTree(), row);
    CommandStatesChanged();
}

void CSplitterFrame::RemoveSelectedDrug() {
    if (m_params.myDrugs && IsDrugSelected()) {
        m_view->RemoveDrug(GetCurrentDrug());
    }
}

// Activation in the list, the pad and the command all end here. A heading is ignored, so callers
// need not test the row first.
void CSplitterFrame::OpenSelectedDrug() {
    if (!IsDrugSelected() || !m_env.database) {
        return;
    }
    DrugItem item;
    item.drug = GetCurrentDrug();
    // The label is looked up by drug number, while the item carries the whole identifier.
    item.title = m_env.database->FormatDrugLabel(te::Number(item.drug));
    if (CAppServices* app = Services()) {
        app->PostOpenDrugInformation(item);
    }
    Q_EMIT drugItemPosted(item.drug, TextToQString(item.title));
}

void CSplitterFrame::ShowContextMenu(const QPoint& globalPos) {
    QMenu menu(this);
    CAppServices* app = Services();
    struct Item {
        int id;
        const char* text;
    };
    const Item items[] = {{ID_ADD_TO, "Add To..."},
                          {ID_REMOVE_DRUG, "Remove Drug"},
                          {ID_CUSTOM_PRINT, "Custom Print..."},
                          {ID_SMALL_BIG_FONT, "Small/Big Font"},
                          {ID_DRUG_INFORMATION, "Drug Information"}};
    for (const Item& item : items) {
        // With a main window its own action goes into the menu, after a refresh of the states, so
        // menu bar and context menu agree. On its own, the window makes a passing action that runs
        // the same command and is enabled by this window's handlers.
        if (QAction* action = app ? app->FrameAction(item.id) : nullptr) {
            app->UpdateCommandStates();
            menu.addAction(action);
        } else {
            QAction* a = menu.addAction(tr(item.text));
            a->setEnabled(HandlesCommand(item.id) && IsCommandEnabled(item.id));
            // The number is copied into the handler, because item refers to an array that lives
            // only in this method.
            connect(a, &QAction::triggered, this, [this, id = item.id] { RunCommand(id); });
        }
    }
    menu.exec(globalPos);
}

void CSplitterFrame::AddDrug(std::uint32_t drugIdentifier) {
    if (m_view) {
        m_view->AddDrug(drugIdentifier);
    }
}

// For a My Drugs list the whole list counts, not the selected row, and never less than 1: five
// drugs give 5, an empty list gives 1. The general list gives 1 and a window without a view 0.
int CSplitterFrame::GetSelectedDrugCount() const {
    if (!m_view) {
        return 0;
    }
    return m_params.myDrugs ? std::max(1, m_view->CountListDrugs()) : 1;
}

// Goes with GetSelectedDrugCount: positions start at 0. The general list has just its current drug
// at position 0, and 0 is returned where there is none.
std::uint32_t CSplitterFrame::GetDrugAt(int position) const {
    if (!m_view) {
        return 0;
    }
    if (m_params.myDrugs) {
        return m_view->List().ListDrugAt(position);
    }
    return position == 0 ? GetCurrentDrug() : 0;
}

std::uint32_t CSplitterFrame::GetCurrentDrug() const {
    return m_view ? m_view->GetCurrentDrug() : 0;
}

QString CSplitterFrame::FilePath() const {
    return m_params.myDrugs ? m_params.path : QString();
}

// kQueryCloseNo also covers having nothing to ask about: the general list, an unchanged list, or
// no way to prompt.
int CSplitterFrame::QueryClose() {
    if (!m_params.myDrugs || !m_view || !m_view->IsModified() || !m_env.prompts) {
        return kQueryCloseNo;
    }
    const std::string text =
        FormatListMessage(ListMessageText(list_message::kSaveChanges), {QStringToText(ListName())});
    switch (m_env.prompts->ShowText(text, PromptButtons::YesNoCancel, PromptIcon::Question)) {
    case PromptAnswer::Yes:
        // A save that fails or is cancelled turns into Cancel, so the window stays open with its
        // changes.
        return (m_params.isNew ? SaveAs() : Save()) ? kQueryCloseYes : kQueryCloseCancel;
    case PromptAnswer::No:
        return kQueryCloseNo;
    default:
        return kQueryCloseCancel;
    }
}

// Writes the list and renews the caption, which drops the modified mark. The path in m_params is
// left alone; SaveAs changes it itself.
bool CSplitterFrame::SaveTo(const std::string& path) {
    if (!m_view->List().Save(path)) {
        return false;
    }
    UpdateCaption();
    return true;
}

bool CSplitterFrame::Save() {
    if (!m_params.myDrugs || !m_view) {
        return false;
    }
    if (m_params.isNew) {
        return SaveAs();
    }
    return SaveTo(Local(m_params.path));
}

bool CSplitterFrame::SaveAs() {
    if (!m_params.myDrugs || !m_view) {
        return false;
    }
    AskListFileRequest request;
    request.isNew = false;
    request.currentName = QFileInfo(m_params.path).fileName();
    request.userFolder = FromLocal(m_env.folders.userData);
    request.prompts = nullptr; // the list's own save runs the checks on the chosen path
    auto names = AskListFile(this, request);
    if (!names) {
        return false;
    }
    if (!SaveTo(names->listPath)) {
        return false;
    }
    // The new name is taken over only after the write succeeded, so a failed Save As leaves the
    // window on its old file.
    m_params.path = FromLocal(names->listPath);
    m_params.isNew = false;
    m_params.outsideUserFolder = names->outsideUserFolder;
    // SaveTo refreshed the caption while the old path still stood, so it is done again for the new
    // one.
    UpdateCaption();
    return true;
}

void CSplitterFrame::OnListFontChanged(bool big) {
    if (m_view) {
        m_view->ListControl()->SetBigFont(big);
    }
}

void CSplitterFrame::OnTooltipsChanged(bool on) {
    m_tooltips = on;
    if (m_toolBar) {
        // The tips are given to the buttons as they are made, so the bar has to be built anew.
        RebuildToolBar();
    }
}

void CSplitterFrame::RestoreFocus() {
    if (m_view) {
        m_view->ListControl()->setFocus();
    }
}

} // namespace qla
