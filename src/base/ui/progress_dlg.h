#pragma once

#include "base/busy_animation.h"
#include "base/progress_monitor.h"

#include <QDialog>
#include <QPixmap>

#include <vector>

class QLabel;
class QPushButton;

namespace qla {

// The modal progress dialog base: a status line (and an optional second line), a busy icon that
// advances one frame every N ticks, and a Cancel button that works while the work runs because
// IsCancelled() processes waiting events first. Cancel, Escape and closing the window only raise
// the cancel flag; the work sees it at its next IsCancelled() and ends the dialog itself, usually
// through Finish().
class CProgressDlg : public QDialog, public CProgressMonitor {
    Q_OBJECT
public:
    explicit CProgressDlg(const QString& caption, QWidget* parent = nullptr);

    // The busy icon's animation frames, four of them; without any the dialog shows a ring of dots.
    void SetBusyFrames(std::vector<QPixmap> frames);
    bool IsCancelled() override; // pumps events, then answers whether Cancel was pressed
    void Tick() override;
    void SetTickRate(int ticksPerFrame) override;
    void SetStatus(std::string_view text) override;    // 8-bit text, shown through the one
    void AppendStatus(std::string_view text) override; // byte<->QString helper of ui
    void SetSecondStatus(std::string_view text) override;
    QLabel* StatusLabel() const { return m_status; }
    QLabel* SecondStatusLabel() const { return m_second; } // hidden unless a second status was set
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* BusyIcon() const { return m_icon; }
    // The frame the busy icon shows now.
    int BusyFrame() const { return m_animation.Frame(); }
    // Whether Cancel was pressed, without handling waiting events.
    bool CancelPressed() const { return m_cancelled; }

Q_SIGNALS:
    void cancelRequested();

protected:
    // Called once after the dialog is first shown, so a subclass can start its work from the
    // event loop (the checker and search dialogs start themselves this way).
    virtual void OnShown() {}
    // Ends the dialog after the work: Rejected when Cancel was pressed, Accepted otherwise.
    void Finish();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RequestCancel();
    void ShowFrame();

    QLabel* m_icon = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_second = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<QPixmap> m_frames;
    CBusyAnimation m_animation;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_working = false;
};

} // namespace qla
