// The shell's own small windows driven as a user would: Preferences with its previews, the drug
// information font, Tip of the Day, the start-up screen, About and Credits, and the frame
// commands that reach into the windows (Edit on the Find Drug box, F6, the list toolbar's note
// state, Add To from a drug information window). Each window is saved as a screenshot; the same
// program runs a second time at twice the pixel ratio for the 2x pictures.
#include "app/ui/about_dlg.h"
#include "app/ui/credits_dlg.h"
#include "app/ui/help_window.h"
#include "app/ui/prefer_sheet.h"
#include "app/ui/startup_screen.h"
#include "app/ui/tip_dlg.h"
#include "app/ui/user_font_dialog.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/string_table.h"
#include "base/user_font_record.h"
#include "data/drug_database.h"
#include "druginfo/ui/full_drug_panel.h"
#include "druginfo/ui/full_mdi_wnd.h"
#include "format/font_set.h"
#include "lists/tree_entry.h"
#include "lists/ui/add_to_dialog.h"
#include "lists/ui/file_dlg.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "lists/ui/vlist_wnd.h"
#include "ui/shell_fixture.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"
#include "userdata/annotation_notes.h"
#include "userdata/notes_index.h"
#include "userdata/user_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace qla;
using namespace qla::test;

namespace {

namespace s = settings;

// "name" at 1x, "name_2x" when the program runs at twice the pixel ratio.
QString Shot(QWidget* widget, const QString& name) {
    Settle();
    // The ratio comes from the widget's own screen, and 1.5 lies between the two runs: at 1.0 the
    // picture is saved as "about", at 2.0 as "about_2x", so the second run does not overwrite the
    // first.
    const qreal ratio = widget->devicePixelRatioF();
    return SaveScreenshot(widget, ratio > 1.5 ? name + QStringLiteral("_2x") : name);
}

// Runs fn on the modal dialog of type T once it shows (within five seconds); a dialog that fn
// leaves open is cancelled, so a failed check never leaves the test waiting.
template <typename T>
void WhenShown(std::function<void(T*)> fn, bool* seen = nullptr) {
    // Timer and clock live on the heap because this function returns before the dialog exists. The
    // caller then runs a command that blocks in the dialog's own event loop, and the ticks arrive
    // there.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, seen] {
        // The cast gives null for a modal dialog of another type. That is what lets calls nest: a
        // wait for the font dialog keeps polling while the Preferences sheet is still the active
        // modal window.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // After five seconds the wait falls through to the clean-up below and ends without calling
        // fn. The flag behind seen then keeps its old value, which is how a caller can tell that
        // no dialog came.
        if (!dialog && clock->elapsed() < 5000) {
            return;
        }
        // The timer must stop before fn runs. fn may open a second dialog with its own event loop,
        // and a further tick there would run this lambda again with a deleted clock.
        timer->stop();
        // The timer is in the middle of emitting its own signal, so it is deleted later from the
        // event loop and not here.
        timer->deleteLater();
        delete clock;
        if (!dialog) {
            return;
        }
        if (seen) {
            *seen = true;
        }
        // fn usually closes the dialog and may cause it to be destroyed, so the check afterwards
        // goes through a guarded pointer that turns null in that case.
        QPointer<T> guard(dialog);
        fn(dialog);
        // A failed QVERIFY inside fn returns from fn alone, so control still arrives here and the
        // blocked command gets its dialog closed.
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    });
    timer->start();
}

// Red is in the low byte and blue in the third, the reverse of the usual RRGGBB order. 0x000000FF
// becomes pure red, and 0x0080FF80 becomes red 128, green 255, blue 128.
QColor Colour(s::ColourRef c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// Drives a real shell per test. Each test starts from an ini file of its own, arms WhenShown for
// the dialog it expects, and then runs the frame command that opens it. Arming has to come first,
// because the command does not return until the modal dialog closes. Results are then read from
// the windows, the options in memory and the settings store, and some tests start a second shell
// on the same ini to see what was kept.
class ShellDialogsTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    // Holds the ini files and the user folder. It is removed with the test object, so nothing from
    // a run is left behind.
    QTemporaryDir m_work;
    int m_runs = 0;

    // Each call names a different file, run1.ini, run2.ini and so on. A test that needs two starts
    // on the same settings must keep the returned name and pass it twice.
    QString NewIni() { return m_work.filePath(QStringLiteral("run%1.ini").arg(++m_runs)); }
    // Unlike the ini file this path is the same for every shell started here, so files written to
    // it by one test are still there for the next.
    QString UserFolder() { return m_work.filePath(QStringLiteral("user")); }

    // Builds a shell, lets before write settings into its store, and starts it. The order matters:
    // values written there are in place when Start reads the settings. The result is null when
    // Start fails, so callers check it before use.
    std::unique_ptr<SShellRun> Started(const QString& ini,
                                       std::function<void(CSettingsStore&)> before = {}) {
        auto run = MakeShell(ini, StagedLayout(UserFolder()));
        if (before) {
            before(*run->store);
        }
        if (!run->shell->Start({})) {
            return nullptr;
        }
        run->Frame()->show();
        Settle();
        return run;
    }

    // Finds the first drug list window among the frame's children, or null when there is none. The
    // pointer belongs to the running shell and must not be kept beyond it.
    static CSplitterFrame* ListWindow(SShellRun& run) {
        for (CCommonFrame* frame : run.App().ChildFrames()) {
            if (auto* list = qobject_cast<CSplitterFrame*>(frame)) {
                return list;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test calls this slot before the others. The temporary folder is checked before a path
    // inside it is created.
    void initTestCase() {
        m_folders.Apply();
        QVERIFY(m_work.isValid());
        QDir().mkpath(UserFolder());
    }

    // Each of the three settings is previewed on the real windows while the sheet is open. Cancel
    // must then put back the windows and leave the store as it was.
    void cancelPutsBackThePictureToolbarAndListFont() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        CSplitterFrame* list = ListWindow(*run);
        QVERIFY(list);
        QVERIFY(frame->BackgroundPicture());
        QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!list->TreeView()->ListControl()->IsBigFont());

        WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
            Shot(sheet, QStringLiteral("preferences_desktop"));
            // click() flips a box, so these two lines rely on the starting state checked above:
            // picture shown, toolbar with icons and text. Taking the icons away leaves text alone.
            sheet->DesktopPage()->Box(DesktopBox::Picture)->click();
            sheet->DesktopPage()->Box(DesktopBox::Icons)->click();
            sheet->SetActivePage(1);
            sheet->ViewPage()->BigFontButton()->click();
            // All three show at once, while the sheet is open.
            QVERIFY(!frame->BackgroundPicture());
            QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonTextOnly);
            QVERIFY(list->TreeView()->ListControl()->IsBigFont());
            Shot(sheet, QStringLiteral("preferences_view"));
            sheet->CancelButton()->click();
        });
        QVERIFY(frame->RunCommand(ID_PREFERENCES));
        Settle();
        QVERIFY(frame->BackgroundPicture());
        QVERIFY(run->shell->Options().Picture());
        // The default of -1 is neither of the stored values, so a missing key would fail here and
        // not pass for "on".
        QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kPicture, -1), 1);
        QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The toolbar key must be absent, not merely back at its old value: the preview changed
        // the window without writing the setting.
        QVERIFY(!run->store->HasKey(s::kGeneral, s::kToolbarIcon));
        QVERIFY(!list->TreeView()->ListControl()->IsBigFont());
    }

    // The first shell writes the settings through OK and the second one reads them back from the
    // same ini file, which shows that they survive outside the running program.
    void okStoresEveryKeyAndTheNextStartShowsThem() {
        const QString ini = NewIni();
        {
            // The inner scope destroys the first shell before the second opens the same file.
            auto run = Started(ini);
            QVERIFY(run);
            CMainFrame* frame = run->Frame();
            WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
                CPrefpg1* desktop = sheet->DesktopPage();
                // These boxes start ticked, so one click on each turns it off. With the text box
                // off and the icon box untouched, the toolbar shows icons only.
                for (DesktopBox box :
                     {DesktopBox::Picture, DesktopBox::Personal, DesktopBox::SearchPrompt,
                      DesktopBox::NewListPrompt, DesktopBox::Text}) {
                    desktop->Box(box)->click();
                }
                sheet->SetActivePage(1);
                CPrefpg2* view = sheet->ViewPage();
                view->BigFontButton()->click();
                view->SortByClassButton()->click();
                // The replacement chooser answers at once, so the click on the Search colour
                // button opens no colour dialog that would block the test.
                view->SetColourChooser([](s::ColourRef) { return s::ColourRef(0x0080FF80); });
                view->SearchButton()->click();
                sheet->OkButton()->click();
            });
            QVERIFY(frame->RunCommand(ID_PREFERENCES));
            Settle();
            QCOMPARE(frame->MainToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QCOMPARE(run->store->GetProfileInt(s::kGeneral, s::kToolbarText, -1), 0);
            QCOMPARE(run->store->GetProfileInt(s::kGeneral, s::kToolbarIcon, -1), 1);
            QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kMhPrompt, -1), 0);
            QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kSearch, -1), 0x0080FF80);
            // The frame is closed and the shell taken through Exit before the second start, so
            // that the second shell restores what an ordinary shutdown saved.
            run->Frame()->close();
            run->shell->Exit();
        }
        auto again = Started(ini);
        QVERIFY(again);
        CAppOptions& options = again->shell->Options();
        QVERIFY(!options.Picture());
        QVERIFY(!again->Frame()->BackgroundPicture());
        QVERIFY(!options.Personal());
        QVERIFY(!options.SearchPrompt());
        QCOMPARE(options.Search(), s::ColourRef(0x0080FF80));
        QCOMPARE(again->Frame()->MainToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        CSplitterFrame* list = ListWindow(*again);
        QVERIFY(list);
        QVERIFY(list->TreeView()->ListControl()->IsBigFont());
        // The restored window keeps its own sort; a new drug list takes the default one.
        QVERIFY(again->Frame()->RunCommand(ID_OPEN_DRUG_LIST));
        Settle();
        QCOMPARE(again->Frame()->ActiveChild()->windowTitle(),
                 QStringLiteral("Drug List - Sort by Class"));
    }

    // Text in the font colour would vanish on a highlight of the same colour. The highlighted text
    // then takes the bitwise inverse, checked first in the sheet's model, then in the painted
    // sample, and last in the options after OK.
    void highlightEqualToTheFontColourInvertsTheText() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CAppOptions& options = run->shell->Options();
        const s::ColourRef font = options.FontColor();
        WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
            sheet->SetActivePage(1);
            CPrefpg2* view = sheet->ViewPage();
            // The font colour comes back only if the button passed the default highlight as the
            // start. With another start the chooser hands that back unchanged, and the checks on
            // the inverse below fail.
            view->SetColourChooser([font](s::ColourRef start) {
                // The chooser starts at the current highlight.
                return start == s::kHiliteDefault ? font : start;
            });
            view->HighlightButton()->click();
            // The mask clears the top byte that the inversion sets, since a colour uses the lower
            // 24 bits. For example 0x00FFFF00 inverts to 0xFF0000FF, and the mask leaves
            // 0x000000FF.
            QCOMPARE(sheet->Model().FHilite(), ~font & 0x00FFFFFFu);
            // The sample's middle word is drawn in the inverted colour on the new background.
            Settle();
            Shot(view, QStringLiteral("preferences_inverted_sample"));
            QImage image = view->grab().toImage();
            // The grabbed image is in device pixels while the sample's rectangle is in widget
            // coordinates, so the positions below are scaled by this ratio.
            const qreal ratio = image.devicePixelRatio();
            QRect box = view->HighlightSample();
            // The middle word's background is a block of the font colour wider than any
            // letter stroke; inside that block the word itself shows in the inverse colour.
            const QColor back = Colour(font);
            const QColor inverse = Colour(~font & 0x00FFFFFF);
            // QRect's right and bottom are inclusive, hence the add and subtract of one. At ratio
            // 2 a box from 10 to 19 covers pixels 20 to 39, because (19 + 1) * 2 - 1 is 39.
            const QRect pixels(
                QPoint(box.left() * ratio, box.top() * ratio),
                QPoint((box.right() + 1) * ratio - 1, (box.bottom() + 1) * ratio - 1));
            QRect block;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                int run = 0;
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    // Counts neighbouring pixels of exactly the background colour and starts again
                    // at zero on any other pixel. This run is a local count that hides the shell
                    // of the same name.
                    run = image.pixelColor(x, y) == back ? run + 1 : 0;
                    // The limit scales with the picture: 25 pixels in a row at 1x, 50 at 2x.
                    if (run >= 25 * ratio) {
                        // Joins the stretch found so far to the block. With x at 130 and a count
                        // of 25 it begins at 130 - 25 + 1 = 106 and ends at 130.
                        block |= QRect(x - run + 1, y, run, 1);
                    }
                }
            }
            // An empty block would make the search below pass over no pixels, so its absence is
            // reported here as a failure of its own.
            QVERIFY(!block.isEmpty());
            bool inverted = false;
            for (int y = block.top(); y <= block.bottom(); ++y) {
                for (int x = block.left(); x <= block.right(); ++x) {
                    // Letter strokes are smoothed: near the inverse counts.
                    const QColor c = image.pixelColor(x, y);
                    inverted |= std::abs(c.red() - inverse.red()) < 40 &&
                                std::abs(c.green() - inverse.green()) < 40 &&
                                std::abs(c.blue() - inverse.blue()) < 40;
                }
            }
            QVERIFY(inverted);
            sheet->OkButton()->click();
        });
        QVERIFY(run->Frame()->RunCommand(ID_PREFERENCES));
        QCOMPARE(options.Hilite(), font);
        QCOMPARE(options.FHilite(), ~font & 0x00FFFFFFu);
    }

    void leftArrowFromOkGoesToHelp() {
        auto run = Started(NewIni());
        QVERIFY(run);
        bool helped = false;
        WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
            QVERIFY(sheet->ApplyButton()->isHidden());
            QCOMPARE(sheet->HelpButton()->text(), QStringLiteral("&How Do I?"));
            // Focus is set by hand because the arrow keys move from whichever button holds it.
            // Left from OK must land on Help, and Right must bring it back.
            sheet->OkButton()->setFocus();
            QTest::keyClick(sheet->OkButton(), Qt::Key_Left);
            QVERIFY(sheet->HelpButton()->hasFocus());
            QTest::keyClick(sheet->HelpButton(), Qt::Key_Right);
            QVERIFY(sheet->OkButton()->hasFocus());
            // The flag is a local of the test. It is still alive when the signal comes, since the
            // command below does not return before the sheet closes.
            connect(sheet, &CArrowSheet::helpRequested, [&] { helped = true; });
            sheet->HelpButton()->click();
            sheet->CancelButton()->click();
        });
        QVERIFY(run->Frame()->RunCommand(ID_PREFERENCES));
        QVERIFY(helped);
        // How Do I? opens the sheet's own topic.
        QVERIFY(run->shell->Help().CurrentUrl().toString().contains(QStringLiteral("ctx-236")));
    }

    // Follows one font through the nested dialogs: a seeded record with a bad height, a choice in
    // the font dialog, the stored record, the options in memory, the shared font set, and the
    // dialog opened again.
    void fontChoiceIsStoredWholeAndReadBack() {
        auto run = Started(NewIni(), [](CSettingsStore& store) {
            // A damaged height reads as -10: the dialog opens at 10 points.
            store.WriteProfileString(s::kUserFont, s::kFontName, "Liberation Sans");
            store.WriteProfileInt(s::kUserFont, s::kFontHeight, 20000);
            // Only the low byte is non-zero. It is a marker that must come through the dialog
            // unchanged, as checked after the command.
            store.WriteProfileInt(s::kUserFont, s::kFontHigh, (0 << 8) | 0x12);
        });
        QVERIFY(run);
        CAppOptions& options = run->shell->Options();
        const s::ColourRef cyan = s::kHiliteDefault;
        WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
            sheet->SetActivePage(1);
            // The inner wait is armed from inside the outer one and before the button is clicked,
            // because that click blocks until the font dialog closes.
            WhenShown<CUserFontDialog>([&](CUserFontDialog* dialog) {
                QCOMPARE(dialog->SizeBox()->currentText(), QStringLiteral("10"));
                dialog->FaceBox()->setCurrentFont(QFont(QStringLiteral("Liberation Serif")));
                dialog->StyleBox()->setCurrentIndex(3); // Bold Italic
                dialog->SizeBox()->setCurrentText(QStringLiteral("14"));
                dialog->StrikeOutBox()->setChecked(true);
                dialog->SetColour(cyan);
                Shot(dialog, QStringLiteral("drug_information_font"));
                dialog->accept();
            });
            sheet->ViewPage()->FontButton()->click();
            // The page shows the new colours at once: cyan text inverts on the cyan highlight.
            QCOMPARE(sheet->Model().FontColor(), cyan);
            // The highlight is still at its default, which is the same cyan: 0x00FFFF00 inverts to
            // 0x000000FF within 24 bits.
            QCOMPARE(sheet->Model().FHilite(), s::ColourRef(0x000000FF));
            // Cancelling the sheet does not take the font back. Accepting the font dialog has
            // already stored the record, and the checks below depend on that.
            sheet->CancelButton()->click();
        });
        QVERIFY(run->Frame()->RunCommand(ID_PREFERENCES));
        SUserFontRecord stored = ReadUserFontRecord(*run->store);
        QCOMPARE(QString::fromStdString(stored.face), QStringLiteral("Liberation Serif"));
        // The height is kept as the negated point size, so 14 points is stored as -14, just as 10
        // points stands for -10.
        QCOMPARE(stored.height, -14);
        QCOMPARE(stored.weight, 700);
        QVERIFY(stored.italic && stored.strikeOut && !stored.underline);
        // Italic and strike-out on with underline off pack into the single value 5.
        QCOMPARE(run->store->GetProfileInt(s::kUserFont, s::kFontFlags, -1), 5);
        // The fields the dialog does not show went back as they came.
        QCOMPARE(run->store->GetProfileInt(s::kUserFont, s::kFontLow, -1), 3137);
        QCOMPARE(run->store->GetProfileInt(s::kUserFont, s::kFontHigh, -1), 0x12);
        QCOMPARE(options.FontColor(), cyan);
        // The text colours are kept in memory until a Preferences OK.
        QCOMPARE(options.FHilite(), s::ColourRef(0x000000FF));
        QVERIFY(!run->store->HasKey(s::kOptions, s::kFHilite));
        // The shared drug font set follows, so every window and list preview draws in it.
        QCOMPARE(QString::fromStdString(CFontSet::Shared().Base().face),
                 QStringLiteral("Liberation Serif"));
        QVERIFY(CFontSet::Shared().Base().strikeOut);

        // Opened again, the dialog shows the stored font.
        WhenShown<CPreferSheet>([&](CPreferSheet* sheet) {
            WhenShown<CUserFontDialog>([&](CUserFontDialog* dialog) {
                QCOMPARE(dialog->FaceBox()->currentFont().family(),
                         QStringLiteral("Liberation Serif"));
                QCOMPARE(dialog->StyleBox()->currentIndex(), 3);
                QCOMPARE(dialog->SizeBox()->currentText(), QStringLiteral("14"));
                QVERIFY(dialog->StrikeOutBox()->isChecked());
                QCOMPARE(dialog->Colour(), cyan);
                // Compares the whole record, so a field lost between the store and the dialog
                // would show here even if no control displays it.
                QCOMPARE(dialog->Font(), stored);
                dialog->reject();
            });
            sheet->ViewPage()->FontButton()->click();
            sheet->CancelButton()->click();
        });
        QVERIFY(run->Frame()->RunCommand(ID_PREFERENCES));
    }

    // The stored count is the last tip seen and the dialog opens on the next one. From 4 it opens
    // at 5 with string 2004, and two clicks reach 7 with string 2006. Cancel leaves 4, so the
    // second opening starts at 5 again, and one click followed by OK stores 6.
    void nextTipTwiceThenCancelKeepsTheCounter() {
        auto run = Started(NewIni(), [](CSettingsStore& store) {
            store.WriteProfileInt(s::kOptions, s::kWCount, 4);
        });
        QVERIFY(run);
        WhenShown<CTipDlg>([&](CTipDlg* tip) {
            QCOMPARE(tip->Model().Counter(), 5);
            QCOMPARE(tip->TipLabel()->text().toStdString(), LoadStringOr(2004));
            Shot(tip, QStringLiteral("tip_of_the_day"));
            tip->NextButton()->click();
            tip->NextButton()->click();
            QCOMPARE(tip->TipLabel()->text().toStdString(), LoadStringOr(2006));
            tip->reject();
        });
        QVERIFY(run->Frame()->RunCommand(ID_TIP_OF_THE_DAY));
        QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kWCount, -1), 4);
        QCOMPARE(run->shell->Options().WCount(), 4);
        // OK keeps where the tips stopped.
        WhenShown<CTipDlg>([&](CTipDlg* tip) {
            tip->NextButton()->click();
            tip->OkButton()->click();
        });
        QVERIFY(run->Frame()->RunCommand(ID_TIP_OF_THE_DAY));
        QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kWCount, -1), 6);
    }

    void uncheckingTheBoxStopsTipsAtTheNextStart() {
        const QString ini = NewIni();
        bool shown = false;
        {
            // Armed before the shell is started, because the tip opens during the start itself and
            // would otherwise hold it up.
            WhenShown<CTipDlg>(
                [](CTipDlg* tip) {
                    QVERIFY(tip->ShowTipsBox()->isChecked());
                    tip->ShowTipsBox()->click();
                    tip->OkButton()->click();
                },
                &shown);
            auto run = Started(ini, [](CSettingsStore& store) {
                store.WriteProfileInt(s::kOptions, s::kWelcome, 1);
            });
            QVERIFY(run);
            QVERIFY(shown);
            QCOMPARE(run->store->GetProfileInt(s::kOptions, s::kWelcome, -1), 0);
            run->Frame()->close();
            run->shell->Exit();
        }
        shown = false;
        // Here the wait is meant to find nothing. Should a tip appear after all, it is closed and
        // sets the flag, so the test fails without hanging.
        WhenShown<CTipDlg>([](CTipDlg* tip) { tip->OkButton()->click(); }, &shown);
        auto again = Started(ini);
        QVERIFY(again);
        // Leaves room for about ten ticks of the 10 ms timer, so a tip that opens slightly late is
        // still noticed.
        QTest::qWait(100);
        QVERIFY(!shown);
    }

    // Two starts with the start-up screen on: one restores a saved window normally and keeps the
    // screen for its minimum time, the other fails to restore it and must clear the screen before
    // the message.
    void startupScreenStaysItsTimeAndGoesAtOnceOnAnError() {
        {
            // The shell is made directly and not through Started, because the child kind has to be
            // registered between creating the shell and starting it.
            auto run = MakeShell(NewIni(), StagedLayout(UserFolder()));
            run->store->WriteProfileInt(s::kOptions, s::kSplash, 1);
            // Seen while the desktop is restored: the screen is up and fully painted.
            bool painted = false;
            // The factory is called while Start restores the saved desktop, which gives the test a
            // look at the screen that is gone again once Start returns.
            run->App().RegisterChildKind(kFrameCheckerReport, [&](const SChildRequest&) {
                CStartupScreen* screen = run->shell->StartupScreen();
                painted = screen && screen->isVisible() && screen->PictureLoaded();
                if (screen) {
                    Shot(screen, QStringLiteral("startup_screen"));
                }
                return new CTestChild(run->App(), QStringLiteral("Saved"));
            });
            // These three values together describe a desktop with one saved window: the count, the
            // kind of the first window and its title.
            run->store->WriteProfileInt(s::kDesktop, s::kCount, 1);
            run->store->WriteProfileInt(s::kDesktop, "doctype1", kFrameCheckerReport);
            run->store->WriteProfileString("DOCUMENT1", "ICTitle", "Saved report");
            QVERIFY(run->shell->Start({}));
            QVERIFY(painted);
            QVERIFY(!run->shell->StartupScreen());
            QVERIFY(run->shell->LastStartupScreenShownMs() >= 1500);
            QVERIFY(run->prompts.Calls().empty());
        }
        {
            auto run = MakeShell(NewIni(), StagedLayout(UserFolder()));
            run->store->WriteProfileInt(s::kOptions, s::kSplash, 1);
            run->App().RegisterChildKind(kFrameCheckerReport, [&](const SChildRequest&) {
                auto* child = new CTestChild(run->App(), QStringLiteral("Broken"));
                // Makes the restored window fail its first update, which is what brings up the
                // single message checked below.
                child->failInitialUpdate = true;
                return child;
            });
            run->store->WriteProfileInt(s::kDesktop, s::kCount, 1);
            run->store->WriteProfileInt(s::kDesktop, "doctype1", kFrameCheckerReport);
            run->store->WriteProfileString("DOCUMENT1", "ICTitle", "Saved report");
            bool screenGoneForMessage = false;
            // Runs at the moment the prompt is shown. Checking after Start would prove nothing,
            // since the screen is gone by then in either case.
            run->prompts.onShow = [&] { screenGoneForMessage = !run->shell->StartupScreen(); };
            QVERIFY(run->shell->Start({}));
            QCOMPARE(run->prompts.Calls().size(), std::size_t(1));
            QCOMPARE(run->prompts.Calls().front().stringId, 154);
            QVERIFY(screenGoneForMessage);
            // No wait before the message: it shows at once.
            QCOMPARE(run->shell->LastStartupScreenWaitMs(), qint64(0));
        }
    }

    void aboutAndCreditsThatScrollAndWrap() {
        auto run = Started(NewIni());
        QVERIFY(run);
        // The data's date stamp, as the first start wrote it from the data set.
        const std::string stamp = run->store->GetProfileString(s::kConfig, s::kDateStamp, "");
        QVERIFY(!stamp.empty());
        bool credited = false;
        WhenShown<CAboutDlg>([&](CAboutDlg* about) {
            QVERIFY(
                about->TitleLabel()->text().startsWith(QStringLiteral("Quellora \u00AE 4.5 (")));
            // The title label opens a bracket before the date and this label closes it, hence the
            // added ")".
            QCOMPARE(about->DataLabel()->text(), QString::fromStdString(stamp + ")"));
            Shot(about, QStringLiteral("about"));
            WhenShown<CCreditsDlg>(
                [](CCreditsDlg* credits) {
                    QVERIFY(credits->Timer().isActive());
                    // 40 ms between steps makes 25 steps a second.
                    QCOMPARE(credits->Timer().interval(), 40);
                    Shot(credits, QStringLiteral("credits"));
                    credits->accept();
                },
                &credited);
            about->CreditsButton()->click();
            // Reached once the credits have closed, since the click above blocks until then.
            about->accept();
        });
        QVERIFY(run->Frame()->RunCommand(ID_APP_ABOUT));
        QVERIFY(credited);

        // A text shorter than its window: it scrolls and its top follows its end at once.
        CCreditsDlg credits(nullptr, QStringLiteral("One\nTwo"));
        QVERIFY(credits.IsReady());
        credits.show();
        const int textHeight = credits.TextImageSize().height();
        QVERIFY(textHeight < credits.TextWindow().height());
        int steps = 0;
        while (credits.Scroll().Offset() < textHeight - 6) {
            credits.Step();
            ++steps;
        }
        // Each step moves two pixels, and the loop stops at the first offset of at least the
        // height less 6. A height of 40 stops at 34 after 17 steps, and (40 - 5) / 2 is 17; a
        // height of 41 stops at 36 after 18.
        QCOMPARE(steps, (textHeight - 5) / 2);
        // Two bands mean that the end of the text and its returning top are both in the window.
        QVERIFY(credits.Scroll().Bands().size() >= 2);
        // The window holds no row of blank background between the text's end and its top.
        Settle();
        QImage image = credits.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect window = credits.TextWindow();
        const QColor face = credits.palette().color(QPalette::Button);
        // Counts rows that hold at least one pixel other than the background. The inner loop
        // breaks at the first such pixel, so a row counts once however much text it has.
        int inked = 0;
        for (int y = window.top(); y <= window.bottom(); ++y) {
            for (int x = window.left(); x <= window.right(); ++x) {
                if (image.pixelColor(x * ratio, y * ratio) != face) {
                    ++inked;
                    break;
                }
            }
        }
        // Gaps between lines stay blank, so a third of the rows is enough: in a window 90 rows
        // high, more than 30 must carry ink.
        QVERIFY(inked > window.height() / 3);
        Shot(&credits, QStringLiteral("credits_wrapping"));
        // Steps on until the text has gone round. The loop ends only when the offset comes back to
        // exactly 0, so a wrap that skipped it would not finish.
        while (credits.Scroll().Offset() != 0) {
            credits.Step();
        }
    }

    void ctrlVPastesIntoFindDrugAndFindsTheDrug() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        CSplitterFrame* list = ListWindow(*run);
        QVERIFY(list);
        QLineEdit* field = list->TreeView()->FindField();
        QVERIFY(field);
        // The focus is put on the list on purpose: Paste must reach the Find Drug box from there.
        list->TreeView()->ListControl()->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("amox"));
        // The enabled states are refreshed by hand, so the checks below see the present focus,
        // selection and clipboard.
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(ID_PASTE)->isEnabled());
        QVERIFY(!frame->Action(ID_COPY)->isEnabled());
        // The key goes to the frame and not to the box, so the text can arrive only by way of the
        // frame's Paste command.
        QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
        Settle();
        QCOMPARE(field->text(), QStringLiteral("amox"));
        CDrugTree* tree = list->TreeView()->GetShownTree();
        std::string row;
        tree->GetRowText(list->TreeView()->ListControl()->GetSelection(), row);
        QVERIFY2(QString::fromLatin1(row.c_str())
                     .startsWith(QStringLiteral("Amox"), Qt::CaseInsensitive),
                 row.c_str());
        // With a selection in the box, Copy and Cut work on it; Undo takes the paste back.
        field->selectAll();
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(ID_COPY)->isEnabled());
        QVERIFY(frame->Action(ID_CUT)->isEnabled());
        // Emptied first, so that "amox" found on the clipboard afterwards must have come from Cut
        // and not from the earlier setText.
        QApplication::clipboard()->clear();
        QVERIFY(frame->RunCommand(ID_CUT));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("amox"));
        QVERIFY(field->text().isEmpty());
        // Undo follows the cut here, so it is the cut that is reversed and the box holds "amox"
        // again.
        QVERIFY(frame->RunCommand(ID_UNDO));
        QCOMPARE(field->text(), QStringLiteral("amox"));
        // Every command of the menus has a status-bar prompt and a tooltip.
        for (const SCommand& command : CommandTable()) {
            QAction* action = frame->Action(command.id);
            QVERIFY(action);
            QVERIFY2(!action->statusTip().isEmpty(), qPrintable(QString::number(command.id)));
            QVERIFY2(!action->toolTip().isEmpty(), qPrintable(QString::number(command.id)));
        }
    }

    // Works through one drug list window: focus between the panes, the note state of the selected
    // drug, and then Add To from that drug's information window into a new list.
    void panesNoteStateAndAddToFromDrugInformation() {
        auto run = Started(NewIni());
        QVERIFY(run);
        CMainFrame* frame = run->Frame();
        CSplitterFrame* list = ListWindow(*run);
        QVERIFY(list);
        // F6 and Shift+F6 go round the two panes.
        list->TreeView()->ListControl()->setFocus();
        QTest::keyClick(frame, Qt::Key_F6);
        // isAncestorOf is false for the widget itself, so focus on the preview and focus on a
        // child of it are tested separately.
        QVERIFY(list->Preview()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == list->Preview());
        QTest::keyClick(frame, Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(list->TreeView()->isAncestorOf(QApplication::focusWidget()));

        // A drug with a note shows image 7 on the Note button; a heading row changes nothing.
        CVListWnd* control = list->TreeView()->ListControl();
        CDrugTree* tree = list->TreeView()->GetShownTree();
        // By class: a class heading, opened, and the first drug under it.
        list->ChangeSort();
        // Fetched again after the change of sort, since the shown tree may now be a different one
        // and the earlier pointer would give the wrong rows.
        tree = list->TreeView()->GetShownTree();
        int headingRow = -1;
        for (int r = 0; r < tree->GetRowCount() && headingRow < 0; ++r) {
            if (!tree_entry::IsDrug(tree->GetRowCode(r))) {
                headingRow = r;
            }
        }
        QVERIFY(headingRow >= 0);
        // Opening the heading puts its drugs in the rows below it. The next search therefore
        // starts one row further down and reads the row count afresh.
        control->ToggleRow(headingRow, true);
        int drugRow = -1;
        for (int r = headingRow + 1; r < tree->GetRowCount() && drugRow < 0; ++r) {
            if (tree_entry::IsDrug(tree->GetRowCode(r))) {
                drugRow = r;
            }
        }
        QVERIFY(drugRow >= 0);
        control->SetSelection(drugRow);
        // Takes the drug's number out of the list entry. The same number is used to save the note,
        // build the label and check the new list at the end.
        const std::uint16_t drug = tree_entry::Number(list->GetCurrentDrug());
        QVERIFY(!list->HasNoteShown());
        QVERIFY(SaveNote(run->App().UserStore(), drug, "Take with breakfast.", true));
        // The index is rebuilt from the saved note before the windows are told, so that the
        // broadcast finds it up to date.
        run->App().NotesIndex().Build(run->App().UserStore());
        run->App().BroadcastNotesChanged();
        QVERIFY(list->HasNoteShown());
        control->SetSelection(headingRow);
        QVERIFY(list->HasNoteShown());
        Shot(list, QStringLiteral("list_note_state"));

        // Add To from the drug information window's context menu adds that window's drug.
        control->SetSelection(drugRow);
        QVERIFY(frame->RunCommand(ID_DRUG_INFORMATION));
        Settle();
        auto* info = qobject_cast<CFullMDIWnd*>(frame->ActiveChild());
        QVERIFY(info);
        QString prompt;
        // Answers in place of the Add To dialog: it keeps the prompt for the check below and
        // chooses a new list with no name given.
        run->choices.chooseAddTo = [&](const QString& text) {
            prompt = text;
            return std::make_pair(int(CAddToDialog::kNew), QString());
        };
        const QString listFile = QDir(UserFolder()).filePath(QStringLiteral("Breakfast.QLA"));
        // Supplies the file name without opening a file dialog. The lambda refers to the local
        // listFile, so the override is cleared again before the test ends.
        ListFileChooserOverride() = [&](bool) { return listFile; };
        QMenu* menu = info->findChild<QMenu*>(QStringLiteral("DrugInfoContext"));
        QVERIFY(menu);
        QAction* addTo = nullptr;
        // The entry is found by its text, ampersand included, so a change to the menu's wording
        // must be made here too.
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("&Add To...")) {
                addTo = a;
            }
        }
        QVERIFY(addTo && addTo->isEnabled());
        const QString label =
            QString::fromLatin1(run->App().Database()->FormatDrugLabel(drug).c_str());
        addTo->trigger();
        Settle();
        QCOMPARE(prompt, QStringLiteral("Add \"%1\" to:").arg(label));
        CCommonFrame* made = frame->ActiveChild();
        // The new list becomes the active window. It must hold exactly the one drug that the
        // information window was showing.
        QVERIFY(made && made->IsMyDrugsList());
        QCOMPARE(made->GetSelectedDrugCount(), 1);
        QCOMPARE(tree_entry::Number(made->GetCurrentDrug()), drug);
        ListFileChooserOverride() = nullptr;
        // At the end the new list is closed without saving it.
        run->prompts.SetDefaultAnswer(PromptAnswer::No);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include below is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ShellDialogsTest)
#include "shell_dialogs_test.moc"
