/*
 * Runs the Interactions Checker command from the menu handler to the report window.
 * RunInteractionsChecker collects the active window's drugs, shows the property sheet over them,
 * and uses the sheet's exit code to make a new list, open an existing one or run the checks behind
 * a progress dialog. A finished run is handed to OpenReport. The application's checker-open flag
 * is shared by all of this: it is set for the whole run, and it both disables the command and
 * turns away a second call.
 */
#include "app/ui/checker_command.h"

#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/string_ids.h"
#include "base/ui/common_frame.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "checker/check_summary.h"
#include "checker/interaction_tables.h"
#include "checker/listed_drugs.h"
#include "checker/ui/checker_mdi_wnd.h"
#include "checker/ui/checker_progress_dlg.h"
#include "checker/ui/ic_property_sheet.h"
#include "data/drug_database.h"

#include <QPointer>

namespace qla {

namespace {

// Clears the checker-open flag however the command ends.
class CCheckerOpenScope {
public:
    CCheckerOpenScope(CQlaApp& app, CMainFrame& frame) : m_app(app), m_frame(&frame) {
        m_app.SetCheckerOpen(true);
        frame.UpdateCommandStates();
    }
    // The flag is cleared before the command states are refreshed, because
    // InteractionsCheckerEnabled reads it and would otherwise still answer false.
    ~CCheckerOpenScope() {
        m_app.SetCheckerOpen(false);
        if (m_frame) {
            m_frame->UpdateCommandStates();
        }
    }
    CCheckerOpenScope(const CCheckerOpenScope&) = delete;
    CCheckerOpenScope& operator=(const CCheckerOpenScope&) = delete;

private:
    CQlaApp& m_app;
    // Guarded, since the dialogs run their own event loops and the frame may be destroyed before
    // this scope ends; the pointer is then null.
    QPointer<CMainFrame> m_frame;
};

// The drugs the active window hands over, by name; fromWindow false when it offers none.
std::vector<CheckerDrug> DrugsOf(CCommonFrame* child, CDrugDatabase* database, bool& fromWindow) {
    std::vector<CheckerDrug> drugs;
    // The null test comes first, so the later calls are reached only with a window. A report
    // window counts as offering no drugs.
    fromWindow = child && child->Kind() != kFrameCheckerReport && child->GetSelectedDrugCount() > 0;
    if (!fromWindow) {
        return drugs;
    }
    auto drugAt = [child](int position) { return child->GetDrugAt(position); };
    for (std::uint32_t entry : CollectListedDrugs(child->GetSelectedDrugCount(), drugAt)) {
        // An entry without a name is dropped. With no database that is each entry, so the result
        // can be empty while fromWindow stays true.
        std::string name = database ? database->GetEntryText(entry) : std::string();
        if (!name.empty()) {
            drugs.push_back({entry, std::move(name)});
        }
    }
    return drugs;
}

void OpenReport(CQlaApp& app, CheckerRunResult run, const std::string& title, bool singleDrug) {
    auto* window = new CCheckerMDIWnd(&app);
    CheckSummaryFacts facts;
    facts.outcomes = run.outcomes;
    facts.singleDrug = singleDrug;
    facts.dateStamp = app.Store().GetProfileString(settings::kConfig, settings::kDateStamp, "");
    window->SetReport(std::move(run.report), title, facts);
    app.CreateAndFill(window, 0, QString(), kStrCannotOpenWindow);
}

} // namespace

void RegisterCheckerCommand(CQlaApp& app, CMainFrame& frame) {
    frame.SetCommandHandler(
        ID_INTERACTIONS_CHECKER, [&app, &frame] { RunInteractionsChecker(app, frame); },
        [&app, &frame] { return InteractionsCheckerEnabled(app, frame); });
}

bool InteractionsCheckerEnabled(CQlaApp& app, CMainFrame& frame) {
    if (app.CheckerOpen()) {
        return false;
    }
    CCommonFrame* child = frame.ActiveChild();
    // Over a report the command stays enabled whatever its drug count, matching DrugsOf, which
    // then starts the sheet without drugs.
    return !child || child->Kind() == kFrameCheckerReport || child->GetSelectedDrugCount() != 0;
}

void RunInteractionsChecker(CQlaApp& app, CMainFrame& frame) {
    if (app.CheckerOpen()) {
        return;
    }
    // Declared before the first dialog so that each return below, early or late, clears the flag.
    CCheckerOpenScope open(app, frame);
    CDrugDatabase* database = app.Database();
    CUserPrompts& prompts = app.Prompts();

    // The sheet's event loop may outlive this window, so the pointer is tested again after exec
    // before the focus is restored.
    QPointer<CCommonFrame> child = frame.ActiveChild();
    bool fromWindow = false;
    std::vector<CheckerDrug> drugs = DrugsOf(child, database, fromWindow);
    const std::string caption = child ? QStringToText(child->windowTitle()) : std::string();

    const bool askToInclude = app.Store().GetProfileInt(settings::kOptions, settings::kMhPrompt,
                                                        settings::kMhPromptDefault) != 0;
    CICPropertySheet sheet(prompts, askToInclude, &frame);
    sheet.Model().SetDrugs(std::move(drugs), fromWindow, caption);
    sheet.Refresh();
    if (child) {
        child->OnModalStart();
    }
    const int answer = sheet.exec();
    if (child) {
        child->RestoreFocus();
    }
    if (answer != QDialog::Accepted) {
        return;
    }
    const CCheckerSheetModel& model = sheet.Model();
    switch (sheet.ExitCode()) {
    case CCheckerSheetModel::kExitNewWithDrugs: {
        std::vector<std::uint32_t> listed = model.ListedEntries();
        // An empty list here is reported as an error; an intentionally empty new list has its own
        // exit code below.
        if (listed.empty()) {
            prompts.ShowMessage(kStrOutOfResources, PromptButtons::Ok, PromptIcon::Stop);
            return;
        }
        app.MakeNewMyDrugs(listed, kStrOutOfResources);
        return;
    }
    case CCheckerSheetModel::kExitNewEmpty:
        app.MakeNewMyDrugs(std::vector<std::uint32_t>(), kStrOutOfResources);
        return;
    case CCheckerSheetModel::kExitOpen:
        app.OpenMyDrugs(QString(), false);
        return;
    default:
        // Any other exit code means the checks are to be run, which is the rest of this function.
        break;
    }

    std::vector<std::uint32_t> selected = model.SelectedEntries();
    if (selected.empty() || !database) {
        prompts.ShowMessage(kStrOutOfResources, PromptButtons::Ok, PromptIcon::Stop);
        return;
    }
    // Taken before the vector is moved into the progress dialog; afterwards its size no longer
    // tells how many drugs were chosen.
    const bool single = selected.size() == 1;
    const std::string title = model.ReportTitle();
    CInteractionTables tables(*database);
    CCheckerProgressDlg progress(prompts, tables, std::move(selected), model.Checks(), &frame);
    progress.exec();
    // A run that ended without a report opens no window.
    if (progress.Result().outcome != CheckerRunOutcome::Report) {
        return;
    }
    OpenReport(app, progress.Result(), title, single);
}

} // namespace qla
