#pragma once

#include "base/drug_item.h"
#include "base/frame_kind.h"
#include "base/ui/app_services.h"
#include "base/ui/user_choices.h"
#include "base/ui/window_kinds.h"
#include "base/user_prompts.h"
#include "search/search_criteria.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace qla {

class CAppOptions;
class CBookmarkList;
class CCommonFrame;
class CDataPaths;
class CDrugDatabase;
class CMainFrame;
class CNotesIndex;
class CPrinterChoice;
class CSettingsStore;
class CTopicHistory;
class CUserStore;

// The application object: what the program keeps for its whole run (settings, options,
// database, user store, notes index, topic history, bookmarks), the child-window list, the
// window makers by kind, and the opening of files and windows. Windows reach it through the
// services they are given.
class CQlaApp : public QObject, public CAppServices, public CWindowKinds {
    Q_OBJECT
public:
    CQlaApp(CSettingsStore& store, CUserPrompts& prompts, CAppOptions& options,
            QObject* parent = nullptr);
    ~CQlaApp() override;

    CSettingsStore& Store() override { return m_store; }
    CUserPrompts& Prompts() override { return m_prompts; }
    CAppOptions& Options() override { return m_options; }
    // The data folders; null until start-up has set them.
    CDataPaths* Paths() override { return m_paths; }
    void SetPaths(CDataPaths* paths) { m_paths = paths; }
    QString UserDataFolder() const override;

    // The drug database, open from start-up to exit; null before it opened.
    CDrugDatabase* Database() override { return m_database; }
    void SetDatabase(CDrugDatabase* database);
    CUserStore& UserStore() override;
    CNotesIndex& NotesIndex() override;
    CTopicHistory& TopicHistory() override;
    // The bookmark list over the database's bookmarks (its own list while there is none).
    CBookmarkList& Bookmarks() override;
    // The one printer of the application, chosen by Print Setup; made on first use.
    CPrinterChoice* Printers() override;
    // Replaces the printer (tests give one with queues of their own).
    void SetPrinters(std::unique_ptr<CPrinterChoice> printers);

    CMainFrame* MainFrame() { return m_mainFrame; }
    void SetMainFrame(CMainFrame* frame);

    // CAppServices: the main window's part, answered while there is one.
    QMdiArea* MdiArea() override;
    QRect DefaultChildRect() const override;
    void UpdateCommandStates() override;
    QAction* FrameAction(int id) override;
    void ShowStatusText(const QString& text) override;
    void PostOpenDrugInformation(const DrugItem& item) override;
    bool EditNote(std::uint16_t drugNumber, QWidget* parent) override;

    // Window makers by kind. Each window's owner registers its kind once at start
    // (InstallChildKinds); without a maker, the kind's windows cannot be opened.
    void RegisterChildKind(int kind, ChildMaker make) override;
    bool HasChildKind(int kind) const override { return m_makers.contains(kind); }
    CCommonFrame* MakeChild(const SChildRequest& request) const;

    // The child-window list, newest first.
    void RegisterChildFrame(CCommonFrame* frame) override;
    void UnregisterChildFrame(CCommonFrame* frame) override;
    const std::list<CCommonFrame*>& ChildFrames() const { return m_children; }
    CCommonFrame* GetFirstChildFrame();
    CCommonFrame* GetNextChildFrame();

    // Set from the "save" option while the main window closes; child windows going meanwhile
    // write themselves into the saved desktop.
    bool SavingDesktop() const { return m_savingDesktop; }
    void SetSavingDesktop(bool on) { m_savingDesktop = on; }
    // The next desktop index a closing window takes (1 for the first saved, the newest).
    int DesktopCounter() const { return m_desktopCounter; }
    void ResetDesktopCounter() { m_desktopCounter = 1; }
    // SaveState(counter) and "DESKTOP"/"count" = counter for a window going while the desktop
    // is saved; DiscardState() otherwise.
    void SaveOrDiscardChild(CCommonFrame& frame) override;
    bool DesktopSaved() const { return m_desktopSaved; }
    void SetDesktopSaved(bool on) { m_desktopSaved = on; }

    bool ApplicationActive() const override { return m_active; }
    void SetApplicationActive(bool on) { m_active = on; }
    // The drug last selected in a window, passed on by Add To and the checker.
    std::uint32_t CurrentDrug() const { return m_currentDrug; }
    void SetCurrentDrug(std::uint32_t drug) override { m_currentDrug = drug; }
    bool CheckerOpen() const { return m_checkerOpen; }
    void SetCheckerOpen(bool on) { m_checkerOpen = on; }
    bool SearchAvailable() const { return m_searchAvailable; }
    void SetSearchAvailable(bool on) { m_searchAvailable = on; }
    // The last search request (the Search command empties it and fills it again).
    CSearchCriteria& SearchRequest() { return m_searchRequest; }

    bool NewMyDrugsSucceeded() const { return m_newMyDrugsSucceeded; }

    // Broadcasts to every listed child window, in list order.
    void BroadcastColoursOrFontsChanged();
    void BroadcastTooltipsChanged(bool on);
    void BroadcastListFontChanged(bool big);
    void BroadcastBookmarksChanged() override;
    void BroadcastNotesChanged() override;

    // Opening windows and files.
    // A saved My Drugs list or search results, by its path; an open window that shows it is
    // activated instead. Anything else: "File %s is not a QLA save file.".
    void OpenDocumentFile(const QString& path);
    // Opens a My Drugs list: with an empty path after asking for one (0 when the user
    // cancelled); with addCurrentDrug, the current drug goes into the list. 1 otherwise, even
    // when the file could not be opened (the user was told).
    int OpenMyDrugs(const QString& path, bool addCurrentDrug);
    // A new My Drugs list window, named by the user; false when it was not made or not named.
    // With a drug, the drug goes into the new list.
    bool NewMyDrugs(std::uint32_t addDrug = 0);
    // The same, telling a list the user did not name from one that could not be made (which
    // shows failMessage).
    enum class NewListResult { Made, NotNamed, Failed };
    NewListResult MakeNewMyDrugs(std::uint32_t addDrug, int failMessage);
    // The same with several drugs (the Interactions Checker's New hands over its whole list).
    NewListResult MakeNewMyDrugs(const std::vector<std::uint32_t>& addDrugs, int failMessage);
    // Saved search results: with an empty path after asking for one. 0 when cancelled or the
    // window could not open.
    int OpenSearchResults(const QString& path);
    // The window that shows this file (My Drugs lists and search results), or null.
    CCommonFrame* FindWindowForFile(const QString& path, int kind) const override;
    // Both forms of a path that name the same file compare equal, whatever their case.
    static bool SameFile(const QString& a, const QString& b);

    // Creates a made child window and fills it: CreateChildFrame, then InitialUpdate. On a
    // failure the object is deleted, message failMessage is shown unless the window showed its
    // own, and the answer is null. A window with nothing to show is deleted quietly (null too).
    CCommonFrame* CreateAndFill(CCommonFrame* frame, int index, const QString& path,
                                int failMessage);
    // The same without messages: what became of the window. Anything but Created means the
    // object is gone.
    enum class CreateResult { Created, NothingToShow, Failed, FailedQuietly };
    CreateResult TryCreateAndFill(CCommonFrame* frame, int index, const QString& path);

    // Messages that may come while the start-up screen is up; they close it first.
    void ShowStartupError(int stringId, PromptIcon icon);
    void ShowStartupErrorText(const QString& text, PromptIcon icon);
    // Closes the start-up screen (set by whoever shows it).
    std::function<void()> closeSplash;

    // The dialogs that ask the user for a file or a choice: the program's own unless a test gave
    // its stand-in (SetChoices; null goes back to the program's own).
    CUserChoices& Choices() { return m_choices ? *m_choices : *m_ownChoices; }
    void SetChoices(CUserChoices* choices) { m_choices = choices; }

private:
    CSettingsStore& m_store;
    CUserPrompts& m_prompts;
    CAppOptions& m_options;
    CDrugDatabase* m_database = nullptr;
    CDataPaths* m_paths = nullptr;
    CMainFrame* m_mainFrame = nullptr;
    std::unique_ptr<CUserChoices> m_ownChoices;
    CUserChoices* m_choices = nullptr;
    struct SOwned;
    std::unique_ptr<SOwned> m_owned;

    QHash<int, ChildMaker> m_makers;
    std::list<CCommonFrame*> m_children;
    std::list<CCommonFrame*>::iterator m_cursor;

    bool m_savingDesktop = false;
    bool m_active = false;
    bool m_desktopSaved = false;
    bool m_checkerOpen = false;
    bool m_searchAvailable = true;
    CSearchCriteria m_searchRequest;
    bool m_newMyDrugsSucceeded = true;
    int m_desktopCounter = 1;
    std::uint32_t m_currentDrug = kNoCurrentDrug;
};

// Registers the makers of every window kind the program has, from the list in child_kinds.cpp.
void InstallChildKinds(CQlaApp& app);
// What the search windows are given of the application beyond its services.
struct SSearchHooks;
SSearchHooks SearchHooksOf(CQlaApp& app);

} // namespace qla
