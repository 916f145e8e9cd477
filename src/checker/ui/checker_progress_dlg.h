#pragma once

#include "base/ui/progress_dlg.h"
#include "checker/checker_run.h"
#include "checker/interaction_report.h"

#include <cstdint>
#include <vector>

namespace qla {

class CInteractionTables;
class CUserPrompts;

// The checker's progress dialog: centred over the main window, it starts the checks itself once
// it is shown, shows the status line of each check and turns its four busy icons at the checks'
// tick rates; Cancel stops the run at the check's next step. Result() is what the run came to.
class CCheckerProgressDlg : public CProgressDlg {
    Q_OBJECT
public:
    CCheckerProgressDlg(CUserPrompts& prompts, CInteractionTables& tables,
                        std::vector<std::uint32_t> drugs, const CheckSelection& checks,
                        QWidget* parent = nullptr);

    const CheckerRunResult& Result() const { return m_result; }

    void SetStatus(std::string_view text) override;
    void AppendStatus(std::string_view text) override;

    // The four busy icons, drawn for the given pixel ratio.
    static std::vector<QPixmap> BusyIcons(qreal devicePixelRatio);

Q_SIGNALS:
    // The status line changed (a check began).
    void statusShown(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void OnShown() override;

private:
    CUserPrompts& m_prompts;
    CInteractionTables& m_tables;
    std::vector<std::uint32_t> m_drugs;
    CheckSelection m_checks;
    CheckerRunResult m_result;
    bool m_centred = false;
};

} // namespace qla
