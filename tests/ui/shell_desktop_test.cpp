// The program run whole inside the test: start-up and its failures, commands reaching the active
// child first, Open Drug List's limit, files named at start, and the desktop saved at exit and
// restored at the next start.
#include "app/frame_messages.h"
#include "app/ui/ui_resources.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "data/drug_database.h"
#include "lists/tree_entry.h"
#include "lists/ui/add_to_dialog.h"
#include "lists/ui/file_dlg.h"
#include "lists/ui/pill_id_dialog.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "lists/ui/vlist_wnd.h"
#include "ui/shell_fixture.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace qla;
using namespace qla::test;

namespace {

namespace s = settings;

void Trigger(CMainFrame* frame, int id) {
    QAction* action = frame->Action(id);
    QVERIFY(action);
    action->trigger();
    Settle();
}

int CountLists(SShellRun& run) {
    int lists = 0;
    for (const QString& title : run.Titles()) {
        lists += title.startsWith(QStringLiteral("Drug List - Sort")) ? 1 : 0;
    }
    return lists;
}

} // namespace

class ShellDesktopTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    QTemporaryDir m_work;
    int m_runs = 0;

    QString NewIni() { return m_work.filePath(QStringLiteral("run%1.ini").arg(++m_runs)); }
    QString UserFolder() { return m_work.filePath(QStringLiteral("user")); }

    // standIns: the saved test children of kind 4 come back as test children, not as the real
    // report windows (whose reports they never had).
    std::unique_ptr<SShellRun> Started(const QString& ini, const QStringList& files = {},
                                       bool standIns = false) {
        auto run = MakeShell(ini, StagedLayout(UserFolder()));
        if (standIns) {
            CQlaApp& app = run->App();
            app.RegisterChildKind(kFrameCheckerReport,
                                  [&app](const SChildRequest&) { return new CTestChild(app); });
        }
        if (!run->shell->Start(files)) {
            return nullptr;
        }
        run->Frame()->show();
        Settle();
        return run;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
        QVERIFY(m_work.isValid());
        QVERIFY(QDir().mkpath(UserFolder()));
        InitUiResources();
    }

    void cleanup() { ListFileChooserOverride() = nullptr; }

    void startupFailures_data() {
        QTest::addColumn<bool>("emptyDataFolder");
        QTest::addColumn<QString>("dateStamp");
        QTest::addColumn<int>("message");
        QTest::newRow("missing data files: 173 once") << true << QString() << 173;
        QTest::newRow("data of another date: 150") << false << QStringLiteral("1999/01/01") << 150;
    }
    void startupFailures() {
        QFETCH(bool, emptyDataFolder);
        QFETCH(QString, dateStamp);
        QFETCH(int, message);
        QTemporaryDir empty;
        SInstallLayout layout = StagedLayout(UserFolder());
        if (emptyDataFolder) {
            layout.programData = empty.path().toStdString() + "/";
        }
        const QString ini = NewIni();
        {
            CQtSettingsStore seed(ini);
            seed.WriteProfileInt(s::kDesktop, s::kCount, 3);
            if (!dateStamp.isEmpty()) {
                seed.WriteProfileString(s::kConfig, s::kDateStamp, dateStamp.toStdString());
            }
        }
        auto run = MakeShell(ini, layout);
        QVERIFY(!run->shell->Start({}));
        QCOMPARE(run->prompts.Count(), std::size_t(1));
        QCOMPARE(run->prompts.Calls()[0].stringId, message);
        QCOMPARE(run->prompts.Calls()[0].icon, PromptIcon::Stop);
        QVERIFY(!run->Frame());
        run->shell->Exit();
        // A start that never got going leaves the saved desktop as it was.
        QCOMPARE(run->store->GetProfileInt(s::kDesktop, s::kCount, -1), 3);
    }

    void firstStartOpensTheDrugList() {
        auto run = Started(NewIni());
        QVERIFY(run);
        QCOMPARE(run->prompts.Count(), std::size_t(0));
        QCOMPARE(run->Titles().size(), 1);
        QVERIFY(run->Titles()[0].startsWith(QStringLiteral("Drug List - Sort by")));
        QVERIFY(run->Frame()->ActiveChild());
        SaveScreenshot(run->Frame(), QStringLiteral("shell_first_start"));
        QuitShell(run);
    }

    void commandsGoToTheActiveChildFirst() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        auto* handles = new CTestChild(run->App(), QStringLiteral("Handles Print"));
        int prints = 0;
        handles->SetCommandHandler(ID_PRINT, [&prints] { ++prints; });
        handles->SetCommandHandler(
            ID_COPY, [] {}, [] { return false; });
        QVERIFY(run->App().CreateAndFill(handles, 0, QString(), 154));
        auto* plain = new CTestChild(run->App(), QStringLiteral("Plain"));
        QVERIFY(run->App().CreateAndFill(plain, 0, QString(), 154));
        Settle();

        frame->MdiArea()->setActiveSubWindow(handles);
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(ID_PRINT)->isEnabled());
        QVERIFY(!frame->Action(ID_COPY)->isEnabled()); // the child's own rule says no
        Trigger(frame, ID_PRINT);
        QCOMPARE(prints, 1);
        QVERIFY(frame->RunCommand(ID_PRINT));
        QCOMPARE(prints, 2);

        frame->MdiArea()->setActiveSubWindow(plain);
        frame->UpdateCommandStates();
        QVERIFY(!frame->Action(ID_PRINT)->isEnabled());
        QVERIFY(!frame->RunCommand(ID_PRINT));
        QCOMPARE(prints, 2);
        // Without a handler of its own, Close goes to the frame, which closes the active child.
        QPointer<CTestChild> gone(plain);
        Trigger(frame, ID_CLOSE_WINDOW);
        QVERIFY(!gone);
        QVERIFY(!run->Titles().contains(QStringLiteral("Plain")));

        // A child that refuses stays; Close All stops there.
        handles->refuseClose = true;
        frame->MdiArea()->setActiveSubWindow(handles);
        QVERIFY(frame->CloseAllChildren());
        QVERIFY(run->Titles().contains(QStringLiteral("Handles Print")));
        handles->refuseClose = false;
        QuitShell(run);
    }

    void openDrugListStopsAtTwo() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        QCOMPARE(CountLists(*run), 1);
        // A window of another kind is not counted.
        QVERIFY(run->App().CreateAndFill(new CTestChild(run->App(), QStringLiteral("Report")), 0,
                                         QString(), 154));
        Trigger(frame, ID_OPEN_DRUG_LIST);
        QCOMPARE(CountLists(*run), 2);
        frame->MdiArea()->setActiveSubWindow(
            run->App().ChildFrames().back()); // the report is not the oldest; the first list is
        Trigger(frame, ID_OPEN_DRUG_LIST);
        QCOMPARE(CountLists(*run), 2);
        QCOMPARE(run->Titles().size(), 3);
        // The second list found (newest first), the first opened, is brought forward.
        QCOMPARE(frame->ActiveChild(), run->App().ChildFrames().back());
        QVERIFY(frame->ActiveChild()->windowTitle().startsWith(QStringLiteral("Drug List")));
        QuitShell(run);
    }

    void childWindowsKeepAUsableWidth() {
        auto run = Started(NewIni());
        QVERIFY(run);
        auto* child = new CTestChild(run->App(), QStringLiteral("Narrow"));
        QVERIFY(run->App().CreateAndFill(child, 0, QString(), 154));
        child->resize(40, 300);
        run->Frame()->resize(300, 300);
        Settle();
        QVERIFY(child->width() >= CCommonFrame::kMinimumWidth);
        QuitShell(run);
    }

    // Save on: the windows open at exit come back at the next start, oldest first, in their
    // places, and their saved keys are gone once read.
    void desktopComesBackInOrder() {
        const QString ini = NewIni();
        QStringList before;
        QList<QRect> placesBefore;
        {
            auto run = Started(ini);
            QVERIFY(run);
            CMainFrame* frame = run->Frame();
            Trigger(frame, ID_OPEN_DRUG_LIST);
            auto* a = new CTestChild(run->App(), QStringLiteral("Report A"));
            QVERIFY(run->App().CreateAndFill(a, 0, QString(), 154));
            a->setGeometry(30, 40, 360, 220);
            auto* b = new CTestChild(run->App(), QStringLiteral("Report B"));
            QVERIFY(run->App().CreateAndFill(b, 0, QString(), 154));
            b->setGeometry(420, 60, 300, 250);
            if (run->App().HasChildKind(kFrameDrugInfo) && run->App().Database()) {
                DrugItem item;
                item.drug = (4u << 16) | 1u;
                item.title = run->App().Database()->FormatDrugLabel(1);
                frame->OpenDrugInformation(item);
            }
            Settle();
            before = run->Titles();
            for (CCommonFrame* child : run->App().ChildFrames()) {
                placesBefore.prepend(child->geometry());
            }
            SaveScreenshot(frame, QStringLiteral("shell_desktop_before_exit"));
            QuitShell(run);
        }
        {
            CQtSettingsStore saved(ini);
            QCOMPARE(saved.GetProfileInt(s::kDesktop, s::kCount, -1), before.size());
            // The newest window is saved first, as window 1.
            for (int i = 0; i < before.size(); ++i) {
                if (before[i].startsWith(QStringLiteral("Report"))) {
                    std::string section = "DOCUMENT" + std::to_string(before.size() - i);
                    QCOMPARE(QString::fromStdString(saved.GetProfileString(section, "ICTitle", "")),
                             before[i]);
                }
            }
        }
        auto run = Started(ini, {}, true);
        QVERIFY(run);
        QCOMPARE(run->prompts.Count(), std::size_t(0));
        QCOMPARE(run->Titles(), before);
        QList<QRect> placesAfter;
        for (CCommonFrame* child : run->App().ChildFrames()) {
            placesAfter.prepend(child->geometry());
        }
        QCOMPARE(placesAfter, placesBefore);
        // Stacked as they were opened: the newest on top and active again.
        QStringList stacking;
        for (QMdiSubWindow* window :
             run->Frame()->MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            stacking << window->windowTitle();
        }
        QCOMPARE(stacking, before);
        QCOMPARE(run->Frame()->ActiveChild(), run->App().ChildFrames().front());
        for (int n = 1; n <= before.size(); ++n) {
            QVERIFY(!run->store->HasKey(s::kDesktop, "doctype" + std::to_string(n)));
            QVERIFY(!run->store->HasKey(s::kDesktop, "top" + std::to_string(n)));
        }
        SaveScreenshot(run->Frame(), QStringLiteral("shell_desktop_restored"));
        QuitShell(run);
    }

    void maximisedWindowComesBackMaximised() {
        const QString ini = NewIni();
        {
            auto run = Started(ini);
            QVERIFY(run);
            auto* big = new CTestChild(run->App(), QStringLiteral("Big"));
            QVERIFY(run->App().CreateAndFill(big, 0, QString(), 154));
            big->showMaximized();
            Settle();
            QVERIFY(big->isMaximized());
            QuitShell(run);
        }
        {
            CQtSettingsStore saved(ini);
            QCOMPARE(saved.GetProfileInt(s::kDesktop, "state1", -1), 3);
        }
        auto run = Started(ini, {}, true);
        QVERIFY(run);
        CCommonFrame* big = nullptr;
        for (CCommonFrame* child : run->App().ChildFrames()) {
            if (child->windowTitle() == QStringLiteral("Big")) {
                big = child;
            }
        }
        QVERIFY(big);
        QVERIFY(big->isMaximized());
        QuitShell(run);
    }

    void desktopOffOpensTheDrugListAgain() {
        const QString ini = NewIni();
        {
            auto run = Started(ini);
            QVERIFY(run);
            run->store->WriteProfileInt(s::kOptions, s::kSave, 0);
            run->shell->Options().ReadOptionsAndColours();
            QVERIFY(run->App().CreateAndFill(new CTestChild(run->App(), QStringLiteral("Gone")), 0,
                                             QString(), 154));
            QuitShell(run);
        }
        auto run = Started(ini);
        QVERIFY(run);
        QCOMPARE(run->Titles().size(), 1);
        QVERIFY(run->Titles()[0].startsWith(QStringLiteral("Drug List")));
        QuitShell(run);
    }

    // With both "save" and "personal" off nothing is asked at exit, yet every window still
    // drops its desktop-only state.
    void exitWithoutSavingDiscardsEachWindow() {
        const QString ini = NewIni();
        auto run = Started(ini);
        QVERIFY(run);
        run->store->WriteProfileInt(s::kOptions, s::kSave, 0);
        run->store->WriteProfileInt(s::kOptions, s::kPersonal, 0);
        run->shell->Options().ReadOptionsAndColours();
        struct CDiscarding : CTestChild {
            using CTestChild::CTestChild;
            void DiscardState() override { ++*discards; }
            int* discards = nullptr;
        };
        int discards = 0;
        auto* child = new CDiscarding(run->App(), QStringLiteral("Kept nothing"));
        child->discards = &discards;
        QVERIFY(run->App().CreateAndFill(child, 0, QString(), 154));
        run->shell->Exit();
        QCOMPARE(discards, 1);
        QCOMPARE(run->store->GetProfileInt(s::kDesktop, s::kCount, -1), 0);
        run.reset();
        Settle();
    }

    void restoreGoesOnPastAWindowThatFails() {
        const QString ini = NewIni();
        {
            auto run = Started(ini);
            QVERIFY(run);
            QVERIFY(run->App().CreateAndFill(new CTestChild(run->App(), QStringLiteral("First")), 0,
                                             QString(), 154));
            QVERIFY(run->App().CreateAndFill(new CTestChild(run->App(), QStringLiteral("Second")),
                                             0, QString(), 154));
            QuitShell(run);
        }
        auto run = MakeShell(ini, StagedLayout(UserFolder()));
        int made = 0;
        run->App().RegisterChildKind(kFrameCheckerReport, [&made, &run](const SChildRequest&) {
            auto* child = new CTestChild(run->App());
            child->failInitialUpdate = ++made == 1; // the oldest, restored first: "First"
            return child;
        });
        QVERIFY(run->shell->Start({}));
        Settle();
        QCOMPARE(run->prompts.Count(), std::size_t(1));
        QCOMPARE(run->prompts.Calls()[0].stringId, 154);
        QVERIFY(run->Titles().contains(QStringLiteral("Second")));
        QVERIFY(!run->Titles().contains(QStringLiteral("First")));
        // The failed window's keys are gone all the same.
        QVERIFY(!run->store->HasKey("DOCUMENT2", "ICTitle"));
        QVERIFY(!run->store->HasKey(s::kDesktop, "top2"));
        QuitShell(run);
    }

    // A My Drugs list named at start opens as a list window; the same list under another form
    // of its path only activates it; other files are refused by name.
    void filesNamedAtStart() {
        const QString list = QDir(UserFolder()).filePath(QStringLiteral("FAMILY.QLA"));
        QFile::remove(list);
        {
            auto run = Started(NewIni());
            QVERIFY(run);
            ListFileChooserOverride() = [&](bool) { return list; };
            Trigger(run->Frame(), ID_NEW_MY_DRUGS);
            CCommonFrame* mine = run->Frame()->ActiveChild();
            QVERIFY(mine && mine->IsMyDrugsList());
            QVERIFY(mine->windowTitle().startsWith(QStringLiteral("My Drugs - ")));
            QVERIFY(mine->Save());
            QVERIFY(QFile::exists(list));
            QuitShell(run);
        }
        QFile other(m_work.filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not a list");
        other.close();
        const QString quoted = QLatin1Char('"') + list + QLatin1Char('"');
        auto run = Started(NewIni(), {list, other.fileName(), quoted});
        QVERIFY(run);
        int lists = 0;
        for (CCommonFrame* child : run->App().ChildFrames()) {
            lists += child->IsMyDrugsList() ? 1 : 0;
        }
        QCOMPARE(lists, 1);
        QCOMPARE(run->prompts.Count(), std::size_t(2));
        QCOMPARE(QString::fromStdString(run->prompts.Calls()[0].text),
                 QStringLiteral("File %1 is not a QLA save file.").arg(other.fileName()));
        QCOMPARE(QString::fromStdString(run->prompts.Calls()[1].text),
                 QStringLiteral("File %1 is not a QLA save file.").arg(quoted));

        // Dropped again under another case of its name: the open window comes forward.
        run->Frame()->MdiArea()->setActiveSubWindow(run->App().ChildFrames().back());
        run->App().OpenDocumentFile(QDir(UserFolder()).filePath(QStringLiteral("family.qla")));
        Settle();
        QVERIFY(run->Frame()->ActiveChild()->IsMyDrugsList());
        int after = 0;
        for (CCommonFrame* child : run->App().ChildFrames()) {
            after += child->IsMyDrugsList() ? 1 : 0;
        }
        QCOMPARE(after, 1);
        SaveScreenshot(run->Frame(), QStringLiteral("shell_my_drugs_from_command_line"));

        // Delete My Drugs on the open list closes its window before the file goes.
        run->choices.chooseFile = [&](const SFileChoice&) { return list; };
        run->prompts.QueueAnswer(PromptAnswer::Yes);
        Trigger(run->Frame(), ID_DELETE_MY_DRUGS);
        QVERIFY(!QFile::exists(list));
        for (CCommonFrame* child : run->App().ChildFrames()) {
            QVERIFY(!child->IsMyDrugsList());
        }
        QuitShell(run);
    }

    // Lists kept from the older program (the three bare files, a version-410 list) open from the
    // command line and from Open My Drugs, converted as they open; a mere .QLA name is refused.
    void identifyAPillOpensTheChosenDrug() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(ID_IDENTIFY_PILL)->isEnabled());
        bool answered = false;
        std::function<void()> poll = [&] {
            auto* dialog = qobject_cast<CPillIdDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, poll);
                return;
            }
            answered = true;
            QTest::keyClicks(dialog->ImprintBox(), "ql 3");
            QVERIFY(dialog->Results()->count() > 0);
            QTest::keyClick(dialog->ImprintBox(), Qt::Key_Return);
        };
        QTimer::singleShot(0, poll);
        Trigger(frame, ID_IDENTIFY_PILL);
        QVERIFY(answered);
        Settle();
        QVERIFY(frame->ActiveChild());
        QCOMPARE(frame->ActiveChild()->Kind(), int(kFrameDrugInfo));
        QuitShell(run);
    }

    void olderListsOpen() {
        const QDir user(UserFolder());
        const QDir samples(QStringLiteral(QLA_BUILD_DATA_DIR "/samples"));
        for (const char* name : {"HEARTLST.QLA", "HEARTLST.tc", "HEARTLST.cdp", "MYMEDS.QLA"}) {
            QFile::remove(user.filePath(name));
            QVERIFY(QFile::copy(samples.filePath(name), user.filePath(name)));
        }
        const QString bare = user.filePath(QStringLiteral("HEARTLST.QLA"));
        const QString old = user.filePath(QStringLiteral("MYMEDS.QLA"));
        auto drugsOf = [](CCommonFrame* frame) {
            auto* list = dynamic_cast<CSplitterFrame*>(frame);
            return list && list->IsMyDrugsList() ? list->TreeView()->CountListDrugs() : -1;
        };
        auto run = Started(NewIni(), {bare});
        QVERIFY(run);
        CCommonFrame* heart = nullptr;
        for (CCommonFrame* child : run->App().ChildFrames()) {
            heart = child->IsMyDrugsList() ? child : heart;
        }
        QVERIFY(drugsOf(heart) > 0);
        QVERIFY(QFileInfo(bare).size() > 0);
        QVERIFY(!QFile::exists(user.filePath(QStringLiteral("HEARTLST.tc"))));
        for (const auto& call : run->prompts.Calls()) {
            QVERIFY2(call.text.find("is not a QLA save file") == std::string::npos,
                     call.text.c_str());
        }
        run->Frame()->MdiArea()->setActiveSubWindow(heart);
        Settle();
        SaveScreenshot(run->Frame(), QStringLiteral("shell_older_bare_list"));

        QCOMPARE(run->App().OpenMyDrugs(old, false), 1);
        Settle();
        // Converted from version 410: shown changed until the user saves it.
        QVERIFY(run->Titles().contains(QStringLiteral("My Drugs - MYMEDS.QLA*")));
        // (Its drugs come back through the map file beside the program, which a test program
        // does not have; `qla list convert` shows them.)

        // A .QLA without companions that is not a table file keeps its message.
        const QString plain = user.filePath(QStringLiteral("PLAIN.QLA"));
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a list");
        file.close();
        run->prompts.Clear();
        QCOMPARE(run->App().OpenMyDrugs(plain, false), 1);
        QCOMPARE(run->prompts.Count(), std::size_t(1));
        QCOMPARE(run->prompts.Calls()[0].stringId, 49);
        QuitShell(run);
    }

    // The general drug list and a My Drugs list side by side in the main window, by name and then
    // by class, for people to look at.
    void listsSideBySideInBothSorts() {
        const QString list = QDir(UserFolder()).filePath(QStringLiteral("SIDE.QLA"));
        QFile::remove(list);
        auto run = Started(NewIni());
        QVERIFY(run);
        CCommonFrame* general = run->Frame()->ActiveChild();
        QVERIFY(general && !general->IsMyDrugsList());
        ListFileChooserOverride() = [&](bool) { return list; };
        Trigger(run->Frame(), ID_NEW_MY_DRUGS);
        CCommonFrame* mine = run->Frame()->ActiveChild();
        QVERIFY(mine && mine->IsMyDrugsList());
        // Products from the name tree, under their generic names, spread over several classes.
        CDrugDatabase* db = run->App().Database();
        QVERIFY(db);
        int added = 0;
        for (std::int32_t record = 2; added < 6 && record < 200; record += 23) {
            std::uint32_t entry = 0;
            if (db->GetTreeEntry(record, entry) &&
                tree_entry::Kind(entry) == tree_entry::kGenericDrug) {
                mine->AddDrug(entry);
                ++added;
            }
        }
        QVERIFY(added >= 3);
        run->Frame()->MdiArea()->tileSubWindows();
        Settle();
        SaveScreenshot(run->Frame(), QStringLiteral("shell_lists_side_by_side_by_name"));
        for (CCommonFrame* child : {general, mine}) {
            run->Frame()->MdiArea()->setActiveSubWindow(child);
            Settle();
            Trigger(run->Frame(), ID_SORT_TOGGLE);
            auto* lists = qobject_cast<CSplitterFrame*>(child);
            QVERIFY(lists && lists->TreeView());
            QCOMPARE(lists->TreeView()->GetSortMode(), 2);
        }
        Settle();
        SaveScreenshot(run->Frame(), QStringLiteral("shell_lists_side_by_side_by_class"));
        QVERIFY(mine->Save());
        QuitShell(run);
        QFile::remove(list);
    }

    // A restored list window that closes unsaved drops its tree copies, but the settings name
    // them: a path outside the user-data folder, through "..", or of another name is left alone.
    void discardedWindowDeletesOnlyItsOwnTreeCopies() {
        namespace s = settings;
        const QString generic = QDir(UserFolder()).filePath(QStringLiteral("Generic.1"));
        // The user's own files, holding valid trees so that the window opens from them.
        const QString outside = m_work.filePath(QStringLiteral("precious.tree"));
        const QString otherName = QDir(UserFolder()).filePath(QStringLiteral("PRECIOUS.QLA"));
        const QString upAndBack = UserFolder() + QStringLiteral("/../user/PRECIOUS.QLA");
        const QString upAndOut = UserFolder() + QStringLiteral("/../precious.tree");
        const QString cls = QDir(UserFolder()).filePath(QStringLiteral("Class.1"));
        const QString cases[][2] = {{outside, otherName}, {upAndOut, upAndBack}};
        for (const auto& c : cases) {
            const QString ini = NewIni();
            {
                auto run = Started(ini); // saves a desktop of the general list on the way out
                QVERIFY(run);
                QuitShell(run);
            }
            QVERIFY(QFile::exists(generic) && QFile::exists(cls));
            QFile::remove(outside);
            QFile::remove(otherName);
            QVERIFY(QFile::copy(generic, outside));
            QVERIFY(QFile::copy(cls, otherName));
            {
                CQtSettingsStore store(ini);
                const std::string section = s::NumberedName(s::kDocumentPrefix, 1);
                store.WriteProfileString(section, s::kDocGeneric, c[0].toStdString());
                store.WriteProfileString(section, s::kDocClass, c[1].toStdString());
            }
            auto run = Started(ini);
            QVERIFY(run);
            QVERIFY2(!run->App().ChildFrames().empty(),
                     run->prompts.Count() ? run->prompts.Calls()[0].text.c_str() : "no message");
            // Closed without being saved: its state is discarded.
            run->App().ChildFrames().front()->DestroyFrame();
            Settle();
            QVERIFY(QFile::exists(outside));
            QVERIFY(QFile::exists(otherName));
            QuitShell(run);
        }
        QFile::remove(outside);
        QFile::remove(otherName);
    }

    // Add To from the general list: a new list left unnamed asks again; an existing list opens
    // with the drug in it.
    void addToPutsTheDrugIntoTheChosenList() {
        const QString list = QDir(UserFolder()).filePath(QStringLiteral("ADDTO.QLA"));
        QFile::remove(list);
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        ListFileChooserOverride() = [&](bool) { return list; };
        Trigger(frame, ID_NEW_MY_DRUGS);
        CCommonFrame* made = frame->ActiveChild();
        QVERIFY(made && made->IsMyDrugsList());
        QVERIFY(made->Save());
        made->DestroyFrame();
        Settle();

        auto* general = qobject_cast<CSplitterFrame*>(run->App().ChildFrames().front());
        QVERIFY(general && !general->IsMyDrugsList());
        general->ActivateChild();
        frame->UpdateCommandStates();
        QVERIFY(general->GetSelectedDrugCount() > 0);
        // A drug row, not a name with several drugs under it.
        CVListWnd* rows = general->TreeView()->ListControl();
        for (int row = 0; row < 40 && !tree_entry::IsDrug(general->GetCurrentDrug()); ++row) {
            rows->SetSelection(row);
        }
        QVERIFY(tree_entry::IsDrug(general->GetCurrentDrug()));
        QVERIFY(frame->Action(ID_ADD_TO)->isEnabled());
        QStringList prompts;
        QList<std::pair<int, QString>> answers = {
            {CAddToDialog::kNew, QString()},                        // then left unnamed
            {CAddToDialog::kExisting, QStringLiteral("ADDTO.QLA")}, // asked again
        };
        run->choices.chooseAddTo = [&](const QString& prompt) {
            prompts << prompt;
            return answers.isEmpty() ? std::pair<int, QString>{0, QString()} : answers.takeFirst();
        };
        ListFileChooserOverride() = [](bool) { return QString(); };
        Trigger(frame, ID_ADD_TO);
        QCOMPARE(prompts.size(), 2);
        QVERIFY(prompts[0].startsWith(QStringLiteral("Add \"")));
        QVERIFY(prompts[0].endsWith(QStringLiteral("\" to:")));
        CCommonFrame* opened = frame->ActiveChild();
        QVERIFY(opened && opened->IsMyDrugsList());
        QVERIFY(CQlaApp::SameFile(opened->FilePath(), list));
        QCOMPARE(qobject_cast<CSplitterFrame*>(opened)->TreeView()->CountListDrugs(), 1);
        QVERIFY(opened->windowTitle().endsWith(QLatin1Char('*')));

        // From the My Drugs window the prompt names the list the drug comes from.
        answers.clear();
        Trigger(frame, ID_ADD_TO);
        QVERIFY(prompts.last().contains(QStringLiteral("\" from ADDTO.QLA to:")));
        QuitShell(run);
    }

    // A drug opened from the list comes up in its information window; opening it again only
    // brings that window forward.
    void drugFromTheListOpensOnce() {
        auto run = Started(NewIni());
        QVERIFY(run);
        if (!run->App().HasChildKind(kFrameDrugInfo)) {
            QSKIP("no drug information windows in this build");
        }
        auto* general = qobject_cast<CSplitterFrame*>(run->App().ChildFrames().front());
        QVERIFY(general);
        CVListWnd* rows = general->TreeView()->ListControl();
        for (int row = 0; row < 40 && !tree_entry::IsDrug(general->GetCurrentDrug()); ++row) {
            rows->SetSelection(row);
        }
        QVERIFY(tree_entry::IsDrug(general->GetCurrentDrug()));
        auto infoWindows = [&run] {
            int count = 0;
            for (CCommonFrame* child : run->App().ChildFrames()) {
                count += child->Kind() == kFrameDrugInfo ? 1 : 0;
            }
            return count;
        };
        general->OpenSelectedDrug();
        Settle();
        QCOMPARE(infoWindows(), 1);
        CCommonFrame* info = run->Frame()->ActiveChild();
        QVERIFY(info && info->Kind() == kFrameDrugInfo);
        SaveScreenshot(run->Frame(), QStringLiteral("shell_drug_information_from_list"));
        general->ActivateChild();
        general->OpenSelectedDrug();
        Settle();
        QCOMPARE(infoWindows(), 1);
        QCOMPARE(run->Frame()->ActiveChild(), info);
        QuitShell(run);
    }

    // The two delete commands: only their own extension, only after Yes.
    void deleteCommandsCheckExtensionAndAsk() {
        auto run = Started(NewIni());
        QVERIFY(run);
        struct Case {
            const char* name;
            int command;
            const char* file;
            PromptAnswer answer;
            int refusal; // message shown instead of the question, 0 for none
            bool deleted;
        };
        const Case cases[] = {
            {"list deleted after yes", ID_DELETE_MY_DRUGS, "Old.qla", PromptAnswer::Yes, 0, true},
            {"list kept after no", ID_DELETE_MY_DRUGS, "Old.QLA", PromptAnswer::No, 0, false},
            {"list command refuses results", ID_DELETE_MY_DRUGS, "Found.SRL", PromptAnswer::Yes,
             61218, false},
            {"results deleted after yes", ID_DELETE_SEARCH_RESULTS, "Found.srl", PromptAnswer::Yes,
             0, true},
            {"results command refuses lists", ID_DELETE_SEARCH_RESULTS, "Old.QLA",
             PromptAnswer::Yes, 61219, false},
        };
        for (const Case& c : cases) {
            const QString path = QDir(UserFolder()).filePath(QString::fromLatin1(c.file));
            QFile file(path);
            QVERIFY2(file.open(QIODevice::WriteOnly), c.name);
            file.close();
            run->prompts = CRecordingPrompts(); // no answer left over from the last case
            run->choices.chooseFile = [&](const SFileChoice&) { return path; };
            run->prompts.QueueAnswer(c.answer);
            QVERIFY2(run->Frame()->RunCommand(c.command), c.name);
            QVERIFY2(run->prompts.Count() == 1, c.name);
            const auto& shown = run->prompts.Calls()[0];
            if (c.refusal) {
                QVERIFY2(shown.stringId == c.refusal, c.name);
            } else {
                QVERIFY2(QString::fromStdString(shown.text) ==
                             QStringLiteral("Are you sure you want to delete\n\"%1\"?").arg(path),
                         c.name);
            }
            QVERIFY2(QFile::exists(path) != c.deleted, c.name);
            QFile::remove(path);
        }
        QuitShell(run);
    }

    // The Window menu lists the open windows oldest first and activates the one chosen; the
    // frame's private messages arrive queued; the font size goes to every window.
    void windowMenuAndFrameMessages() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        struct CFontChild : CTestChild {
            using CTestChild::CTestChild;
            void OnListFontChanged(bool big) override { fonts << big; }
            QList<bool> fonts;
        };
        auto* first = new CFontChild(run->App(), QStringLiteral("First & best"));
        QVERIFY(run->App().CreateAndFill(first, 0, QString(), 154));
        auto* second = new CFontChild(run->App(), QStringLiteral("Second"));
        QVERIFY(run->App().CreateAndFill(second, 0, QString(), 154));
        QMenu* window = nullptr;
        for (QAction* action : frame->menuBar()->actions()) {
            if (action->menu() && action->text() == QStringLiteral("&Window")) {
                window = action->menu();
            }
        }
        QVERIFY(window);
        Q_EMIT window->aboutToShow();
        QStringList listed;
        for (QAction* action : frame->WindowListActions()) {
            if (!action->isSeparator()) {
                listed << action->text();
            }
        }
        QCOMPARE(listed.size(), 3);
        QVERIFY(listed[0].startsWith(QStringLiteral("&1 Drug List - Sort by")));
        QCOMPARE(listed[1], QStringLiteral("&2 First && best"));
        QCOMPARE(listed[2], QStringLiteral("&3 Second"));
        QVERIFY(frame->WindowListActions().last()->isChecked());
        frame->WindowListActions()[2]->trigger();
        QCOMPARE(frame->ActiveChild(), first);

        // Small/Big Font turns the list font over and tells every window.
        QVERIFY(frame->RunCommand(ID_SMALL_BIG_FONT));
        QVERIFY(frame->RunCommand(ID_SMALL_BIG_FONT));
        QCOMPARE(first->fonts, (QList<bool>{true, false}));
        QCOMPARE(second->fonts, (QList<bool>{true, false}));
        QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kBigFont, -1), 0);

        // Toolbar options: text only, then nothing (the bar hides), then icons again.
        frame->PostToolbarOptions(messages::kToolbarTextBit);
        QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon); // not yet
        Settle();
        QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonTextOnly);
        frame->PostToolbarOptions(0);
        Settle();
        QVERIFY(frame->MainToolBar()->isHidden());
        frame->PostToolbarOptions(messages::kToolbarIconsBit | messages::kToolbarTooltipsBit);
        Settle();
        QVERIFY(!frame->MainToolBar()->isHidden());
        // The message only sets the frame's options; Preferences writes the keys on OK.
        QCOMPARE(run->store->GetProfileInt(s::kGeneral, s::kToolbarText, -1), -1);
        QCOMPARE(frame->ToolbarOptions(), 5);

        frame->PostSearchAvailable(false);
        Settle();
        QVERIFY(!run->App().SearchAvailable());

        // A drug item for a drug already open with the same search words only brings that window
        // forward, whatever its title; a window of another kind with that title is no match.
        DrugItem item;
        item.drug = 1;
        item.title = "Second";
        frame->PostOpenDrugInformation(item);
        Settle();
        CCommonFrame* info = frame->ActiveChild();
        QVERIFY(info && info != second && info->Kind() == kFrameDrugInfo);
        QCOMPARE(run->Titles().size(), 4);
        second->ActivateChild();
        Settle();
        item.title = "Another caption";
        frame->PostOpenDrugInformation(item);
        Settle();
        QCOMPARE(frame->ActiveChild(), info);
        QCOMPARE(run->Titles().size(), 4);
        // The same drug found by a search is another window.
        item.search = "heart";
        item.sections = "1";
        frame->PostOpenDrugInformation(item);
        Settle();
        QVERIFY(frame->ActiveChild() != info);
        QCOMPARE(run->Titles().size(), 5);
        QuitShell(run);
    }

    // With the picture on, the client area is tiled from its top-left corner every 40 pixels.
    void backgroundPictureTiles() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        frame->CloseAllChildren();
        Settle();
        frame->SetBackgroundPicture(true);
        QImage tiled = frame->MdiArea()->viewport()->grab().toImage();
        const QImage tile = CMainFrame::BackgroundTile(1.0).toImage();
        QVERIFY(tiled.width() > 85 && tiled.height() > 85);
        for (QPoint p : {QPoint(10, 11), QPoint(30, 30), QPoint(3, 37)}) {
            for (QPoint offset : {QPoint(0, 0), QPoint(40, 0), QPoint(40, 80)}) {
                QCOMPARE(tiled.pixelColor(p + offset), tile.pixelColor(p));
            }
        }
        frame->SetBackgroundPicture(false);
        QImage plain = frame->MdiArea()->viewport()->grab().toImage();
        QCOMPARE(plain.pixelColor(10, 11), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(plain.pixelColor(30, 30), QColor(0xC0, 0xC0, 0xC0));
        QuitShell(run);
    }
};

QTEST_MAIN(ShellDesktopTest)
#include "shell_desktop_test.moc"
