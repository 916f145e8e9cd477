/*
 * Builds the application's main window around an MDI area and routes every command to whoever
 * should answer it. The command table becomes one action per command, held in m_commands; menus
 * and toolbar share those actions, and a trigger goes to the active child first and otherwise to
 * the handler stored for that id. UpdateCommandStates recomputes what is enabled after activation
 * changes, menu openings and commands. The rest arranges, lists, opens and closes child windows
 * and keeps placement and toolbar layout in the settings store. Methods that need m_app do nothing
 * for it while it is null, and the Post methods defer their work to the event loop.
 */
#include "app/ui/main_frame.h"

#include "app/ui/qla_app.h"
#include "app/ui/ui_resources.h"
#include "base/ui/common_frame.h"

#include "app/dictionary_link.h"
#include "app/frame_messages.h"
#include "app/window_placement.h"
#include "base/command_table.h"
#include "base/drug_item.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace qla {

namespace s = settings;

namespace {

// Returns an empty name for a command without a picture, and BuildActions then leaves the action's
// icon unset.
QString IconFile(int id) {
    switch (id) {
    case ID_OPEN_DRUG_LIST:
        return QStringLiteral(":/icons/drug_list.svg");
    case ID_MY_DRUGS:
        return QStringLiteral(":/icons/my_drugs.svg");
    case ID_ADD_TO:
        return QStringLiteral(":/icons/add_to.svg");
    case ID_INTERACTIONS_CHECKER:
        return QStringLiteral(":/icons/checker.svg");
    case ID_SEARCH:
        return QStringLiteral(":/icons/search.svg");
    case ID_PRINT:
        return QStringLiteral(":/icons/print.svg");
    case ID_SLIDE_SHOWS:
        return QStringLiteral(":/icons/slide_shows.svg");
    case ID_DRUG_PICTURE:
        return QStringLiteral(":/icons/drug_picture.svg");
    case ID_DICTIONARY:
        return QStringLiteral(":/icons/dictionary.svg");
    case ID_QUELLORA_HELP:
        return QStringLiteral(":/icons/help.svg");
    default:
        return {};
    }
}

// A command's string-table entry holds its status-bar prompt, a line feed and its tooltip.
void SetPromptAndTip(QAction* action, const SCommand& command) {
    QString plain = TextToQString(StripMnemonic(command.text));
    auto entry = LoadString(command.id);
    // Without a string-table entry the command's own menu text, stripped of its mnemonic, becomes
    // the tooltip and no status tip is set.
    if (!entry) {
        action->setToolTip(plain);
        return;
    }
    QString text = TextToQString(*entry);
    // "Print the list\nPrint" gives the prompt "Print the list" and the tip "Print". With no line
    // feed the whole entry is the prompt and the tip falls back to the plain command text;
    // "\nPrint" has an empty prompt, so "Print" serves as both.
    qsizetype split = text.indexOf(QLatin1Char('\n'));
    QString prompt = split < 0 ? text : text.left(split);
    QString tip = split < 0 ? QString() : text.mid(split + 1).trimmed();
    tip = tip.isEmpty() ? plain : tip;
    // An entry with a tooltip alone gives the status bar the tooltip too.
    action->setStatusTip(prompt.isEmpty() ? tip : prompt);
    action->setToolTip(tip);
}

} // namespace

// The order of steps matters. The MDI area must exist before any handler is registered, because
// registering refreshes the command states and that asks the area for its active window. Actions
// come before the menus and handlers that look them up, and the toolbar options are read before
// the toolbar is built from them.
CMainFrame::CMainFrame(CSettingsStore& store, bool multimediaInstalled, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_multimedia(multimediaInstalled) {
    InitUiResources();
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Quellora 4.5"));
    setWindowIcon(QIcon(QStringLiteral(":/quellora.svg")));
    // The size and place a restored window takes before any placement was saved: centred, and
    // no bigger than the screen.
    QSize size(kDefaultWidth, kDefaultHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect available = screen->availableGeometry();
        // On an available area of 1920 by 1080 the default size is capped at 1728 by 972, leaving
        // a margin around the centred window.
        size = size.boundedTo(available.size() * 9 / 10);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    } else {
        resize(size);
    }

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // The client area's own colour, light grey, under any background picture.
    m_mdiArea->setBackground(QColor(0xC0, 0xC0, 0xC0));
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });

    BuildActions();
    BuildMenus();
    RegisterFrameCommands();
    ReadToolbarOptions();
    RebuildToolbar();
    // Runs after RebuildToolbar because Qt restores a toolbar's place by matching object names, so
    // the toolbar has to be there already.
    RestoreBarState();
    statusBar()->showMessage(QStringLiteral("Ready"));
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    // Child windows closing during destruction must not reach actions already deleted.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // With the table empty, a late call to Action finds nothing and UpdateCommandStates has no
    // action to touch.
    m_commands.clear();
}

// Returns null for an id that is not in the command table; the frame keeps ownership of the
// action.
QAction* CMainFrame::Action(int id) const {
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->action;
}

// Creates an action for each table entry, whether or not it will appear in a menu, and records it
// in m_commands with no handler and no enable rule. BuildMenus, SetCommandHandler and
// RebuildToolbar all depend on these entries.
void CMainFrame::BuildActions() {
    for (const auto& command : CommandTable()) {
        auto* action = new QAction(TextToQString(command.text), this);
        action->setObjectName(QStringLiteral("command%1").arg(command.id));
        action->setData(command.id);
        QList<QKeySequence> keys;
        for (auto key : command.keys) {
            if (!key.empty()) {
                // Portable text is read the same way under any interface language, so the table
                // can hold one fixed spelling of each key.
                keys.append(QKeySequence(TextToQString(key), QKeySequence::PortableText));
            }
        }
        action->setShortcuts(keys);
        if (!command.toolbarText.empty()) {
            action->setIconText(TextToQString(command.toolbarText));
        }
        QString icon = IconFile(command.id);
        if (!icon.isEmpty()) {
            action->setIcon(QIcon(icon));
        }
        SetPromptAndTip(action, command);
        // Starts disabled because no handler is known yet; UpdateCommandStates turns it on once a
        // handler or the active child can take the command.
        action->setEnabled(false);
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // The active child answers first, then the frame and the application.
            if (CCommonFrame* child = ActiveChild(); child && child->HandlesCommand(id)) {
                child->RunCommand(id);
            } else if (auto it = m_commands.find(id);
                       it != m_commands.end() && it->run && it->action->isEnabled()) {
                // Runs a copy, so a handler that replaces its own entry through SetCommandHandler
                // does not destroy the function while it is still running.
                Handler run = it->run;
                run();
            }
            UpdateCommandStates();
        });
        // Keys-only commands live on the window itself so their accelerators work anywhere in it.
        if (command.place == CommandPlace::KeysOnly) {
            addAction(action);
        }
        m_commands.insert(command.id, SCommandState{action, {}, {}});
    }
}

// Walks the table in order, creating a top menu or submenu the first time its name occurs, so the
// order of the table is the order on screen. Each menu refreshes the command states just before it
// opens, which catches changes that no activation or command has announced.
void CMainFrame::BuildMenus() {
    QHash<QString, QMenu*> menus;
    for (const auto& command : CommandTable()) {
        if (command.place != CommandPlace::Menu) {
            continue;
        }
        // Without the multimedia files there are no drug pictures to show.
        if (command.id == ID_DRUG_PICTURE && !m_multimedia) {
            continue;
        }
        QString top = TextToQString(command.menu);
        QMenu*& menu = menus[top];
        if (!menu) {
            menu = menuBar()->addMenu(top);
            menu->setObjectName(QStringLiteral("menu") +
                                TextToQString(StripMnemonic(command.menu)));
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
            if (StripMnemonic(command.menu) == "Window") {
                m_windowMenu = menu;
                // The list of open windows is rebuilt at each opening of this menu, so nothing has
                // to update it when a child opens, closes or changes its title.
                connect(menu, &QMenu::aboutToShow, this, [this] { FillWindowList(); });
            }
        }
        QMenu* target = menu;
        if (!command.submenu.empty()) {
            // The key joins the menu's and submenu's names, so equal submenu names under different
            // top menus stay separate. A bare top name and a joined key share the same table.
            QString key = top + QLatin1Char('|') + TextToQString(command.submenu);
            QMenu*& sub = menus[key];
            if (!sub) {
                if (command.separatorBefore) {
                    menu->addSeparator();
                }
                sub = menu->addMenu(TextToQString(command.submenu));
                sub->setObjectName(QStringLiteral("menu") +
                                   TextToQString(StripMnemonic(command.submenu)));
                connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
            }
            target = sub;
        } else if (command.separatorBefore) {
            menu->addSeparator();
        }
        target->addAction(m_commands[command.id].action);
    }
}

// Replaces the handler and rule of an existing command and refreshes the states at once. An id
// without an action is ignored, so BuildActions must have run first. An empty rule means the
// command is enabled whenever it has a handler.
void CMainFrame::SetCommandHandler(int id, Handler run, EnableRule enabled) {
    auto it = m_commands.find(id);
    if (it == m_commands.end()) {
        return;
    }
    it->run = std::move(run);
    it->enabled = std::move(enabled);
    UpdateCommandStates();
}

// The active child decides alone for a command it handles, even when its answer is no; the frame's
// handler is not consulted then. For other commands a missing handler means disabled.
void CMainFrame::UpdateCommandStates() {
    CCommonFrame* child = ActiveChild();
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
        SCommandState& state = *it;
        if (!state.action) {
            continue;
        }
        bool on = false;
        if (child && child->HandlesCommand(it.key())) {
            on = child->IsCommandEnabled(it.key());
        } else {
            on = state.run && (!state.enabled || state.enabled());
        }
        state.action->setEnabled(on);
    }
}

CCommonFrame* CMainFrame::ActiveChild() const {
    // The cast gives null both when no window is active and when the active subwindow is not a
    // CCommonFrame, so callers have to test the result.
    return qobject_cast<CCommonFrame*>(m_mdiArea->activeSubWindow());
}

bool CMainFrame::HasActiveChild() const {
    // Unlike ActiveChild this counts any kind of subwindow, which suits the window-arranging
    // commands, since they work on QMdiSubWindow.
    return m_mdiArea->activeSubWindow() != nullptr;
}

void CMainFrame::RegisterFrameCommands() {
    auto hasChild = [this] { return HasActiveChild(); };
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(
        ID_WINDOW_CASCADE, [this] { CascadeChildren(); }, hasChild);
    SetCommandHandler(
        ID_WINDOW_TILE_HORZ, [this] { TileChildren(true); }, hasChild);
    SetCommandHandler(
        ID_WINDOW_TILE_VERT, [this] { TileChildren(false); }, hasChild);
    SetCommandHandler(
        ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); }, hasChild);
    SetCommandHandler(
        ID_NEXT_WINDOW, [this] { m_mdiArea->activateNextSubWindow(); }, hasChild);
}

void CMainFrame::CascadeChildren() {
    // The MDI area's own cascade sizes each window from its size hint, which leaves a drug
    // information window a bare caption: every window gets the same usable size here, three
    // quarters of the area, each one caption lower and to the right, oldest at the back.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && !window->isMinimized()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = m_mdiArea->viewport()->rect();
    const int step = std::max(18, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    const int width = std::max(CCommonFrame::kMinimumWidth, area.width() * 3 / 4);
    const int height = std::max(step * 6, area.height() * 3 / 4);
    // The number of steps before the cascade starts again at the corner. With an area of 1000 by
    // 700, windows of 750 by 525 and a step of 24, min(250, 175) / 24 + 1 gives 8, so the ninth
    // window is back at offset 0. The outer maximum keeps the divisor of the remainder below at
    // least 1 when the windows are larger than the area.
    const int room = std::max(1, std::min(area.width() - width, area.height() - height) / step + 1);
    for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
        const int offset = (i % room) * step;
        windows[i]->showNormal();
        windows[i]->setGeometry(offset, offset, width, height);
        windows[i]->raise();
    }
    // The newest window was raised last and lies on top, so it is made the active one to match.
    m_mdiArea->setActiveSubWindow(windows.back());
}

void CMainFrame::TileChildren(bool horizontal) {
    QList<QMdiSubWindow*> windows;
    // Stacking order lists the topmost window last, so that one gets the bottom row or the
    // rightmost column.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isVisible() && !window->isMinimized()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    // Horizontal tiling stacks wide windows one above another; vertical puts tall ones side by
    // side.
    QRect area = m_mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (horizontal) {
            // Both edges are computed from the whole height, so rounding leaves no gap or overlap.
            // Three windows in 500 pixels get the edges 0, 166, 333 and 500, which makes heights
            // of 166, 167 and 167.
            int top = area.height() * i / count;
            int bottom = area.height() * (i + 1) / count;
            windows[i]->setGeometry(0, top, area.width(), bottom - top);
        } else {
            int left = area.width() * i / count;
            int right = area.width() * (i + 1) / count;
            windows[i]->setGeometry(left, 0, right - left, area.height());
        }
    }
}

// Lines up the minimised windows from the bottom left corner, oldest first, and starts a new row
// above when the next one would cross the right edge. The test for x > 0 lets a window wider than
// the area still take a row of its own.
void CMainFrame::ArrangeIcons() {
    QRect area = m_mdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            continue;
        }
        QSize size = window->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        // QRect's bottom is the last row inside the area, hence the + 1: in an area 600 high y is
        // 599, and a window 30 high goes to 570 and covers rows 570 to 599.
        window->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void CMainFrame::ReadToolbarOptions() {
    m_icons = m_store.GetProfileInt(s::kGeneral, s::kToolbarIcon, s::kToolbarIconDefault) != 0;
    m_text = m_store.GetProfileInt(s::kGeneral, s::kToolbarText, s::kToolbarTextDefault) != 0;
    m_tooltips =
        m_store.GetProfileInt(s::kGeneral, s::kToolbarTooltip, s::kToolbarTooltipDefault) != 0;
}

// Changes the members and the toolbar but writes nothing to the settings store. ToolbarOptions
// packs the same three members back into the same bits.
void CMainFrame::SetToolbarOptions(int bits) {
    m_icons = (bits & messages::kToolbarIconsBit) != 0;
    m_text = (bits & messages::kToolbarTextBit) != 0;
    m_tooltips = (bits & messages::kToolbarTooltipsBit) != 0;
    RebuildToolbar();
}

int CMainFrame::ToolbarOptions() const {
    return (m_icons ? messages::kToolbarIconsBit : 0) | (m_text ? messages::kToolbarTextBit : 0) |
           (m_tooltips ? messages::kToolbarTooltipsBit : 0);
}

void CMainFrame::RebuildToolbar() {
    const bool icons = m_icons;
    const bool text = m_text;
    // With neither pictures nor text there is nothing to draw, so an existing toolbar is hidden
    // rather than deleted and one not yet made stays unmade.
    if (!icons && !text) {
        if (m_toolBar) {
            m_toolBar->hide();
        }
        return;
    }
    // Made once and then refilled, so a rebuild keeps the place where the user docked it. The
    // object name is what saveState and restoreState identify it by.
    if (!m_toolBar) {
        m_toolBar = new QToolBar(TextToQString(LoadStringOr(215, "Main toolbar")), this);
        m_toolBar->setObjectName(QStringLiteral("mainToolbar"));
        m_toolBar->setIconSize(QSize(24, 24));
        addToolBar(Qt::TopToolBarArea, m_toolBar);
    }
    m_toolBar->clear();
    // Looked up again at each rebuild, so the choice of buttons follows whether the dictionary's
    // help file can be found at that moment.
    bool dictionary = FindDictionaryHelpFile(m_store).has_value();
    for (int id : MainToolbarButtons(m_multimedia, dictionary)) {
        if (id == ID_SEPARATOR) {
            m_toolBar->addSeparator();
        } else if (QAction* action = Action(id)) {
            m_toolBar->addAction(action);
            if (QWidget* button = m_toolBar->widgetForAction(action)) {
                // Clearing the toolbar discards its old button widgets while the actions, owned by
                // the frame, live on; the new buttons therefore need the filter installed again.
                button->installEventFilter(this);
            }
        }
    }
    m_toolBar->setToolButtonStyle(icons && text ? Qt::ToolButtonTextUnderIcon
                                  : icons       ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextOnly);
    m_toolBar->show();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // With tooltips turned off the toolbar's buttons show none.
    if (event->type() == QEvent::ToolTip && !m_tooltips && m_toolBar &&
        m_toolBar->isAncestorOf(qobject_cast<QWidget*>(watched))) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A request to maximise overrides the rest of the placement. Otherwise the rectangle is set before
// the show state, so a window that starts minimised or maximised already has the size it will
// return to.
void CMainFrame::ApplyPlacement(const SWindowPlacement& placement) {
    if (placement.maximise) {
        showMaximized();
        return;
    }
    if (placement.move) {
        // A damaged rectangle must not leave the window too small to see.
        int width = placement.width >= 200 ? placement.width : kDefaultWidth;
        int height = placement.height >= 150 ? placement.height : kDefaultHeight;
        setGeometry(placement.left, placement.top, width, height);
    }
    switch (placement.show) {
    case s::kShowMinimized:
    case 6: // minimise
    case s::kShowMinNoActive:
        showMinimized();
        break;
    case s::kShowMaximized:
        showMaximized();
        break;
    default:
        // A stored "hide" would leave the program running with no window; show it instead.
        showNormal();
        break;
    }
}

// Describes the screens as one text, so that placements can be kept for a particular arrangement.
// The parts are sorted to make the result independent of the order in which Qt lists the screens:
// 1920x1080 at 0,0 with 1280x1024 at 1920,0 gives "1280x1024_1920_0+1920x1080_0_0" either way.
std::string CMainFrame::ScreenArrangement() {
    QStringList parts;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        parts << QStringLiteral("%1x%2_%3_%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }
    parts.sort();
    return parts.join(QLatin1Char('+')).toStdString();
}

void CMainFrame::SavePlacement() {
    bool minimised = isMinimized();
    bool maximised = isMaximized();
    // A minimised or maximised window stores the rectangle it would restore to, not the one it has
    // now.
    QRect rect = minimised || maximised ? normalGeometry() : geometry();
    // The right and bottom edges are passed as left plus width and top plus height, one more than
    // QRect's own right() and bottom(): left 100 and width 800 give 900, not 899.
    WriteMainWindowPlacement(m_store, ScreenArrangement(), rect.left(), rect.top(),
                             rect.left() + rect.width(), rect.top() + rect.height(), minimised,
                             maximised);
}

void CMainFrame::ComeForward() {
    // Only a minimised window is put back to normal here, so a maximised one comes forward at its
    // full size.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
    Q_EMIT cameForward();
}

// The toolbar's docking place is kept beside the toolbar options, under "General".
void CMainFrame::SaveBarState() {
    // The saved state is binary and the store takes strings, hence the base64 text, which
    // RestoreBarState decodes.
    m_store.WriteProfileString(kBarStateSection, kBarStateKey,
                               saveState().toBase64().toStdString());
}

void CMainFrame::RestoreBarState() {
    std::string saved = m_store.GetProfileString(kBarStateSection, kBarStateKey, "");
    if (!saved.empty()) {
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_closeHandler) {
        // A handler that returns false keeps the window open, and nothing is saved. When it
        // agrees, the bar state is saved and closed() is emitted, which the program's start-up
        // code connects to quitting; the placement is not written on this path.
        if (!m_closeHandler()) {
            event->ignore();
            return;
        }
        SaveBarState();
        event->accept();
        Q_EMIT closed();
        return;
    }
    SaveBarState();
    SavePlacement();
    event->accept();
}

// Runs a command from code with the same precedence as a triggered action. The enable rule is
// asked afresh instead of relying on the action's last known state, and false means that nobody
// took the command or that it was refused.
bool CMainFrame::RunCommand(int id) {
    if (CCommonFrame* child = ActiveChild(); child && child->HandlesCommand(id)) {
        bool ran = child->RunCommand(id);
        UpdateCommandStates();
        return ran;
    }
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->run || (it->enabled && !it->enabled())) {
        return false;
    }
    Handler run = it->run;
    run();
    UpdateCommandStates();
    return true;
}

namespace {

// Keeps only URLs that name local files; null data, or a drag without such URLs, gives an empty
// list, which both drag handlers take as nothing to accept.
QStringList DroppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) {
        return files;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) {
        // Qt delivers a drop only to a widget that accepted the drag when it entered, so dropEvent
        // depends on this.
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over, so a message box does not hold the drag source.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            if (m_app) {
                for (const QString& file : files) {
                    m_app->OpenDocumentFile(file);
                }
            }
        },
        Qt::QueuedConnection);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    CQlaApp* app = m_app;
    bool active = isActiveWindow();
    if (app) {
        bool was = app->ApplicationActive();
        app->SetApplicationActive(active);
        // Focus goes back to the active child only on the change from inactive to active. The
        // previous state is kept in the application object and must be read before it is
        // overwritten.
        if (active && !was) {
            if (CCommonFrame* child = ActiveChild()) {
                child->PostRestoreFocus();
            }
        }
    }
}

QPixmap CMainFrame::BackgroundTile(qreal ratio) {
    constexpr int kTile = 40;
    // The pixmap has 40 times the ratio in device pixels, 80 by 80 at a ratio of 2, while the
    // drawing below stays in units of a 40 by 40 tile.
    QPixmap tile(QSize(kTile, kTile) * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small capsule and a cross in tones close to the grey: a pattern to rest the eye on,
    // never a picture to look at.
    QPen light(QColor(0xC9, 0xC9, 0xC9), 1.2);
    QPen dark(QColor(0xB8, 0xB8, 0xB8), 1.2);
    painter.translate(10.5, 11.5);
    painter.rotate(-35);
    painter.setPen(dark);
    painter.setBrush(QColor(0xC4, 0xC4, 0xC4));
    painter.drawRoundedRect(QRectF(-6.5, -3, 13, 6), 3, 3);
    painter.drawLine(QPointF(0, -3), QPointF(0, 3));
    // Drops the capsule's shift and tilt so that the cross is placed in plain tile coordinates.
    // Its dark strokes lie one unit right of and below the light ones, which gives a slight
    // relief.
    painter.resetTransform();
    painter.setPen(light);
    painter.drawLine(QPointF(29.5, 24), QPointF(29.5, 34));
    painter.drawLine(QPointF(24.5, 29), QPointF(34.5, 29));
    painter.setPen(dark);
    painter.drawLine(QPointF(30.5, 25), QPointF(30.5, 35));
    painter.drawLine(QPointF(25.5, 30), QPointF(35.5, 30));
    return tile;
}

void CMainFrame::SetBackgroundPicture(bool on) {
    m_picture = on;
    if (on) {
        m_mdiArea->setBackground(QBrush(BackgroundTile(devicePixelRatioF())));
    } else {
        m_mdiArea->setBackground(QColor(0xC0, 0xC0, 0xC0));
    }
}

// Applies the options after the current event is finished. The frame is the context of the call,
// so Qt drops it if the frame is destroyed first.
void CMainFrame::PostToolbarOptions(int bits) {
    QMetaObject::invokeMethod(
        this, [this, bits] { SetToolbarOptions(bits); }, Qt::QueuedConnection);
}

void CMainFrame::PostSearchAvailable(bool on) {
    QMetaObject::invokeMethod(
        this,
        [this, on] {
            if (m_app) {
                m_app->SetSearchAvailable(on);
            }
            UpdateCommandStates();
        },
        Qt::QueuedConnection);
}

void CMainFrame::FillWindowList() {
    // The list has entries only once the Window menu exists, so the menu can be used here before
    // the check below. Deletion is deferred because an old action may still be delivering its
    // signal.
    for (QAction* action : m_windowList) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowList.clear();
    CQlaApp* app = m_app;
    if (!m_windowMenu || !app) {
        return;
    }
    // Oldest first, as the windows were opened; the active one is checked.
    QList<CCommonFrame*> frames;
    for (CCommonFrame* frame : app->ChildFrames()) {
        frames.prepend(frame);
    }
    if (frames.isEmpty()) {
        return;
    }
    m_windowList.append(m_windowMenu->addSeparator());
    CCommonFrame* active = ActiveChild();
    int number = 0;
    for (CCommonFrame* frame : frames) {
        ++number;
        QString title = frame->windowTitle();
        // A lone ampersand would be taken as a mnemonic, so "A & B" is written "A && B". Only the
        // first nine entries get a digit as their mnemonic, since a second digit could not be
        // typed as part of it.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                   : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* action = m_windowMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(frame == active);
        // The window may be closed while its entry still exists; the guarded pointer turns null
        // then and the entry does nothing.
        QPointer<CCommonFrame> target(frame);
        connect(action, &QAction::triggered, this, [target] {
            if (target) {
                target->ActivateChild();
            }
        });
        m_windowList.append(action);
    }
}

QRect CMainFrame::DefaultChildRect() const {
    QRect area = m_mdiArea->viewport()->rect();
    // An area this small gives no useful measure, so the proportions are taken from the frame's
    // default size instead.
    if (area.width() < 100 || area.height() < 100) {
        area = QRect(0, 0, kDefaultWidth - 40, kDefaultHeight - 150);
    }
    // Each new window steps down and right by a caption's height, starting over near the
    // corner once the steps would push it out of sight.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6;
    int width = std::max(CCommonFrame::kMinimumWidth, area.width() * 3 / 4);
    int height = std::max(240, area.height() * 3 / 4);
    int count = static_cast<int>(m_mdiArea->subWindowList().size());
    int room =
        std::max(1, std::min((area.width() - width) / step, (area.height() - height) / step));
    // With an area of 1000 by 700, a step of 26 and a window of 750 by 525, room is min(9, 6) = 6.
    // The offsets run from 0 to 156, and a window opened when seven exist starts at 0 again.
    int offset = (count % (room + 1)) * step;
    return QRect(offset, offset, width, height);
}

// Brings forward the first drug information window that already shows this drug and returns true,
// which keeps OpenDrugInformation from opening a second one for it.
bool CMainFrame::ActivateWindowFor(const DrugItem& item) {
    CQlaApp* app = m_app;
    if (!app) {
        return false;
    }
    for (CCommonFrame* frame : app->ChildFrames()) {
        if (frame->Kind() == kFrameDrugInfo && frame->ShowsDrug(item)) {
            frame->ActivateChild();
            return true;
        }
    }
    return false;
}

void CMainFrame::OpenDrugInformation(const DrugItem& item) {
    CQlaApp* app = m_app;
    if (!app) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!ActivateWindowFor(item)) {
        SChildRequest request;
        request.kind = kFrameDrugInfo;
        // The request holds a pointer to the caller's item, so the item has to stay alive until
        // the window has been created and filled.
        request.item = &item;
        CCommonFrame* made = app->MakeChild(request);
        app->CreateAndFill(made, 0, QString(), kStrCannotOpenWindow);
    }
    QApplication::restoreOverrideCursor();
    UpdateCommandStates();
}

void CMainFrame::PostOpenDrugInformation(const DrugItem& item) {
    QMetaObject::invokeMethod(
        this, [this, item] { OpenDrugInformation(item); }, Qt::QueuedConnection);
}

// Returns true when a window refused to close, which leaves that one and those after it open;
// false means that none refused, or that there is no application object.
bool CMainFrame::CloseAllChildren() {
    CQlaApp* app = m_app;
    if (!app) {
        return false;
    }
    // The front is read anew on each pass because destroying a frame changes the list; an iterator
    // kept across DestroyFrame could be left invalid.
    while (!app->ChildFrames().empty()) {
        CCommonFrame* frame = app->ChildFrames().front();
        if (frame->QueryClose() == kQueryCloseCancel) {
            return true;
        }
        frame->DestroyFrame();
        // DestroyFrame always leaves the list; guard against a window that would not.
        if (!app->ChildFrames().empty() && app->ChildFrames().front() == frame) {
            app->UnregisterChildFrame(frame);
        }
    }
    return false;
}

void CMainFrame::OpenDrugList() {
    CQlaApp* app = m_app;
    if (!app) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int found = 0;
    for (CCommonFrame* frame : app->ChildFrames()) {
        // Windows are recognised by the start of their title, so this text must match what the
        // list windows show. The first match is only counted and the second is brought forward, so
        // with one list open the command makes another, and with two it makes no third.
        if (frame->windowTitle().startsWith(QStringLiteral("Drug List - Sort")) && ++found == 2) {
            frame->ActivateChild();
            // The early return needs its own restore, since override cursors stack and the wait
            // cursor would otherwise stay.
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    SChildRequest request;
    request.kind = kFrameDrugList;
    app->CreateAndFill(app->MakeChild(request), 0, QString(), kStrCannotOpenFile);
    QApplication::restoreOverrideCursor();
    UpdateCommandStates();
}

} // namespace qla
