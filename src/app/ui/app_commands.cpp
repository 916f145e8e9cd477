// The commands the main frame and the application answer themselves, registered once the main
// window exists. Commands that open a window kind are enabled only while that kind has a maker.
#include "app/dictionary_link.h"
#include "app/ui/app_shell.h"
#include "app/ui/checker_command.h"
#include "app/ui/help_window.h"
#include "app/ui/main_frame.h"
#include "app/ui/pill_command.h"
#include "app/ui/qla_app.h"
#include "base/command_table.h"
#include "base/drug_item.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/common_frame.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "druginfo/ui/drug_text_style.h"
#include "druginfo/ui/info_window_kinds.h"
#include "lists/tree_entry.h"
#include "lists/ui/add_to_dialog.h"
#include "print/ui/printer_choice.h"
#include "search/ui/search_command.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/topic_history.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace qla {

namespace s = settings;

namespace {

// Added to 0x20000 to form the help context of the dictionary dialog's help button: 0x20000 + 439
// is 131511.
constexpr int kDictionaryDialog = 439;
constexpr const char* kProgramHelp = "quellora.html";
constexpr int kSearchDialog = 134;

// A null frame gives a null child, so OverActiveChild needs no check of its own.
CCommonFrame* Active(CMainFrame* frame) {
    return frame ? frame->ActiveChild() : nullptr;
}

// Runs a modal dialog over the active child, which is told before and after.
template <typename Fn>
auto OverActiveChild(CMainFrame* frame, Fn fn) {
    // Held by QPointer because the window may be destroyed while fn runs its dialog; the pointer
    // is then null and the focus step is skipped.
    QPointer<CCommonFrame> child = Active(frame);
    if (child) {
        child->OnModalStart();
    }
    // The result is kept so that focus can be put back before it is returned. fn must therefore
    // return a value; one returning void would not compile here.
    auto result = fn();
    if (child) {
        child->RestoreFocus();
    }
    return result;
}

// The list's name of a My Drugs window: its caption after "My Drugs - ", without the mark of
// unsaved changes.
QString MyDrugsName(const CCommonFrame& frame) {
    // A caption "My Drugs - Heart*" gives "Heart". Any other start gives an empty string, which
    // makes RunAddTo leave the list out of its prompt.
    static const QString prefix = QStringLiteral("My Drugs - ");
    QString title = frame.windowTitle();
    if (!title.startsWith(prefix)) {
        return {};
    }
    title = title.mid(prefix.size());
    if (title.endsWith(QLatin1Char('*'))) {
        title.chop(1);
    }
    return title;
}

} // namespace

// Needs m_frame and m_app to be set already: the functions below take raw pointers from both at
// once, and their handlers keep them. CreateMainFrame calls this just after making the frame.
void CAppShell::RegisterCommands() {
    RegisterFrameMessages();
    RegisterFileMenu();
    RegisterWindowMenu();
    RegisterDrugListCommands();
    RegisterOptionsMenu();
    RegisterEditMenu();
    RegisterHelpMenu();
    RegisterCheckerCommand(*m_app, *m_frame);
    RegisterMediaCommands();
    RegisterPillCommand(*m_app, *m_frame);
}

// Asks for a file to delete, over the active window.
QString CAppShell::ChooseForDeletion(const QString& title, int filterId, const char* filter,
                                     int extensionId, const char* extension, const QString& name) {
    CMainFrame* frame = m_frame.get();
    SFileChoice choice;
    choice.purpose = SFileChoice::Purpose::Delete;
    choice.title = title;
    choice.folder = m_app->UserDataFolder();
    choice.name = name;
    // The string holds a caption and a pattern parted by '|', and only the caption is passed on:
    // "My Drugs (*.QLA)|*.QLA||" gives "My Drugs (*.QLA)".
    choice.filter = TextToQString(LoadStringOr(filterId, filter)).section(QLatin1Char('|'), 0, 0);
    choice.extension = TextToQString(LoadStringOr(extensionId, extension));
    // Both callers take an empty path to mean that nothing was chosen, and stop there.
    return OverActiveChild(frame, [&] { return m_app->Choices().ChooseFile(choice, frame); });
}

void CAppShell::RegisterFrameMessages() {
    CMainFrame* frame = m_frame.get();
    // CAppShell::RestoreDesktop runs this command during start-up, so the whole restore takes
    // place inside that call.
    frame->SetCommandHandler(ID_RESTORE_DESKTOP, [this] { RestoreDesktopCommand(); });
    // Bound to nothing, so their keys do no harm.
    for (int id : {ID_FILE_NEW, ID_NO_ACTION_6008, ID_NO_ACTION_12321}) {
        frame->SetCommandHandler(id, [] {});
    }
}

// The order matters: the start-up screen goes up first, the options and the drug text style are
// read before any window is made with them, and the tip waits until the screen is down again.
void CAppShell::RestoreDesktopCommand() {
    CMainFrame* frame = m_frame.get();
    CreateStartupScreen();
    // The colours are read again, as they may have been changed by then.
    m_options.ReadOptionsAndColours();
    frame->SetBackgroundPicture(m_options.Picture());
    // The drug text of every window, the list previews' included, starts in the user font.
    ApplyDrugTextStyle(m_store, m_options, frame->palette());
    // Override cursors stack, so this one needs its matching restoreOverrideCursor below before
    // the tip is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The qla:: prefix picks the free function, which the member of the same name would otherwise
    // hide. The shell passes itself as the opener, so the saved windows are made through OpenSaved
    // and OpenDefaultList.
    qla::RestoreDesktop(m_store, m_options.Save(), *this);
    // The newest window ends up on top and active, whichever of them took the focus while it
    // was being made. The MDI area still has shows of its own queued for the windows it laid
    // out; this comes after them.
    if (!m_app->ChildFrames().empty()) {
        // If ChildFrames gives A, B, C, prepending turns them into C, B, A. A is then raised last,
        // and is also order.back(), the one activated.
        QList<QPointer<CCommonFrame>> order;
        for (CCommonFrame* child : m_app->ChildFrames()) {
            order.prepend(child);
        }
        // The list is captured by value because the timer runs a copy after this function has
        // returned. A window destroyed in the meantime shows as a null QPointer and is passed
        // over. order.back() needs a non-empty list, which the test above ensures.
        auto activate = [order] {
            for (const QPointer<CCommonFrame>& child : order) {
                if (child) {
                    child->raise();
                }
            }
            if (const QPointer<CCommonFrame>& newest = order.back()) {
                newest->ActivateChild();
                newest->RestoreFocus();
            }
        };
        activate();
        // With frame as its context, the queued call is dropped if the main window is destroyed
        // first.
        QTimer::singleShot(0, frame, activate);
    }
    QApplication::restoreOverrideCursor();
    CloseStartupScreen();
    if (m_options.Welcome()) {
        RunTipOfTheDay();
    }
}

// The handlers look up the active window when they run, and the tests when they are asked, so
// neither holds on to a window that was active at registration.
void CAppShell::RegisterFileMenu() {
    CMainFrame* frame = m_frame.get();
    CQlaApp* app = m_app.get();
    auto hasChild = [frame] { return frame->ActiveChild() != nullptr; };
    // Builds a test for one kind instead of answering at once, so HasChildKind is asked each time
    // the command's state is worked out. A maker added after this registration therefore still
    // counts.
    auto hasKind = [app](int kind) { return [app, kind] { return app->HasChildKind(kind); }; };
    frame->SetCommandHandler(
        ID_OPEN_DRUG_LIST, [frame] { frame->OpenDrugList(); }, hasKind(kFrameDrugList));
    frame->SetCommandHandler(
        ID_NEW_MY_DRUGS, [app] { app->NewMyDrugs(); }, hasKind(kFrameDrugList));
    frame->SetCommandHandler(
        ID_OPEN_MY_DRUGS, [app] { app->OpenMyDrugs(QString(), false); }, hasKind(kFrameDrugList));
    // No enabling test is given: deleting works on a file, so it needs neither an active window
    // nor a maker for its kind.
    frame->SetCommandHandler(ID_DELETE_MY_DRUGS, [this] { DeleteMyDrugs(); });
    frame->SetCommandHandler(
        ID_OPEN_SEARCH_RESULTS, [app] { app->OpenSearchResults(QString()); },
        hasKind(kFrameSearchResults));
    frame->SetCommandHandler(ID_DELETE_SEARCH_RESULTS, [this] { DeleteSearchResults(); });
    frame->SetCommandHandler(
        ID_CLOSE_WINDOW,
        [frame] {
            if (CCommonFrame* child = frame->ActiveChild()) {
                child->CloseFrame();
            }
        },
        hasChild);
    // A search results window can be saved, a drug list only when it is a My Drugs list. Other
    // kinds, or no active window, leave both Save and Save As disabled.
    auto canSave = [frame] {
        CCommonFrame* child = frame->ActiveChild();
        return child && (child->Kind() == kFrameSearchResults ||
                         (child->Kind() == kFrameDrugList && child->IsMyDrugsList()));
    };
    frame->SetCommandHandler(
        ID_SAVE,
        [frame] {
            if (CCommonFrame* child = frame->ActiveChild()) {
                child->Save();
            }
        },
        canSave);
    frame->SetCommandHandler(
        ID_SAVE_AS,
        [frame] {
            if (CCommonFrame* child = frame->ActiveChild()) {
                child->SaveAs();
            }
        },
        canSave);
    frame->SetCommandHandler(ID_PRINT_SETUP, [app, frame] {
        // The result is returned only because OverActiveChild must have a value to hand back; the
        // command makes no use of it.
        OverActiveChild(frame, [&] { return app->Printers()->PrintSetup(frame); });
    });
}

// The checks run from cheap to final: a path, the right extension, the user's consent, then the
// open window and last the file. Leaving at one of the first three changes nothing.
void CAppShell::DeleteMyDrugs() {
    QString path = ChooseForDeletion(QStringLiteral("Delete 'My Drugs'"), kStrMyDrugsFilter,
                                     "My Drugs (*.QLA)|*.QLA||", kStrMyDrugsExtension, "QLA",
                                     QStringLiteral("*.QLA"));
    if (path.isEmpty()) {
        return;
    }
    // Upper-casing makes the test ignore case: "heart.qla" passes, while "heart.qla.bak" is
    // refused before the user is asked to confirm.
    if (!path.toUpper().endsWith(QStringLiteral(".QLA"))) {
        m_prompts.ShowMessage(kStrOnlyQlaDeleted, PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    QString question = QStringLiteral("Are you sure you want to delete\n\"%1\"?").arg(path);
    // Anything but Yes keeps the file, including a dialog closed without an answer.
    if (m_prompts.ShowText(QStringToText(question), PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes) {
        return;
    }
    // The window goes before the file is removed, so it is gone even when the removal then fails
    // and is reported.
    if (CCommonFrame* open = m_app->FindWindowForFile(path, kFrameDrugList)) {
        open->ActivateChild();
        open->DestroyFrame();
    }
    if (!QFile::remove(path)) {
        m_prompts.ShowText("Unable to delete file.", PromptButtons::Ok, PromptIcon::Exclamation);
    }
}

// Follows the same steps as DeleteMyDrugs up to the user's consent, but then removes the file
// first and the windows afterwards.
void CAppShell::DeleteSearchResults() {
    QString path = ChooseForDeletion(QStringLiteral("Delete Search Result"),
                                     kStrSearchResultsFilter, "Search Results (*.SRL)|*.SRL||",
                                     kStrSearchResultsExtension, "SRL", QStringLiteral("*.SRL"));
    if (path.isEmpty()) {
        return;
    }
    if (!path.toUpper().endsWith(QStringLiteral(".SRL"))) {
        m_prompts.ShowMessage(kStrOnlySrlDeleted, PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    QString question = QStringLiteral("Are you sure you want to delete\n\"%1\"?").arg(path);
    if (m_prompts.ShowText(QStringToText(question), PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes) {
        return;
    }
    QFile::remove(path);
    // Whether or not the file went, no window may go on showing it.
    while (CCommonFrame* open = m_app->FindWindowForFile(path, kFrameSearchResults)) {
        open->ForgetFile();
        open->DestroyFrame();
    }
}

void CAppShell::RegisterWindowMenu() {
    CMainFrame* frame = m_frame.get();
    frame->SetCommandHandler(
        ID_CLOSE_ALL, [frame] { frame->CloseAllChildren(); },
        [frame] { return frame->ActiveChild() != nullptr; });
}

// The drug list commands of the toolbar and the list windows' menus.
void CAppShell::RegisterDrugListCommands() {
    CMainFrame* frame = m_frame.get();
    CQlaApp* app = m_app.get();
    frame->SetCommandHandler(
        ID_ADD_TO, [this] { RunAddTo(); },
        [frame, app] {
            // Besides a maker for drug lists and an active window, something to add is needed: a
            // selection, or in a drug information window a current entry that is a drug. A list
            // with nothing selected leaves the command disabled.
            CCommonFrame* child = frame->ActiveChild();
            // A drug information window offers its own drug.
            return app->HasChildKind(kFrameDrugList) && child &&
                   (child->GetSelectedDrugCount() > 0 ||
                    (child->Kind() == kFrameDrugInfo &&
                     tree_entry::IsDrug(child->GetCurrentDrug())));
        });
    frame->SetCommandHandler(
        ID_MY_DRUGS, [this] { RunMyDrugsChoice(); },
        [app] { return app->HasChildKind(kFrameDrugList); });
    frame->SetCommandHandler(ID_SMALL_BIG_FONT, [this, app] {
        // The stored value is turned round: 0 switches to the big font and 1 is written, while 1
        // or another non-zero value switches back and 0 is written.
        bool big = m_store.GetProfileInt(s::kOptions, s::kBigFont, s::kBigFontDefault) == 0;
        // The setting still holds the old size during the broadcast, so the new one reaches the
        // windows through the argument.
        app->BroadcastListFontChanged(big);
        m_store.WriteProfileInt(s::kOptions, s::kBigFont, big ? 1 : 0);
    });
}

// Options: the three lists of the drug information windows' owner.
void CAppShell::RegisterOptionsMenu() {
    CMainFrame* frame = m_frame.get();
    CQlaApp* app = m_app.get();
    // Takes the outcome of a list dialog; without an item nothing is opened. It runs after
    // OverActiveChild has given the focus back to the old window, so the newly opened window is
    // not robbed of it.
    auto openChosen = [frame](std::optional<DrugItem> item) {
        if (item) {
            frame->OpenDrugInformation(*item);
        }
    };
    // Like the two commands after it, this needs a maker for drug information windows, as a choice
    // opens one, and a list with something in it to choose from.
    frame->SetCommandHandler(
        ID_LIST_OF_BOOKMARKS,
        [app, frame, openChosen] {
            openChosen(OverActiveChild(frame, [&] { return RunListOfBookmarks(*app, frame); }));
        },
        [app] { return app->HasChildKind(kFrameDrugInfo) && !app->Bookmarks().IsEmpty(); });
    frame->SetCommandHandler(
        ID_LIST_OF_NOTES,
        [app, frame, openChosen] {
            openChosen(OverActiveChild(frame, [&] { return RunListOfNotes(*app, frame); }));
        },
        [app] { return app->HasChildKind(kFrameDrugInfo) && !app->NotesIndex().IsEmpty(); });
    frame->SetCommandHandler(
        ID_TOPIC_HISTORY,
        [app, frame, openChosen] {
            openChosen(OverActiveChild(frame, [&] { return RunTopicHistory(*app, frame); }));
        },
        [app] { return app->HasChildKind(kFrameDrugInfo) && !app->TopicHistory().IsEmpty(); });
}

void CAppShell::RegisterEditMenu() {
    CMainFrame* frame = m_frame.get();
    CQlaApp* app = m_app.get();
    frame->SetCommandHandler(
        ID_SEARCH,
        [this, app, frame] {
            // Built anew for each run, so the search works with the window that is active at that
            // moment.
            SSearchCommandHost host{*app, frame, frame->ActiveChild(), app->SearchRequest()};
            // "How Do I?" of the Search dialog (dialog 134).
            host.help = [this] {
                // The context comes to 0x20000 + 134, which is 131206.
                Help().ShowContext(QString::fromLatin1(kProgramHelp), 0x20000 + kSearchDialog);
            };
            // The flag is part of this command's own enabling test, so the states are worked out
            // again at once; otherwise the menu and toolbar could go on showing the old one.
            host.setSearchAvailable = [app, frame](bool on) {
                app->SetSearchAvailable(on);
                frame->UpdateCommandStates();
            };
            host.createAndFill = [app](CCommonFrame* window) {
                // The search command only needs to know whether the window could be made and
                // filled, so the returned pointer is reduced to true or false.
                return app->CreateAndFill(window, 0, QString(), kStrCannotOpenWindow) != nullptr;
            };
            host.hooks = SearchHooksOf(*app);
            RunSearchCommand(host);
        },
        [app] { return app->Database() && app->SearchAvailable(); });
}

void CAppShell::RegisterHelpMenu() {
    CMainFrame* frame = m_frame.get();
    // Makes a handler for one help topic. The id is captured by value, since the handler outlives
    // the loop that registers it.
    auto context = [this](int id) {
        return [this, id] {
            // Two things must fail before the message appears: the topic is not shown and the help
            // file does not exist. If the file is there but the topic cannot be shown, the command
            // ends without a word.
            if (!Help().ShowContext(QString::fromLatin1(kProgramHelp), HelpContext(id)) &&
                !QFileInfo::exists(
                    QDir(HelpFolder()).filePath(QString::fromLatin1(kProgramHelp)))) {
                m_prompts.ShowMessage(kStrHelpFailed, PromptButtons::Ok, PromptIcon::Exclamation);
            }
        };
    };
    // Quellora Help opens the help at its contents; the others at their own topics.
    auto contents = [this] {
        // Unlike a single topic, contents that cannot be shown are reported whether or not the
        // file exists.
        if (!Help().ShowContents(QString::fromLatin1(kProgramHelp))) {
            m_prompts.ShowMessage(kStrHelpFailed, PromptButtons::Ok, PromptIcon::Exclamation);
        }
    };
    frame->SetCommandHandler(ID_QUELLORA_HELP, contents);
    frame->SetCommandHandler(ID_DEFAULT_HELP, contents);
    for (int id : {ID_HELP_ON_HELP, ID_HELP_USING, ID_HELP_TOPIC_6027, ID_PRODUCT_SUPPORT,
                   ID_HELP_TOPIC_33086}) {
        // ID_HELP_USING borrows the context of ID_HELP_ON_HELP, so both open the same topic; the
        // other ids use the context made from their own number.
        frame->SetCommandHandler(id, context(id == ID_HELP_USING ? ID_HELP_ON_HELP : id));
    }
    // Help on this window: the topic of the active window's kind, else the contents.
    frame->SetCommandHandler(ID_HELP_THIS_WINDOW, [this, frame, contents] {
        CCommonFrame* child = frame->ActiveChild();
        // Stays empty when there is no active window or its kind has no case below, which leads to
        // the contents.
        QString anchor;
        if (child) {
            switch (child->Kind()) {
            case kFrameDrugList:
                anchor = child->IsMyDrugsList() ? QStringLiteral("window-my-drugs")
                                                : QStringLiteral("window-drug-list");
                break;
            case kFrameDrugInfo:
                anchor = QStringLiteral("window-drug-information");
                break;
            case kFrameSearchResults:
                anchor = QStringLiteral("window-search-results");
                break;
            case kFrameCheckerReport:
                anchor = QStringLiteral("window-interactions-report");
                break;
            case kFrameSlideShowList:
                anchor = QStringLiteral("window-slide-show-list");
                break;
            default:
                break;
            }
        }
        // The anchor is tried only if one was set. Falling back to contents also leaves it to
        // report a failure, so there is no message here.
        if (anchor.isEmpty() || !Help().ShowAnchor(QString::fromLatin1(kProgramHelp), anchor)) {
            contents();
        }
    });
    // Runs the other command rather than repeating its code, so both ids act alike.
    frame->SetCommandHandler(ID_CONTEXT_HELP, [frame] { frame->RunCommand(ID_HELP_THIS_WINDOW); });
    frame->SetCommandHandler(ID_HELP_FINDER, [this] { Help().ShowIndex(); });
    frame->SetCommandHandler(ID_HELP_INDEX, [this] { Help().ShowIndex(); });
    frame->SetCommandHandler(ID_HELP_KEYWORD, [this] { Help().ShowSearch(QString()); });
    frame->SetCommandHandler(ID_DICTIONARY, [this] { RunDictionary(); });
}

// Asks where the active window's current drug should go and repeats the question until it is
// settled. Only a new list left unnamed or a browse that opened nothing asks again; every other
// answer ends the command.
void CAppShell::RunAddTo() {
    CMainFrame* frame = m_frame.get();
    CCommonFrame* child = frame->ActiveChild();
    if (!child) {
        return;
    }
    for (;;) {
        std::uint32_t drug = child->GetCurrentDrug();
        m_app->SetCurrentDrug(drug);
        QString name;
        if (m_database) {
            // The label needs the bare drug number taken out of the tree entry, while
            // SetCurrentDrug and MakeNewMyDrugs get the entry itself. Without a database the name
            // stays empty and the command goes on.
            name = TextToQString(m_database->FormatDrugLabel(tree_entry::Number(drug)));
        }
        QString prompt = QStringLiteral("Add \"%1\"").arg(name);
        // Only a My Drugs list is named as the source. For a drug "Aspirin" in the list "Heart"
        // the finished prompt reads: Add "Aspirin" from Heart to:
        if (child->Kind() == kFrameDrugList && child->IsMyDrugsList()) {
            QString list = MyDrugsName(*child);
            if (!list.isEmpty()) {
                prompt += QStringLiteral(" from ") + list;
            }
        }
        prompt += QStringLiteral(" to:");
        auto [choice, chosen] = OverActiveChild(frame, [&] {
            return m_app->Choices().ChooseAddTo(prompt, m_app->UserDataFolder(), frame);
        });
        switch (choice) {
        case CAddToDialog::kNew: {
            CQlaApp::NewListResult made = m_app->MakeNewMyDrugs(drug, kStrOutOfResources);
            // Any other result ends the command, a failure included; asking again would not help
            // there.
            if (made == CQlaApp::NewListResult::NotNamed) {
                continue; // the new list got no name: ask again
            }
            return;
        }
        case CAddToDialog::kExisting:
            // The dialog gives a file name without its folder, so the user data folder is put in
            // front. The true is passed where a drug is being added; commands that merely open a
            // list pass false.
            m_app->OpenMyDrugs(QDir(m_app->UserDataFolder()).filePath(chosen), true);
            return;
        case CAddToDialog::kBrowse:
            // A zero result means that no list was opened, so the user gets the choice again
            // instead of losing the command.
            if (m_app->OpenMyDrugs(QString(), true) == 0) {
                continue;
            }
            return;
        default:
            return;
        }
    }
}

// Offers a new or an existing My Drugs list, or passes on to Add To. As in RunAddTo, an attempt
// that comes to nothing shows the dialog again.
void CAppShell::RunMyDrugsChoice() {
    CMainFrame* frame = m_frame.get();
    for (;;) {
        // Read afresh on each pass, since the active window may have changed while the last dialog
        // was up.
        CCommonFrame* child = frame->ActiveChild();
        std::uint32_t drug = child ? child->GetCurrentDrug() : 0;
        // Without an active window the entry is 0, which is ruled out before IsDrug is asked. The
        // dialog learns from this flag whether there is a drug to add.
        bool isDrug = drug != 0 && tree_entry::IsDrug(drug);
        const auto [choice, addTo] = m_app->Choices().ChooseMyDrugs(isDrug, frame);
        if (addTo) {
            // Queued so that Add To starts after this handler has returned, not nested inside it.
            // The call is dropped if the frame is destroyed before then.
            QMetaObject::invokeMethod(
                frame, [frame] { frame->RunCommand(ID_ADD_TO); }, Qt::QueuedConnection);
            return;
        }
        if (choice == CMyDrugsDialog::kNewList) {
            // A list that could not be made has been reported; one left unnamed asks again.
            if (m_app->MakeNewMyDrugs(0, kStrCannotOpenWindow) !=
                CQlaApp::NewListResult::NotNamed) {
                return;
            }
            continue;
        }
        if (choice == CMyDrugsDialog::kExistingList) {
            if (m_app->OpenMyDrugs(QString(), false) != 0) {
                return;
            }
            continue;
        }
        // The window may have been destroyed during the dialog, so the old pointer is used only if
        // the frame still gives it as the active child.
        if (child && frame->ActiveChild() == child) {
            child->RestoreFocus();
        }
        return;
    }
}

// A dictionary already known is opened straight away, and if that fails the user is told but not
// asked for another. The dialog loop below is reached only when none is found.
void CAppShell::RunDictionary() {
    CMainFrame* frame = m_frame.get();
    if (auto file = FindDictionaryHelpFile(m_store)) {
        QFileInfo info(SystemToQString(*file));
        if (!OpenDictionary(info.absoluteFilePath())) {
            m_prompts.ShowMessage(kStrHelpFailed, PromptButtons::Ok, PromptIcon::Exclamation);
        }
        return;
    }
    for (;;) {
        const int answer = m_app->Choices().ChooseDictionary(frame, [this] {
            Help().ShowContext(QString::fromLatin1(kProgramHelp), 0x20000 + kDictionaryDialog);
        });
        // Any answer but 336 ends the command with nothing copied or stored.
        if (answer != 336) {
            return;
        }
        QString folder = m_app->UserDataFolder();
        SFileChoice browse;
        browse.purpose = SFileChoice::Purpose::Browse;
        browse.title = QStringLiteral("Browse");
        browse.folder = folder;
        browse.name = QStringLiteral("Brindle.hlp");
        browse.filter = QStringLiteral("Help Files (*.hlp *.html)");
        const QString chosen = m_app->Choices().ChooseFile(browse, frame);
        if (chosen.isEmpty()) {
            continue; // Cancel shows the dictionary dialog again
        }
        // The copy gets this fixed name whatever the chosen file was called: picking
        // "medical.html" still leads to "Brindle.hlp" in the user data folder.
        QString target = QDir(folder).filePath(QStringLiteral("Brindle.hlp"));
        // A copy already there is kept; choosing that very file copies nothing.
        if (!QFileInfo::exists(target)) {
            QFile::copy(chosen, target);
        }
        // The folder is stored, not the file, and only once a file has been chosen, so cancelling
        // leaves the setting alone.
        m_store.WriteProfileString(s::kPaths, s::kDictionary,
                                   QStringToSystem(QDir::cleanPath(folder)));
        // Comes after the setting is written, so that the rebuilt toolbar can already take the new
        // folder into account.
        frame->RebuildToolbar();
        if (!OpenDictionary(target)) {
            m_prompts.ShowMessage(kStrHelpFailed, PromptButtons::Ok, PromptIcon::Exclamation);
        }
        return;
    }
}

bool CAppShell::OpenDictionary(const QString& path) {
    QFileInfo info(path);
    // A missing file is not readable either, so both cases return false here and the callers show
    // the message.
    if (!info.isReadable()) {
        return false;
    }
    // A help window is tied to the folder it was made with. Another file in the same folder reuses
    // it; a different folder needs a new window. The pointer is also null on first use and after
    // the window was deleted elsewhere.
    if (!m_dictionary || m_dictionaryFolder != info.absolutePath()) {
        // Deleting a null pointer does nothing, so the first use needs no case of its own.
        delete m_dictionary.data();
        m_dictionaryFolder = info.absolutePath();
        m_dictionary = new CHelpWindow(m_dictionaryFolder);
        m_dictionary->setWindowTitle(QStringLiteral("The Brindle Health and Medicine Dictionary"));
    }
    // Only the file name is passed on, since the window already has the folder.
    return m_dictionary->ShowFile(info.fileName());
}

} // namespace qla
