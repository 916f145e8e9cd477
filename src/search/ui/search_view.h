#pragma once

#include "lists/ui/preview_vw.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace qla {

class CDrugDatabase;
class CDrugTree;
class CVListWnd;

// The inside of a search results window: the list of results on the left, the preview pane of
// the selected drug on the right, and under them the progress of the evaluation with its Stop
// button, then the status line.
class CSearchView : public QWidget, public CPreviewListSide {
    Q_OBJECT
public:
    CSearchView(CDrugDatabase& database, bool bigFont, QWidget* parent = nullptr);
    ~CSearchView() override;

    // Shows a tree (the outline by name or by class); the selection follows the drug entry
    // that was selected, else the first row.
    void ShowTree(CDrugTree* tree, bool byName);
    // 1 by name, 0 by class: never 2, so the preview shows no class title.
    int GetSortMode() const override { return m_byName ? 1 : 0; }
    CDrugTree* GetShownTree() const override { return m_tree; }
    std::uint32_t SelectedEntry() const;

    void SetProgress(int percent); // shows the bar and Stop
    void HideProgress();
    void SetStatus(const QString& text);

    CVListWnd* List() const { return m_list; }
    CPreviewVw* Preview() const { return m_preview; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* StopButton() const { return m_stop; }
    QLabel* StatusLabel() const { return m_status; }
    QSplitter* Splitter() const { return m_splitter; }

Q_SIGNALS:
    void stopRequested();

private:
    CDrugTree* m_tree = nullptr;
    std::uint32_t m_selectedCode = 0;
    bool m_byName = true;
    CVListWnd* m_list = nullptr;
    CPreviewVw* m_preview = nullptr;
    QSplitter* m_splitter = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace qla
