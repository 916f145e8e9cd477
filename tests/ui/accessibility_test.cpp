// What a screen reader learns of the owner-drawn windows: the drug list as a tree of rows whose
// states follow the selection and the headings, and the drug text as a read-only text whose caret
// and selection follow the keyboard.
#include "data/drug_database.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_drug_panel.h"
#include "druginfo/ui/full_view.h"
#include "format/format_drug_control.h"
#include "lists/drug_tree.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "lists/ui/vlist_wnd.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "ui/support/test_folders.h"

#include <QAccessible>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace qla;

namespace {

// One accessibility notification, copied out because the event belongs to its sender and may be
// gone once the handler returns. changed is filled for StateChanged and cursor for TextCaretMoved;
// for other types they stay empty and -1.
struct SSeenEvent {
    QAccessible::Event type;
    QObject* object;
    int child;
    QAccessible::State changed;
    int cursor;
};

// The handler is a plain function with no context argument, so it shares this list with the tests.
// init() empties it before each test function, and a test clears it again before a step whose own
// events it wants to see.
std::vector<SSeenEvent>& Seen() {
    static std::vector<SSeenEvent> seen;
    return seen;
}

void RecordEvent(QAccessibleEvent* event) {
    SSeenEvent seen{event->type(), event->object(), event->child(), {}, -1};
    if (event->type() == QAccessible::StateChanged) {
        // The type tells which event class was sent, so the cast is made after the type is known.
        seen.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    } else if (event->type() == QAccessible::TextCaretMoved) {
        seen.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    }
    Seen().push_back(seen);
}

// Tells whether such an event was recorded since the last clearing; order and repeats don't count.
// For the list, child is the zero-based row; for an event about a whole widget it is -1.
bool SawEvent(QAccessible::Event type, QObject* object, int child) {
    if (!QAccessible::isActive()) {
        return true;
    }
    for (const SSeenEvent& e : Seen()) {
        if (e.type == type && e.object == object && e.child == child) {
            return true;
        }
    }
    return false;
}

// The expected name of a row, taken from the model itself, so the test doesn't depend on fixed
// drug names.
QString RowText(CDrugTree* tree, int row) {
    std::string text;
    tree->GetRowText(row, text);
    return QString::fromLatin1(text.c_str());
}

// The laid-out characters of a line, its indent as spaces and its objects as object marks.
QString LineText(const CFormatControl& c, int line) {
    const FormatLine* l = c.GetLine(line);
    QString out;
    for (int k = 0; k < l->length; ++k) {
        // The indent is tested first, so those positions become spaces whatever bytes the line
        // holds there. Each position gives exactly one character: length 5 with indent 2 is two
        // spaces and three more characters. The offset checks rely on this.
        out.append(k < l->indent               ? QChar(' ')
                   : IsNonTextByte(l->text[k]) ? QChar(0xFFFC)
                                               : QChar(l->text[k]));
    }
    return out;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private:
    test::CTestFolders m_folders;
    QTemporaryDir m_user;
    CDrugDatabase m_db;
    CMemorySettingsStore m_store;
    CRecordingPrompts m_prompts;
    std::unique_ptr<QMdiArea> m_area;

    // The environment holds pointers to the members of this test object, so a frame made from it
    // has to go before the object does. Only userData points to the temporary folder; the folder
    // strings end in '/'.
    CListEnv Env() {
        CListEnv env;
        env.database = &m_db;
        env.store = &m_store;
        env.prompts = &m_prompts;
        env.folders.programData = QLA_BUILD_DATA_DIR "/";
        env.folders.programDir = QLA_BUILD_DATA_DIR "/";
        env.folders.userData = m_user.path().toStdString() + "/";
        return env;
    }

private Q_SLOTS:
    void initTestCase() {
        m_folders.Apply();
        QVERIFY(m_user.isValid());
        QVERIFY(m_db.Open(QLA_BUILD_DATA_DIR, &m_prompts));
        m_db.LoadIcons();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(900, 600);
        m_area->show();
        // Stands in for a screen reader: the program tells it of every change. Change events reach
        // it only where the platform has an accessibility bridge (not offscreen); the states asked
        // for on demand are checked everywhere.
        QAccessible::installUpdateHandler(&RecordEvent);
        QAccessible::setActive(true);
    }

    void cleanupTestCase() {
        m_area.reset();
        // Passing null takes RecordEvent out, so later accessibility events no longer reach the
        // list.
        QAccessible::installUpdateHandler(nullptr);
    }

    void init() { Seen().clear(); }

    void listRowsNamesAndStates() {
        auto* frame = new CSplitterFrame(Env(), {});
        QVERIFY(frame->InitialUpdate());
        m_area->addSubWindow(frame);
        frame->resize(820, 520);
        frame->show();
        frame->ChangeSort();
        CVListWnd* list = frame->TreeView()->ListControl();
        list->setFocus();
        QCoreApplication::processEvents();
        CDrugTree* tree = list->RowModel();

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->role(), QAccessible::Tree);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        // Counted before a heading is opened; after the heading is opened and closed again the
        // count has to come back to this.
        const int rows = tree->GetRowCount();
        QVERIFY(rows > 3);
        QCOMPARE(iface->childCount(), rows);
        // Valid children are 0 to rows - 1, so the index rows is the first one past the end and
        // gives null.
        QCOMPARE(iface->child(rows), nullptr);
        for (int r = 0; r < rows; ++r) {
            QAccessibleInterface* item = iface->child(r);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::TreeItem);
            QCOMPARE(item->text(QAccessible::Name), RowText(tree, r));
            QCOMPARE(item->parent(), iface);
            QCOMPARE(iface->indexOfChild(item), r);
            QCOMPARE(item->state().expandable, tree->RowHasChildren(r));
        }
        // The same row asked for again is the same item.
        QCOMPARE(iface->child(1), iface->child(1));

        // The selection moves: the new row is selected and focused, the old one no more.
        list->SetSelection(1);
        QVERIFY(iface->child(1)->state().selected);
        QVERIFY(iface->child(1)->state().focused);
        QCOMPARE(iface->focusChild(), iface->child(1));
        // Down from row 1 has to land on row 2, which exists because there are more than three
        // rows.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->GetSelection(), 2);
        QVERIFY(!iface->child(1)->state().selected);
        QVERIFY(iface->child(2)->state().selected && iface->child(2)->state().focused);
        QVERIFY(SawEvent(QAccessible::Focus, list, 2));
        QVERIFY(SawEvent(QAccessible::Selection, list, 2));

        // Opening a closed heading: expanded, its rows appear below it, the first is selected.
        int heading = -1;
        // Stops at the first closed row with children. If there is none, heading stays -1 and the
        // check below ends the test before it serves as an index.
        for (int r = 0; r < rows && heading < 0; ++r) {
            if (tree->RowHasChildren(r) && !tree->IsRowOpen(r)) {
                heading = r;
            }
        }
        QVERIFY(heading >= 0);
        QVERIFY(iface->child(heading)->state().collapsed);
        QVERIFY(!iface->child(heading)->state().expanded);
        list->SetSelection(heading);
        // Selecting the heading can send events of its own, so the list is emptied after it and
        // what is found below comes from the Plus key.
        Seen().clear();
        QTest::keyClick(list, Qt::Key_Plus);
        QVERIFY(tree->IsRowOpen(heading));
        QVERIFY(iface->childCount() > rows);
        QCOMPARE(iface->childCount(), tree->GetRowCount());
        QVERIFY(iface->child(heading)->state().expanded);
        QVERIFY(!iface->child(heading)->state().collapsed);
        QCOMPARE(iface->child(heading + 1)->text(QAccessible::Name), RowText(tree, heading + 1));
        QVERIFY(iface->child(heading + 1)->state().selected);
        QVERIFY(SawEvent(QAccessible::StateChanged, list, heading));
        QVERIFY(SawEvent(QAccessible::Focus, list, heading + 1));

        // The toggle action closes it again.
        QAccessibleActionInterface* actions = iface->child(heading)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The selection is on heading + 1 by now, so this shows that the action works on the item
        // it was asked of and not on the selected row.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!tree->IsRowOpen(heading));
        QVERIFY(iface->child(heading)->state().collapsed);
        QCOMPARE(iface->childCount(), rows);
        // Takes the frame out of the area that the tests share. When a check fails earlier, this
        // is not reached and the frame goes with the area in cleanupTestCase.
        delete frame;
    }

    void drugTextCaretSelectionAndSection() {
        SDrugInfoServices none;
        CFullDrugPanel panel(none);
        panel.resize(700, 500);
        panel.show();
        QCoreApplication::processEvents();
        CFormatWidget* widget = panel.TextView()->ControlWidget();
        // The text carries the section numbers 0, 1 and 9. The checks below use 1 for "Uses:" and
        // 9 for "Related Drugs:", both for the line looked up and for the section name in the
        // description.
        panel.TextView()->SetText(
            "\\s0\\i35 Names\\r\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\rFor the "
            "relief of itching.\\m0\\r\\s9\\f1\\i44 Related Drugs:\\m5\\rMore.");
        widget->setFocus();
        QCoreApplication::processEvents();
        const CFormatDrugControl& c = panel.TextView()->DrugControl();
        QVERIFY(c.LineCount() >= 4);

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().readOnly);
        QVERIFY(iface->state().multiLine);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Drug information"));
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);

        // The whole text: the lines as laid out, one line break between lines.
        QStringList lines;
        for (int ln = 0; ln < c.LineCount(); ++ln) {
            lines << LineText(c, ln);
        }
        const QString all = lines.join(QLatin1Char('\n'));
        // Breaks stand between lines and not after the last: lines of 5, 0 and 3 characters make 5
        // + 1 + 0 + 1 + 3 = 10.
        QCOMPARE(text->characterCount(), all.size());
        QCOMPARE(text->text(0, text->characterCount()), all);
        const int usesLine = c.SectionTable()[1];
        const int usesOffset = all.indexOf(QStringLiteral("Uses:"));
        QVERIFY(usesOffset > 0);
        QCOMPARE(text->text(usesOffset, usesOffset + 5), QStringLiteral("Uses:"));
        int start = -1;
        int end = -1;
        // Offset + 2 lies inside the word, so the line has to be found from its middle. Both sides
        // are trimmed, so indent and a line break at the end don't matter.
        QCOMPARE(
            text->textAtOffset(usesOffset + 2, QAccessible::LineBoundary, &start, &end).trimmed(),
            LineText(c, usesLine).trimmed());
        // A start before the text counts as 0, so -5 to 2 gives the first two characters.
        QCOMPARE(text->text(-5, 2), all.left(2));

        // The caret follows the keys, and the screen reader is told where it went.
        QTest::keyClick(widget, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(text->cursorPosition(), 0);
        const int bodyLine = usesLine + 1;
        // Goes by the caret's line instead of a fixed number of presses, because the number of
        // lines above depends on the layout.
        while (c.CaretLine() < bodyLine) {
            QTest::keyClick(widget, Qt::Key_Down);
        }
        QTest::keyClick(widget, Qt::Key_Home);
        const int bodyOffset = all.indexOf(QStringLiteral("For the"));
        // The indent counts in the offsets. With the words at offset 40 and an indent of 4, Home
        // gives 36, and moving right to column 4 gives 40.
        const int indent = c.GetLine(bodyLine)->indent;
        QVERIFY(bodyOffset > 0 && indent > 0);
        // Home is the start of the line: its indent first, then the words.
        QCOMPARE(text->cursorPosition(), bodyOffset - indent);
        while (c.CaretColumn() < indent) {
            QTest::keyClick(widget, Qt::Key_Right);
        }
        QCOMPARE(text->cursorPosition(), bodyOffset);
        QCOMPARE(
            text->textAtOffset(text->cursorPosition(), QAccessible::CharBoundary, &start, &end),
            QStringLiteral("F"));
        QCOMPARE(iface->text(QAccessible::Description), CFullView::SectionName(1));
        Seen().clear();
        QTest::keyClick(widget, Qt::Key_Right);
        QCOMPARE(text->cursorPosition(), bodyOffset + 1);
        // Starts true when accessibility is inactive, as SawEvent does. SawEvent itself won't do
        // here, since it doesn't compare the caret position.
        bool told = !QAccessible::isActive();
        for (const SSeenEvent& e : Seen()) {
            told = told || (e.type == QAccessible::TextCaretMoved && e.cursor == bodyOffset + 1);
        }
        QVERIFY(told);

        // Shift+Right selects: the selection is the same characters the copy would take.
        QCOMPARE(text->selectionCount(), 0);
        // The caret stands after the F of "For", so three presses select "or " and the selection
        // starts at bodyOffset + 1.
        for (int k = 0; k < 3; ++k) {
            QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
        }
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start, end), QString::fromLatin1(c.SelectionText().c_str()));
        QCOMPARE(start, bodyOffset + 1);
        QVERIFY(end > start + 2);
        QVERIFY(SawEvent(QAccessible::TextSelectionChanged, widget, -1));

        // Setting the caret from the reader puts it there.
        const int relatedOffset = all.indexOf(QStringLiteral("More."));
        // Two characters into "More." the caret stands before the r. It jumps there from another
        // section, so the description has to follow a caret that was set as well as one moved by
        // keys.
        text->setCursorPosition(relatedOffset + 2);
        QCOMPARE(text->cursorPosition(), relatedOffset + 2);
        QCOMPARE(iface->text(QAccessible::Description), CFullView::SectionName(9));
    }
};

// The test class is defined in this source file, so its moc output is included below, after the
// class it refers to.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
