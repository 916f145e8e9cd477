#pragma once

#include "base/ui/progress_dlg.h"
#include "search/search_run.h"

namespace qla {

// The search's progress dialog (dialog 259): "Searching for:" and the request, "Searching in:"
// and the searcher at work, the busy icon, and Cancel. It starts the collection itself once it
// is on screen and closes when the collection ends.
class CSearchProgressDlg : public CProgressDlg {
    Q_OBJECT
public:
    explicit CSearchProgressDlg(CSearchRun& run, QWidget* parent = nullptr);

    // How the collection ended; Cancelled until it has run.
    CSearchRun::Collected Outcome() const { return m_outcome; }
    // While the collection runs (Cancel then stops it at its next record).
    bool IsCollecting() const { return m_collecting; }

protected:
    void OnShown() override;

private:
    CSearchRun& m_run;
    CSearchRun::Collected m_outcome = CSearchRun::Collected::Cancelled;
    bool m_collecting = false;
};

} // namespace qla
