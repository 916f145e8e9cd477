// The main window as the command table builds it: title, menus, accelerators, toolbar variants,
// disabled commands, placement, and the message boxes the core asks for.
#include "app/ui/main_frame.h"
#include "app/ui/qt_user_prompts.h"
#include "app/ui/ui_resources.h"
#include "app/window_placement.h"
#include "base/command_table.h"
#include "support/core/memory_settings_store.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace qla;

namespace {

// The table holds string_views, which need not end in a null, so the length is passed along.
// Latin-1 turns each byte into one character, so a title of 5 bytes gives a QString of 5
// characters.
QString Text(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Looks only at the direct actions of the widget it is given, and compares the text exactly, "&"
// included. Both a menu bar and a menu are widgets with actions, so a submenu is found by a second
// call on the menu the first one returned.
QMenu* FindMenu(QWidget* parentMenuOrBar, const QString& title) {
    for (QAction* action : parentMenuOrBar->actions()) {
        if (action->menu() && action->text() == title) {
            return action->menu();
        }
    }
    // Null means that no entry of that title opens a menu; an entry with the right text but no
    // menu does not count.
    return nullptr;
}

// Turns the bar into a list that can be compared with MainToolbarButtons, order and separators
// included. Each button gives the command id kept in its action's data, and a separator gives 0,
// so that list must also mark its separators with 0.
QList<int> ToolbarIds(QToolBar* bar) {
    QList<int> ids;
    for (QAction* action : bar->actions()) {
        ids.append(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

} // namespace

// Each test builds its own in-memory store and frames, so settings written by one never reach
// another and the tests can run singly. They share only the test folders and the UI resources
// prepared in initTestCase.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    test::CTestFolders m_folders;

private Q_SLOTS:
    // Qt Test runs this once, before the first test. If a check here fails the tests are not run,
    // so no frame is built without the folders and resources in place.
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
        InitUiResources();
    }

    // Walks the whole command table, so a new command is covered without a change here: its action
    // must exist, carry the table's keys in the table's order, and sit where its place says.
    void titleMenusAndAccelerators() {
        CMemorySettingsStore store;
        // Built with true because Drug Picture is left out of its menu otherwise, and the loop
        // below looks for the menu commands in their menus.
        CMainFrame frame(store, true);
        QCOMPARE(frame.windowTitle(), QStringLiteral("Quellora 4.5"));

        QStringList titles;
        for (QAction* action : frame.menuBar()->actions()) {
            titles << action->text();
        }
        QStringList expected;
        for (auto title : MenuTitles()) {
            expected << Text(title);
        }
        QCOMPARE(titles, expected);

        for (const auto& command : CommandTable()) {
            QAction* action = frame.Action(command.id);
            // A failed check leaves the test at once, so the lines below can use the action
            // without testing it again. The id is printed because the loop would not otherwise
            // show which command failed.
            QVERIFY2(action, qPrintable(QString::number(command.id)));
            QList<QKeySequence> keys;
            for (auto key : command.keys) {
                if (!key.empty()) {
                    // PortableText reads names such as "Ctrl" the same way in any language, where
                    // native text would depend on the platform and translation.
                    keys << QKeySequence(Text(key), QKeySequence::PortableText);
                }
            }
            QCOMPARE(action->shortcuts(), keys);
            if (command.place == CommandPlace::Menu) {
                // The search goes one level at a time: first the menu on the bar, then, if the
                // table names one, the submenu inside it.
                QMenu* menu = FindMenu(frame.menuBar(), Text(command.menu));
                QVERIFY(menu);
                if (!command.submenu.empty()) {
                    menu = FindMenu(menu, Text(command.submenu));
                    QVERIFY(menu);
                }
                QVERIFY2(menu->actions().contains(action), qPrintable(action->text()));
                QCOMPARE(action->text(), Text(command.text));
            } else if (command.place == CommandPlace::KeysOnly) {
                // Reached by keys anywhere in the window, so it sits on the window itself.
                QVERIFY(frame.actions().contains(action));
            }
        }
        // Ctrl+F4 closes the child and Ctrl+Tab goes to the next one, as the table says.
        QCOMPARE(frame.Action(ID_CLOSE_WINDOW)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        // Index 1 is the second shortcut. With fewer than two, value() returns an empty sequence,
        // so the comparison fails rather than reading past the end.
        QCOMPARE(frame.Action(ID_NEXT_WINDOW)->shortcuts().value(1),
                 QKeySequence(Qt::CTRL | Qt::Key_F6));
    }

    // Builds one frame without and one with the multimedia files over the same store, so only the
    // constructor's flag can make the difference.
    void drugPictureNeedsTheMultimediaFiles() {
        CMemorySettingsStore store;
        CMainFrame without(store, false);
        QMenu* lists = FindMenu(without.menuBar(), QStringLiteral("&Drug Lists"));
        QVERIFY(lists);
        QVERIFY(!lists->actions().contains(without.Action(ID_DRUG_PICTURE)));
        // The toolbar keeps the slide shows, which fall back to help.
        QVERIFY(ToolbarIds(without.MainToolBar()).contains(ID_SLIDE_SHOWS));
        QVERIFY(!ToolbarIds(without.MainToolBar()).contains(ID_DRUG_PICTURE));

        CMainFrame with(store, true);
        QMenu* withLists = FindMenu(with.menuBar(), QStringLiteral("&Drug Lists"));
        QVERIFY(withLists->actions().contains(with.Action(ID_DRUG_PICTURE)));
    }

    void commandsWithoutAHandlerAreDisabled() {
        CMemorySettingsStore store;
        CMainFrame frame(store, true);
        for (const auto& command : CommandTable()) {
            QAction* action = frame.Action(command.id);
            // No handler has been set on this new frame, so Exit is the one command expected to be
            // enabled.
            bool expectEnabled = command.id == ID_APP_EXIT;
            QVERIFY2(action->isEnabled() == expectEnabled,
                     qPrintable(QStringLiteral("%1 %2").arg(command.id).arg(action->text())));
        }
        // A disabled command does nothing when triggered anyway.
        int ran = 0;
        // The first function runs the command and the second says whether it may run. Here the
        // second returns false, so the action stays disabled, and trigger() on a disabled QAction
        // emits nothing.
        frame.SetCommandHandler(
            ID_OPEN_DRUG_LIST, [&] { ++ran; }, [] { return false; });
        frame.Action(ID_OPEN_DRUG_LIST)->trigger();
        QCOMPARE(ran, 0);
        QVERIFY(!frame.Action(ID_OPEN_DRUG_LIST)->isEnabled());

        bool allowed = true;
        frame.SetCommandHandler(
            ID_OPEN_DRUG_LIST, [&] { ++ran; }, [&] { return allowed; });
        // Setting the handler again puts the new condition into effect at once, with no call to
        // UpdateCommandStates.
        QVERIFY(frame.Action(ID_OPEN_DRUG_LIST)->isEnabled());
        frame.Action(ID_OPEN_DRUG_LIST)->trigger();
        QCOMPARE(ran, 1);
        // Changing the variable tells the frame nothing. The condition is asked again in
        // UpdateCommandStates, and that is when the action turns disabled.
        allowed = false;
        frame.UpdateCommandStates();
        QVERIFY(!frame.Action(ID_OPEN_DRUG_LIST)->isEnabled());
    }

    void windowCommandsNeedAChild() {
        CMemorySettingsStore store;
        CMainFrame frame(store, true);
        frame.resize(900, 700);
        frame.show();
        // The MDI area gets its real size when the window is laid out, and the tiling checks below
        // measure against it.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const int windowCommands[] = {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT,
                                      ID_WINDOW_ARRANGE, ID_NEXT_WINDOW};
        for (int id : windowCommands) {
            QVERIFY(!frame.Action(id)->isEnabled());
        }
        // The MDI area wraps each plain widget in a sub-window of its own, which is freed along
        // with the frame.
        QMdiSubWindow* first = frame.MdiArea()->addSubWindow(new QWidget);
        QMdiSubWindow* second = frame.MdiArea()->addSubWindow(new QWidget);
        first->show();
        second->show();
        frame.MdiArea()->setActiveSubWindow(second);
        // UpdateCommandStates is not called here: the frame itself must notice that it now has
        // children.
        for (int id : windowCommands) {
            QVERIFY2(frame.Action(id)->isEnabled(), qPrintable(QString::number(id)));
        }

        // Sub-windows are placed in the viewport's coordinates, so their geometry can be compared
        // with this rectangle directly.
        QRect area = frame.MdiArea()->viewport()->rect();
        frame.Action(ID_WINDOW_TILE_HORZ)->trigger();
        QCOMPARE(first->width(), area.width());
        QCOMPARE(second->width(), area.width());
        // The sum is checked rather than two equal halves, since an odd height cannot be split
        // evenly: 601 may become 300 and 301.
        QCOMPARE(first->height() + second->height(), area.height());
        QVERIFY(first->y() != second->y());

        // The same checks turned round: full height, with the widths sharing the area side by
        // side.
        frame.Action(ID_WINDOW_TILE_VERT)->trigger();
        QCOMPARE(first->height(), area.height());
        QCOMPARE(first->width() + second->width(), area.width());
        QVERIFY(first->x() != second->x());

        // Cascade gives every window the same usable size, whatever its content's size hint
        // (a window of tiny content would otherwise be left a bare caption).
        frame.Action(ID_WINDOW_CASCADE)->trigger();
        for (QMdiSubWindow* w : {first, second}) {
            QVERIFY2(w->width() >= area.width() / 2 && w->height() >= area.height() / 2,
                     qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
            QVERIFY(area.contains(w->geometry()));
        }
        QCOMPARE(first->size(), second->size());
        // With equal sizes, equal positions would hide one window entirely behind the other.
        QVERIFY(first->pos() != second->pos());

        QMdiSubWindow* before = frame.MdiArea()->activeSubWindow();
        frame.Action(ID_NEXT_WINDOW)->trigger();
        // There are only two children, so any change of the active one means the other was
        // reached.
        QVERIFY(frame.MdiArea()->activeSubWindow() != before);
        test::SaveScreenshot(&frame, QStringLiteral("main_window_tiled"));
    }

    // Follows one toolbar from its defaults through the option bits to a rebuild. The bar pointer
    // is fetched once and used to the end, so the frame must refill the same QToolBar and not
    // replace it.
    void toolbarFollowsItsOptions() {
        CMemorySettingsStore store;
        CMainFrame frame(store, false);
        QToolBar* bar = frame.MainToolBar();
        QVERIFY(bar);
        // The first flag matches the multimedia flag given to the frame; the second says whether
        // the dictionary is linked, which it is not yet.
        auto expected = MainToolbarButtons(false, false);
        QCOMPARE(ToolbarIds(bar), QList<int>(expected.begin(), expected.end()));
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(frame.Action(ID_SEARCH)));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Search"));

        // The options come as the bits of message 33484: 4 icons, 2 text, 1 tooltips.
        frame.SetToolbarOptions(5);
        // 5 is 4 + 1: icons and tooltips, no text.
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        frame.SetToolbarOptions(1);
        // With neither icons nor text there is nothing to show, so the bar hides. isHidden() is
        // asked because the frame is not on screen yet, and isVisible() would be false whatever
        // the options.
        QVERIFY(bar->isHidden());
        frame.SetToolbarOptions(3);
        QVERIFY(!bar->isHidden());
        // 3 is 2 + 1, text and tooltips, which also brings the hidden bar back.
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);

        // Tooltips on and off.
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Sends the Help button the event a resting mouse would cause and tells whether a tip came
        // up. The old tip is hidden first and given up to two seconds to go, as it does not vanish
        // at once and would be taken for a new one.
        auto tipShown = [&] {
            QToolTip::hideText();
            QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
            auto* help = bar->widgetForAction(frame.Action(ID_QUELLORA_HELP));
            QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), help->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(help, &event);
            return QToolTip::isVisible() && !QToolTip::text().isEmpty();
        };
        QVERIFY(tipShown());
        // 2 is text alone, so the tooltip bit is off while the button itself stays.
        frame.SetToolbarOptions(2);
        QVERIFY(!tipShown());
        frame.SetToolbarOptions(3);
        QVERIFY(tipShown());
        // None of it is written: the settings keep what Preferences stored.
        QCOMPARE(store.Size(), std::size_t(0));
        QToolTip::hideText();

        // Linking the health dictionary adds its button before Help.
        QTemporaryDir dictionary;
        QFile help(dictionary.filePath(QStringLiteral("Brindle.hlp")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("help");
        help.close();
        // The setting names the folder, not the help file inside it.
        store.WriteProfileString("PATHS", "dictionary", dictionary.path().toStdString());
        // The toolbar is rebuilt after the setting is written, so that the new button can appear
        // in the open window.
        frame.RebuildToolbar();
        expected = MainToolbarButtons(false, true);
        QCOMPARE(ToolbarIds(bar), QList<int>(expected.begin(), expected.end()));
    }

    // The store keeps edges while Qt uses a size, so both directions are checked. Left 30, top 40,
    // right 830, bottom 640 open as 800 by 600; moving to 50, 60 with 700 by 500 must save right
    // 750 and bottom 560.
    void placementRoundTrip() {
        CMemorySettingsStore store;
        store.WriteProfileInt("MAINWIN", "top", 40);
        store.WriteProfileInt("MAINWIN", "left", 30);
        store.WriteProfileInt("MAINWIN", "bottom", 640);
        store.WriteProfileInt("MAINWIN", "right", 830);
        store.WriteProfileInt("MAINWIN", "show", 5);
        {
            CMainFrame frame(store, true);
            frame.ApplyPlacement(ReadMainWindowPlacement(store, 1));
            // show() is not called here, because ApplyPlacement also puts the window on screen.
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.geometry(), QRect(30, 40, 800, 600));
            frame.setGeometry(50, 60, 700, 500);
            // Lets the pending move and resize events be handled before the window closes and its
            // placement is saved.
            QTest::qWait(20);
            frame.close();
        }
        QCOMPARE(store.GetProfileInt("MAINWIN", "left", 0), 50);
        QCOMPARE(store.GetProfileInt("MAINWIN", "top", 0), 60);
        QCOMPARE(store.GetProfileInt("MAINWIN", "right", 0), 750);
        QCOMPARE(store.GetProfileInt("MAINWIN", "bottom", 0), 560);
        QCOMPARE(store.GetProfileInt("MAINWIN", "show", 0), 5);

        // The toolbar comes back where the user docked it.
        {
            CMainFrame frame(store, true);
            // addToolBar on a bar the window already has moves it to the new area instead of
            // adding a second one.
            frame.addToolBar(Qt::LeftToolBarArea, frame.MainToolBar());
            frame.close();
        }
        {
            CMainFrame frame(store, true);
            // Read straight after construction, without ApplyPlacement: the constructor itself
            // restores the toolbar's area.
            QCOMPARE(frame.toolBarArea(frame.MainToolBar()), Qt::LeftToolBarArea);
        }

        // Nothing saved: the window opens maximised.
        CMemorySettingsStore empty;
        CMainFrame fresh(empty, true);
        fresh.ApplyPlacement(ReadMainWindowPlacement(empty, 1));
        QVERIFY(fresh.isMaximized());
    }

    void comeForwardRestoresAMinimisedWindow() {
        CMemorySettingsStore store;
        CMainFrame frame(store, true);
        frame.showMinimized();
        // The spy must be connected before ComeForward, since it counts only the signals sent
        // after it was made.
        QSignalSpy spy(&frame, &CMainFrame::cameForward);
        frame.ComeForward();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!frame.isMinimized());
        QVERIFY(frame.isVisible());
    }

    // ShowText does not return until the box is answered, so a timer set beforehand looks at the
    // box from inside its event loop. What it sees is copied out and checked after the box has
    // closed.
    void messageBoxShowsTextIconAndButtons() {
        CMemorySettingsStore store;
        CMainFrame frame(store, true);
        frame.show();
        CQtUserPrompts prompts(&frame);
        QString seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons seenButtons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            seenText = box->text();
            seenIcon = box->icon();
            seenButtons = box->standardButtons();
            test::SaveScreenshot(box, QStringLiteral("message_box_question"));
            // Comes last in the timer because the click ends the box; ShowText then returns with
            // the answer.
            box->button(QMessageBox::No)->click();
        });
        auto answer = prompts.ShowText("Are you sure you want to delete\n\"/tmp/A.QLA\"?",
                                       PromptButtons::YesNo, PromptIcon::Question);
        QCOMPARE(answer, PromptAnswer::No);
        QCOMPARE(seenText, QStringLiteral("Are you sure you want to delete\n\"/tmp/A.QLA\"?"));
        QCOMPARE(seenIcon, QMessageBox::Question);
        QCOMPARE(seenButtons, QMessageBox::Yes | QMessageBox::No);

        // Closing a Yes/No box without a button counts as No; Escape on Retry/Cancel as Cancel.
        QCOMPARE(CQtUserPrompts::AnswerOf(QMessageBox::NoButton, PromptButtons::YesNo),
                 PromptAnswer::No);
        QCOMPARE(CQtUserPrompts::AnswerOf(QMessageBox::NoButton, PromptButtons::RetryCancel),
                 PromptAnswer::Cancel);
    }

    void screenshotOfTheMainWindow() {
        // The pictures are for looking at and need a folder to go to, so without the variable the
        // test is skipped, not failed.
        if (qEnvironmentVariableIsEmpty("QLA_SCREENSHOT_DIR")) {
            QSKIP("QLA_SCREENSHOT_DIR is not set");
        }
        CMemorySettingsStore store;
        CMainFrame frame(store, true);
        // Every toolbar command enabled, to see the icons in colour.
        for (int id : MainToolbarButtons(true, false)) {
            if (id != ID_SEPARATOR) {
                // Given without a condition, the handler leaves the command enabled; its empty
                // body is enough, as nothing is triggered here.
                frame.SetCommandHandler(id, [] {});
            }
        }
        frame.resize(CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString file = test::SaveScreenshot(&frame, QStringLiteral("main_window"));
        QVERIFY(!file.isEmpty());
        QImage saved(file);
        // The picture is saved in device pixels: at a ratio of 2, a frame of 800 by 600 gives a
        // file of 1600 by 1200.
        QCOMPARE(saved.size(), frame.size() * frame.devicePixelRatio());
        // The toolbar at 2x, to check the icons stay sharp.
        QPixmap sharp(frame.MainToolBar()->size() * 2);
        // The pixmap has twice the bar's size in pixels. The ratio must be set before rendering,
        // or the bar would be drawn at normal size in the top left quarter.
        sharp.setDevicePixelRatio(2);
        // A new pixmap has undefined contents, so it is filled before anything is drawn on it.
        sharp.fill(Qt::white);
        frame.MainToolBar()->render(&sharp);
        const QDir shots(qEnvironmentVariable("QLA_SCREENSHOT_DIR"));
        QVERIFY(sharp.save(shots.filePath(QStringLiteral("main_toolbar_2x.png"))));
        // The File menu as it drops down, with its disabled commands.
        QMenu* fileMenu = FindMenu(frame.menuBar(), QStringLiteral("&File"));
        // popup() returns at once, where exec() would wait for a choice and block the test. The
        // point is the lower left corner of the menu bar.
        fileMenu->popup(frame.mapToGlobal(QPoint(0, frame.menuBar()->height())));
        QVERIFY(QTest::qWaitForWindowExposed(fileMenu));
        QVERIFY(fileMenu->grab().save(shots.filePath(QStringLiteral("main_menu_file.png"))));
        fileMenu->hide();
        // The program's icon as a desktop shows it, small and large.
        QIcon icon(QStringLiteral(":/quellora.svg"));
        QVERIFY(!icon.isNull());
        QVERIFY(icon.pixmap(128).save(shots.filePath(QStringLiteral("program_icon_128.png"))));
        QVERIFY(icon.pixmap(16).save(shots.filePath(QStringLiteral("program_icon_16.png"))));
    }
};

// Writes a main() that creates the QApplication the widgets need and runs the private slots. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
