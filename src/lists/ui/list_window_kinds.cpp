#include "lists/ui/list_window_kinds.h"

#include "app/ui/qla_app.h"
#include "base/data_paths.h"
#include "lists/ui/splitter_frame.h"

#include <QCoreApplication>

namespace qla {

namespace {

std::string Folder(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace

void RegisterListWindowKinds(CQlaApp& app) {
    app.RegisterChildKind(kFrameDrugList, [&app](const SChildRequest& request) -> CCommonFrame* {
        if (!app.Database()) {
            return nullptr;
        }
        CListEnv env;
        env.database = app.Database();
        env.store = &app.Store();
        env.prompts = &app.Prompts();
        if (CDataPaths* paths = app.Paths()) {
            env.folders.programData = Folder(paths->GetProgramDataPath(""));
            env.folders.userData = Folder(paths->GetUserDataPath(""));
        }
        env.folders.programDir = Folder(QCoreApplication::applicationDirPath().toStdString());
        CSplitterFrame::Params params;
        params.myDrugs = request.myDrugs;
        params.isNew = request.newMyDrugs;
        params.path = request.path;
        params.outsideUserFolder = request.outsideUserFolder;
        return new CSplitterFrame(env, params);
    });
}

} // namespace qla
