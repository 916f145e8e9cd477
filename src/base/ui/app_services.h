#pragma once

#include "base/drug_item.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QAction;
class QMdiArea;
class QWidget;

namespace qla {

class CAppOptions;
class CBookmarkList;
class CCommonFrame;
class CDataPaths;
class CDrugDatabase;
class CNotesIndex;
class CPrinterChoice;
class CSettingsStore;
class CTopicHistory;
class CUserPrompts;
class CUserStore;

// What the windows use of the running program: the settings, the data, the user's own data, the
// main window and the other windows. The application object answers it; a window made without
// one (in a test, on its own) has none and does without.
class CAppServices {
public:
    virtual ~CAppServices() = default;

    // Settings, messages, options and folders.
    virtual CSettingsStore& Store() = 0;
    virtual CUserPrompts& Prompts() = 0;
    virtual CAppOptions& Options() = 0;
    // Null until start-up has set them.
    virtual CDataPaths* Paths() = 0;
    // The user-data folder ("PATHS"/"user_data") with no trailing '/'.
    virtual QString UserDataFolder() const = 0;

    // The drug database (null before it opened) and the user's own data over it.
    virtual CDrugDatabase* Database() = 0;
    virtual CUserStore& UserStore() = 0;
    virtual CNotesIndex& NotesIndex() = 0;
    virtual CTopicHistory& TopicHistory() = 0;
    virtual CBookmarkList& Bookmarks() = 0;
    // The application's one printer, chosen by Print Setup; null: printing goes to files only.
    virtual CPrinterChoice* Printers() { return nullptr; }

    // The main window's MDI area the child windows live in; null while there is no main window.
    virtual QMdiArea* MdiArea() = 0;
    // Where a new child window goes when it has no placement of its own.
    virtual QRect DefaultChildRect() const = 0;
    // Recomputes the enabled state of the main window's commands.
    virtual void UpdateCommandStates() = 0;
    // The main window's action of a command, for context menus and buttons that run it; null
    // when there is no main window or it has no such command.
    virtual QAction* FrameAction(int id) = 0;
    // Shows text in the main window's status bar; empty clears it.
    virtual void ShowStatusText(const QString& text) = 0;
    // Opens (or activates) a drug information window, once the current event is done.
    virtual void PostOpenDrugInformation(const DrugItem& item) = 0;

    // The child-window list.
    virtual void RegisterChildFrame(CCommonFrame* frame) = 0;
    virtual void UnregisterChildFrame(CCommonFrame* frame) = 0;
    // A window going: its state goes into the saved desktop or is discarded.
    virtual void SaveOrDiscardChild(CCommonFrame& frame) = 0;
    // The window that shows this file (My Drugs lists and search results), or null.
    virtual CCommonFrame* FindWindowForFile(const QString& path, int kind) const = 0;
    virtual bool ApplicationActive() const = 0;
    // The drug last selected in a window, passed on by Add To and the checker.
    virtual void SetCurrentDrug(std::uint32_t drug) = 0;

    // Every window hears of a change made in one of them.
    virtual void BroadcastBookmarksChanged() = 0;
    virtual void BroadcastNotesChanged() = 0;
    // The note of a drug, edited in the note dialog over parent and stored (every window is
    // told). False when the user cancelled.
    virtual bool EditNote(std::uint16_t drugNumber, QWidget* parent) = 0;
};

} // namespace qla
