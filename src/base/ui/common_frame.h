#pragma once

#include "base/frame_kind.h"
#include "base/ui/app_services.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

namespace qla {

// The base of every child window of the main frame. A subclass sets its kind in its
// constructor, puts its content in with setWidget() (in the constructor or in InitialUpdate)
// and overrides the operations below that concern it.
//
// Life of a child window:
//   1. its opener constructs it (usually through the maker its kind registered), giving it the
//      program's services;
//   2. CreateChildFrame(index, path) fills its state (LoadFromFile or RestoreState), adds it to
//      the MDI area at its place and registers it in the application's child-window list;
//   3. the opener calls InitialUpdate(); when that answers false the opener destroys it;
//   4. it lives until DestroyFrame() (Close, Close All, shutdown) or the user closes it, which
//      asks QueryClose() first; then it saves its state for the desktop (or DiscardState()),
//      leaves the child-window list and is deleted.
//
// Commands: a child registers the menu and toolbar commands it answers with
// SetCommandHandler(); while it is the active child those handlers come before the main
// frame's and the application's.
class CCommonFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // services may be null: a window on its own (in a test) reaches no application.
    CCommonFrame(CAppServices* services, int kind, QWidget* parent = nullptr);
    ~CCommonFrame() override;

    int Kind() const { return m_kind; }
    // What the window uses of the running program; null for a window on its own.
    CAppServices* Services() const { return m_services; }
    // The program is going before the window: it reaches the services no more.
    void DetachServices() { m_services = nullptr; }
    // The window caption. An empty title after LoadFromFile/RestoreState means there is
    // nothing to show: CreateChildFrame then creates no window.
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    // A tip shown over the caption bar only (a list's full path); empty for none.
    QString TitleTip() const { return m_titleTip; }
    void SetTitleTip(const QString& tip) { m_titleTip = tip; }

    // The rectangle (left, top, width, height) within the MDI area, and the show state
    // (2 minimised, 3 maximised, 5 normal) the window is created with.
    QRect StoredRect() const { return m_rect; }
    void SetStoredRect(const QRect& rect) { m_rect = rect; }
    int ShowState() const { return m_showState; }
    void SetShowState(int state) { m_showState = state; }
    // The desktop index the window was restored from, 0 for a new window.
    int RestoreIndex() const { return m_restoreIndex; }
    // While CreateChildFrame runs.
    bool IsCreating() const { return m_creating; }
    // Whether CreateChildFrame put the window in the MDI area.
    bool IsCreated() const { return m_created; }
    // While its opener runs InitialUpdate: the window shows nothing yet, so it is no other
    // window's reason to stand back (a list being named is not yet "open").
    bool IsInitialising() const { return m_initialising; }
    // Set by the opener around InitialUpdate.
    void SetInitialising(bool on) { m_initialising = on; }

    // Fills the state, from the file when path is not empty or else from desktop entry index
    // (0: a new window), and puts the window in the main frame's MDI area. False when the state
    // could not be read or the window could not be made. True with IsCreated() false when the
    // title came out empty: nothing to show, and the opener deletes the object.
    bool CreateChildFrame(int index, const QString& path = QString());

    // Asks QueryClose() unless asked is true; on anything but cancel the window saves or
    // discards its state, leaves the child-window list and is deleted soon after. Answers
    // whether it went.
    bool CloseFrame(bool asked = false);
    // Goes without asking (Close All after QueryClose, a failed InitialUpdate, shutdown).
    void DestroyFrame();

    // The operations through which the main frame and the application reach a child, in order.
    // Null or empty: the framework's window class.
    virtual const char* GetChildClassName() const { return nullptr; }
    // Fills the state from a file (a My Drugs list, saved search results).
    virtual bool LoadFromFile(const QString& path);
    // Base: the placement of desktop window n from "DESKTOP", each key deleted as it is read.
    // Subclasses read and delete their own "DOCUMENT"n section and call the base.
    virtual bool RestoreState(int n);
    // Base: "doctype"n and the placement of this window into "DESKTOP". Subclasses add their
    // own "DOCUMENT"n section. False for n = 0 or a refused write.
    virtual bool SaveState(int n);
    // Called when the window goes while the desktop is not being saved.
    virtual void DiscardState() {}
    // Fills the window after creation; false makes the opener destroy it and report 154.
    virtual bool InitialUpdate() = 0;
    virtual void RefreshBookmarks() {}
    virtual void RefreshNotes() {}
    // kQueryCloseCancel refuses; windows with unsaved content ask the user.
    virtual int QueryClose() { return kQueryCloseNo; }
    // How many drugs the window offers to Add To and to the Interactions Checker, and the drug
    // tree entry of each (position 0 to count - 1; 0 where there is none).
    virtual int GetSelectedDrugCount() const { return 0; }
    virtual std::uint32_t GetDrugAt(int position) const {
        (void)position;
        return 0;
    }
    // The drug identifier of the window's selection, 0 for none.
    virtual std::uint32_t GetCurrentDrug() const { return 0; }
    virtual void AddDrug(std::uint32_t drugIdentifier) { (void)drugIdentifier; }
    // Before a modal dialog runs over the window, and after it.
    virtual void OnModalStart() {}
    virtual void RestoreFocus() {}
    virtual bool Save() = 0;
    virtual bool SaveAs() = 0;

    // Further operations the program's windows answer.
    // The file the window shows (a My Drugs list, saved search results), empty for none; a file
    // opened a second time activates the window that shows it.
    virtual QString FilePath() const { return {}; }
    // A drug list window showing a My Drugs list.
    virtual bool IsMyDrugsList() const { return false; }
    // The list's name for the "My Drugs - " caption of a new list (empty: the user cancelled).
    virtual QString DocumentName() const { return {}; }
    // The window already told the user why it failed to open; the opener adds no message.
    virtual bool ShowedOwnMessage() const { return false; }
    // A drug information window showing this drug (by its number) with these search words.
    virtual bool ShowsDrug(const DrugItem& item) const {
        (void)item;
        return false;
    }
    // Search results, restored from the desktop, load and show their results after
    // InitialUpdate.
    virtual void LoadAndShowResults() {}
    // Broadcasts from the application.
    virtual void OnColoursOrFontsChanged() {}
    virtual void OnTooltipsChanged(bool on) { (void)on; }
    virtual void OnListFontChanged(bool big) { (void)big; }
    // Whether the unsaved-changes mark should be dropped before closing without a prompt
    // (Delete Saved Search Results closes windows whose file is gone).
    virtual void ForgetFile() {}

    // The window's own command handlers, which come first while it is the active child.
    using Handler = std::function<void()>;
    using EnableRule = std::function<bool()>;
    void SetCommandHandler(int id, Handler run, EnableRule enabled = {});
    bool HandlesCommand(int id) const { return m_commands.contains(id); }
    // Runs the window's handler; false when it has none or it is disabled.
    bool RunCommand(int id);
    // Whether the window's handler is enabled; only meaningful when HandlesCommand(id).
    bool IsCommandEnabled(int id) const;
    // Asks the main frame to recompute the enabled state of its commands (selection changed).
    void CommandStatesChanged();

    // Answers of the frame's private messages: is this the main frame's active child (33492);
    // activate it in the MDI area, restoring it when minimised (33493); give the focus back to
    // its main control, queued, when the application is active (33495).
    bool IsActiveChild() const;
    void ActivateChild();
    void PostRestoreFocus();

    // The smallest width the window can be made, whatever the main window's size.
    static constexpr int kMinimumWidth = 200;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BeforeDestroy();

    CAppServices* m_services = nullptr;
    int m_kind = kFrameNone;
    QString m_title;
    QString m_titleTip;
    int m_iconId = 0;
    QRect m_rect;
    int m_showState = 5;
    int m_restoreIndex = 0;
    bool m_wasMinimised = false;
    bool m_creating = false;
    bool m_created = false;
    bool m_initialising = false;
    bool m_closeApproved = false;
    bool m_destroyed = false;

    struct SCommand {
        Handler run;
        EnableRule enabled;
    };
    QHash<int, SCommand> m_commands;
};

} // namespace qla
