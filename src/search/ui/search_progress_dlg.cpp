#include "search/ui/search_progress_dlg.h"

#include <QLabel>

namespace qla {

CSearchProgressDlg::CSearchProgressDlg(CSearchRun& run, QWidget* parent)
    : CProgressDlg(QStringLiteral("Search"), parent), m_run(run) {
    setObjectName(QStringLiteral("searchProgress"));
    // The request takes up to three lines; the dialog keeps its size while the texts change.
    StatusLabel()->setMinimumHeight(StatusLabel()->fontMetrics().lineSpacing() * 3);
    StatusLabel()->setMinimumWidth(340);
}

void CSearchProgressDlg::OnShown() {
    m_collecting = true;
    m_outcome = m_run.Collect(*this);
    m_collecting = false;
    Finish();
}

} // namespace qla
