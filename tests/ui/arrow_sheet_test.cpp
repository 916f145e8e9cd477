// The shared property-sheet base: arrow keys cycle the focus round the button row in the order
// OK, Cancel, Apply, Help past hidden and disabled buttons; the rearranged row; OK that a page's
// validation refuses; Cancel, Escape, Apply and Help reaching the subclass.
#include "base/ui/arrow_sheet.h"
#include "ui/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace qla;

namespace {

// A sheet with two pages that counts the calls reaching its overrides. acceptOk is what OnOk
// answers, so a test can switch between refusing and accepting while the sheet is up.
class CTestSheet : public CArrowSheet {
public:
    CTestSheet() : CArrowSheet(QStringLiteral("Sheet")) {
        AddPage(Page({"Save &Desktop upon program exit", "Display picture &Background"}),
                QStringLiteral("Desktop"));
        AddPage(Page({"Sort by &name"}), QStringLiteral("View"));
    }

    bool acceptOk = true;
    int oks = 0;
    int cancels = 0;
    int applies = 0;

protected:
    bool OnOk() override {
        // Counted before the answer is given, so a refused OK shows in the count too.
        ++oks;
        return acceptOk;
    }
    void OnCancel() override { ++cancels; }
    void OnApply() override { ++applies; }

private:
    QWidget* Page(std::initializer_list<const char*> boxes) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (const char* text : boxes) {
            layout->addWidget(new QCheckBox(QString::fromLatin1(text), page));
        }
        // The stretch takes the spare height and keeps the boxes at the top of the page.
        layout->addStretch(1);
        return page;
    }
};

// Null when no widget of the application has the focus, so tests that press keys on it activate
// the sheet first.
QWidget* Focused() {
    return QApplication::focusWidget();
}

} // namespace

class ArrowSheetTest : public QObject {
    Q_OBJECT
private:
    // Qt reports a focus widget only for the active window, so the key tests start here. False
    // means the window did not become active within Qt's waiting time.
    static bool ShowActive(CArrowSheet& sheet) {
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        return QTest::qWaitForWindowActive(&sheet);
    }

    // Presses `key` on the focused button `steps` times and names the buttons it lands on.
    static QStringList Walk(CArrowSheet& sheet, Qt::Key key, int steps) {
        // The two lists run in parallel: the index found in one names the button in the other. A
        // focus that isn't one of these buttons gives -1 and is written as "elsewhere".
        const QList<QPushButton*> buttons = {sheet.OkButton(), sheet.CancelButton(),
                                             sheet.ApplyButton(), sheet.HelpButton()};
        const QStringList names = {"ok", "cancel", "apply", "help"};
        QStringList landed;
        for (int i = 0; i < steps; ++i) {
            // The key goes to whichever button has the focus now, so each step starts where the
            // one before it landed.
            QTest::keyClick(Focused(), key);
            const int at = buttons.indexOf(qobject_cast<QPushButton*>(Focused()));
            landed << (at < 0 ? QStringLiteral("elsewhere") : names[at]);
        }
        return landed;
    }

private Q_SLOTS:
    void arrowsCycleTheButtons_data() {
        QTest::addColumn<bool>("rearranged");
        QTest::addColumn<bool>("cancelDisabled");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        using L = QStringList;
        QTest::newRow("left from OK wraps to Help")
            << false << false << "ok" << int(Qt::Key_Left) << L{"help", "apply", "cancel", "ok"};
        QTest::newRow("right cycles forward and wraps")
            << false << false << "ok" << int(Qt::Key_Right) << L{"cancel", "apply", "help", "ok"};
        // Right from Cancel passes the hidden Apply to Help, wraps to OK and returns to Cancel, so
        // the ring has three buttons.
        QTest::newRow("rearranged row skips the hidden Apply")
            << true << false << "cancel" << int(Qt::Key_Right) << L{"help", "ok", "cancel"};
        // With Apply hidden and Cancel disabled, OK and Help are left, and the focus alternates
        // between them in either direction.
        QTest::newRow("disabled Cancel is skipped both ways")
            << true << true << "ok" << int(Qt::Key_Left) << L{"help", "ok", "help"};
        QTest::newRow("right past disabled Cancel and hidden Apply")
            << true << true << "ok" << int(Qt::Key_Right) << L{"help", "ok"};
    }
    void arrowsCycleTheButtons() {
        QFETCH(bool, rearranged);
        QFETCH(bool, cancelDisabled);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QStringList, expected);

        CTestSheet sheet;
        if (rearranged) {
            sheet.RearrangeButtons();
        }
        // Set after the rearrangement and before the sheet is shown, so the walk starts on the row
        // in its final state.
        sheet.CancelButton()->setEnabled(!cancelDisabled);
        QVERIFY(ShowActive(sheet));
        (start == "ok" ? sheet.OkButton() : sheet.CancelButton())->setFocus();
        // The number of expected names is also the number of presses, so a data row sets the
        // length of its own walk.
        QCOMPARE(Walk(sheet, Qt::Key(key), int(expected.size())), expected);
    }

    // Other keys on a button are the button's own: Space presses it.
    void otherKeysStayTheButtons() {
        CTestSheet sheet;
        QVERIFY(ShowActive(sheet));
        sheet.ApplyButton()->setFocus();
        // A push button clicks when Space is released; keyClick sends both press and release,
        // which makes one apply.
        QTest::keyClick(sheet.ApplyButton(), Qt::Key_Space);
        QCOMPARE(sheet.applies, 1);
        QCOMPARE(Focused(), sheet.ApplyButton());
    }

    void rearrangementMovesOkAndCancelAndHidesApply() {
        CTestSheet sheet;
        QVERIFY(ShowActive(sheet));
        // The old places are read before the row changes, because the new ones are checked against
        // them: OK moves to Cancel's place, Cancel to Apply's, and Help stays.
        const int cancelX = sheet.CancelButton()->geometry().x();
        const int applyX = sheet.ApplyButton()->geometry().x();
        const int helpX = sheet.HelpButton()->geometry().x();
        QVERIFY(sheet.OkButton()->geometry().x() < cancelX);

        sheet.RearrangeButtons();
        // Carries out the pending layout at once; otherwise the buttons could still report their
        // old places.
        sheet.layout()->activate();
        QCOMPARE(sheet.OkButton()->geometry().x(), cancelX);
        QCOMPARE(sheet.CancelButton()->geometry().x(), applyX);
        QCOMPARE(sheet.HelpButton()->geometry().x(), helpX);
        // isHidden asks about the button itself, so it doesn't depend on whether the sheet is
        // visible.
        QVERIFY(sheet.ApplyButton()->isHidden());
        QVERIFY(!sheet.ApplyButton()->isEnabled());
        QCOMPARE(sheet.HelpButton()->text(), QStringLiteral("&How Do I?"));
        QVERIFY(sheet.OkButton()->isDefault());

        test::SaveScreenshot(&sheet, QStringLiteral("arrow_sheet"));
    }

    void refusedOkKeepsTheSheetOpen() {
        CTestSheet sheet;
        sheet.acceptOk = false;
        QVERIFY(ShowActive(sheet));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        QCOMPARE(sheet.oks, 1);
        QVERIFY(sheet.isVisible());

        // Enter goes to the default button, OK, through the same validation.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(sheet.oks, 2);
        QVERIFY(sheet.isVisible());

        // The same sheet goes on to accept, which shows that two refusals leave it able to close.
        sheet.acceptOk = true;
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(sheet.cancels, 0);
    }

    // The number picks the way out in the test body: 0 clicks the button, 1 presses Escape, and 2
    // falls to the last branch and closes the window.
    void cancelEscapeAndCloseReachOnCancel_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }
    void cancelEscapeAndCloseReachOnCancel() {
        QFETCH(int, how);
        CTestSheet sheet;
        QVERIFY(ShowActive(sheet));
        if (how == 0) {
            QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(&sheet, Qt::Key_Escape);
        } else {
            sheet.close();
        }
        // Exactly one call is expected whichever way was taken; a path that ran both the reject
        // and the close handling would count 2.
        QCOMPARE(sheet.cancels, 1);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
        QCOMPARE(sheet.oks, 0);
    }

    void applyAndHelpStayOpen() {
        CTestSheet sheet;
        // The spy records signals from its construction on, so it is made before the clicks. The
        // Help button and F1 each give one signal, hence the count of 2.
        QSignalSpy help(&sheet, &CArrowSheet::helpRequested);
        QVERIFY(ShowActive(sheet));
        QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.HelpButton(), Qt::LeftButton);
        QTest::keyClick(&sheet, Qt::Key_F1);
        QCOMPARE(sheet.applies, 1);
        QCOMPARE(help.count(), 2);
        QVERIFY(sheet.isVisible());
    }

    void pagesInOrder() {
        CTestSheet sheet;
        // The sheet isn't shown here: its pages are added in the constructor, Desktop as 0 and
        // View as 1, and can be read and switched without a window on screen.
        QCOMPARE(sheet.Tabs()->count(), 2);
        QCOMPARE(sheet.Tabs()->tabText(0), QStringLiteral("Desktop"));
        QCOMPARE(sheet.ActivePage(), 0);
        sheet.SetActivePage(1);
        QCOMPARE(sheet.ActivePage(), 1);
        QCOMPARE(sheet.Tabs()->currentWidget(), sheet.Tabs()->widget(1));
    }
};

QTEST_MAIN(ArrowSheetTest)
#include "arrow_sheet_test.moc"
