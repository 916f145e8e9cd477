// Slide shows in a real X display (movies pause and seek only there): the slide window plays its
// movie without sound, changes slides at the cues, pauses and resumes, goes back and forth and
// deletes its slide copies when it closes; a missing movie closes the window with a message; the
// topic list opens a show through its introduction. Screenshots of the slide window in two
// sizes and of the introduction.
#include "base/settings_keys.h"
#include "media/ui/insight_dlg.h"
#include "media/ui/intro_dlg.h"
#include "media/ui/mci_avi.h"
#include "media/ui/media_window_kinds.h"
#include "media/ui/radazada_list.h"
#include "support/core/recording_prompts.h"
#include "ui/shell_fixture.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qla;
using namespace qla::test;

namespace {

const QString kMedia = QStringLiteral(QLA_BUILD_MEDIA_DIR "/");

// Runs action on the modal dialog of type T once it shows and ready says so (or after about
// five seconds, whatever ready says). It polls from the event loop and never waits inside it, so
// the dialog's own work goes on meanwhile.
template <typename T>
void WhenDialogShows(
    std::function<void(T&)> action, std::function<bool(T&)> ready = [](T&) { return true; },
    int tries = 250) {
    QTimer::singleShot(20, [action, ready, tries] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (ready(*dialog) || tries <= 0) {
                action(*dialog);
                return;
            }
        }
        WhenDialogShows<T>(action, ready, tries - 1);
    });
}

QStringList SlideCopies(const QString& folder, const QString& code) {
    return QDir(folder).entryList({code + QStringLiteral("??.BMP"), QStringLiteral("slides.txt")},
                                  QDir::Files, QDir::Name);
}

// A picture of the window as the X display shows it: the movie's picture is drawn by the video
// output, which a widget grab does not see.
void Shot(QWidget* window, const QString& name) {
    QApplication::processEvents();
    QTest::qWait(150);
    const QString dir = qEnvironmentVariable("QLA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window->screen()) {
        return;
    }
    QDir().mkpath(dir);
    window->screen()->grabWindow(window->winId()).save(QDir(dir).filePath(name + ".png"));
}

// The movie's position once it has settled after a seek.
qint64 SettledPosition(CMCIAVI& movie) {
    QTest::qWait(250);
    return movie.Position();
}

} // namespace

class SlideShowTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    QTemporaryDir m_work;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
        QVERIFY(m_work.isValid());
    }

    void showPlaysMutedChangesAtCuesPausesMovesAndCleansUp() {
        const QString user = m_work.filePath(QStringLiteral("user1"));
        QVERIFY(QDir().mkpath(user));
        CRecordingPrompts prompts;
        CInsightDlg dlg("402800", kMedia, user, &prompts, nullptr);
        dlg.SetMovieSound(false);
        dlg.SetScreenWidth(1280);
        QSignalSpy shown(&dlg, &CInsightDlg::slideShown);
        dlg.Start();
        QVERIFY(shown.wait(5000));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Radazada - Diuretics"));
        QCOMPARE(dlg.size(), QSize(900, 630));
        // The copies are in the user-data folder while the show runs.
        QCOMPARE(SlideCopies(user, QStringLiteral("402800")),
                 QStringList({"40280000.BMP", "40280001.BMP", "40280002.BMP", "40280003.BMP",
                              "slides.txt"}));
        QVERIFY(dlg.Show().UsesCopies());
        CMCIAVI& movie = dlg.Movie();
        QVERIFY(movie.IsOpen());
        QVERIFY(!movie.HasSound());
        QVERIFY(QTest::qWaitFor([&] { return movie.IsPlaying() && movie.Position() > 0; }, 5000));
        QCOMPARE(movie.VideoWidget()->geometry(), QRect(70, 120, 200, 148));
        QCOMPARE(dlg.Show().Current(), 0);
        QVERIFY(!dlg.Show().IsEnabled(CSlideShow::kPrevious));

        // The slide changes when the movie reaches the first cue (6.9 s): go near it first.
        movie.Cue(5500);
        movie.SignalAt(dlg.Show().Cues()[0]);
        QVERIFY2(shown.wait(8000), QByteArray::number(movie.Position()) +
                                       (movie.IsPlaying() ? " playing" : " not playing"));
        QCOMPARE(dlg.Show().Current(), 1);
        QVERIFY(movie.Position() >= 6900);
        QVERIFY(dlg.Show().IsEnabled(CSlideShow::kPrevious));
        QVERIFY(dlg.Show().IsEnabled(CSlideShow::kRestart));
        Shot(&dlg, QStringLiteral("slide_window_large"));

        // Pause holds the movie; pressing it again goes on.
        dlg.PressControl(CSlideShow::kPause);
        QVERIFY(dlg.Show().Paused());
        const qint64 held = SettledPosition(movie);
        QTest::qWait(400);
        QVERIFY(qAbs(movie.Position() - held) < 100);
        QVERIFY(!movie.IsPlaying());
        dlg.PressControl(CSlideShow::kPause);
        QVERIFY(!dlg.Show().Paused());
        QVERIFY(QTest::qWaitFor([&] { return movie.Position() > held + 200; }, 3000));

        // Next goes to slide 2 and its start in the movie; Back returns to slide 1's start.
        dlg.PressControl(CSlideShow::kNext);
        QCOMPARE(dlg.Show().Current(), 2);
        qint64 at = SettledPosition(movie);
        QVERIFY2(at >= 16560 && at < 17800, QByteArray::number(at));
        dlg.PressControl(CSlideShow::kPrevious);
        QCOMPARE(dlg.Show().Current(), 1);
        at = SettledPosition(movie);
        QVERIFY2(at >= 6900 && at < 8200, QByteArray::number(at));
        QVERIFY(movie.IsPlaying());
        dlg.PressControl(CSlideShow::kNext);
        dlg.PressControl(CSlideShow::kNext);
        QCOMPARE(dlg.Show().Current(), 3);
        QVERIFY(!dlg.Show().IsEnabled(CSlideShow::kNext));

        // Exit closes the window and the movie, and the copies go.
        dlg.PressControl(CSlideShow::kExit);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!movie.IsOpen());
        QVERIFY(SlideCopies(user, QStringLiteral("402800")).isEmpty());
        QCOMPARE(prompts.Count(), 0u);
    }

    void missingMovieIsToldAndClosesTheWindow() {
        // A multimedia folder with the slides of a topic but no movie.
        QTemporaryDir media;
        QVERIFY(QDir().mkpath(media.filePath(QStringLiteral("BMP"))));
        QVERIFY(QFile::copy(kMedia + QStringLiteral("BMP/04000000.BMP"),
                            media.filePath(QStringLiteral("BMP/04000000.BMP"))));
        const QString user = m_work.filePath(QStringLiteral("user2"));
        QVERIFY(QDir().mkpath(user));
        CRecordingPrompts prompts;
        CInsightDlg dlg("040000", media.path() + QLatin1Char('/'), user, &prompts, nullptr);
        dlg.SetMovieSound(false);
        dlg.SetScreenWidth(700);
        dlg.Start();
        QVERIFY(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 3000));
        QCOMPARE(prompts.Count(), 1u);
        QCOMPARE(QString::fromStdString(prompts.Calls()[0].text),
                 QStringLiteral("Movie file %1AVI/040000.AVI not found.")
                     .arg(media.path() + QLatin1Char('/')));
        QVERIFY(SlideCopies(user, QStringLiteral("040000")).isEmpty());
    }

    void smallWindowForNarrowScreens() {
        const QString user = m_work.filePath(QStringLiteral("user3"));
        QVERIFY(QDir().mkpath(user));
        CRecordingPrompts prompts;
        CInsightDlg dlg("682008", kMedia, user, &prompts, nullptr);
        dlg.SetMovieSound(false);
        dlg.SetScreenWidth(640);
        QSignalSpy shown(&dlg, &CInsightDlg::slideShown);
        dlg.Start();
        QVERIFY(shown.wait(5000));
        QCOMPARE(dlg.size(), QSize(600, 430));
        QCOMPARE(dlg.Movie().VideoWidget()->geometry(), QRect(22, 70, 200, 148));
        QVERIFY(QTest::qWaitFor([&] { return dlg.Movie().Position() > 1500; }, 5000));
        Shot(&dlg, QStringLiteral("slide_window_small"));
        dlg.PressControl(CSlideShow::kExit);
        QVERIFY(SlideCopies(user, QStringLiteral("682008")).isEmpty());
    }

    void topicListOpensAShowThroughItsIntroduction() {
        const QString user = m_work.filePath(QStringLiteral("user4"));
        QVERIFY(QDir().mkpath(user));
        auto run = MakeShell(m_work.filePath(QStringLiteral("run.ini")), StagedLayout(user));
        run->store->WriteProfileInt(settings::kOptions, "welcome", 0);
        run->store->WriteProfileInt(settings::kOptions, "splash", 0);
        QVERIFY(run->shell->Start({}));
        run->Frame()->show();
        Settle();
        MediaServices().movieSound = false;
        MediaServices().screenWidth = 1280;
        OpenTopicList(run->App());
        Settle();
        auto* list = qobject_cast<CRadazadaList*>(run->Frame()->ActiveChild());
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Zizuder Uzureraz List"));
        QList<QListWidgetItem*> found =
            list->List()->findItems(QStringLiteral("Insulins"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->List()->setCurrentItem(found[0]);

        QString introTitle;
        QString showTitle;
        bool played = false;
        WhenDialogShows<CIntroDlg>([&](CIntroDlg& intro) {
            introTitle = intro.windowTitle();
            SaveScreenshot(&intro, QStringLiteral("slide_show_introduction"));
            // The pointing hand over a door; pressing shows the opened door; releasing starts.
            const QPoint door = intro.AreaShape(CIntroDlg::kRightDoor).boundingRect().center();
            QTest::mouseMove(&intro, door);
            QTest::mousePress(&intro, Qt::LeftButton, {}, door);
            QCOMPARE(intro.PressedArea(), CIntroDlg::kRightDoor);
            SaveScreenshot(&intro, QStringLiteral("slide_show_introduction_door_pressed"));
            QTest::mouseRelease(&intro, Qt::LeftButton, {}, door);
            WhenDialogShows<CInsightDlg>(
                [&](CInsightDlg& show) {
                    showTitle = show.windowTitle();
                    played = show.Movie().IsPlaying();
                    SaveScreenshot(&show, QStringLiteral("slide_window_from_topic_list"));
                    // The exit control, pressed and released with the mouse.
                    const QPoint exit =
                        show.ControlShape(CSlideShow::kExit).boundingRect().center();
                    QTest::mouseClick(&show, Qt::LeftButton, {}, exit);
                },
                [](CInsightDlg& show) { return show.Movie().IsPlaying(); });
        });
        list->OpenSelected();
        QCOMPARE(introTitle, QStringLiteral("Radazada Introduction - Insulins"));
        QCOMPARE(showTitle, QStringLiteral("Radazada - Insulins"));
        QVERIFY(played);
        QVERIFY(SlideCopies(user, QStringLiteral("682008")).isEmpty());
        QCOMPARE(run->prompts.Count(), 0u);
        run->Frame()->close();
        Settle();
        run->shell->Exit();
    }
};

QTEST_MAIN(SlideShowTest)
#include "slide_show_test.moc"
