/*
 * Runs the Search command from start to finish: the request dialog, the collection behind a
 * progress dialog, then a message or a results window. One CSearchRun carries the request and hits
 * through these steps and is finally handed to the window, which goes on with it.
 */
#include "search/ui/search_command.h"

#include "base/ui/app_services.h"
#include "base/ui/common_frame.h"
#include "base/user_prompts.h"
#include "search/search_run.h"
#include "search/ui/search_dlg.h"
#include "search/ui/search_progress_dlg.h"
#include "search/ui/search_results.h"
#include "userdata/annotation_notes.h"

#include <QPointer>

namespace qla {

void RunSearchCommand(SSearchCommandHost& host) {
    CAppServices& app = host.services;
    CDrugDatabase* database = app.Database();
    if (!database) {
        return;
    }
    // The dialogs run their own event loops, in which this window may be destroyed; the QPointer
    // then turns null and restoreFocus does nothing.
    QPointer<CCommonFrame> child = host.activeChild;
    if (child && child->isMinimized()) {
        child = nullptr;
    }
    if (child) {
        child->OnModalStart();
    }
    auto restoreFocus = [&] {
        if (child && !child->isMinimized()) {
            child->RestoreFocus();
        }
    };

    // Cleared before the dialog opens, so a cancelled dialog leaves the application with an empty
    // request.
    host.request.Clear();
    auto run = std::make_unique<CSearchRun>(
        *database, [&app](std::uint16_t drug) { return LoadNote(app.UserStore(), drug); });
    {
        CSearchDlg dialog(app.Store(), app.Prompts(), host.parent);
        if (host.help) {
            QObject::connect(&dialog, &CSearchDlg::helpRequested, &dialog, host.help);
        }
        // SetRequest runs only after the dialog was accepted, and checks the model again while
        // filling the criteria.
        if (dialog.exec() != QDialog::Accepted || !run->SetRequest(dialog.Model()).Passed()) {
            restoreFocus();
            return;
        }
    }
    CSearchRun::Collected outcome = CSearchRun::Collected::Cancelled;
    {
        CSearchProgressDlg progress(*run, host.parent);
        progress.exec();
        outcome = progress.Outcome();
    }
    // The application keeps the request; the hit tables go with the window that evaluates them.
    host.request = run->Criteria();
    host.request.ReleaseAllHits();
    if (outcome == CSearchRun::Collected::Cancelled) {
        restoreFocus();
        return;
    }
    if (outcome == CSearchRun::Collected::NothingFound) {
        app.Prompts().ShowText(run->NotFoundMessage(), PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    if (host.setSearchAvailable) {
        host.setSearchAvailable(false);
    }
    auto* window = new CSearchResults(SearchEnvOf(app, host.hooks));
    // Ownership of the run passes to the window here, so run must not be used afterwards.
    window->Start(std::move(run));
    // A window that cannot be made gives Search back as it goes.
    if (host.createAndFill) {
        host.createAndFill(window);
    } else {
        // With no opener nothing else takes the window over, so it is deleted here.
        delete window;
    }
}

} // namespace qla
