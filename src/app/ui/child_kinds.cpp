#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "base/ui/user_choices.h"

// Every window kind the program has, one line each. A kind's owner provides the function that
// registers its makers; a kind missing here has no windows and the commands that open them
// stay disabled, so a new window kind adds its line (and a missing header breaks the build).
#include "checker/ui/checker_window_kinds.h"
#include "druginfo/ui/info_window_kinds.h"
#include "lists/ui/list_window_kinds.h"
#include "media/ui/media_window_kinds.h"
#include "print/ui/print_commands.h"
#include "search/ui/search_window_kinds.h"

namespace qla {

void InstallChildKinds(CQlaApp& app) {
    RegisterListWindowKinds(app, app, ListPrintingFor(app));
    RegisterInfoWindowKinds(app, app, InfoPrintingFor(app));
    RegisterSearchWindowKinds(app, app, SearchHooksOf(app));
    RegisterCheckerWindowKinds(app, app);
    RegisterMediaWindowKinds(app, app);
}

SSearchHooks SearchHooksOf(CQlaApp& app) {
    SSearchHooks hooks;
    hooks.searchEnded = [&app] {
        if (CMainFrame* frame = app.MainFrame()) {
            frame->PostSearchAvailable(true);
        } else {
            app.SetSearchAvailable(true);
        }
    };
    hooks.chooseFile = [&app](const QString& title, const QString& folder, const QString& name) {
        SFileChoice choice;
        choice.purpose = SFileChoice::Purpose::Save;
        choice.title = title;
        choice.folder = folder;
        choice.name = name;
        choice.filter = QStringLiteral("Search Results (*.SRL)");
        choice.extension = QStringLiteral("SRL");
        return app.Choices().ChooseFile(choice, app.MainFrame());
    };
    return hooks;
}

} // namespace qla
