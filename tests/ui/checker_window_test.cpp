// The Interactions Checker run whole in the program over the sample data: the sheet filled from a
// My Drugs list and from the drug list, its two pages and their refusals, New with and without
// the question, the progress dialog and Cancel, the report window with its summary, its sections
// under Tab and its context menu, and the report saved with the desktop and restored. Screenshots
// of the sheet's pages, the progress dialog and the report window.
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "checker/interaction_checks.h"
#include "checker/ui/checker_mdi_wnd.h"
#include "checker/ui/checker_progress_dlg.h"
#include "checker/ui/checker_view.h"
#include "checker/ui/ic_property_sheet.h"
#include "druginfo/ui/format_drug_view.h"
#include "format/format_drug_control.h"
#include "format/ui/format_widget.h"
#include "lists/tree_entry.h"
#include "lists/ui/file_dlg.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "print/ui/custom_print_sheet.h"
#include "ui/shell_fixture.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <set>

using namespace qla;
using namespace qla::test;

namespace {

namespace s = settings;
namespace te = qla::tree_entry;

// Aspirin, ibuprofen, lisinopril, spironolactone (as Aldospira) and metformin: two interacting
// pairs, a duplication, conditions and foods among them.
const std::vector<std::uint16_t> kFiveDrugs = {0x18, 0x6A, 0x77, 0xAB, 0x83};
// The same number serves with two entry kinds: kGenericDrug to select the drug in the tree and
// kNamedDrug to recognise it in the sheet.
constexpr std::uint16_t kWarfarin = 0xBD;

// Runs action on the next modal dialog of type T once it is up.
template <typename T>
void PollForDialog(std::function<void(T&)> action) {
    // The cast gives null when no modal widget is up or it is of another type, and then the
    // function looks again 10 ms later. The timers run in the dialog's own event loop, which is
    // how the action gets to a dialog while the call that opened it is still waiting.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        action(*dialog);
        return;
    }
    QTimer::singleShot(10, [action] { PollForDialog<T>(action); });
}

// Call this before the step that opens the dialog, since that step doesn't return until the dialog
// closes. The action runs later, so whatever it captures by reference has to live until then. It
// also has to close the dialog, or the test would wait on it.
template <typename T>
void WhenDialogShows(std::function<void(T&)> action) {
    QTimer::singleShot(0, [action] { PollForDialog<T>(action); });
}

// Hears of the checker's progress dialog as it is shown, before its run starts, so a test can
// follow the status of each check.
class CProgressWatch : public QObject {
public:
    // May be left empty, in which case dialogs are still counted. It is looked up at every status,
    // so it can be set after the watch is made.
    std::function<void(CCheckerProgressDlg&, const QString&)> onStatus;
    int shown = 0;

    // A filter on the application sees the events of its objects, so the dialog is caught without
    // a pointer to it from the program. The application object therefore has to exist before the
    // watch does.
    CProgressWatch() { qApp->installEventFilter(this); }
    ~CProgressWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dlg = qobject_cast<CCheckerProgressDlg*>(watched)) {
                ++shown;
                // Connecting at the show event catches the first status as well. With this as the
                // context object, the connection ends with the watch, even if the dialog lives
                // longer.
                connect(dlg, &CCheckerProgressDlg::statusShown, this,
                        [this, dlg](const QString& status) {
                            if (onStatus) {
                                onStatus(*dlg, status);
                            }
                        });
            }
        }
        // False lets the event go on to its receiver, so watching doesn't change how the program
        // behaves.
        return false;
    }
};

// Picks the report windows out of the program's child windows by type, in the order in which the
// program holds them. The list is empty when there is no report.
QList<CCheckerMDIWnd*> Reports(SShellRun& run) {
    QList<CCheckerMDIWnd*> reports;
    for (CCommonFrame* frame : run.App().ChildFrames()) {
        if (auto* report = qobject_cast<CCheckerMDIWnd*>(frame)) {
            reports << report;
        }
    }
    return reports;
}

// Pending events are handled first, so outstanding layout and painting are done before the picture
// is taken.
QString Shot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    return SaveScreenshot(w, name);
}

} // namespace

// Each test starts a program of its own, mostly on a new settings file, while the user folder is
// shared by them all. A file that one test leaves there is seen by the next, so names that must be
// free are cleared first.
class CheckerWindowTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    QTemporaryDir m_work;
    int m_runs = 0;

    // Counts up, giving run1.ini, run2.ini and so on. A test that restarts the program on the same
    // settings keeps the returned path instead of asking again.
    QString NewIni() { return m_work.filePath(QStringLiteral("run%1.ini").arg(++m_runs)); }
    QString UserFolder() { return m_work.filePath(QStringLiteral("user")); }

    // Gives null when the program doesn't start, so callers check the result before using it. The
    // frame is shown and left to settle first, so that the tests find its child windows in place.
    std::unique_ptr<SShellRun> Started(const QString& ini) {
        auto run = MakeShell(ini, StagedLayout(UserFolder()));
        if (!run->shell->Start({})) {
            return nullptr;
        }
        run->Frame()->resize(1000, 720);
        run->Frame()->show();
        Settle();
        return run;
    }

    // A new My Drugs list window named name holding drugs, made as the program makes one.
    CSplitterFrame* NewList(SShellRun& run, const QString& name,
                            const std::vector<std::uint16_t>& drugs) {
        const QString path = QDir(UserFolder()).filePath(name + QStringLiteral(".QLA"));
        // Removes a list of this name left by an earlier test, so the program makes the file anew.
        QFile::remove(path);
        // Answers in place of the file dialog and ignores its argument. The path is captured by
        // value because the override stays in force after this function returns, until another
        // replaces it or cleanup() removes it.
        ListFileChooserOverride() = [path](bool) { return path; };
        std::vector<std::uint32_t> ids;
        for (std::uint16_t d : drugs) {
            ids.push_back(te::Make(te::kNamedDrug, d));
        }
        if (run.App().MakeNewMyDrugs(ids, 172) != CQlaApp::NewListResult::Made) {
            return nullptr;
        }
        Settle();
        // The new list is expected to be the active window; a window of another type gives null,
        // which callers treat as failure.
        return qobject_cast<CSplitterFrame*>(run.Frame()->ActiveChild());
    }

    bool CheckerEnabled(SShellRun& run) {
        // The action's state is brought up to date first, as isEnabled would otherwise give the
        // state of the last update.
        run.Frame()->UpdateCommandStates();
        return run.Frame()->Action(ID_INTERACTIONS_CHECKER)->isEnabled();
    }

    // Runs the command to its end: the sheet, the checks and the report are done when it returns,
    // so dialog actions and watches are set up before it. A failed check here leaves this function
    // but not the calling test, which goes on to its own checks.
    void Trigger(SShellRun& run) {
        QAction* action = run.Frame()->Action(ID_INTERACTIONS_CHECKER);
        QVERIFY(action);
        run.Frame()->UpdateCommandStates();
        QVERIFY(action->isEnabled());
        action->trigger();
        Settle();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
        QVERIFY(m_work.isValid());
        QVERIFY(QDir().mkpath(UserFolder()));
    }

    // Runs after a failed test too, so a chooser set by one test doesn't answer in the next.
    void cleanup() { ListFileChooserOverride() = nullptr; }

    // Five drugs of a My Drugs list checked for every kind: the sheet shows them all selected
    // under the list's name, the progress dialog names each check as it starts, and the report
    // opens titled with the list's name, its summary above it and its five sections under Tab.
    void myDrugsListOfFiveCheckedForEveryKind() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CSplitterFrame* list = NewList(*run, QStringLiteral("Heart"), kFiveDrugs);
        QVERIFY(list);
        // A drug listed under two classes counts twice here; the sheet takes it once.
        QCOMPARE(list->GetSelectedDrugCount(), 6);

        // A new list is captioned with its path.
        const QString listTitle = list->windowTitle().mid(11).remove(QLatin1Char('*'));
        // What is left once the first 11 characters and the '*' are taken off has to be the path.
        // The same string is then expected in the sheet's label and in the report's title.
        QVERIFY(listTitle.endsWith(QStringLiteral("Heart.QLA")));
        bool sheetSeen = false;
        bool checkerOffWhileUp = false;
        WhenDialogShows<CICPropertySheet>([&](CICPropertySheet& sheet) {
            // A failed check returns from this action at once. The guard then closes the sheet,
            // which would otherwise stay modal and hold up the test. After Start has closed the
            // sheet, the guard finds it hidden and does nothing.
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            sheetSeen = true;
            // Read while the sheet is up and checked after Trigger, when the state will have
            // changed back.
            checkerOffWhileUp = !CheckerEnabled(*run);
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Interactions Checker"));
            QCOMPARE(sheet.OkButton()->text(), QStringLiteral("&Start"));
            QCOMPARE(sheet.HelpButton()->text(), QStringLiteral("&How Do I?"));
            QCOMPARE(sheet.Tabs()->tabText(0), QStringLiteral("Drugs to Check..."));
            QCOMPARE(sheet.Tabs()->tabText(1), QStringLiteral("Check For..."));
            CInteractionChecker1* page = sheet.DrugsPage();
            QCOMPARE(page->DrugList()->count(), 5);
            QCOMPARE(page->DrugList()->selectedItems().size(), 5);
            QCOMPARE(page->TitleLabel()->text(), QStringLiteral("Drugs in: ") + listTitle);
            // With all five selected there is nothing more to select, so of the two buttons only
            // Clear All is enabled.
            QVERIFY(!page->SelectAllButton()->isEnabled());
            QVERIFY(page->ClearAllButton()->isEnabled());
            QCOMPARE(page->DrugList()
                         ->findItems(QStringLiteral("Aldospira"), Qt::MatchStartsWith)
                         .size(),
                     1);
            QVERIFY(!Shot(&sheet, QStringLiteral("checker_sheet_drugs")).isEmpty());
            sheet.SetActivePage(1);
            CInteractionChecker2* checks = sheet.ChecksPage();
            QCOMPARE(checks->DiseaseBox()->text(),
                     QStringLiteral("&What drugs shouldn't be used with my medical condition?"));
            QCOMPARE(checks->CombinationsBox()->text(),
                     QStringLiteral("&Are these drugs safe to take together?"));
            QCOMPARE(checks->FoodBox()->text(),
                     QStringLiteral("&Could any of these drugs interact with food?"));
            QCOMPARE(checks->DuplicationBox()->text(),
                     QStringLiteral("Am &I taking 2 drugs that do the same thing?"));
            // The boxes are ticked without the test touching them, so Start runs every kind of
            // check on new settings.
            for (QCheckBox* box : {checks->DiseaseBox(), checks->CombinationsBox(),
                                   checks->FoodBox(), checks->DuplicationBox()}) {
                QVERIFY(box->isChecked());
            }
            QVERIFY(!Shot(&sheet, QStringLiteral("checker_sheet_checks")).isEmpty());
            sheet.OkButton()->click();
        });
        // Made before Trigger, because the progress dialog has come and gone by the time that
        // returns.
        CProgressWatch watch;
        QStringList statuses;
        QPoint progressCentre;
        watch.onStatus = [&](CCheckerProgressDlg& dlg, const QString& status) {
            statuses << status;
            if (statuses.size() == 3) {
                // The dialog's place is known only while it is up, so its centre is kept here for
                // the comparison with the frame after the run.
                progressCentre = dlg.frameGeometry().center();
                Shot(&dlg, QStringLiteral("checker_progress"));
            }
        };
        Trigger(*run);
        QVERIFY(sheetSeen);
        QVERIFY(checkerOffWhileUp);
        QCOMPARE(watch.shown, 1);
        QVERIFY(!statuses.isEmpty());
        // The + 1 passes over the first character of the constant and looks for the rest. The last
        // status holds both the combinations and the food text, so statuses build up during the
        // run instead of replacing one another.
        QVERIFY(statuses.last().contains(QString::fromLatin1(kStatusCombinations + 1)));
        QVERIFY(statuses.last().contains(QString::fromLatin1(kStatusFood + 1)));
        // The horizontal and vertical distances together must stay under 4 pixels, which leaves
        // room for rounding: 1 across and 2 down make 3 and pass.
        QVERIFY((progressCentre - run->Frame()->frameGeometry().center()).manhattanLength() < 4);

        auto reports = Reports(*run);
        QCOMPARE(reports.size(), 1);
        CCheckerMDIWnd* report = reports.first();
        QCOMPARE(report->windowTitle(), QStringLiteral("Drug Interactions - ") + listTitle);
        QCOMPARE(run->Frame()->ActiveChild(), report);
        QStringList summary = report->View()->SummaryTexts();
        QCOMPARE(summary.size(), 5);
        // The summary gives the report's own count of interacting pairs (the report's text is
        // the checks' text, the summary being beside it).
        const std::string& text = report->ReportText();
        const std::string countAt = "Drug Combinations:  \\f3";
        const std::size_t at = text.find(countAt);
        QVERIFY(at != std::string::npos);
        // Reading starts just behind the marker. atoi passes over leading spaces and stops at the
        // first character that isn't a digit, so " 4 pairs" would give 4. The check for npos above
        // has to come first, or the pointer would lie outside the text.
        const int pairs = std::atoi(text.c_str() + at + countAt.size());
        QVERIFY(pairs >= 2);
        QVERIFY(summary[0].startsWith(
            QStringLiteral("Warning: Drug combinations: %1 pairs").arg(pairs)));
        QVERIFY(summary[4].startsWith(QStringLiteral("Data: Checked against the drug data dated")));

        // Tab steps through the report's sections and comes round again.
        CFormatDrugView* view = report->View()->ReportView();
        CFormatWidget* control = view->ControlWidget();
        report->resize(860, 560);
        Settle();
        std::set<int> visited;
        // Five sections and six presses, so one press goes past the full round. The set drops the
        // repeat, and the comparison demands the sections 0 to 4 and no other.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(control, Qt::Key_Tab);
            visited.insert(view->DrugControl().SectionOfLine(view->DrugControl().CaretLine()));
        }
        QCOMPARE(visited, (std::set<int>{0, 1, 2, 3, 4}));
        QVERIFY(CheckerEnabled(*run));
        QVERIFY(!Shot(run->Frame(), QStringLiteral("checker_report")).isEmpty());
        QuitShell(run);
    }

    // One drug selected in the drug list is checked against the whole database, and the report
    // takes the drug's name.
    void oneDrugFromTheDrugListAgainstTheDatabase() {
        auto run = Started(NewIni());
        QVERIFY(run);
        auto* list = qobject_cast<CSplitterFrame*>(run->Frame()->ActiveChild());
        QVERIFY(list);
        // The window is the ordinary drug list, which has no file name to show; the sheet is
        // expected to call it "Untitled".
        QVERIFY(!list->IsMyDrugsList());
        QVERIFY(list->TreeView()->SelectDrug(te::Make(te::kGenericDrug, kWarfarin)));
        QString name;
        WhenDialogShows<CICPropertySheet>([&](CICPropertySheet& sheet) {
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            QListWidget* drugs = sheet.DrugsPage()->DrugList();
            QCOMPARE(drugs->count(), 1);
            name = drugs->item(0)->text();
            // The drug was selected as a generic entry, but the sheet holds it as a named one with
            // the same number, so the entry kind is converted on the way.
            QCOMPARE(drugs->item(0)->data(Qt::UserRole).toUInt(),
                     uint(te::Make(te::kNamedDrug, kWarfarin)));
            QCOMPARE(sheet.DrugsPage()->TitleLabel()->text(), QStringLiteral("Drugs in: Untitled"));
            sheet.OkButton()->click();
        });
        Trigger(*run);
        // name is filled inside the dialog action, so this check also fails when the sheet did not
        // appear.
        QVERIFY(name.startsWith(QStringLiteral("Warfarin")));
        auto reports = Reports(*run);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first()->windowTitle(), QStringLiteral("Drug Interactions - ") + name);
        QVERIFY(reports.first()->ReportText().find("Interactions Checker") != std::string::npos);
        QStringList summary = reports.first()->View()->SummaryTexts();
        QVERIFY(summary.first().contains(QStringLiteral("may interact with this drug")));
        QVERIFY(!Shot(run->Frame(), QStringLiteral("checker_report_single")).isEmpty());
        QuitShell(run);
    }

    // Cancel pressed while a check runs ends the run there: no further check starts, no report
    // window opens, and the command is enabled again.
    void cancelDuringACheck_data() {
        // The text to wait for, without its first character, as the status is searched for it. The
        // rows include the first and the last check, where cancelling has nothing before it or
        // nothing after it.
        QTest::addColumn<QString>("check");
        QTest::newRow("first check: drug combinations")
            << QString::fromLatin1(kStatusCombinations + 1);
        QTest::newRow("drug-disease") << QString::fromLatin1(kStatusDiseases + 1);
        QTest::newRow("duplication") << QString::fromLatin1(kStatusDuplication + 1);
        QTest::newRow("last check: food") << QString::fromLatin1(kStatusFood + 1);
    }
    void cancelDuringACheck() {
        QFETCH(QString, check);
        auto run = Started(NewIni());
        QVERIFY(run);
        QVERIFY(NewList(*run, QStringLiteral("Cancelled"), kFiveDrugs));
        // Counted with the list open and before the run; an equal count afterwards shows that no
        // window was added.
        const int windows = int(run->App().ChildFrames().size());
        WhenDialogShows<CICPropertySheet>([](CICPropertySheet& sheet) {
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            sheet.OkButton()->click();
        });
        CProgressWatch watch;
        bool pressed = false;
        QString atPress;
        QString last;
        watch.onStatus = [&](CCheckerProgressDlg& dlg, const QString& status) {
            last = status;
            // Earlier texts stay in the status, so later statuses could contain the same check
            // again. The flag keeps the press to the first of them.
            if (!pressed && status.contains(check)) {
                pressed = true;
                atPress = status;
                // The click happens inside the status signal, so the run hears of Cancel before it
                // goes on from this status.
                dlg.CancelButton()->click();
            }
        };
        Trigger(*run);
        QVERIFY(pressed);
        // last changes with every status and atPress just at the click, so they differ if another
        // check announced itself after Cancel.
        QCOMPARE(last, atPress);
        QVERIFY(Reports(*run).isEmpty());
        QCOMPARE(int(run->App().ChildFrames().size()), windows);
        QVERIFY(!run->App().CheckerOpen());
        QVERIFY(CheckerEnabled(*run));
        // Cancelling is silent: the user gets no message and no question.
        QCOMPARE(run->prompts.Count(), std::size_t(0));
        QuitShell(run);
    }

    void newFromTheSheet_data() {
        QTest::addColumn<int>("mhprompt");
        QTest::addColumn<int>("answer"); // PromptAnswer; ignored with the question off
        // 1: the source list's drugs, 0: none, -1: the sheet stays open.
        QTest::addColumn<int>("drugsInNewList");
        QTest::newRow("asked, Yes: the list takes the drugs") << 1 << int(PromptAnswer::Yes) << 1;
        QTest::newRow("asked, No: an empty list") << 1 << int(PromptAnswer::No) << 0;
        QTest::newRow("asked, Cancel: back in the sheet") << 1 << int(PromptAnswer::Cancel) << -1;
        // The queued No must have no effect here. If it were used, the new list would be empty, as
        // in the second row, so this row tells the two cases apart.
        QTest::newRow("not asked: the list takes the drugs") << 0 << int(PromptAnswer::No) << 1;
    }
    void newFromTheSheet() {
        QFETCH(int, mhprompt);
        QFETCH(int, answer);
        QFETCH(int, drugsInNewList);
        auto run = Started(NewIni());
        QVERIFY(run);
        // Set after the program has started and before New is pressed, so the choice is in the
        // store when the question is due.
        run->store->WriteProfileInt(s::kOptions, s::kMhPrompt, mhprompt);
        CSplitterFrame* source = NewList(*run, QStringLiteral("Source"), {0x18, 0x6A, 0x77});
        QVERIFY(source);
        // Counted in the source list instead of assuming three, because a drug listed under two
        // classes makes two entries.
        const int sourceEntries = source->TreeView()->CountListDrugs();
        // Forgets prompts from making the source list, so the first call looked at below is the
        // question that New asks.
        run->prompts.Clear();
        run->prompts.QueueAnswer(static_cast<PromptAnswer>(answer));
        const QString made = QDir(UserFolder()).filePath(QStringLiteral("Made.QLA"));
        QFile::remove(made);
        // NewList left the chooser answering with Source.QLA; this replaces it, so the list made
        // by New goes to a file of its own.
        ListFileChooserOverride() = [made](bool) { return made; };
        bool stayed = false;
        WhenDialogShows<CICPropertySheet>([&](CICPropertySheet& sheet) {
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            sheet.DrugsPage()->NewButton()->click();
            // Lets events posted by the click be handled before the sheet's visibility is read.
            QApplication::processEvents();
            stayed = sheet.isVisible();
            if (stayed) {
                sheet.reject();
            }
        });
        Trigger(*run);
        // One prompt with the question on and none with it off; the answer itself makes no
        // difference to the count.
        QCOMPARE(run->prompts.Count(), std::size_t(mhprompt ? 1 : 0));
        if (mhprompt) {
            QCOMPARE(run->prompts.Calls()[0].stringId, 170);
            QCOMPARE(run->prompts.Calls()[0].buttons, PromptButtons::YesNoCancel);
        }
        auto* active = qobject_cast<CSplitterFrame*>(run->Frame()->ActiveChild());
        QVERIFY(active);
        if (drugsInNewList < 0) {
            QVERIFY(stayed);
            // The slash in front makes this match the whole file name and not just its ending.
            QVERIFY(active->FilePath().endsWith(QStringLiteral("/Source.QLA")));
        } else {
            QVERIFY(!stayed);
            QCOMPARE(active->FilePath(), made);
            QCOMPARE(active->TreeView()->CountListDrugs(), drugsInNewList ? sourceEntries : 0);
        }
        QVERIFY(CheckerEnabled(*run));
        QuitShell(run);
    }

    // Start refuses with no kind of check ticked (1007, on the second page) and with no drug
    // selected (1006, on the first page), and stays open.
    void startRefusesWithoutACheckOrADrug() {
        auto run = Started(NewIni());
        QVERIFY(run);
        QVERIFY(NewList(*run, QStringLiteral("Refusals"), {0x18, 0x6A}));
        run->prompts.Clear();
        // Takes the active page after each refused Start. The expected 1 and then 0 show that a
        // refusal brings up the page where the choice is missing.
        QList<int> pages;
        WhenDialogShows<CICPropertySheet>([&](CICPropertySheet& sheet) {
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            CInteractionChecker2* checks = sheet.ChecksPage();
            for (QCheckBox* box : {checks->DiseaseBox(), checks->CombinationsBox(),
                                   checks->FoodBox(), checks->DuplicationBox()}) {
                box->setChecked(false);
            }
            sheet.OkButton()->click();
            pages << sheet.ActivePage();
            checks->FoodBox()->setChecked(true);
            // One ticked box gets the next Start past the first refusal. The sheet is put on page
            // 1 so that finding page 0 afterwards is the doing of the second refusal.
            sheet.SetActivePage(1);
            sheet.DrugsPage()->ClearAllButton()->click();
            // With nothing selected the two buttons have changed roles: Select All has work to do
            // and Clear All has none.
            QVERIFY(sheet.DrugsPage()->SelectAllButton()->isEnabled());
            QVERIFY(!sheet.DrugsPage()->ClearAllButton()->isEnabled());
            sheet.OkButton()->click();
            pages << sheet.ActivePage();
            // Asked after both refusals, so neither of them closed the sheet.
            QVERIFY(sheet.isVisible());
            sheet.reject();
        });
        Trigger(*run);
        QCOMPARE(pages, (QList<int>{1, 0}));
        QCOMPARE(run->prompts.Count(), std::size_t(2));
        QCOMPARE(run->prompts.Calls()[0].stringId, 1007);
        QCOMPARE(run->prompts.Calls()[1].stringId, 1006);
        QCOMPARE(run->prompts.Calls()[0].icon, PromptIcon::Stop);
        QVERIFY(Reports(*run).isEmpty());
        QuitShell(run);
    }

    // Without a window that lists drugs the sheet is empty and "Untitled", both selection
    // buttons off; over a report the command is enabled too.
    void sheetWithNoDrugWindow() {
        auto run = Started(NewIni());
        QVERIFY(run);
        // Closes the drug list that the program opens at the start, leaving the checker no window
        // to take drugs from.
        run->Frame()->MdiArea()->closeAllSubWindows();
        Settle();
        QVERIFY(!run->Frame()->ActiveChild());
        WhenDialogShows<CICPropertySheet>([&](CICPropertySheet& sheet) {
            auto closer = qScopeGuard([&sheet] {
                if (sheet.isVisible()) {
                    sheet.reject();
                }
            });
            CInteractionChecker1* page = sheet.DrugsPage();
            QCOMPARE(page->DrugList()->count(), 0);
            QCOMPARE(page->TitleLabel()->text(), QStringLiteral("Drugs in: Untitled"));
            QVERIFY(!page->SelectAllButton()->isEnabled());
            QVERIFY(!page->ClearAllButton()->isEnabled());
            QVERIFY(page->NewButton()->isEnabled());
            sheet.reject();
        });
        Trigger(*run);
        QuitShell(run);
    }

    // A report saved with the desktop comes back with its title, its text and its summary; its
    // context menu offers Custom Print and Copy at the top-left of the window, and Custom Print
    // (only its Setup page) saves the whole report as a PDF.
    void reportRestoredFromTheDesktop() {
        // Both runs below use this one settings file, which is how the second finds the desktop
        // that the first saved.
        const QString ini = NewIni();
        std::string text;
        QString title;
        QStringList summary;
        {
            auto run = Started(ini);
            QVERIFY(run);
            QVERIFY(NewList(*run, QStringLiteral("Saved"), kFiveDrugs));
            WhenDialogShows<CICPropertySheet>([](CICPropertySheet& sheet) {
                auto closer = qScopeGuard([&sheet] {
                    if (sheet.isVisible()) {
                        sheet.reject();
                    }
                });
                sheet.OkButton()->click();
            });
            Trigger(*run);
            auto reports = Reports(*run);
            QCOMPARE(reports.size(), 1);
            // Copies are kept outside the block, because the report window goes when the first
            // program quits.
            text = reports.first()->ReportText();
            title = reports.first()->windowTitle();
            summary = reports.first()->View()->SummaryTexts();
            // The list asks to be saved as the program closes.
            run->prompts.SetDefaultAnswer(PromptAnswer::No);
            QuitShell(run);
        }
        auto run = Started(ini);
        QVERIFY(run);
        auto reports = Reports(*run);
        QCOMPARE(reports.size(), 1);
        CCheckerMDIWnd* report = reports.first();
        QCOMPARE(report->windowTitle(), title);
        QVERIFY(report->ReportText() == text);
        QCOMPARE(report->View()->SummaryTexts(), summary);
        QVERIFY(report->View()->ReportView()->DrugControl().HasText());

        // The report is made the active window before the menu key is sent to the control inside
        // it.
        run->Frame()->MdiArea()->setActiveSubWindow(report);
        QStringList items;
        QPoint at;
        // Set before the key press, because an open menu can hold up the call that opened it; the
        // timer then fires in the menu's own loop. If no menu is up, items stays empty and the
        // comparison below fails.
        QTimer::singleShot(50, [&] {
            if (QMenu* menu = report->ContextMenu(); menu && menu->isVisible()) {
                at = menu->pos();
                for (QAction* a : menu->actions()) {
                    // A disabled entry gets " (off)" added, so one list of strings compares texts,
                    // order and states together.
                    items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
                }
                menu->close();
            }
        });
        QTest::keyClick(report->View()->ReportView()->ControlWidget(), Qt::Key_F10,
                        Qt::ShiftModifier);
        QCOMPARE(items,
                 (QStringList{QStringLiteral("C&ustom Print"), QStringLiteral("&Copy (off)")}));
        QCOMPARE(at, report->widget()->mapToGlobal(QPoint(5, 5)));

        // The PDF goes to the folder named by the environment variable, or to the current folder
        // when the variable is unset.
        const QString pdf =
            QDir(qEnvironmentVariable("QLA_SCREENSHOT_DIR")).filePath("print_checker_report.pdf");
        // An older PDF is removed, so the one opened below can't be left over from an earlier run.
        QFile::remove(pdf);
        bool onlySetup = false;
        WhenDialogShows<CCustomPrintSheet>([&](CCustomPrintSheet& sheet) {
            onlySetup = !sheet.HasDrugOptions() && sheet.Tabs()->count() == 1;
            // Stands in for the save dialog. It gives the path only when Interactions.pdf is the
            // proposed name and an empty string otherwise, so finding the file below also proves
            // the name.
            sheet.chooseFile = [pdf](const QString&, const QString&, const QString& name,
                                     const QString&) {
                return name == QStringLiteral("Interactions.pdf") ? pdf : QString();
            };
            sheet.SaveAsPdfBox()->setChecked(true);
            sheet.OkButton()->click();
        });
        QVERIFY(report->RunCommand(ID_CUSTOM_PRINT));
        QVERIFY(onlySetup);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF starts with these four characters, so this tells a real document from an empty or
        // broken file.
        QVERIFY(file.readAll().startsWith("%PDF"));
        file.close();
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // The picture is an extra for looking at: it is made where the tool is installed, and its
        // result isn't checked.
        if (!tool.isEmpty()) {
            QString base = pdf;
            // Takes off ".pdf", since pdftoppm adds the page number and ".png" to the base name
            // itself.
            base.chop(4);
            QProcess::execute(tool, {QStringLiteral("-r"), QStringLiteral("60"),
                                     QStringLiteral("-png"), pdf, base});
        }
        QuitShell(run);
    }

    // A report whose file cannot be written is left out of the saved desktop; the other windows
    // are saved as usual.
    void anUnwritableReportFailsOnlyItsOwnSave() {
        const QString ini = NewIni();
        {
            auto run = Started(ini);
            QVERIFY(run);
            WhenDialogShows<CICPropertySheet>([](CICPropertySheet& sheet) {
                auto closer = qScopeGuard([&sheet] {
                    if (sheet.isVisible()) {
                        sheet.reject();
                    }
                });
                sheet.OkButton()->click();
            });
            Trigger(*run);
            QCOMPARE(Reports(*run).size(), 1);
            // The report is the newest window: it is saved first, as window 1. A folder where its
            // file would go makes the write fail.
            QDir user(UserFolder());
            // mkdir fails when the name is taken, and an earlier test may have left a saved report
            // of this name in the shared user folder.
            user.remove(QStringLiteral("interact.1"));
            QVERIFY(user.mkdir(QStringLiteral("interact.1")));
            QuitShell(run);
            // rmdir succeeds only on an empty folder, so this also shows that nothing was written
            // inside it. It frees the name for the next run.
            QVERIFY(user.rmdir(QStringLiteral("interact.1")));
        }
        auto run = Started(ini);
        QVERIFY(run);
        QVERIFY(Reports(*run).isEmpty());
        // The drug list was saved in the same go as the failed report, so its return shows that
        // the failure did not stop the rest.
        QCOMPARE(run->Titles().size(), 1);
        QVERIFY(run->Titles().first().startsWith(QStringLiteral("Drug List")));
        // The second start shows no message about the report that wasn't saved.
        QCOMPARE(run->prompts.Count(), std::size_t(0));
        QuitShell(run);
    }
};

QTEST_MAIN(CheckerWindowTest)
#include "checker_window_test.moc"
