#pragma once

#include "base/progress_monitor.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace qla {

// The status of a running print: modeless, "Printing information from current window...", the
// page being printed and Cancel, which sets the application's abort flag. Printing asks it
// between lines whether Cancel was pressed, which first lets waiting events run.
class CPrintingDialog : public QDialog, public CProgressMonitor {
    Q_OBJECT
public:
    explicit CPrintingDialog(QWidget* parent = nullptr);

    QLabel* StatusLabel() const { return m_status; }
    QPushButton* CancelButton() const { return m_cancel; }
    bool WasCancelled() const { return m_cancelled; }

    // CProgressMonitor
    bool IsCancelled() override;
    void Tick() override {}
    void SetTickRate(int) override {}
    void SetStatus(std::string_view text) override;
    void AppendStatus(std::string_view text) override;

protected:
    void reject() override; // Escape and the title bar's close mean Cancel too

private:
    void Cancel();

    QLabel* m_status = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

} // namespace qla
