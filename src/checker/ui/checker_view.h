#pragma once

#include "checker/check_summary.h"

#include <QFrame>
#include <QWidget>

#include <string_view>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace qla {

class CFormatDrugView;

// The client of a report window (child identifier 1108): the summary for the reader above, then
// the report itself in an interactive format control whose sections the Tab key steps through.
class CCheckerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 1108;

    explicit CCheckerView(QWidget* parent = nullptr);

    // The report as the checks wrote it, shown unchanged.
    void SetReport(std::string_view markup);
    // The lines shown above the report; none hides the summary.
    void SetSummary(const std::vector<SummaryLine>& lines);

    // The report's view and its format control, for copying and printing.
    CFormatDrugView* ReportView() const { return m_report; }
    QFrame* SummaryPanel() const { return m_summary; }
    // The summary's rows as shown: the severity's word, then the text.
    QStringList SummaryTexts() const;

Q_SIGNALS:
    // A right click, the menu key or Shift+F10 in the report.
    void contextMenuWanted();

private:
    QFrame* m_summary = nullptr;
    QFrame* m_rule = nullptr;
    QVBoxLayout* m_rows = nullptr;
    CFormatDrugView* m_report = nullptr;
};

// The icon of a summary line's severity (our own artwork).
QIcon SeverityIcon(SummarySeverity severity);

} // namespace qla
