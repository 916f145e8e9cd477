#pragma once

#include "base/ui/common_frame.h"
#include "lists/ui/list_env.h"

#include <QPointer>

class QSplitter;
class QToolBar;

namespace qla {

class CPreviewVw;
class CTreeView;

// A drug list window: the general drug list or a My Drugs list, by name or by class, with the
// list on the left and the preview pane on the right.
class CSplitterFrame : public CCommonFrame {
    Q_OBJECT
public:
    struct Params {
        bool myDrugs = false;
        bool isNew = false;
        QString path;
        bool outsideUserFolder = false;
    };

    CSplitterFrame(CListEnv env, Params params, QWidget* parent = nullptr);
    ~CSplitterFrame() override;

    bool RestoreState(int n) override;
    bool SaveState(int n) override;
    void DiscardState() override;
    bool InitialUpdate() override;
    int QueryClose() override;
    bool Save() override;
    bool SaveAs() override;
    void AddDrug(std::uint32_t drugIdentifier) override;
    int GetSelectedDrugCount() const override;
    // A My Drugs list hands over each of its drugs; the general list its selected drug.
    std::uint32_t GetDrugAt(int position) const override;
    std::uint32_t GetCurrentDrug() const override;
    QString FilePath() const override;
    bool IsMyDrugsList() const override { return m_params.myDrugs; }
    QString DocumentName() const override;
    bool ShowedOwnMessage() const override { return m_showedMessage; }
    void OnListFontChanged(bool big) override;
    void OnTooltipsChanged(bool on) override;
    void RestoreFocus() override;
    void RefreshBookmarks() override;
    void OnColoursOrFontsChanged() override;
    void RefreshNotes() override;

    CTreeView* TreeView() const { return m_view; }
    CPreviewVw* Preview() const { return m_preview; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QSplitter* Splitter() const { return m_splitter; }
    // Whether the selection is a drug row.
    bool IsDrugSelected() const;
    // What the toolbar's Note and Bookmark buttons show (images 7/6 and 5/4): the state of the
    // last drug row selected.
    bool HasNoteShown() const;
    bool BookmarkShown() const;
    void ChangeSort();
    void RemoveSelectedDrug();
    // The Drug Information command: the selected drug's item goes to the main window.
    void OpenSelectedDrug();

Q_SIGNALS:
    // A drug item for the drug information window, when no main window takes it (tests).
    void drugItemPosted(std::uint32_t drug, const QString& title);

private:
    void UpdateCaption();
    void RebuildToolBar();
    // Enabled buttons follow the commands; Bookmark shows whether the drug is bookmarked.
    void UpdateToolBarState();
    void RegisterCommands();
    void RegisterEditCommands();
    void ShowContextMenu(const QPoint& globalPos);
    QString ListName() const;
    QString CaptionName() const;
    bool SaveTo(const std::string& path);

    CListEnv m_env;
    Params m_params;
    std::string m_drugTreePath;
    std::string m_classTreePath;
    bool m_byName = true;
    bool m_restoredSort = false;
    bool m_showedMessage = false;
    bool m_tooltips = true;
    bool m_bookmarked = false;
    bool m_hasNote = false;
    CTreeView* m_view = nullptr;
    CPreviewVw* m_preview = nullptr;
    QSplitter* m_splitter = nullptr;
    QToolBar* m_toolBar = nullptr;
};

} // namespace qla
