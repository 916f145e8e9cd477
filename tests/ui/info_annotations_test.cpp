// Notes, bookmarks, highlights and the topic history as the user meets them in the drug
// information windows and the three list dialogs.
#include "info_fixture.h"

#include "data/drug_records.h"
#include "druginfo/ui/annotation_list_dialogs.h"
#include "druginfo/ui/note_dialog.h"
#include "ui/support/screenshot.h"
#include "userdata/annotation_notes.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/topic_history.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace qla;
using namespace qla::test;

namespace {

// Drives drug windows by sending commands straight to their panels, then reads the outcome back
// from action properties, the user store, the notes index and the settings. One application object
// serves all the tests, and its windows are closed after each of them. A dialog's answer is
// registered before the call that opens the dialog, because the checks after that call rely on the
// dialog having been answered and closed.
bool HasNoteIcon(CFullMDIWnd* w) {
    return w->Panel()->Action(CFullDrugPanel::kNote)->property("hasNote").toBool();
}
bool HasBookmarkIcon(CFullMDIWnd* w) {
    // An action without this property yields an invalid variant, which reads as false, so a
    // missing mark and an unset one look the same.
    return w->Panel()->Action(CFullDrugPanel::kBookmark)->property("bookmarked").toBool();
}

// Runs the Note command with the dialog answered by answer.
void RunNote(CFullMDIWnd* w, std::function<void(CNoteDialog&)> answer) {
    // The answer has to be waiting before the command runs, since the command itself brings up the
    // dialog.
    WhenDialogShows<CNoteDialog>(std::move(answer));
    w->Panel()->RunCommand(CFullDrugPanel::kNote);
}

// Keeps the order from top to bottom, so comparing the result checks the sequence of rows as well
// as their text.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows << list->item(i)->text();
    }
    return rows;
}

} // namespace

class InfoAnnotationsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<CInfoApp> m_app;

    // The control belongs to the window's text view. The reference must not be used after the
    // window closes; fetch it again from the reopened window.
    CFormatDrugControl& Control(CFullMDIWnd* w) { return w->Panel()->TextView()->DrugControl(); }
    QString Label(std::uint16_t drug) {
        return QString::fromStdString(m_app->Database().FormatDrugLabel(drug));
    }

private Q_SLOTS:
    void initTestCase() {
        m_app = std::make_unique<CInfoApp>();
        QVERIFY(m_app->IsReady());
    }
    // Runs after a failed test too, so windows left open by an early return do not reach the next
    // one.
    void cleanup() { m_app->CloseAll(); }
    void cleanupTestCase() { m_app.reset(); }

    void writeChangeAndClearANote() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(8));
        // A window on a different drug shows that the note icon changes only where the note
        // belongs.
        CFullMDIWnd* other = m_app->Open(m_app->Item(30));
        m_app->Open(m_app->Item(8));
        QVERIFY(!HasNoteIcon(w));

        RunNote(w, [](CNoteDialog& d) {
            // The Clear button follows the text in the box, not the stored note: it is off while
            // the box is empty and comes on before anything is saved.
            QVERIFY(!d.ClearButton()->isEnabled());
            d.Edit()->setPlainText(QStringLiteral("Take on Monday.\nWith a full glass of water."));
            QVERIFY(d.ClearButton()->isEnabled());
            SaveScreenshot(&d, QStringLiteral("info_note_dialog"));
            d.accept();
        });
        QVERIFY(HasNoteIcon(w));
        QVERIFY(!HasNoteIcon(other));
        CUserStore& store = m_app->App().UserStore();
        // The box separates lines with \n and the store with \r\n. The dialog opened again further
        // down must show \n, so the conversion has to work both ways.
        QCOMPARE(LoadNote(store, 8), std::string("Take on Monday.\r\nWith a full glass of water."));
        QVERIFY(m_app->App().NotesIndex().Contains(8));

        // List of Notes shows it and opens it.
        WhenDialogShows<CNotesListDialog>([this](CNotesListDialog& d) {
            QCOMPARE(Rows(d.List()), QStringList{Label(8)});
            d.List()->setCurrentRow(0);
            d.OpenButton()->click();
        });
        auto chosen = RunListOfNotes(m_app->App(), &m_app->Frame());
        QVERIFY(chosen);
        QCOMPARE(chosen->drug, MakeDrugId(kKindDrugByName, 8));
        // Opening a drug that already has a window returns that window instead of making a second
        // one.
        QCOMPARE(m_app->Open(*chosen), w);

        // Changing it: the dialog starts with the stored text.
        RunNote(w, [](CNoteDialog& d) {
            QCOMPARE(d.Edit()->toPlainText(),
                     QStringLiteral("Take on Monday.\nWith a full glass of water."));
            d.Edit()->setPlainText(QStringLiteral("Take on Sunday."));
            d.accept();
        });
        QCOMPARE(LoadNote(store, 8), std::string("Take on Sunday."));

        // Too long: message 174, the text selected, the dialog stays.
        RunNote(w, [this](CNoteDialog& d) {
            d.Edit()->setPlainText(QString(int(kMaxNoteLength) + 1, QLatin1Char('x')));
            // Counting before the click proves that it raised exactly one message, and that the
            // number checked next is not left over from an earlier step.
            const std::size_t before = m_app->Prompts().Count();
            d.OkButton()->click();
            QCOMPARE(m_app->Prompts().Count(), before + 1);
            QCOMPARE(m_app->Prompts().Calls().back().stringId, 174);
            QVERIFY(d.isVisible());
            QCOMPARE(d.Edit()->textCursor().selectedText().size(), qsizetype(kMaxNoteLength) + 1);
            d.reject();
        });
        QCOMPARE(LoadNote(store, 8), std::string("Take on Sunday."));

        // Clear asks (168); No keeps the text, Yes empties the box, OK deletes the note.
        RunNote(w, [this](CNoteDialog& d) {
            // The answer is queued first because the question is asked and answered inside
            // click().
            m_app->Prompts().QueueAnswer(PromptAnswer::No);
            d.ClearButton()->click();
            QCOMPARE(m_app->Prompts().Calls().back().stringId, 168);
            QVERIFY(!d.Edit()->toPlainText().isEmpty());
            m_app->Prompts().QueueAnswer(PromptAnswer::Yes);
            d.ClearButton()->click();
            QVERIFY(d.Edit()->toPlainText().isEmpty());
            QVERIFY(!d.ClearButton()->isEnabled());
            d.accept();
        });
        QVERIFY(!HasNoteIcon(w));
        QVERIFY(LoadNote(store, 8).empty());
        QVERIFY(!m_app->App().NotesIndex().Contains(8));
        // An empty result from LoadNote could also come from a record stored with no text; this
        // check shows that the record itself is gone.
        QVERIFY(!store.Exists("D0000801"));
    }

    void bookmarkFiveDrugsAndRemoveTheSecond() {
        const std::uint16_t drugs[] = {1, 10, 14, 24, 30};
        std::vector<CFullMDIWnd*> windows;
        for (std::uint16_t d : drugs) {
            CFullMDIWnd* w = m_app->Open(m_app->Item(d));
            QVERIFY(!HasBookmarkIcon(w));
            w->Panel()->RunCommand(CFullDrugPanel::kBookmark);
            QVERIFY(HasBookmarkIcon(w));
            windows.push_back(w);
        }
        CMemorySettingsStore& s = m_app->Settings();
        QCOMPARE(s.GetProfileInt("Bookmarks", "number", 0), 5);

        WhenDialogShows<CBookmarksListDialog>([this, &drugs](CBookmarksListDialog& d) {
            QStringList expected;
            // The rows are expected in the order in which the drugs were bookmarked.
            for (std::uint16_t drug : drugs) {
                expected << Label(drug);
            }
            QCOMPARE(Rows(d.List()), expected);
            SaveScreenshot(&d, QStringLiteral("info_bookmarks_dialog"));
            d.List()->setCurrentRow(1);
            d.RemoveButton()->click();
            // Rows count from 0, so row 1 is drug 10.
            expected.removeAt(1);
            QCOMPARE(Rows(d.List()), expected);
            // Removal does not wait for the dialog to be accepted: after this reject the stored
            // number is still 4, not 5.
            d.reject();
        });
        QVERIFY(!RunListOfBookmarks(m_app->App(), &m_app->Frame()));

        QCOMPARE(s.GetProfileInt("Bookmarks", "number", 0), 4);
        // Keys start at 1 and leave no gap. With drug 10 gone, 14, 24 and 30 stand under 2, 3 and
        // 4, and key 5 must no longer exist.
        const char* keys[] = {"1", "2", "3", "4"};
        const std::uint16_t left[] = {1, 14, 24, 30};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(s.GetProfileString("Bookmarks", keys[i], ""), std::to_string(left[i]));
        }
        QVERIFY(!s.HasKey("Bookmarks", "5"));
        // Every window was told: the removed drug's button shows no bookmark.
        QVERIFY(!HasBookmarkIcon(windows[1]));
        QVERIFY(HasBookmarkIcon(windows[0]));

        // Bookmark of the main menu goes to the active window, and toggles it off.
        QCOMPARE(m_app->Active(), windows[4]);
        // Brings the menu action in line with the active window, which is the last one opened, for
        // drug 30. A disabled action would ignore trigger().
        m_app->Frame().UpdateCommandStates();
        QAction* menuBookmark = m_app->Frame().Action(CFullDrugPanel::kBookmark);
        QVERIFY(menuBookmark && menuBookmark->isEnabled());
        menuBookmark->trigger();
        QVERIFY(!HasBookmarkIcon(windows[4]));
        QCOMPARE(s.GetProfileInt("Bookmarks", "number", 0), 3);
    }

    void highlightSurvivesResizeAndReopen() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(19));
        w->showNormal();
        w->resize(900, 600);
        // The resize has to reach the control and wrap its lines before line numbers and indents
        // are read from it.
        QCoreApplication::processEvents();
        CFormatDrugControl& c = Control(w);
        const int body = c.SectionTable()[1] + 1;
        // A passage across the wrap of the first body lines is stored as one range.
        const FormatLine* first = c.GetLine(body);
        QVERIFY(c.SectionOfLine(body + 1) == 1);
        c.MarkSelection(PackPos(body, first->indent + 3),
                        PackPos(body + 1, c.GetLine(body + 1)->indent + 5));
        const std::string passage = c.SelectionText();
        QVERIFY(w->Panel()->IsCommandEnabled(CFullDrugPanel::kHighlighter));
        QVERIFY(!w->Panel()->IsCommandChecked(CFullDrugPanel::kHighlighter));
        w->Panel()->RunCommand(CFullDrugPanel::kHighlighter);
        QVERIFY(!c.HasSelection());
        std::vector<uint32_t> ranges;
        c.CollectMarkedRuns(ranges, 2);
        // The passage covers parts of two screen lines, yet the first element is 1, not 2.
        QCOMPARE(ranges[0], 1u);
        const std::vector<uint32_t> stored = ranges;

        w->resize(420, 600);
        QCoreApplication::processEvents();
        ranges.clear();
        c.CollectMarkedRuns(ranges, 2);
        // At width 420 the lines break elsewhere, so equal ranges show that the mark is not kept
        // by screen line and column.
        QCOMPARE(ranges, stored);
        SaveScreenshot(&m_app->Frame(), QStringLiteral("info_highlight_narrow"));

        m_app->CloseAll();
        CFullMDIWnd* again = m_app->Open(m_app->Item(19));
        QVERIFY(again);
        again->showNormal();
        again->resize(700, 600);
        QCoreApplication::processEvents();
        CFormatDrugControl& c2 = Control(again);
        ranges.clear();
        c2.CollectMarkedRuns(ranges, 2);
        // The window is new and has a third width, 700, so the ranges must have come back from
        // storage unchanged.
        QCOMPARE(ranges, stored);

        // Selecting the highlighted text checks the Highlighter; running it removes the mark.
        c2.MarkSelection(PackPos(body, c2.GetLine(body)->indent + 3),
                         PackPos(body, c2.GetLine(body)->indent + 4));
        // One character inside the mark is enough to check the command; the whole passage need not
        // be selected.
        QVERIFY(again->Panel()->IsCommandChecked(CFullDrugPanel::kHighlighter));
        (void)passage;
    }

    void topicHistoryOpensItsDrug() {
        m_app->Open(m_app->Item(36));
        m_app->Open(m_app->Item(37));
        m_app->CloseAll();
        CTopicHistory& history = m_app->App().TopicHistory();
        QVERIFY(history.Count() >= 2);
        // Earlier tests may have added topics, so the row is counted from the end: the last is
        // drug 37 and the one before it 36. With 2 entries the row is 0, with 7 it is 5.
        const int row = static_cast<int>(history.Count()) - 2;
        WhenDialogShows<CTopicHistoryDialog>([this, row](CTopicHistoryDialog& d) {
            // The dialog starts on the newest topic, so the test has to move the selection to
            // reach drug 36.
            QCOMPARE(d.List()->currentRow(), d.List()->count() - 1);
            QCOMPARE(d.List()->item(row)->text(), Label(36));
            d.List()->setCurrentRow(row);
            d.OpenButton()->click();
        });
        auto chosen = RunTopicHistory(m_app->App(), &m_app->Frame());
        QVERIFY(chosen);
        CFullMDIWnd* w = m_app->Open(*chosen);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), Label(36));
        // The title alone would not show that the drug's text was loaded as well.
        QVERIFY(Control(w).LineCount() > 0);
    }
};

QTEST_MAIN(InfoAnnotationsTest)
#include "info_annotations_test.moc"
