// The shared progress dialog base: work started once the dialog is shown, Cancel (button,
// Escape, closing the window) honoured while the work runs, the busy icon stepping at the tick
// rate, and the status lines.
#include "base/progress_monitor.h"
#include "base/ui/progress_dlg.h"
#include "ui/support/screenshot.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace qla;

namespace {

// Runs a work loop from OnShown the way the checker and the search do: a step, a tick, a look at
// the Cancel flag, until the work is done or cancelled.
class CWorkDlg : public CProgressDlg {
public:
    explicit CWorkDlg(int steps) : CProgressDlg(QStringLiteral("Work")), m_steps(steps) {}

    int done = 0;
    bool stoppedByCancel = false;
    std::function<void()> atStep; // called at step 10, as if the user did something

protected:
    void OnShown() override {
        SetStatus("Checking for...");
        QElapsedTimer clock;
        clock.start();
        while (done < m_steps && clock.elapsed() < 10000) {
            QTest::qSleep(1);
            ++done;
            Tick();
            if (done == 10 && atStep) {
                atStep();
            }
            if (IsCancelled()) {
                stoppedByCancel = true;
                break;
            }
        }
        Finish();
    }

private:
    int m_steps;
};

QPixmap Solid(Qt::GlobalColor colour) {
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class ProgressDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workRunsToItsEndOnceShown() {
        CWorkDlg dlg(20);
        QCOMPARE(dlg.done, 0);
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.done, 20);
        QVERIFY(!dlg.stoppedByCancel);
        QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral("Checking for..."));
    }

    void cancelStopsRunningWork_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }
    void cancelStopsRunningWork() {
        QFETCH(int, how);
        // Endless unless cancelled; the loop's own ten-second guard only keeps a broken Cancel
        // from hanging the test.
        CWorkDlg dlg(1 << 30);
        QSignalSpy cancelled(&dlg, &CProgressDlg::cancelRequested);
        bool openWhileWorking = false;
        QTimer::singleShot(50, &dlg, [&] {
            if (how == 0) {
                QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
            } else if (how == 1) {
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else {
                dlg.close();
            }
            // Until the work sees the flag the dialog stays, with Cancel greyed.
            openWhileWorking = dlg.isVisible() && !dlg.CancelButton()->isEnabled();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(dlg.stoppedByCancel);
        QVERIFY(openWhileWorking);
        QVERIFY2(clock.elapsed() < 5000, "the work did not see Cancel");
        QCOMPARE(cancelled.count(), 1);
    }

    // Cancel pressed from inside a step (a nested event, as a click arrives) is seen by the next
    // IsCancelled and by nothing earlier.
    void cancelIsSeenAtTheNextCheck() {
        CWorkDlg dlg(100);
        dlg.atStep = [&] { dlg.CancelButton()->click(); };
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(dlg.done, 10);
        QVERIFY(dlg.stoppedByCancel);
    }

    void busyIconAdvancesOneFrameEveryNTicks_data() {
        QTest::addColumn<int>("rate");
        QTest::newRow("fast") << CProgressMonitor::kTickRateFast;
        QTest::newRow("medium") << CProgressMonitor::kTickRateMedium;
        QTest::newRow("slow") << CProgressMonitor::kTickRateSlow;
    }
    void busyIconAdvancesOneFrameEveryNTicks() {
        QFETCH(int, rate);
        CProgressDlg dlg(QStringLiteral("Busy"));
        const std::vector<QPixmap> frames = {Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue),
                                             Solid(Qt::yellow)};
        dlg.SetBusyFrames(frames);
        dlg.SetTickRate(rate);
        auto shown = [&] { return dlg.BusyIcon()->pixmap().toImage(); };
        QCOMPARE(shown(), frames[0].toImage());

        QList<int> frameAfterEachTurn;
        for (int turn = 1; turn <= 5; ++turn) {
            for (int tick = 1; tick < rate; ++tick) {
                dlg.Tick();
            }
            // One tick short of a turn the icon has not moved yet.
            QCOMPARE(shown(), frames[(turn - 1) % 4].toImage());
            dlg.Tick();
            frameAfterEachTurn << dlg.BusyFrame();
            QCOMPARE(shown(), frames[dlg.BusyFrame()].toImage());
        }
        QCOMPARE(frameAfterEachTurn, (QList<int>{1, 2, 3, 0, 1}));
    }

    void statusLines() {
        CProgressDlg dlg(QStringLiteral("Search"));
        QVERIFY(dlg.SecondStatusLabel()->isHidden());
        dlg.SetStatus("Searching for: caf\xe9");
        dlg.AppendStatus(" AND tea");
        QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral(u"Searching for: caf\u00e9 AND tea"));
        dlg.SetSecondStatus("Searching in: Uses");
        QVERIFY(!dlg.SecondStatusLabel()->isHidden());
        QCOMPARE(dlg.SecondStatusLabel()->text(), QStringLiteral("Searching in: Uses"));

        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.SetTickRate(CProgressMonitor::kTickRateFast);
        for (int i = 0; i < 4; ++i) {
            dlg.Tick();
        }
        test::SaveScreenshot(&dlg, QStringLiteral("progress_dlg"));
    }
};

QTEST_MAIN(ProgressDlgTest)
#include "progress_dlg_test.moc"
