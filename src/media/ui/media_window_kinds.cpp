/*
 * Ties the program's services to the topic list, the slide shows and the drug pictures. A show
 * starts with its introduction screen, and the way that screen ends decides between the slide
 * window, the topic list and nothing. Drug pictures take two steps: DrugPicturePath turns an
 * identifier into a file path, and ShowDrugPicture displays a path given to it. Shows and picture
 * look-ups both build on MultimediaFolder.
 */
#include "media/ui/media_window_kinds.h"

#include "base/data_paths.h"
#include "base/string_ids.h"
#include "base/ui/app_services.h"
#include "base/ui/qt_text.h"
#include "base/ui/window_kinds.h"
#include "base/user_prompts.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "media/ui/insight_dlg.h"
#include "media/ui/intro_dlg.h"
#include "media/ui/picture_dlg.h"
#include "media/ui/radazada_list.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qla {

SMediaServices& MediaServices() {
    static SMediaServices services;
    return services;
}

void RegisterMediaWindowKinds(CWindowKinds& kinds, CAppServices& app) {
    kinds.RegisterChildKind(kFrameSlideShowList, [&app](const SChildRequest&) -> CCommonFrame* {
        // The lambda keeps a reference to app, so app must outlive the registration in kinds. The
        // request itself is not looked at.
        return new CRadazadaList(&app);
    });
}

QString MultimediaFolder(CAppServices& app) {
    CDataPaths* paths = app.Paths();
    if (!paths) {
        return {};
    }
    QString folder = SystemToQString(paths->GetMultimediaPath(""));
    // An empty folder stays empty: adding the slash would turn it into "/", the root of the file
    // system.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

void RunInsight(CAppServices& app, const std::string& code, QWidget* parent) {
    const QString media = MultimediaFolder(app);
    // Carries the answer out of the block below, because intro is destroyed at its end.
    bool openList = false;
    {
        CIntroDlg intro(code, media, &app.Prompts(), parent);
        const int result = intro.exec();
        openList = intro.ListRequested();
        if (result == QDialog::Accepted) {
            const SMediaServices& services = MediaServices();
            CInsightDlg show(code, media, app.UserDataFolder(), &app.Prompts(), services.studyNotes,
                             parent);
            show.SetMovieSound(services.movieSound);
            show.SetScreenWidth(services.screenWidth);
            show.exec();
        }
    }
    // Done outside the block, so the introduction screen is gone before another window is
    // activated.
    if (openList) {
        OpenTopicList(app);
    }
}

void OpenTopicList(CAppServices& app) {
    QMdiArea* area = app.MdiArea();
    if (!area) {
        return;
    }
    for (QMdiSubWindow* window : area->subWindowList()) {
        // An open list is recognised by its title alone, so the title set in
        // CRadazadaList::RestoreState must stay equal to kTitle or a second list would open.
        if (window->windowTitle() == QLatin1String(CRadazadaList::kTitle)) {
            area->setActiveSubWindow(window);
            if (window->isMinimized()) {
                window->showNormal();
            }
            return;
        }
    }
    QPointer<CRadazadaList> list = new CRadazadaList(&app);
    if (!list->CreateChildFrame(0) || !list->IsCreated()) {
        delete list.data();
        app.Prompts().ShowMessage(kStrCannotOpenWindow, PromptButtons::Ok, PromptIcon::Stop);
        return;
    }
    if (!list->InitialUpdate()) {
        list->DestroyFrame();
        app.Prompts().ShowMessage(kStrCannotOpenWindow, PromptButtons::Ok, PromptIcon::Stop);
        return;
    }
    area->setActiveSubWindow(list);
}

QString DrugPicturePath(CAppServices& app, std::uint32_t drugId) {
    // Bits 16 to 19 hold the kind: 0x00030012 gives 3, and higher bits are masked off.
    const int kind = static_cast<int>((drugId >> 16) & 0xF);
    CDrugDatabase* db = app.Database();
    if ((kind != 3 && kind != 4) || !db) {
        return {};
    }
    const std::string ndc = db->GetNdc(DrugIdNumber(drugId));
    return SystemToQString(
        CDrugDatabase::GetPicturePath(ndc, QStringToSystem(MultimediaFolder(app))));
}

void ShowDrugPicture(CAppServices& app, std::uint32_t drugId, const QString& path,
                     QWidget* parent) {
    CPictureDlg dialog(&app.Prompts(), parent);
    dialog.SetPath(path);
    // Without a database the dialog is still shown, with an empty title.
    if (CDrugDatabase* db = app.Database()) {
        dialog.SetTitle(TextToQString(db->GetEntryText(drugId)));
    }
    dialog.exec();
}

} // namespace qla
