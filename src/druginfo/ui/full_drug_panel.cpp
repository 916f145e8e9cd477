/*
 * Hosts one drug's text with its note bar, section buttons and context menu, and runs their
 * commands. Buttons, keys and menu entries share one QAction per command, and each trigger goes
 * through RunCommand, which asks IsCommandEnabled first and refreshes the states after most
 * commands. Open fills the panel: it keeps the request, loads the annotations, then shows the
 * text. Services may be missing, and the commands that need them are then disabled or do nothing.
 * StoreAnnotations writes the highlights once, at the latest from the destructor.
 */
#include "druginfo/ui/full_drug_panel.h"

#include "base/command_table.h"

#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/string_table.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_view.h"
#include "druginfo/ui/note_dialog.h"
#include "format/ui/section_icons.h"
#include "userdata/annotation_commands.h"
#include "userdata/annotation_key.h"
#include "userdata/annotation_notes.h"
#include "userdata/bookmark_list.h"
#include "userdata/topic_history.h"
#include "userdata/user_store.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <charconv>
#include <optional>

namespace qla {

namespace {

constexpr int kAddTo = ID_ADD_TO;
// The highlight bits of a character: background and text kind 2.
constexpr uint16_t kHighlightBits = 0x40 | 0x1000;
// Whether a selection counts as highlighted is read from this bit alone, while marking sets or
// clears both bits, 0x1040, together.
constexpr uint16_t kHighlightBackBit = 0x40;

QString StringOr(int id, const char* fallback) {
    return TextToQString(LoadStringOr(id, fallback));
}

// A button's place in kSectionButtons is its section number. The -1 for other identifiers is what
// makes IsCommandEnabled and RunCommand refuse unknown commands.
int SectionOfButton(int id) {
    for (int s = 0; s < 10; ++s) {
        if (CFullDrugPanel::kSectionButtons[s] == id) {
            return s;
        }
    }
    return -1;
}

// Silences the tooltips of a bar's buttons while the tooltip option is off.
class CTooltipGate : public QObject {
public:
    // Takes a pointer to the flag, not its value, so a later SetTooltips works without touching
    // the filters.
    explicit CTooltipGate(bool* on, QObject* parent) : QObject(parent), m_on(on) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && !*m_on) {
            // Returning true consumes the event, so the button never shows its tooltip.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* m_on;
};

} // namespace

CFullDrugPanel::CFullDrugPanel(SDrugInfoServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setWindowTitle(QString::fromLatin1(kDefaultTitle));
    m_title = windowTitle();
    if (services.settings) {
        m_tooltips = services.settings->GetProfileInt(settings::kGeneral, settings::kToolbarTooltip,
                                                      settings::kToolbarTooltipDefault) != 0;
    }
    // The view comes before BuildBars, which hands it the note bar, and BuildContextMenu follows
    // because it picks its entries from m_actions.
    m_view = new CFullView(services.fonts, this);
    m_view->setObjectName(QStringLiteral("fullView"));
    if (services.colors) {
        TextView()->Control().SetColors(services.colors);
    }
    setFocusProxy(m_view);
    BuildBars();
    BuildContextMenu();
    connect(TextView(), &CFormatFullDrugView::contextMenuRequested, this,
            &CFullDrugPanel::ShowContextMenu);
    // Copy and Highlighter depend on the selection, so their states are computed again whenever it
    // changes.
    connect(TextView()->ControlWidget(), &CFormatWidget::selectionChanged, this,
            &CFullDrugPanel::UpdateStates);
    connect(TextView(), &CFormatView::textChanged, this, &CFullDrugPanel::UpdateStates);
    // The panel starts with its own keys; a host whose menu carries the same ones can switch them
    // off, as two active owners of a key make it ambiguous in Qt.
    SetOwnShortcuts(true);
    UpdateStates();
}

CFullDrugPanel::~CFullDrugPanel() {
    StoreAnnotations();
}

CFormatFullDrugView* CFullDrugPanel::TextView() const {
    return m_view->TextView();
}

// Registers the action under its command identifier, which UpdateStates later walks, and adds it
// to the panel itself, so that its shortcut works even when no bar shows it.
QAction* CFullDrugPanel::MakeAction(int id, const QString& text, const QIcon& icon) {
    auto* action = new QAction(icon, text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions.insert(id, action);
    addAction(action);
    return action;
}

void CFullDrugPanel::BuildBars() {
    auto* gate = new CTooltipGate(&m_tooltips, this);

    MakeAction(kCopy, tr("&Copy"));
    // Keys are only collected here; SetOwnShortcuts puts them on the actions or takes them off.
    m_keys.insert(kCopy, QKeySequence::Copy);
    QAction* highlighter = MakeAction(kHighlighter, tr("&Highlighter"), HighlighterIcon());
    highlighter->setCheckable(true);
    m_keys.insert(kHighlighter, QKeySequence(Qt::CTRL | Qt::Key_H));
    MakeAction(kBookmark, tr("&Bookmark"), BookmarkIcon(false));
    m_keys.insert(kBookmark, QKeySequence(Qt::CTRL | Qt::Key_B));
    MakeAction(kNote, tr("&Note"), NoteIcon(false));
    m_keys.insert(kNote, QKeySequence(Qt::CTRL | Qt::Key_T));
    MakeAction(kPrint, tr("&Print"));
    m_keys.insert(kPrint, QKeySequence::Print);
    MakeAction(kCustomPrint, tr("C&ustom Print..."));
    MakeAction(kPrintPreview, tr("Print Pre&view"));
    MakeAction(kDrugPicture, tr("Drug &Picture"));
    MakeAction(kAddTo, tr("&Add To..."));

    m_noteBar = new QToolBar(tr("Note and bookmark"), this);
    m_noteBar->setObjectName(QStringLiteral("noteBar"));
    m_noteBar->setIconSize(QSize(20, 20));
    m_noteBar->setMovable(false);
    m_noteBar->setFloatable(false);
    m_noteBar->addAction(m_actions[kHighlighter]);
    m_noteBar->addSeparator();
    m_noteBar->addSeparator();
    m_noteBar->addAction(m_actions[kBookmark]);
    m_noteBar->addAction(m_actions[kNote]);
    m_view->SetBandBar(m_noteBar);

    m_quickFind = new QToolBar(QStringLiteral("QuickFind"), this);
    m_quickFind->setObjectName(QStringLiteral("QuickFind"));
    m_quickFind->setOrientation(Qt::Vertical);
    m_quickFind->setIconSize(QSize(22, 22));
    m_quickFind->setMovable(false);
    m_quickFind->setFloatable(false);
    // Indexed by section number in the order of kSectionButtons; each text is the fallback for its
    // button's string.
    static const char* const kTips[10] = {"Names",
                                          "Uses",
                                          "How to Use",
                                          "Side Effects",
                                          "Precautions",
                                          "Interactions",
                                          "Drug Tips/Label Warnings",
                                          "Dosage Information",
                                          "Storage",
                                          "Related Drugs"};
    for (int s = 0; s < 10; ++s) {
        int id = kSectionButtons[s];
        QString tip = StringOr(id, kTips[s]);
        QAction* a = MakeAction(id, tip, SectionToolIcon(s));
        a->setToolTip(tip);
        m_quickFind->addAction(a);
    }
    // Trimmed because the text can end in a space, as the fallback does.
    QString closeTip = StringOr(kClose, "Close Drug Information ").trimmed();
    QAction* close = MakeAction(kClose, closeTip, CloseInfoIcon());
    close->setToolTip(closeTip);
    m_quickFind->addSeparator();
    m_quickFind->addAction(close);

    for (QToolBar* bar : {m_noteBar, m_quickFind}) {
        // Tooltip events go to the button widgets, not to the actions or the bar, so the filter is
        // installed on each. Without focus, a clicked button leaves the caret and keyboard with
        // the text.
        for (QAction* a : bar->actions()) {
            if (QWidget* w = bar->widgetForAction(a)) {
                w->installEventFilter(gate);
                w->setFocusPolicy(Qt::NoFocus);
            }
        }
    }
}

// The entries are the same actions the bars use, so enabling, icons and check marks need no
// separate upkeep.
void CFullDrugPanel::BuildContextMenu() {
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("DrugInfoContext"));
    m_contextMenu->addAction(m_actions[kAddTo]);
    m_contextMenu->addAction(m_actions[kCustomPrint]);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actions[kCopy]);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actions[kBookmark]);
    m_contextMenu->addAction(m_actions[kNote]);
    m_contextMenu->addAction(m_actions[kHighlighter]);
}

void CFullDrugPanel::SetOwnShortcuts(bool on) {
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        // Each identifier in m_keys must have an action, since value() gives null for a missing
        // one and the next line uses it.
        QAction* a = m_actions.value(it.key());
        a->setShortcut(on ? it.value() : QKeySequence());
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The keys show in the tooltips either way: the main menu carries them otherwise.
    auto tip = [this](int id, const QString& text) {
        QString keys = m_keys.value(id).toString(QKeySequence::NativeText);
        // With Ctrl+H the highlighter's tooltip reads "Highlighter (Ctrl+H)"; a command without a
        // key shows its text alone.
        m_actions[id]->setToolTip(
            keys.isEmpty() ? text : text + QStringLiteral(" (") + keys + QStringLiteral(")"));
    };
    tip(kHighlighter, tr("Highlighter"));
    tip(kBookmark, tr("Bookmark"));
    tip(kNote, tr("Note"));
}

// ---- opening and the desktop ----

bool CFullDrugPanel::Open(const DrugItem& request) {
    // Identifier 0 means no drug; it is refused before any state, title or history entry changes.
    if (request.drug == 0) {
        return false;
    }
    // Kept first because RefreshIndicators, the command states and WriteState all read it.
    m_request = request;
    m_title =
        request.title.empty() ? QString::fromLatin1(kDefaultTitle) : TextToQString(request.title);
    setWindowTitle(m_title);
    Q_EMIT titleChanged(m_title);
    if (m_services.history) {
        // The history gets the title as requested, even when it is empty and the window shows the
        // default one.
        m_services.history->AddToHistory(request.drug, request.title);
    }
    RefreshIndicators();

    CFormatFullDrugView* text = TextView();
    // Annotations are loaded before ShowDrug, whose SetText marks the stored highlights at once.
    // The margins also come first, so the text is laid out with them from the start.
    text->SetDrug(DrugNumber(), m_services.store);
    text->SetMargins(4, 4, 0, 0);
    if (m_services.database) {
        CDrugInfo info(*m_services.database, m_services.phones);
        bool loaded = info.LoadDrugInfo(DrugNumber());
        // A drug that fails to load leaves the view empty, yet Open still returns true: the panel
        // then stands for that drug, and its note and bookmark commands stay enabled.
        text->ShowDrug(loaded ? &info : nullptr, request.search, request.sections);
    } else {
        text->ShowDrug(nullptr, {}, {});
    }
    m_view->SetCurrentSection(0);
    m_view->update();
    UpdateStates();
    return true;
}

std::optional<DrugItem> CFullDrugPanel::ReadState(CSettingsStore& store, CDrugDatabase* database,
                                                  int n) {
    using namespace settings;
    const std::string section = NumberedName(kDocumentPrefix, n);
    DrugItem request;
    std::string data = store.GetProfileString(section, kDocData, kDocDataDefault);
    unsigned long long value = 0;
    // The result code is not needed: text that does not start with a digit, or a number too large,
    // leaves value at 0, which is rejected below. DrugIdentifierFor(17) is 0x40011 and is read
    // from "262161".
    std::from_chars(data.data(), data.data() + data.size(), value);
    request.drug = static_cast<std::uint32_t>(value);
    request.search = store.GetProfileString(section, kDocSearch, "");
    request.sections = store.GetProfileString(section, kDocSections, "");
    if (database && request.drug != 0) {
        // The title is made anew from the database instead of being read from kDocName, so without
        // a database nothing is restored.
        request.title = database->FormatDrugLabel(DrugIdNumber(request.drug));
    }
    // Cleared before the result is checked, so an unusable entry is used up as well.
    for (std::string_view key : {kDocName, kDocData, kDocSearch, kDocSections}) {
        store.WriteProfileString(section, key, std::nullopt);
    }
    if (request.title.empty() || request.drug == 0) {
        return std::nullopt;
    }
    return request;
}

bool CFullDrugPanel::WriteState(CSettingsStore& store, int n) const {
    using namespace settings;
    const std::string section = NumberedName(kDocumentPrefix, n);
    bool ok = store.WriteProfileString(section, kDocName, m_request.title);
    // The write stands before "&& ok" so that each key is attempted even after one has failed; the
    // other way round, the first failure would skip the rest.
    ok = store.WriteProfileString(section, kDocData, std::to_string(m_request.drug)) && ok;
    ok = store.WriteProfileString(section, kDocSearch, m_request.search) && ok;
    ok = store.WriteProfileString(section, kDocSections, m_request.sections) && ok;
    return ok;
}

// ---- commands ----

bool CFullDrugPanel::IsCommandEnabled(int id) const {
    const CFormatFullDrugView* text = m_view->TextView();
    switch (id) {
    case kCopy:
    case kHighlighter:
        return text->HasSelection();
    case kPrint:
    case kCustomPrint:
    case kPrintPreview:
        // The const_cast is there because DrugControl has no const form; the control is only
        // queried.
        return static_cast<bool>(m_services.print) &&
               const_cast<CFormatFullDrugView*>(text)->DrugControl().HasText();
        return false;
    case kAddTo:
    case kDrugPicture:
        // The main frame shows the picture; it decides whether this drug has one.
        return static_cast<bool>(m_services.frameCommand) && m_request.drug != 0;
    case kNote:
    case kBookmark:
        // Only a drug is required here; DoNote and DoBookmark deal with missing services
        // themselves.
        return m_request.drug != 0;
    case kClose:
    case kHelpThisWindow:
        return true;
    default: {
        int s = SectionOfButton(id);
        if (s < 0) {
            return false;
        }
        auto& control = const_cast<CFormatFullDrugView*>(text)->DrugControl();
        // A section button needs a text and that section in it, as a drug may lack some of the
        // ten.
        return control.HasText() && control.SectionExists(s);
    }
    }
}

bool CFullDrugPanel::IsCommandChecked(int id) const {
    if (id != kHighlighter) {
        return false;
    }
    uint16_t flags = 0;
    // HasSelection fills flags, so it has to stand before the bit test.
    return m_view->TextView()->HasSelection(&flags) && (flags & kHighlightBackBit) != 0;
}

bool CFullDrugPanel::RunCommand(int id) {
    // Checked again at the moment of running, because the states shown may be older than the
    // selection or the text.
    if (!IsCommandEnabled(id)) {
        return false;
    }
    switch (id) {
    case kCopy:
        TextView()->CopySelection();
        break;
    case kHighlighter:
        DoHighlighter();
        break;
    case kNote:
        DoNote();
        break;
    case kBookmark:
        DoBookmark();
        break;
    case kClose:
        Q_EMIT closeRequested();
        // Returns without UpdateStates, since whatever answers the signal may take the panel down.
        return true;
    case kAddTo:
    case kDrugPicture:
        m_services.frameCommand(id);
        return true;
    case kPrint:
    case kCustomPrint:
    case kPrintPreview:
        m_services.print(id, this, TextView()->DrugControl(), m_request.title);
        // Printing may have opened other windows, so the keyboard goes back to the text.
        FocusText();
        break;
    default: {
        int s = SectionOfButton(id);
        // False also when the view could not show the section; the focus then stays where it was.
        if (s < 0 || !m_view->ShowSection(s)) {
            return false;
        }
        FocusText();
        break;
    }
    }
    UpdateStates();
    return true;
}

void CFullDrugPanel::UpdateStates() {
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        it.value()->setEnabled(IsCommandEnabled(it.key()));
    }
    // Qt flips a checkable action by itself when it is triggered, so the mark is set again from
    // the selection. After highlighting, the selection is gone and the button ends up unchecked.
    m_actions[kHighlighter]->setChecked(IsCommandChecked(kHighlighter));
    // Lets a host refresh its own menu or toolbar from the same answers.
    Q_EMIT commandStatesChanged();
}

void CFullDrugPanel::DoHighlighter() {
    CFormatDrugControl& control = TextView()->DrugControl();
    uint16_t flags = 0;
    if (!control.HasSelection(&flags)) {
        return;
    }
    // Works as a toggle: a selection whose flags hold 0x40 loses its highlight, another one gains
    // it.
    if (flags & kHighlightBackBit) {
        control.RemoveSelectionMark(kHighlightBits);
    } else {
        control.AddSelectionMark(kHighlightBits);
    }
    // Cleared only after marking, because the marks apply to the current selection.
    control.ClearSelection();
    TextView()->ControlWidget()->update();
}

void CFullDrugPanel::DoNote() {
    const std::uint16_t drug = DrugNumber();
    CUserStore* store = m_services.store;
    // Without an open store the dialog starts empty.
    std::string text = store && store->IsOpen() ? LoadNote(*store, drug) : std::string();
    if (!m_services.prompts) {
        return;
    }
    CNoteDialog dialog(text, *m_services.prompts, window());
    dialog.setWindowTitle(tr("Note - %1").arg(m_title));
    // Cancelling leaves the stored note and its icon as they were.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog needs only the prompts, but saving needs all of these; if one is missing, the
    // text entered is dropped here.
    if (!store || !m_services.notes || !m_services.bookmarks || !m_services.settings) {
        return;
    }
    CAnnotationCommands commands(*store, *m_services.notes, *m_services.bookmarks,
                                 *m_services.settings, m_services.listener);
    auto outcome = commands.ApplyNote(drug, dialog.Text());
    // The flag and the icon follow the reported outcome even when saving failed, and only then is
    // the failure shown.
    m_hasNote = outcome.hasNote;
    m_actions[kNote]->setIcon(NoteIcon(m_hasNote));
    if (!outcome.ok) {
        m_services.prompts->ShowText("The note could not be saved in your notes file.",
                                     PromptButtons::Ok, PromptIcon::Exclamation);
    }
}

void CFullDrugPanel::DoBookmark() {
    if (!m_services.store || !m_services.notes || !m_services.bookmarks || !m_services.settings) {
        return;
    }
    CAnnotationCommands commands(*m_services.store, *m_services.notes, *m_services.bookmarks,
                                 *m_services.settings, m_services.listener);
    // The toggle returns the new state, which the icon shows without asking the list again.
    m_bookmarked = commands.ToggleBookmark(DrugNumber());
    m_actions[kBookmark]->setIcon(BookmarkIcon(m_bookmarked));
}

void CFullDrugPanel::RefreshIndicators() {
    int kind = DrugIdKind(m_request.drug);
    // Only kinds 3 and 4 have their indicators looked up; for another kind the flags and icons
    // stay as they are.
    if (m_request.drug == 0 || (kind != 3 && kind != 4)) {
        return;
    }
    CUserStore* store = m_services.store;
    // Tests only that the note's key exists; the text itself is loaded when DoNote opens it.
    m_hasNote = store && store->IsOpen() && store->Exists(NoteKey(DrugNumber()));
    m_bookmarked = m_services.bookmarks && m_services.bookmarks->IsBookmarked(DrugNumber());
    m_actions[kNote]->setIcon(NoteIcon(m_hasNote));
    m_actions[kBookmark]->setIcon(BookmarkIcon(m_bookmarked));
    m_actions[kNote]->setProperty("hasNote", m_hasNote);
    m_actions[kBookmark]->setProperty("bookmarked", m_bookmarked);
}

void CFullDrugPanel::SetTooltips(bool on) {
    m_tooltips = on;
}

void CFullDrugPanel::OnColoursOrFontsChanged() {
    // Line breaks were measured with the old font, so the text is laid out again, not merely
    // repainted.
    TextView()->Relayout();
    update();
}

void CFullDrugPanel::StoreAnnotations() {
    // Both the closing window and the destructor may call this; the first call does the work.
    if (!m_stored) {
        m_stored = true;
        TextView()->StoreAnnotations();
    }
}

// The control's widget takes the keys, so the focus goes straight to it.
void CFullDrugPanel::FocusText() {
    TextView()->ControlWidget()->setFocus(Qt::OtherFocusReason);
}

void CFullDrugPanel::ShowContextMenu(QPoint globalPosition) {
    // Refreshed first so that the menu opens with the present states; popup then returns without
    // waiting for a choice.
    UpdateStates();
    m_contextMenu->popup(globalPosition);
}

// ---- layout ----

void CFullDrugPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_quickFind->setGeometry(w - kQuickFindWidth, 0, kQuickFindWidth, h);
    // The section bar keeps its fixed width at the right edge and the text gets the rest, which is
    // held at 0 when the panel is narrower than the bar.
    m_view->setGeometry(0, 0, std::max(0, w - kQuickFindWidth), h);
}

void CFullDrugPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        // During the first show the window is usually not active yet, so the focus is set from the
        // event loop, and only if the window did become active. Passing this as the context drops
        // the call if the panel is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow()) {
                FocusText();
            }
        });
    }
}

} // namespace qla
