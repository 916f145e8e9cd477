#pragma once

#include "base/settings_store.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>

#include <functional>
#include <string_view>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QPixmap;
class QMdiArea;
class QMenu;
class QToolBar;

namespace qla {

class CCommonFrame;
class CQlaApp;
struct DrugItem;
struct SWindowPlacement;

// The program's main window: the MDI area that holds every child window, the main menu, the
// accelerators and the main toolbar, all built from the command table. A command is enabled only
// once a handler is registered for it and while that handler's enable rule holds, so a command
// whose window does not exist yet shows disabled instead of doing nothing.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CSettingsStore& store, bool multimediaInstalled, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The action of a command of the table, or null.
    QAction* Action(int id) const;
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QToolBar* MainToolBar() const { return m_toolBar; }

    using Handler = std::function<void()>;
    using EnableRule = std::function<bool()>;
    // Registers what a command does; without a rule it is enabled whenever it has a handler.
    void SetCommandHandler(int id, Handler run, EnableRule enabled = {});
    // Recomputes every command's enabled state from the rules.
    void UpdateCommandStates();
    // Rebuilds the main toolbar from the frame's three toolbar options and the dictionary link.
    void RebuildToolbar();
    // Reads the toolbar options from "General" icon/text/tooltip (defaults on), as at creation.
    void ReadToolbarOptions();
    // Private message 33484: the toolbar options as bits (4 icons, 2 text, 1 tooltips), then the
    // toolbar rebuilt. The settings are not touched: Preferences previews through this and
    // writes the keys only on OK.
    void SetToolbarOptions(int bits);
    int ToolbarOptions() const;

    // Applies the saved main window placement (placement from "MAINWIN").
    void ApplyPlacement(const SWindowPlacement& placement);
    // Writes the main window's placement to "MAINWIN".
    void SavePlacement();
    // The arrangement of the screens now attached, each screen's size and place: the window's
    // placement is kept for each arrangement.
    static std::string ScreenArrangement();

    // The toolbar's docking state, written when the window closes and read when it is made.
    void SaveBarState();
    void RestoreBarState();
    static constexpr std::string_view kBarStateSection = "General-Summary";
    static constexpr std::string_view kBarStateKey = "state";

    // The active child window, or null.
    CCommonFrame* ActiveChild() const;
    // Where a new child window goes when it has no place of its own: a cascade step below the
    // last, at a size that suits the MDI area.
    QRect DefaultChildRect() const;
    // The application object the frame opens windows through; null for a frame on its own.
    void SetApp(CQlaApp* app) { m_app = app; }

    // Opens a drug information window for the item, or activates the one open that shows the
    // same drug with the same search words.
    void OpenDrugInformation(const DrugItem& item);
    // Queued form (private message 33473): the item is copied and opened once the caller's
    // event is done.
    void PostOpenDrugInformation(const DrugItem& item);
    // Activates the drug information window that shows the item (restored when minimised).
    bool ActivateWindowFor(const DrugItem& item);
    // Asks each child in list order whether it may close and closes it; true when one refused.
    bool CloseAllChildren();
    // Open Drug List: a general drug list window, at most two of them.
    void OpenDrugList();

    // Runs a command as its menu item would: the active child first, then the frame's handler.
    // False when nobody answers it or it is disabled.
    bool RunCommand(int id);
    // What closing the main window asks first; false keeps the window open. Without one the
    // window closes at once.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    // The tiled picture under the child windows ("picture" option), or the plain grey.
    void SetBackgroundPicture(bool on);
    bool BackgroundPicture() const { return m_picture; }
    // The 40x40 tile of the background picture at the given device pixel ratio.
    static QPixmap BackgroundTile(qreal devicePixelRatio);
    // SetToolbarOptions, queued.
    void PostToolbarOptions(int bits);
    // Private message 33501: Search is available or not, queued.
    void PostSearchAvailable(bool on);
    // The Window menu's list of open child windows, as it shows them.
    QList<QAction*> WindowListActions() const { return m_windowList; }

    // Brings the main window to the front, restored if minimised (another copy asked for it).
    void ComeForward();

    static constexpr int kDefaultWidth = 1100;
    static constexpr int kDefaultHeight = 750;

Q_SIGNALS:
    void cameForward();
    // The main window agreed to close: the program's run is over.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SCommandState {
        QAction* action = nullptr;
        Handler run;
        EnableRule enabled;
    };

    void BuildActions();
    void BuildMenus();
    void RegisterFrameCommands();
    void CascadeChildren();
    void TileChildren(bool horizontal);
    void ArrangeIcons();
    bool HasActiveChild() const;

    CSettingsStore& m_store;
    bool m_multimedia;
    bool m_icons = true;
    bool m_text = true;
    bool m_tooltips = true;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QHash<int, SCommandState> m_commands;
    CQlaApp* m_app = nullptr;
    std::function<bool()> m_closeHandler;
    bool m_picture = false;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowList;
    void FillWindowList();
};

} // namespace qla
