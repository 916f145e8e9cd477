// Drug pictures and the topic list in the program over the sample data: Drug Picture from the
// drug list, the drug information and the search results windows opens the picture sized to
// it; a picture that cannot be read or has no colours is told; the topic list window lists the
// shows sorted. Screenshots of a pill picture and of the topic list.
#include "app/ui/ui_resources.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "lists/ui/vlist_wnd.h"
#include "media/slide_show.h"
#include "media/ui/control_images.h"
#include "media/ui/intro_dlg.h"
#include "media/ui/media_window_kinds.h"
#include "media/ui/picture_dlg.h"
#include "media/ui/radazada_list.h"
#include "search/ui/search_dlg.h"
#include "search/ui/search_results.h"
#include "search/ui/search_view.h"
#include "shell_fixture.h"
#include "support/core/recording_prompts.h"
#include "support/screenshot.h"
#include "support/test_folders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qla;
using namespace qla::test;
namespace te = qla::tree_entry;

namespace {

// "name" at 1x, "name_2x" when the program runs at twice the pixel ratio.
QString Shot(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    return SaveScreenshot(widget, widget->devicePixelRatioF() > 1.5 ? name + "_2x" : name);
}

// A mouse move with no button held, delivered to the widget itself (the offscreen platform has no
// pointer to move).
void MoveMouse(QWidget& widget, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

template <typename T>
void WhenDialogShows(std::function<void(T&)> action) {
    QTimer::singleShot(10, [action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(*dialog);
            return;
        }
        WhenDialogShows<T>(action);
    });
}

// What Drug Picture showed.
struct SShown {
    bool shown = false;
    QString title;
    QSize picture;
    QSize client;
    QRect button;
};

// Triggers Drug Picture of the main frame and reads back the dialog it shows.
SShown RunDrugPicture(SShellRun& run, const QString& screenshot = QString()) {
    SShown seen;
    WhenDialogShows<CPictureDlg>([&seen, screenshot](CPictureDlg& dialog) {
        seen.shown = true;
        seen.title = dialog.windowTitle();
        seen.picture = dialog.Picture().size();
        seen.client = dialog.size();
        seen.button = dialog.CloseButton()->geometry();
        if (!screenshot.isEmpty()) {
            Shot(&dialog, screenshot);
        }
        dialog.CloseButton()->click();
    });
    run.Frame()->UpdateCommandStates();
    QAction* action = run.Frame()->Action(ID_DRUG_PICTURE);
    if (action && action->isEnabled()) {
        action->trigger();
    }
    Settle();
    return seen;
}

// The first row of a list whose drug has a picture, opening headings on the way.
int RowWithPicture(CAppServices& app, CVListWnd* list) {
    CDrugTree* tree = list->RowModel();
    for (int r = 0; r < tree->GetRowCount(); ++r) {
        const std::uint32_t id = tree->GetEntry(tree->GetEntryAtRow(r));
        if (te::IsDrug(id) && !DrugPicturePath(app, id).isEmpty()) {
            return r;
        }
        if (tree->RowHasChildren(r) && !tree->IsRowOpen(r)) {
            list->ToggleRow(r, true);
        }
    }
    return -1;
}

template <typename T>
T* ChildOfKind(SShellRun& run, int kind) {
    for (CCommonFrame* frame : run.App().ChildFrames()) {
        if (frame->Kind() == kind) {
            return static_cast<T*>(frame);
        }
    }
    return nullptr;
}

// The picture fills the dialog with 10 pixels around it, the Close button below it.
void CheckSizedToPicture(const SShown& seen) {
    QVERIFY(seen.shown);
    QVERIFY(!seen.picture.isEmpty());
    QVERIFY(seen.client.width() >= seen.picture.width() + 20);
    QCOMPARE(seen.client.height(), seen.picture.height() + 30 + seen.button.height());
    QCOMPARE(seen.button.top(), seen.picture.height() + 20);
}

} // namespace

class MediaWindowsTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    QTemporaryDir m_work;
    int m_runs = 0;

    QString UserFolder() { return m_work.filePath(QStringLiteral("user")); }

    std::unique_ptr<SShellRun> Started() {
        auto run = MakeShell(m_work.filePath(QStringLiteral("run%1.ini").arg(++m_runs)),
                             StagedLayout(UserFolder()));
        run->store->WriteProfileInt(settings::kOptions, settings::kSearchPrompt, 0);
        run->store->WriteProfileInt(settings::kOptions, "welcome", 0);
        run->store->WriteProfileInt(settings::kOptions, "splash", 0);
        if (!run->shell->Start({})) {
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

    void drugPictureFromEachWindowIsSizedToThePicture() {
        auto run = Started();
        QVERIFY(run);
        // The drug list window: the command follows the selected row.
        auto* general = ChildOfKind<CSplitterFrame>(*run, kFrameDrugList);
        QVERIFY(general);
        CVListWnd* list = general->TreeView()->ListControl();
        const int row = RowWithPicture(run->App(), list);
        QVERIFY(row >= 0);
        list->SetSelection(row);
        run->App().MdiArea()->setActiveSubWindow(general);
        Settle();
        const std::uint32_t drug = general->GetCurrentDrug();
        const SShown fromList = RunDrugPicture(*run, QStringLiteral("drug_picture"));
        CheckSizedToPicture(fromList);
        QCOMPARE(fromList.title, TextToQString(run->App().Database()->GetEntryText(drug)));
        // A heading has no picture.
        list->SetSelection(0);
        Settle();
        if (!te::IsDrug(general->GetCurrentDrug())) {
            run->Frame()->UpdateCommandStates();
            QVERIFY(!run->Frame()->Action(ID_DRUG_PICTURE)->isEnabled());
        }

        // The drug information window of that drug.
        run->App().PostOpenDrugInformation(DrugItem{drug, "", "", ""});
        Settle();
        QCOMPARE(run->Frame()->ActiveChild()->Kind(), int(kFrameDrugInfo));
        const SShown fromInfo = RunDrugPicture(*run);
        CheckSizedToPicture(fromInfo);
        QCOMPARE(fromInfo.picture, fromList.picture);

        // The search results window: its selected row.
        WhenDialogShows<CSearchDlg>([](CSearchDlg& dialog) {
            dialog.SetBasic(true);
            dialog.TextBox(0)->setEditText(QStringLiteral("tablet"));
            dialog.StartButton()->click();
        });
        run->Frame()->Action(ID_SEARCH)->trigger();
        auto* results = ChildOfKind<CSearchResults>(*run, kFrameSearchResults);
        QVERIFY(results);
        QVERIFY(QTest::qWaitFor([results] { return !results->IsEvaluating(); }, 20000));
        Settle();
        CVListWnd* found = results->View()->List();
        const int hit = RowWithPicture(run->App(), found);
        QVERIFY(hit >= 0);
        found->SetSelection(hit);
        run->App().MdiArea()->setActiveSubWindow(results);
        Settle();
        CheckSizedToPicture(RunDrugPicture(*run));
        QCOMPARE(run->prompts.Count(), 0u);
        QuitShell(run);
    }

    void unreadablePictureIsToldAndNotShown() {
        CRecordingPrompts prompts;
        {
            CPictureDlg dialog(&prompts);
            dialog.SetPath(m_work.filePath(QStringLiteral("none.bmp")));
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        }
        QCOMPARE(prompts.Count(), 1u);
        QCOMPARE(QString::fromStdString(prompts.Calls()[0].text),
                 QStringLiteral("Pill image file %1 not found.\nMake sure your QLA CD is in your "
                                "CD drive.")
                     .arg(m_work.filePath(QStringLiteral("none.bmp"))));
        // A true-colour picture has no colour table: the palette message comes first.
        const QString path = m_work.filePath(QStringLiteral("true.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bmp("BM");
        auto put32 = [&bmp](quint32 v) {
            for (int i = 0; i < 4; ++i) {
                bmp.append(char(v >> (8 * i)));
            }
        };
        put32(58);
        put32(0);
        put32(54);
        put32(40);
        put32(1);
        put32(1);
        bmp.append("\x01\x00\x18\x00", 4);
        for (int i = 0; i < 6; ++i) {
            put32(0);
        }
        put32(0x00FF00FF);
        file.write(bmp);
        file.close();
        prompts.Clear();
        CPictureDlg dialog(&prompts);
        dialog.SetPath(path);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(prompts.Count(), 2u);
        QCOMPARE(QString::fromStdString(prompts.Calls()[0].text),
                 QStringLiteral("Unable to create palette for %1.").arg(path));
        QVERIFY(QString::fromStdString(prompts.Calls()[1].text).startsWith("Pill image file"));
    }

    void topicListListsTheShowsSorted() {
        auto run = Started();
        QVERIFY(run);
        // With a drug list active whose selection is no drug, the command opens the list.
        auto* general = ChildOfKind<CSplitterFrame>(*run, kFrameDrugList);
        QVERIFY(general);
        general->TreeView()->ListControl()->SetSelection(-1);
        OpenTopicList(run->App());
        Settle();
        auto* list = ChildOfKind<CRadazadaList>(*run, kFrameSlideShowList);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Zizuder Uzureraz List"));
        QStringList titles;
        for (int i = 0; i < list->List()->count(); ++i) {
            titles << list->List()->item(i)->text();
        }
        QCOMPARE(
            titles,
            QStringList({"Antihistamines", "Blood Thinners", "Cholesterol Medicines", "Diuretics",
                         "Insulins", "Nonsteroidal Anti-inflammatory Drugs", "Thyroid Medicines"}));
        QCOMPARE(list->List()->currentRow(), 0);
        QCOMPARE(list->List()->item(4)->data(Qt::UserRole).toUInt(), 682008u);
        QCOMPARE(list->size(), CRadazadaList::SizeFor(list->screen()->geometry().width()));
        Shot(run->Frame(), QStringLiteral("slide_show_topic_list"));
        // A second request activates the same window.
        OpenTopicList(run->App());
        Settle();
        int lists = 0;
        for (CCommonFrame* frame : run->App().ChildFrames()) {
            lists += frame->Kind() == kFrameSlideShowList ? 1 : 0;
        }
        QCOMPARE(lists, 1);
        QuitShell(run);
    }

    void slideShowCommandFollowsTheDrugsTopic() {
        auto run = Started();
        QVERIFY(run);
        CDrugDatabase* db = run->App().Database();
        QVERIFY(db);
        std::uint16_t withTopic = 0;
        std::uint16_t without = 0;
        for (std::uint16_t d = 1; d < 400 && (!withTopic || !without); ++d) {
            const std::string code = db->GetInsightCode(d);
            if (code == "682008" && !withTopic) {
                withTopic = d;
            } else if (code == "000000" && !without) {
                without = d;
            }
        }
        QVERIFY(withTopic && without);
        // A drug without a topic: the command does nothing.
        run->App().PostOpenDrugInformation(DrugItem{without, "", "", ""});
        Settle();
        QCOMPARE(run->Frame()->ActiveChild()->Kind(), int(kFrameDrugInfo));
        run->Frame()->Action(ID_SLIDE_SHOWS)->trigger();
        Settle();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!ChildOfKind<CRadazadaList>(*run, kFrameSlideShowList));
        // A drug of a show: its introduction; the exit sign ends it with no show.
        run->App().PostOpenDrugInformation(DrugItem{withTopic, "", "", ""});
        Settle();
        QString title;
        QString text;
        QList<Qt::CursorShape> cursors;
        bool stayed = false;
        WhenDialogShows<CIntroDlg>([&](CIntroDlg& intro) {
            title = intro.windowTitle();
            text = intro.IntroText();
            Shot(&intro, QStringLiteral("slide_show_introduction_offscreen"));
            // The pointing hand over a hot area, the arrow elsewhere; pressing on the list sign
            // and leaving it releases nothing. Read here, checked once the screen is gone.
            const QPoint exit = intro.AreaShape(CIntroDlg::kExit).boundingRect().center();
            const QPoint sign = intro.AreaShape(CIntroDlg::kList).boundingRect().center();
            MoveMouse(intro, exit);
            cursors << intro.cursor().shape();
            MoveMouse(intro, QPoint(200, 20));
            cursors << intro.cursor().shape();
            QTest::mousePress(&intro, Qt::LeftButton, {}, sign);
            cursors << intro.cursor().shape();
            QTest::mouseRelease(&intro, Qt::LeftButton, {}, QPoint(200, 20));
            stayed = intro.isVisible() && !intro.ListRequested();
            QTest::mouseClick(&intro, Qt::LeftButton, {}, exit);
        });
        run->Frame()->Action(ID_SLIDE_SHOWS)->trigger();
        Settle();
        QCOMPARE(title, QStringLiteral("Radazada Introduction - Insulins"));
        QVERIFY(text.startsWith("Insulin is a hormone"));
        QCOMPARE(cursors, QList<Qt::CursorShape>(
                              {Qt::PointingHandCursor, Qt::ArrowCursor, Qt::ClosedHandCursor}));
        QVERIFY(stayed);
        QVERIFY(!QApplication::activeModalWidget());
        // The study notes open at the topic's section.
        QVERIFY(MediaServices().studyNotes);
        MediaServices().studyNotes(QStringLiteral(QLA_BUILD_MEDIA_DIR "/TXT/duvozuv.uve"), 682008);
        Settle();
        QPointer<QWidget> notes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() &&
                w->windowTitle() == QStringLiteral("Zizuder Uzureraz Study Notes")) {
                notes = w;
            }
        }
        QVERIFY(notes);
        QCOMPARE(run->prompts.Count(), 0u);
        QuitShell(run);
        // Shutdown closes them.
        QVERIFY(!notes || !notes->isVisible());
    }

    void controlImagesAreDrawnAtThePixelRatio() {
        // Every control in its three states, at 1x and 2x, on one sheet to look at.
        const int size = 48;
        QImage sheet(QSize(6 * (size + 8) + 8, 2 * 3 * (size + 8) + 8) * 2, QImage::Format_ARGB32);
        sheet.setDevicePixelRatio(2);
        sheet.fill(QColor(0x33, 0x33, 0x33));
        QPainter p(&sheet);
        for (int ratio = 1; ratio <= 2; ++ratio) {
            for (int s = 0; s < 3; ++s) {
                for (int c = 0; c < CSlideShow::kControlCount; ++c) {
                    const QPixmap image =
                        ControlImage(c, static_cast<ControlState>(s), size, ratio, s == 1);
                    QCOMPARE(image.size(), QSize(size, size) * ratio);
                    QCOMPARE(image.devicePixelRatio(), qreal(ratio));
                    // The symbol is there: the face alone is one colour along a row.
                    const QImage pixels = image.toImage();
                    QSet<QRgb> row;
                    for (int x = pixels.width() / 5; x < pixels.width() * 4 / 5; ++x) {
                        row.insert(pixels.pixel(x, pixels.height() / 2));
                    }
                    QVERIFY2(row.size() > 2, ControlLabel(c));
                    p.drawPixmap(8 + c * (size + 8), 8 + ((ratio - 1) * 3 + s) * (size + 8), image);
                }
            }
        }
        p.end();
        const QString dir = qEnvironmentVariable("QLA_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            sheet.save(QDir(dir).filePath(QStringLiteral("slide_window_controls.png")));
        }
    }
};

QTEST_MAIN(MediaWindowsTest)
#include "media_windows_test.moc"
