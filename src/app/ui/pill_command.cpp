/*
 * Connects the pill finder dialog to the main frame's command. The enable rule and the handler
 * share one lazily loaded table, so whichever asks first triggers the single load. The handler
 * runs the dialog modally, and a drug picked there is passed on only after the dialog has ended.
 */
#include "app/ui/pill_command.h"

#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "base/command_table.h"
#include "base/data_paths.h"
#include "base/ui/qt_text.h"
#include "lists/pill_table.h"
#include "lists/ui/pill_id_dialog.h"
#include "media/ui/picture_dlg.h"

#include <memory>
#include <optional>

namespace qla {

namespace {

// The data's pill table, read on first use: it does not change while the program runs.
struct SPillTableCache {
    std::unique_ptr<CPillTable> table;
    bool read = false;

    const CPillTable* Get(CQlaApp& app) {
        // The flag is set before loading, so a failed load is not tried again; without paths
        // nothing is marked and the next call retries.
        if (!read && app.Paths()) {
            read = true;
            table = std::make_unique<CPillTable>();
            table->Load(app.Paths()->GetProgramDataPath(""));
        }
        return table && table->GetState() == CPillTable::State::Ready ? table.get() : nullptr;
    }
};

void RunPillFinder(CQlaApp& app, CMainFrame& frame, const CPillTable* table) {
    if (!table) {
        return;
    }
    const QString media = SystemToQString(app.Paths()->GetMultimediaPath(""));
    CPillIdDialog dialog(*table, media, &frame);
    std::optional<DrugItem> chosen;
    // Accepting only ends exec(); the item is copied because it is used after that.
    dialog.onOpenDrug = [&](const DrugItem& item) {
        chosen = item;
        dialog.accept();
    };
    dialog.onOpenPicture = [&](const QString& path, const QString& title) {
        CPictureDlg picture(&app.Prompts(), &dialog);
        picture.SetPath(path);
        picture.SetTitle(title);
        picture.exec();
    };
    dialog.exec();
    if (chosen) {
        app.PostOpenDrugInformation(*chosen);
    }
}

} // namespace

void RegisterPillCommand(CQlaApp& app, CMainFrame& frame) {
    // Both lambdas hold this pointer, which keeps the cache alive as long as either exists.
    auto cache = std::make_shared<SPillTableCache>();
    frame.SetCommandHandler(
        ID_IDENTIFY_PILL, [&app, &frame, cache] { RunPillFinder(app, frame, cache->Get(app)); },
        [&app, cache] { return cache->Get(app) != nullptr; });
}

} // namespace qla
