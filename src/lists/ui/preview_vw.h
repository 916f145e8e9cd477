#pragma once

#include "lists/drug_summary.h"
#include "lists/ui/vlist_wnd.h"

#include <QWidget>

namespace qla {

class CDrugDatabase;
class CDrugTree;
class CListTitle;
class CPreFormatDrugView;
class CRXPadChild;

// What the preview asks of the list beside it.
class CPreviewListSide {
public:
    virtual ~CPreviewListSide() = default;
    // 2 while sorted by class; the title shows only then.
    virtual int GetSortMode() const = 0;
    virtual CDrugTree* GetShownTree() const = 0;
};

// The right-hand pane of a list window: the row's place in the class outline, a short text about
// the row, and the prescription pad that opens or closes a heading or opens a drug.
class CPreviewVw : public QWidget, public CListListener {
    Q_OBJECT
public:
    CPreviewVw(CDrugDatabase& database, CPreviewListSide& side, QWidget* parent = nullptr);
    ~CPreviewVw() override;

    void SelectionChanged(CDrugTree* tree, int row) override;
    void RowOpenedOrClosed(int row) override;
    void SelectRow(int row);
    virtual void ShowItem(CDrugTree* tree, int row);
    void RefreshPad(int row);
    // The drug text font or its colours changed: the shown texts are laid out again.
    void RefreshText();

    CListTitle* Title() const { return m_title; }
    CPreFormatDrugView* RootInfo() const { return m_rootInfo; }
    CPreFormatDrugView* DrugInfo() const { return m_drugInfo; }
    CRXPadChild* Pad() const { return m_pad; }
    int TitleLines() const { return m_titleLines; }
    int CurrentRow() const { return m_currentRow; }

    static constexpr int kPadStripHeight = 39;
    static constexpr int kTitleLineHeight = 19;

Q_SIGNALS:
    // The pad was clicked on a heading: the frame toggles its list's selected row.
    void padClicked();
    void drugInformationRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayoutChildren();
    void ApplyColours();
    void ShowView(CPreFormatDrugView* view);

    CDrugDatabase& m_database;
    CPreviewListSide& m_side;
    CListTitle* m_title;
    CPreFormatDrugView* m_rootInfo;
    CPreFormatDrugView* m_drugInfo;
    CRXPadChild* m_pad;
    int m_currentRow = -1;
    int m_listenedRow = -1;
    int m_titleLines = 0;
    CDrugSummary m_summary;
};

} // namespace qla
