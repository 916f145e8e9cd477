/*
 * Connects the search results window to the application. Registration leaves a maker with the
 * window kinds; when a results window is requested, the maker packs the services and hooks into
 * one environment and builds the window from it. The environment's callbacks hold the application
 * by reference, so it must outlive the windows made here.
 */
#include "search/ui/search_window_kinds.h"

#include "base/app_options.h"
#include "base/data_paths.h"
#include "base/ui/app_services.h"
#include "base/ui/window_kinds.h"
#include "search/ui/search_results.h"
#include "userdata/annotation_commands.h"
#include "userdata/bookmark_list.h"

namespace qla {

namespace {

// Makes a non-empty path end in a slash so a file name can follow: "data" becomes "data/". An
// empty path stays empty, since a lone slash would mean the root.
std::string Folder(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace

CSearchEnv SearchEnvOf(CAppServices& app, const SSearchHooks& hooks) {
    CSearchEnv env;
    env.app = &app;
    env.database = app.Database();
    env.store = &app.Store();
    env.prompts = &app.Prompts();
    // Reads the option at each call instead of copying its present value.
    env.savePrompt = [&app] { return app.Options().SearchPrompt(); };
    if (CDataPaths* paths = app.Paths()) {
        env.programDataFolder = Folder(paths->GetProgramDataPath(""));
        env.userDataFolder = Folder(paths->GetUserDataPath(""));
    }
    env.openDrug = [&app](const DrugItem& item) { app.PostOpenDrugInformation(item); };
    env.chooseSaveFile = hooks.chooseFile;
    env.evaluationEnded = hooks.searchEnded;
    env.currentDrugChanged = [&app](std::uint32_t drug) { app.SetCurrentDrug(drug); };
    env.isBookmarked = [&app](std::uint16_t drug) { return app.Bookmarks().IsBookmarked(drug); };
    env.toggleBookmark = [&app](std::uint16_t drug) {
        // No listener is passed, so the commands object announces nothing and the broadcast below
        // has to.
        CAnnotationCommands commands(app.UserStore(), app.NotesIndex(), app.Bookmarks(),
                                     app.Store());
        commands.ToggleBookmark(drug);
        app.BroadcastBookmarksChanged();
    };
    env.editNote = [&app](std::uint16_t drug, QWidget* parent) { app.EditNote(drug, parent); };
    return env;
}

// The maker runs after this function has returned, so it keeps its own copy of the hooks.
void RegisterSearchWindowKinds(CWindowKinds& kinds, CAppServices& services, SSearchHooks hooks) {
    kinds.RegisterChildKind(kFrameSearchResults,
                            [&services, hooks](const SChildRequest&) -> CCommonFrame* {
                                // Tested at each request, not at registration; without a database
                                // no window is made.
                                if (!services.Database()) {
                                    return nullptr;
                                }
                                return new CSearchResults(SearchEnvOf(services, hooks));
                            });
}

} // namespace qla
