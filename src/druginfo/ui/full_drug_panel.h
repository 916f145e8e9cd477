#pragma once

#include "base/command_table.h"
#include "base/drug_item.h"
#include "data/drug_records.h"
#include "druginfo/ui/drug_info_services.h"

#include <QHash>
#include <QWidget>

#include <string>

class QAction;
class QMenu;
class QToolBar;

namespace qla {

class CFormatFullDrugView;
class CFullView;

// The contents of a drug information window: the text of one drug in its view, the
// note/bookmark bar, the "QuickFind" bar of sections, the commands of the window with their
// enabling, and the window's desktop state. The MDI frame around it is thin.
class CFullDrugPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQuickFindWidth = 38;
    static constexpr const char* kDefaultTitle = "Drug Information";

    // The window's commands.
    static constexpr int kCopy = ID_COPY;
    static constexpr int kHighlighter = ID_HIGHLIGHTER;
    static constexpr int kCustomPrint = ID_CUSTOM_PRINT;
    static constexpr int kPrint = ID_PRINT;
    static constexpr int kPrintPreview = ID_PRINT_PREVIEW;
    static constexpr int kNote = ID_NOTE;
    static constexpr int kBookmark = ID_BOOKMARK;
    static constexpr int kDrugPicture = ID_DRUG_PICTURE;
    static constexpr int kClose = ID_CLOSE_DRUG_INFO;
    static constexpr int kHelpThisWindow = ID_HELP_THIS_WINDOW;
    // The section buttons, top to bottom, for sections 0-9.
    static constexpr int kSectionButtons[10] = {
        ID_QUICKFIND_NAMES,          ID_QUICKFIND_USES,        ID_QUICKFIND_HOW_TO_USE,
        ID_QUICKFIND_SIDE_EFFECTS,   ID_QUICKFIND_PRECAUTIONS, ID_QUICKFIND_INTERACTIONS,
        ID_QUICKFIND_LABEL_WARNINGS, ID_QUICKFIND_DOSAGE,      ID_QUICKFIND_STORAGE,
        ID_QUICKFIND_RELATED_DRUGS};

    explicit CFullDrugPanel(SDrugInfoServices& services, QWidget* parent = nullptr);
    ~CFullDrugPanel() override;

    // Shows the drug: adds it to the topic history, loads its annotations, builds its text and
    // marks the search words. False when the request names no drug (the window is not made).
    bool Open(const DrugItem& request);
    // The window's state in "DOCUMENT"n: read (and the keys deleted) and written.
    static std::optional<DrugItem> ReadState(CSettingsStore& settings, CDrugDatabase* database,
                                             int n);
    bool WriteState(CSettingsStore& settings, int n) const;

    QString Title() const { return m_title; }
    const DrugItem& Request() const { return m_request; }
    std::uint32_t DrugIdentifier() const { return m_request.drug; }
    std::uint16_t DrugNumber() const { return DrugIdNumber(m_request.drug); }

    // Commands: whether the window answers one, runs it, its enabling and check mark.
    bool HandlesCommand(int id) const { return m_actions.contains(id); }
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    QAction* Action(int id) const { return m_actions.value(id); }
    // Gives the window's actions their keys, for a window used without a main frame whose menu
    // would otherwise carry them.
    void SetOwnShortcuts(bool on);

    // Told by the application.
    void RefreshIndicators();
    void SetTooltips(bool on);
    void OnColoursOrFontsChanged();
    // Stores the drug's highlights; the window calls it once, when it closes.
    void StoreAnnotations();
    void FocusText();

    CFullView* View() const { return m_view; }
    CFormatFullDrugView* TextView() const;
    QToolBar* NoteBar() const { return m_noteBar; }
    QToolBar* QuickFindBar() const { return m_quickFind; }
    QMenu* ContextMenu() const { return m_contextMenu; }

Q_SIGNALS:
    void titleChanged(const QString& title);
    // The enabled state of some command may have changed (the selection changed).
    void commandStatesChanged();
    // The close button of the QuickFind bar.
    void closeRequested();
    // Add To of the context menu: the main frame's command.
    void frameCommand(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& text, const QIcon& icon = {});
    void BuildBars();
    void BuildContextMenu();
    void UpdateStates();
    void DoNote();
    void DoBookmark();
    void DoHighlighter();
    void ShowContextMenu(QPoint globalPosition);

    SDrugInfoServices& m_services;
    DrugItem m_request;
    QString m_title;
    CFullView* m_view = nullptr;
    QToolBar* m_noteBar = nullptr;
    QToolBar* m_quickFind = nullptr;
    QMenu* m_contextMenu = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, QKeySequence> m_keys;
    bool m_tooltips = true;
    bool m_hasNote = false;
    bool m_bookmarked = false;
    bool m_stored = false;
    bool m_firstShow = true;
};

} // namespace qla
