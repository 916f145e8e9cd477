/*
 * Registers a maker that builds a drug list window on request. For each request it gathers the
 * database, settings, prompts, folders and printing function into an environment, copies the
 * request's fields into the window's parameters and returns the new frame.
 */
#include "lists/ui/list_window_kinds.h"
#include "base/ui/qt_text.h"

#include "base/data_paths.h"
#include "base/ui/app_services.h"
#include "base/ui/window_kinds.h"
#include "lists/ui/splitter_frame.h"

#include <QCoreApplication>

namespace qla {

namespace {

// Ends a folder with a slash so that file names can be appended: "/data" becomes "/data/". An
// empty path stays empty, as a slash would turn it into the root.
std::string Folder(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace

void RegisterListWindowKinds(CWindowKinds& kinds, CAppServices& services,
                             CListEnv::PrintList printing) {
    // The maker keeps a reference to services, which must outlive it, and its own copy of
    // printing.
    kinds.RegisterChildKind(
        kFrameDrugList, [&app = services, printing](const SChildRequest& request) -> CCommonFrame* {
            // The database is looked up per request, so one that becomes available later is used.
            if (!app.Database()) {
                return nullptr;
            }
            CListEnv env;
            env.app = &app;
            env.database = app.Database();
            env.store = &app.Store();
            env.prompts = &app.Prompts();
            if (CDataPaths* paths = app.Paths()) {
                env.folders.programData = Folder(paths->GetProgramDataPath(""));
                env.folders.userData = Folder(paths->GetUserDataPath(""));
            }
            env.folders.programDir =
                Folder(QStringToSystem(QCoreApplication::applicationDirPath()));
            env.printList = printing;
            CSplitterFrame::Params params;
            params.myDrugs = request.myDrugs;
            params.isNew = request.newMyDrugs;
            params.path = request.path;
            params.outsideUserFolder = request.outsideUserFolder;
            return new CSplitterFrame(env, params);
        });
}

} // namespace qla
