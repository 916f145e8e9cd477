/*
 * Connects the application to the drug information windows and to the dialogs for notes, bookmarks
 * and topics. One static holder keeps the services that the windows take by reference;
 * InfoServices refills it from the application at each call, so a later call also changes what
 * open windows see. RegisterInfoWindowKinds stores the printing function and installs the factory,
 * which asks InfoServices for each new window. The Run functions show a modal dialog and answer
 * its outcome.
 */
#include "druginfo/ui/info_window_kinds.h"

#include "base/ui/app_services.h"
#include "base/ui/window_kinds.h"
#include "data/drug_database.h"
#include "druginfo/ui/annotation_list_dialogs.h"
#include "druginfo/ui/drug_info_services.h"
#include "druginfo/ui/drug_text_style.h"
#include "druginfo/ui/full_mdi_wnd.h"
#include "druginfo/ui/note_dialog.h"
#include "format/font_set.h"
#include "format/format_colors.h"
#include "userdata/annotation_commands.h"
#include "userdata/annotation_notes.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

#include <memory>

namespace qla {

namespace {

// Every window hears of a change made in one of them.
class CAppAnnotationListener : public CAnnotationListener {
public:
    explicit CAppAnnotationListener(CAppServices& app) : m_app(app) {}
    void NotesChanged() override { m_app.BroadcastNotesChanged(); }
    void BookmarksChanged() override { m_app.BroadcastBookmarksChanged(); }

private:
    CAppServices& m_app;
};

struct SAppServices {
    CAppServices* app = nullptr;
    std::unique_ptr<CAppAnnotationListener> listener;
    SDrugInfoServices services;
    InfoPrinting printing;
};

SAppServices& Holder() {
    // Made on first use and kept until the program ends, so the reference InfoServices returns
    // stays valid for the windows holding it.
    static SAppServices holder;
    return holder;
}

} // namespace

SDrugInfoServices& InfoServices(CAppServices& app) {
    SAppServices& h = Holder();
    // The listener is tied to one application by reference, so it is replaced only when another
    // application is passed. Otherwise the raw pointer given out earlier in s.listener stays good.
    if (h.app != &app) {
        h.app = &app;
        h.listener = std::make_unique<CAppAnnotationListener>(app);
    }
    SDrugInfoServices& s = h.services;
    // The options may have been read since the last window: take the font and colours now.
    ApplyDrugTextStyle(app.Store(), app.Options(), QApplication::palette());
    // Read each time: start-up sets the database and opens the store after the kinds are in.
    s.database = app.Database();
    s.store = &app.UserStore();
    s.notes = &app.NotesIndex();
    s.bookmarks = &app.Bookmarks();
    s.history = &app.TopicHistory();
    s.settings = &app.Store();
    s.prompts = &app.Prompts();
    s.listener = h.listener.get();
    s.colors = &FormatColors::Shared();
    s.fonts = &CFontSet::Shared();
    s.app = &app;
    // Both callbacks hold app by reference, so the application must outlive their use.
    s.openDrug = [&app](const DrugItem& item) { app.PostOpenDrugInformation(item); };
    s.frameCommand = [&app](int id) {
        // The command's enable rule is asked now, not as it was at the last refresh.
        app.UpdateCommandStates();
        if (QAction* action = app.FrameAction(id); action && action->isEnabled()) {
            action->trigger();
        }
    };
    s.print = h.printing;
    return s;
}

void RegisterInfoWindowKinds(CWindowKinds& kinds, CAppServices& app, InfoPrinting printing) {
    // Printing is kept in the holder rather than the factory, because InfoServices copies it into
    // the services at each call. An empty function stays empty there.
    Holder().printing = std::move(printing);
    kinds.RegisterChildKind(kFrameDrugInfo, [&app](const SChildRequest& request) -> CCommonFrame* {
        return new CFullMDIWnd(InfoServices(app), request.item);
    });
}

std::optional<DrugItem> RunListOfNotes(CAppServices& app, QWidget* parent) {
    CNotesListDialog dialog(app.NotesIndex(), parent);
    dialog.exec();
    return dialog.Chosen();
}

std::optional<DrugItem> RunListOfBookmarks(CAppServices& app, QWidget* parent) {
    SDrugInfoServices& s = InfoServices(app);
    // The commands get the listener, through which a bookmark change made in the dialog is
    // broadcast to the windows.
    CAnnotationCommands commands(app.UserStore(), app.NotesIndex(), app.Bookmarks(), app.Store(),
                                 s.listener);
    // Without a database, labels stays an empty function and is passed on as such.
    DrugLabelFn labels;
    if (CDrugDatabase* db = app.Database()) {
        labels = DatabaseLabels(*db);
    }
    CBookmarksListDialog dialog(app.Bookmarks(), commands, labels, parent);
    dialog.exec();
    return dialog.Chosen();
}

std::optional<DrugItem> RunTopicHistory(CAppServices& app, QWidget* parent) {
    CTopicHistoryDialog dialog(app.TopicHistory(), parent);
    dialog.exec();
    return dialog.Chosen();
}

bool RunNoteDialog(CAppServices& app, std::uint16_t drugNumber, QWidget* parent) {
    CNoteDialog dialog(LoadNote(app.UserStore(), drugNumber), app.Prompts(), parent);
    // A cancelled dialog leaves the stored note as it was and broadcasts nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // No listener is passed here, so the change is announced by the explicit broadcast below. It
    // has to follow ApplyNote, or the windows would look at the notes before the change.
    CAnnotationCommands commands(app.UserStore(), app.NotesIndex(), app.Bookmarks(), app.Store());
    commands.ApplyNote(drugNumber, dialog.Text());
    app.BroadcastNotesChanged();
    return true;
}

} // namespace qla
