/*
 * Runs the checks from inside OnShown, on the same thread, with this dialog passed to RunChecker
 * as the place for progress. The outcome is stored before Finish is called, so Result() holds only
 * a default value until the run is over. Status changes go to the base class first and are then
 * announced with the label's full text.
 */
#include "checker/ui/checker_progress_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace qla {

// The drugs and checks are kept as the dialog's own copies, but prompts and tables are held by
// reference and must outlive it.
CCheckerProgressDlg::CCheckerProgressDlg(CUserPrompts& prompts, CInteractionTables& tables,
                                         std::vector<std::uint32_t> drugs,
                                         const CheckSelection& checks, QWidget* parent)
    : CProgressDlg(tr("Interactions Checker"), parent), m_prompts(prompts), m_tables(tables),
      m_drugs(std::move(drugs)), m_checks(checks) {
    setObjectName(QStringLiteral("checkerProgress"));
    SetBusyFrames(BusyIcons(devicePixelRatioF()));
    // Room for five lines is kept from the start, so shorter status texts do not change the
    // label's minimum height.
    StatusLabel()->setMinimumHeight(StatusLabel()->fontMetrics().lineSpacing() * 5);
}

std::vector<QPixmap> CCheckerProgressDlg::BusyIcons(qreal devicePixelRatio) {
    std::vector<QPixmap> frames;
    for (int i = 0; i < CBusyAnimation::kFrameCount; ++i) {
        QIcon icon(QStringLiteral(":/icons/checker/busy_%1.svg").arg(i));
        frames.push_back(icon.pixmap(QSize(32, 32), devicePixelRatio));
    }
    return frames;
}

void CCheckerProgressDlg::SetStatus(std::string_view text) {
    CProgressDlg::SetStatus(text);
    Q_EMIT statusShown(StatusLabel()->text());
}

void CCheckerProgressDlg::AppendStatus(std::string_view text) {
    CProgressDlg::AppendStatus(text);
    Q_EMIT statusShown(StatusLabel()->text());
}

void CCheckerProgressDlg::showEvent(QShowEvent* event) {
    // Done on the first show only, so a dialog the user has moved is not pulled back. The size is
    // settled first because centring depends on it.
    if (!m_centred && parentWidget()) {
        m_centred = true;
        adjustSize();
        QWidget* main = parentWidget()->window();
        QRect box = frameGeometry();
        box.moveCenter(main->frameGeometry().center());
        move(box.topLeft());
    }
    CProgressDlg::showEvent(event);
}

void CCheckerProgressDlg::OnShown() {
    // Painted before the first check, which keeps the event loop busy between its polls.
    repaint();
    CancelButton()->setFocus(Qt::OtherFocusReason);
    m_result = RunChecker(*this, m_prompts, m_tables, m_drugs, m_checks);
    Finish();
}

} // namespace qla
