/*
 * Lays out the result list beside the drug preview, with a status line, a progress bar and a Stop
 * button below, and keeps the selection steady while trees are swapped underneath. The view does
 * not own the tree that ShowTree receives. It remembers the selected entry by value in
 * m_selectedCode, updated on each selection change, so the drug can be found again in a new tree
 * without touching the old one.
 */
#include "search/ui/search_view.h"

#include "base/command_table.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/vlist_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace qla {

CSearchView::CSearchView(CDrugDatabase& database, bool bigFont, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_list = new CVListWnd(ID_DRUG_INFORMATION, 0, bigFont, m_splitter);
    m_preview = new CPreviewVw(database, *this, m_splitter);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 2);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    bar->addWidget(m_status, 1);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(220);
    m_progress->setTextVisible(true);
    bar->addWidget(m_progress);
    m_stop = new QPushButton(tr("S&top"), this);
    m_stop->setToolTip(tr("Stop the search and keep what was found"));
    bar->addWidget(m_stop);
    layout->addLayout(bar);
    // The bar and the button start hidden and appear with the first SetProgress, so a window
    // without an evaluation does not show them.
    HideProgress();

    m_list->AddListener(m_preview, CVListWnd::kSelectionListener | CVListWnd::kOpenCloseListener);
    connect(m_stop, &QPushButton::clicked, this, &CSearchView::stopRequested);
    connect(m_list, &CVListWnd::selectionChanged, this,
            [this](int) { m_selectedCode = SelectedEntry(); });
}

CSearchView::~CSearchView() {
    // The child widgets are deleted later, in QWidget's destructor, so both pointers are still
    // valid here and the list is left with no pointer to a dying preview.
    m_list->RemoveListener(m_preview);
}

std::uint32_t CSearchView::SelectedEntry() const {
    int row = m_list->GetSelection();
    // The list's selection may be -1 or, while trees change, lie beyond the rows of the new tree;
    // both give 0.
    if (!m_tree || row < 0 || row >= m_tree->GetRowCount()) {
        return 0;
    }
    return m_tree->GetEntry(m_tree->GetEntryAtRow(row));
}

void CSearchView::ShowTree(CDrugTree* tree, bool byName) {
    // The tree shown until now may be gone: the selection is known by the code kept of it.
    const std::uint32_t selected = m_selectedCode;
    const int top = m_list->TopRow();
    // Set before the list gets its model, so that a selection signal during the switch reads the
    // new tree. Such a signal may overwrite m_selectedCode, but not the copy taken above.
    m_tree = tree;
    m_byName = byName;
    m_list->SetRowModel(tree);
    m_list->ResetList();
    // A list that grows while the user reads it stays where it was.
    m_list->verticalScrollBar()->setValue(top);
    // The fallback is the first row, or -1 for an empty or null tree.
    int row = tree && tree->GetRowCount() > 0 ? 0 : -1;
    m_selectedCode = 0;
    if (tree && tree_entry::IsDrug(selected)) {
        for (int r = 0; r < tree->GetRowCount(); ++r) {
            // Rows move between trees: a drug at row 3 by name may be at row 9 by class. The codes
            // are compared and the first match wins, so a drug listed twice gets its upper row.
            if (tree_entry::Code(tree->GetEntry(tree->GetEntryAtRow(r))) ==
                tree_entry::Code(selected)) {
                row = r;
                break;
            }
        }
    }
    if (row >= 0) {
        m_list->SetSelection(row);
        m_selectedCode = SelectedEntry();
    }
    // Told directly, also with row -1, so the preview follows the new tree even when the list
    // signals no change.
    m_preview->SelectionChanged(tree, row);
}

void CSearchView::SetProgress(int percent) {
    m_progress->setValue(percent);
    // Showing is repeated at every step, which changes nothing once both are visible.
    m_progress->show();
    m_stop->show();
}

void CSearchView::HideProgress() {
    m_progress->hide();
    m_stop->hide();
}

void CSearchView::SetStatus(const QString& text) {
    m_status->setText(text);
}

} // namespace qla
