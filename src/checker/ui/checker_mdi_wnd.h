#pragma once

#include "base/ui/common_frame.h"
#include "checker/check_summary.h"

#include <optional>
#include <string>

class QMenu;

namespace qla {

class CCheckerView;
class CFormatDrugControl;

// An interactions report window (kind 4): the report of one run of the checks with the summary
// above it. A new window is given its report; one restored from the desktop reads its title from
// "ICTitle" and its text from the file "interact."n of the user-data folder.
class CCheckerMDIWnd : public CCommonFrame {
    Q_OBJECT
public:
    static constexpr const char* kRestoredTitle = "Interaction Checker Result";
    static constexpr const char* kTitleKey = "ICTitle";
    // Our own key beside it: what the summary above the report was made from.
    static constexpr const char* kSummaryKey = "ICSummary";

    // services: the running program (null for a window on its own, which saves nothing).
    explicit CCheckerMDIWnd(CAppServices* services, QWidget* parent = nullptr);

    // A new report: its markup, the report title (the list's or the drug's name) and the facts
    // of its summary. Call before CreateChildFrame.
    void SetReport(std::string report, const std::string& reportTitle,
                   std::optional<CheckSummaryFacts> facts);

    CCheckerView* View() const { return m_view; }
    // The report's format control, which printing lays out on the printer.
    CFormatDrugControl& ReportControl();
    const std::string& ReportText() const { return m_report; }
    // The report file of desktop window n.
    static QString ReportFileName(int n);

    bool RestoreState(int n) override;
    bool SaveState(int n) override;
    bool InitialUpdate() override;
    void RestoreFocus() override;
    void OnColoursOrFontsChanged() override;
    bool Save() override { return false; }
    bool SaveAs() override { return false; }

    // The window's context menu ("C&ustom Print", "&Copy"), shown at the client area's top-left
    // corner plus 5 pixels whatever the mouse position. Answers the menu while it is up (tests).
    void ShowContextMenu();
    QMenu* ContextMenu() const { return m_menu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowSummary();

    CCheckerView* m_view = nullptr;
    QMenu* m_menu = nullptr;
    std::string m_report;
    std::optional<CheckSummaryFacts> m_facts;
};

} // namespace qla
