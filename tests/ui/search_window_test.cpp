// The search in windows over the sample data: the Search dialog in both forms, the progress
// dialog, the results window with its evaluation, its files and the desktop, and the drug
// information it opens.
#include "app/ui/ui_resources.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/string_ids.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_drug_panel.h"
#include "druginfo/ui/full_mdi_wnd.h"
#include "format/format_drug_control.h"
#include "lists/drug_tree.h"
#include "lists/ui/vlist_wnd.h"
#include "search/search_results_file.h"
#include "search/ui/search_dlg.h"
#include "search/ui/search_progress_dlg.h"
#include "search/ui/search_results.h"
#include "search/ui/search_view.h"
#include "shell_fixture.h"
#include "support/screenshot.h"
#include "support/test_folders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace qla;
using namespace qla::test;

namespace {

// Drives the whole program from a filled Search dialog to results windows, their files and the
// saved desktop. The dialogs are modal, so a test first arms a timer and then triggers the
// command; the timer looks for the dialog every 5 ms from inside its event loop and works it. A
// results window goes on evaluating after the command returns, so counts are read after waiting
// for it. The runs share one user folder, while settings live in a file per run unless a test
// passes the same one twice.
template <typename T>
void PollForDialog(std::function<void(T&)> action) {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        action(*dialog);
        return;
    }
    QTimer::singleShot(5, [action] { PollForDialog<T>(action); });
}

// Returns at once, as the first look is left to the event loop, and so has to be called before the
// step that opens the dialog. T picks the dialog: while another kind of modal window is active the
// polling goes on.
template <typename T>
void WhenDialogShows(std::function<void(T&)> action) {
    QTimer::singleShot(0, [action] { PollForDialog<T>(action); });
}

// What the Search dialog is to be given.
struct SRequest {
    QString texts[3];
    // Indexes into the operator boxes; entry i stands between text i and text i + 1. The tests use
    // 1 for AND and 3 for AND NOT.
    int operators[2] = {0, 0};
    bool basic = true;
    int availability = 0;
    int form = 0;
    // Bit i ticks entry i of the section list. 0x7FF has bits 0 to 10 set, which ticks the first
    // eleven.
    unsigned sections = 0x7FF;
    QString screenshot; // a picture of the filled dialog
};

// Sets each choice, including those left at their defaults, so filling the same dialog a second
// time leaves nothing of the first request behind.
void Fill(CSearchDlg& dialog, const SRequest& r) {
    dialog.SetBasic(r.basic);
    for (int i = 0; i < 3; ++i) {
        dialog.TextBox(i)->setEditText(r.texts[i]);
    }
    dialog.OperatorBox(0)->setCurrentIndex(r.operators[0]);
    dialog.OperatorBox(1)->setCurrentIndex(r.operators[1]);
    dialog.AvailabilityBox()->setCurrentIndex(r.availability);
    dialog.FormBox()->setCurrentIndex(r.form);
    for (int i = 0; i < dialog.SectionList()->count(); ++i) {
        // With sections at 1u << 4 the shift gives 1 for i = 4 alone, so the fifth entry is ticked
        // and the others are cleared.
        dialog.SectionList()->item(i)->setCheckState((r.sections >> i) & 1u ? Qt::Checked
                                                                            : Qt::Unchecked);
    }
}

// Answers the first results window in the order of ChildFrames, or null when there is none. The
// cast rests on the Kind check before it.
CSearchResults* ResultsWindow(SShellRun& run) {
    for (CCommonFrame* frame : run.App().ChildFrames()) {
        if (frame->Kind() == kFrameSearchResults) {
            return static_cast<CSearchResults*>(frame);
        }
    }
    return nullptr;
}

int ResultsWindows(SShellRun& run) {
    int n = 0;
    for (CCommonFrame* frame : run.App().ChildFrames()) {
        n += frame->Kind() == kFrameSearchResults ? 1 : 0;
    }
    return n;
}

// A null window counts as a failure, so callers can pass on what they got. qWaitFor keeps the
// event loop turning while it waits, for at most 20 seconds.
bool WaitForEvaluation(CSearchResults* window) {
    return window && QTest::qWaitFor([window] { return !window->IsEvaluating(); }, 20000);
}

QString Status(CSearchResults* window) {
    return window->View()->StatusLabel()->text();
}

} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    // Holds the settings files and the user folder for all tests in this class, and is deleted
    // with the test object.
    QTemporaryDir m_work;
    int m_runs = 0;

    // Gives a new name at each call, run1.ini and then run2.ini. A test that wants to start twice
    // on the same settings must keep the returned name.
    QString NewIni() { return m_work.filePath(QStringLiteral("run%1.ini").arg(++m_runs)); }
    // The same folder for all runs, so a file saved by one run is there for the next; this is how
    // a results file passes between two shells.
    QString UserFolder() { return m_work.filePath(QStringLiteral("user")); }

    std::unique_ptr<SShellRun> Started(const QString& ini, const QStringList& files = {},
                                       bool save = false) {
        auto run = MakeShell(ini, StagedLayout(UserFolder()));
        // Written before Start so that the program finds them when it starts up. Unless a test
        // changes them, closing unsaved results asks nothing, and no welcome or splash window gets
        // in the way of the polling.
        run->store->WriteProfileInt(settings::kOptions, settings::kSave, save ? 1 : 0);
        run->store->WriteProfileInt(settings::kOptions, settings::kSearchPrompt, 0);
        run->store->WriteProfileInt(settings::kOptions, "welcome", 0);
        run->store->WriteProfileInt(settings::kOptions, "splash", 0);
        // A failed start gives null, which the tests check before they use the run.
        if (!run->shell->Start(files)) {
            return nullptr;
        }
        run->Frame()->show();
        Settle();
        return run;
    }

    // Runs Search with the request; the progress dialog runs by itself. Answers the new results
    // window once its evaluation is over (null when none opened).
    CSearchResults* Search(SShellRun& run, const SRequest& request, bool wait = true) {
        // The request is captured by copy because the action runs later, from the event loop.
        WhenDialogShows<CSearchDlg>([request](CSearchDlg& dialog) {
            Fill(dialog, request);
            if (!request.screenshot.isEmpty()) {
                SaveScreenshot(&dialog, request.screenshot);
            }
            dialog.StartButton()->click();
        });
        // A results window may be open already, so a rise in the count, not the presence of a
        // window, shows that this search opened one.
        const int before = ResultsWindows(run);
        // Comes back after the Search and progress dialogs have closed; by then the results window
        // exists, if there is one.
        run.Frame()->Action(ID_SEARCH)->trigger();
        CSearchResults* window = ResultsWindows(run) > before ? ResultsWindow(run) : nullptr;
        // Lets a test have the window while it is still evaluating, to look at that state or to
        // interrupt it.
        if (!wait) {
            return window;
        }
        if (window && !WaitForEvaluation(window)) {
            // Running out of time looks the same to the caller as no window at all.
            return nullptr;
        }
        Settle();
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        // The test folders have to be in place before the resources are loaded and the first shell
        // starts.
        m_folders.Apply();
        QVERIFY(m_work.isValid());
        // QTemporaryDir makes just the top folder, so the user folder inside it is created here.
        QVERIFY(QDir().mkpath(UserFolder()));
        InitUiResources();
    }

    void basicSearchListsTheDrugsAndGivesSearchBack() {
        auto run = Started(NewIni());
        QVERIFY(run);
        QAction* search = run->Frame()->Action(ID_SEARCH);
        QVERIFY(search->isEnabled());
        SRequest request;
        request.texts[0] = QStringLiteral("aspirin");
        request.screenshot = QStringLiteral("search_dialog_basic");
        // Doesn't wait for the evaluation, because the next checks need the window while it is
        // still busy.
        CSearchResults* window = Search(*run, request, false);
        QVERIFY(window);
        // While the evaluation runs, Search is not available.
        QVERIFY(window->IsEvaluating());
        // Brings the enabled states up to date now, so that the check doesn't depend on when the
        // program next refreshes them.
        run->Frame()->UpdateCommandStates();
        QVERIFY(!search->isEnabled());
        QVERIFY(WaitForEvaluation(window));
        Settle();
        QVERIFY(search->isEnabled());
        QCOMPARE(window->windowTitle(), QStringLiteral("Search Results - \"aspirin\""));
        // The number belongs to the sample data and changes with it; the row count after it must
        // agree.
        QCOMPARE(Status(window), QStringLiteral("Search Complete - 47 found"));
        QCOMPARE(window->View()->GetShownTree()->GetRowCount(), 47);
        QVERIFY(window->View()->ProgressBar()->isHidden());
        // Its own temporary file holds the results.
        QVERIFY(QFile::exists(QDir(UserFolder()).filePath(QStringLiteral("SEARCH.TMP"))));
        window->View()->List()->SetSelection(2);
        Settle();
        SaveScreenshot(run->Frame(), QStringLiteral("search_results_window"));
        // Both sorts list the same drugs.
        window->ChangeSort();
        QVERIFY(!window->IsByName());
        // The view by class takes more rows than the 47 drugs found, so just a lower bound is
        // checked.
        QVERIFY(window->View()->GetShownTree()->GetRowCount() > 47);
        QCOMPARE(window->View()->GetSortMode(), 0);
        Settle();
        SaveScreenshot(run->Frame(), QStringLiteral("search_results_by_class"));
        QuitShell(run);
    }

    void advancedSearchLimitsSectionsAvailabilityAndForm() {
        auto run = Started(NewIni());
        QVERIFY(run);
        SRequest request;
        request.texts[0] = QStringLiteral("headache");
        request.basic = false;
        request.availability = 1;   // over the counter
        request.form = 23;          // Tablet
        request.sections = 1u << 4; // Side Effects
        request.screenshot = QStringLiteral("search_dialog_advanced");
        CSearchResults* window = Search(*run, request);
        QVERIFY(window);
        QCOMPARE(Status(window), QStringLiteral("Search Complete - 24 found"));
        // The dialog remembers the advanced form and its choices.
        QCOMPARE(run->store->GetProfileInt(settings::kSearchSection, "Basic Dialog", -1), 0);
        // The sections are stored as the same mask: 1u << 4 is 16. The default of -1 differs from
        // both expected values, so a missing key can't pass.
        QCOMPARE(run->store->GetProfileInt(settings::kSearchSection, "Search Groups", -1), 16);

        // Drug Information highlights the term in Side Effects only.
        window->View()->List()->SetSelection(0);
        window->OpenSelectedDrug();
        Settle();
        auto* info = qobject_cast<CFullMDIWnd*>(run->Frame()->ActiveChild());
        QVERIFY(info);
        CFormatDrugControl& text = info->Panel()->TextView()->DrugControl();
        int hitLines = 0;
        for (int line = 0; line < text.LineCount(); ++line) {
            if (text.LineHasMark(line, 4)) {
                ++hitLines;
                // The text numbers its sections differently from the search list: Side Effects is
                // bit 4 in the request but section 3 here.
                QCOMPARE(text.SectionOfLine(line), 3);
            }
        }
        // Without this the loop would also pass if no line were marked at all.
        QVERIFY(hitLines > 0);
        QuitShell(run);
    }

    void threeTermsWithAndNot() {
        auto run = Started(NewIni());
        QVERIFY(run);
        SRequest request;
        request.texts[0] = QStringLiteral("pain");
        request.texts[1] = QStringLiteral("headache");
        request.texts[2] = QStringLiteral("aspirin");
        // The operators apply from left to right, so the first two terms are joined before the
        // third is excluded; the window title shows this with its brackets.
        request.operators[0] = 1; // AND
        request.operators[1] = 3; // AND NOT
        CSearchResults* window = Search(*run, request);
        QVERIFY(window);
        QCOMPARE(
            window->windowTitle(),
            QStringLiteral("Search Results - ( \"pain\" and \"headache\" ) and not \"aspirin\""));
        QCOMPARE(Status(window), QStringLiteral("Search Complete - 60 found"));
        QuitShell(run);
    }

    void refusalsAndNothingFound() {
        auto run = Started(NewIni());
        QVERIFY(run);
        // A wildcard inside a word is refused and the focus goes to its box; then a request
        // that finds nothing names itself, one operator per line, and opens no window.
        bool refused = false;
        WhenDialogShows<CSearchDlg>([&](CSearchDlg& dialog) {
            SRequest bad;
            bad.texts[0] = QStringLiteral("asp*rin");
            Fill(dialog, bad);
            // The refused request leaves the dialog open, so the second request can be entered in
            // the same one. The prompt has been recorded by the time click() returns.
            dialog.StartButton()->click();
            refused = dialog.isVisible() && run->prompts.Count() == 1 &&
                      run->prompts.Calls()[0].stringId == kStrSearchMiddleWildcard;
            SRequest none;
            none.texts[0] = QStringLiteral("zebra");
            none.operators[0] = 3;
            none.texts[1] = QStringLiteral("yak");
            // Overwrites all the boxes, so nothing of the refused word is left in the second
            // request.
            Fill(dialog, none);
            dialog.StartButton()->click();
        });
        run->Frame()->Action(ID_SEARCH)->trigger();
        Settle();
        QVERIFY(refused);
        QCOMPARE(ResultsWindows(*run), 0);
        // One prompt for the refused wildcard and one for the search that found nothing, in that
        // order.
        QCOMPARE(run->prompts.Count(), std::size_t{2});
        QCOMPARE(QString::fromStdString(run->prompts.Calls()[1].text),
                 QStringLiteral("No entries found for:\n\"zebra\" and not \n\"yak\"."));
        QVERIFY(run->prompts.Calls()[1].icon == PromptIcon::Exclamation);
        QVERIFY(run->Frame()->Action(ID_SEARCH)->isEnabled());
        QuitShell(run);
    }

    void cancelDuringTheSearchAndDuringTheEvaluation() {
        auto run = Started(NewIni());
        QVERIFY(run);
        // Cancel while the collection runs: no window, Search stays available.
        bool pictured = false;
        // Declared before it is assigned so that the lambda can name itself and arm the timer
        // again. It is captured by reference, which holds because it lives until the end of the
        // test.
        std::function<void()> cancelWhenRunning;
        cancelWhenRunning = [&] {
            auto* progress = qobject_cast<CSearchProgressDlg*>(QApplication::activeModalWidget());
            // The progress dialog can be up before the collection has begun, so both are required
            // before Cancel is pressed.
            if (progress && progress->IsCollecting()) {
                SaveScreenshot(progress, QStringLiteral("search_progress"));
                pictured = true;
                QVERIFY(progress->StatusLabel()->text().startsWith(
                    QStringLiteral("Searching for:\n\"the\"")));
                QVERIFY(progress->SecondStatusLabel()->text().startsWith(
                    QStringLiteral("Searching in:  ")));
                progress->CancelButton()->click();
                return;
            }
            QTimer::singleShot(0, cancelWhenRunning);
        };
        WhenDialogShows<CSearchDlg>([&](CSearchDlg& dialog) {
            SRequest request;
            // A common word, chosen to keep the search busy long enough to be caught and
            // cancelled.
            request.texts[0] = QStringLiteral("the");
            Fill(dialog, request);
            // Armed before Start is pressed, so that the check is already waiting when the
            // progress dialog runs its event loop.
            QTimer::singleShot(0, cancelWhenRunning);
            dialog.StartButton()->click();
        });
        run->Frame()->Action(ID_SEARCH)->trigger();
        Settle();
        // Shows that the cancel was really pressed; a search that simply opened no window would
        // pass the next check too.
        QVERIFY(pictured);
        QCOMPARE(ResultsWindows(*run), 0);
        QVERIFY(run->Frame()->Action(ID_SEARCH)->isEnabled());

        // Stop during the evaluation: what was found stays.
        SRequest request;
        request.texts[0] = QStringLiteral("the");
        CSearchResults* window = Search(*run, request, false);
        QVERIFY(window && window->IsEvaluating());
        window->View()->StopButton()->click();
        QVERIFY(WaitForEvaluation(window));
        Settle();
        // Just the beginning is compared, because the number found depends on how far the
        // evaluation got before the stop.
        QVERIFY(Status(window).startsWith(QStringLiteral("Search Cancelled - ")));
        QVERIFY(run->Frame()->Action(ID_SEARCH)->isEnabled());

        // Closing a window while it evaluates gives Search back too.
        window = Search(*run, request, false);
        QVERIFY(window && window->IsEvaluating());
        run->Frame()->UpdateCommandStates();
        QVERIFY(!run->Frame()->Action(ID_SEARCH)->isEnabled());
        // The evaluation belongs to this window and has to end with it, otherwise Search would
        // stay disabled with nothing left to finish.
        window->CloseFrame();
        Settle();
        QVERIFY(run->Frame()->Action(ID_SEARCH)->isEnabled());
        QuitShell(run);
    }

    void saveCloseReopenAndDelete() {
        auto run = Started(NewIni());
        QVERIFY(run);
        SRequest request;
        request.texts[0] = QStringLiteral("aspirin");
        CSearchResults* window = Search(*run, request);
        QVERIFY(window);
        const QString saved = QDir(UserFolder()).filePath(QStringLiteral("aspirin.SRL"));
        QString answer = QDir(UserFolder()).filePath(QStringLiteral("aspirin.txt"));
        // Captures answer by reference, so changing the variable changes what the next file
        // question gets.
        run->choices.chooseFile = [&answer](const SFileChoice&) { return answer; };
        // Without ".SRL" the name is refused and nothing is written.
        run->prompts.Clear();
        QVERIFY(!window->SaveAs());
        QCOMPARE(QString::fromStdString(run->prompts.Calls().at(0).text),
                 QStringLiteral("Search results must be saved with the file name extension "
                                "'.SRL'."));
        QVERIFY(!QFile::exists(answer));
        answer = saved;
        QVERIFY(window->SaveAs());
        QVERIFY(QFile::exists(saved));
        // Once saved, the results live in the named file and the temporary one is gone.
        QVERIFY(!QFile::exists(QDir(UserFolder()).filePath(QStringLiteral("SEARCH.TMP"))));
        window->CloseFrame();
        Settle();
        QCOMPARE(ResultsWindows(*run), 0);

        // File > Open Saved Search Results.
        run->Frame()->Action(ID_OPEN_SEARCH_RESULTS)->trigger();
        Settle();
        window = ResultsWindow(*run);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Search Results - \"aspirin\""));
        QCOMPARE(Status(window), QStringLiteral("Search Complete - 47 found"));
        // The same 47 rows as before saving, now read from the file.
        QCOMPARE(window->View()->GetShownTree()->GetRowCount(), 47);
        // Opening it again only brings the window forward.
        run->App().OpenDocumentFile(saved);
        Settle();
        QCOMPARE(ResultsWindows(*run), 1);

        // Delete Saved Search Results on the open file closes its window.
        run->prompts.SetDefaultAnswer(PromptAnswer::Yes);
        // The file question is still answered with the saved path, and the default answer Yes
        // confirms the deletion.
        run->Frame()->Action(ID_DELETE_SEARCH_RESULTS)->trigger();
        Settle();
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(ResultsWindows(*run), 0);
        // The callback refers to a local variable, so it is taken away before the test ends.
        run->choices.chooseFile = nullptr;
        QuitShell(run);
    }

    void commandLineAndDesktopOpenResultsFiles() {
        // A results file made by one run...
        const QString saved = QDir(UserFolder()).filePath(QStringLiteral("nausea.SRL"));
        {
            auto run = Started(NewIni());
            QVERIFY(run);
            SRequest request;
            request.texts[0] = QStringLiteral("nausea");
            CSearchResults* window = Search(*run, request);
            QVERIFY(window);
            // Saves through the document itself, so no file question has to be answered.
            QVERIFY(window->Document().Save(saved.toStdString(), run->prompts));
            QuitShell(run);
        }
        // ...opens from the command line...
        const QString ini = NewIni();
        // The last argument turns on saving the desktop, which the second start on the same
        // settings file needs.
        auto run = Started(ini, {saved}, true);
        QVERIFY(run);
        CSearchResults* window = ResultsWindow(*run);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Search Results - \"nausea\""));
        const QString status = Status(window);
        QVERIFY(status.startsWith(QStringLiteral("Search Complete - ")));
        // ...and comes back with the saved desktop.
        QuitShell(run);
        // No file is named this time, so the window can come from nowhere but the saved desktop.
        run = Started(ini, {}, true);
        QVERIFY(run);
        window = ResultsWindow(*run);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Search Results - \"nausea\""));
        QCOMPARE(Status(window), status);
        QCOMPARE(window->FilePath(), saved);
        // "(gone)" is the default given back for a missing key, so this shows that the desktop
        // entry is no longer in the settings after the restart.
        QCOMPARE(run->store->GetProfileString("DOCUMENT1", "file", "(gone)"),
                 std::string("(gone)"));
        QuitShell(run);
    }

    void closingUnsavedResultsAsksWhenTheOptionIsOn() {
        auto run = Started(NewIni());
        QVERIFY(run);
        run->store->WriteProfileInt(settings::kOptions, settings::kSearchPrompt, 1);
        // Started() stored 0 and the program has already read it, so the changed setting must be
        // read again to take effect.
        run->App().Options().ReadOptionsAndColours();
        SRequest request;
        request.texts[0] = QStringLiteral("aspirin");
        CSearchResults* window = Search(*run, request);
        QVERIFY(window);
        // Drops earlier prompts, so that the one counted below is the question asked on closing.
        run->prompts.Clear();
        run->prompts.QueueAnswer(PromptAnswer::Cancel);
        // Cancel makes CloseFrame answer false and leaves the window open with its results.
        QVERIFY(!window->CloseFrame());
        QCOMPARE(run->prompts.Count(), std::size_t{1});
        QCOMPARE(QString::fromStdString(run->prompts.Calls()[0].text),
                 QStringLiteral("Save Search Results - Search Results - \"aspirin\"?\n\nSearch "
                                "Results can be reopened from the File menu."));
        QCOMPARE(ResultsWindows(*run), 1);
        // No closes the window without saving, so no file name has to be supplied.
        run->prompts.QueueAnswer(PromptAnswer::No);
        QVERIFY(window->CloseFrame());
        Settle();
        QCOMPARE(ResultsWindows(*run), 0);
        QuitShell(run);
    }

    void cancelledDialogOpensNothing() {
        auto run = Started(NewIni());
        QVERIFY(run);
        bool shown = false;
        WhenDialogShows<CSearchDlg>([&shown](CSearchDlg& dialog) {
            shown = true;
            dialog.reject();
        });
        run->Frame()->Action(ID_SEARCH)->trigger();
        Settle();
        // Tells a dialog that was cancelled from one that never appeared, as both leave no results
        // window.
        QVERIFY(shown);
        QCOMPARE(ResultsWindows(*run), 0);
        QuitShell(run);
    }
};

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
