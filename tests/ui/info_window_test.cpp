// The drug information window driven as a user drives it: opening drugs (and the same drug
// twice), the section bar, Alt+letter and Tab, selecting by dragging, Shift+arrows and double
// clicks, copying, and the search words a window opened from a search marks.
#include "info_fixture.h"

#include "base/ui/qt_text_device.h"
#include "data/drug_records.h"
#include "format/fixed_text_device.h"
#include "format/font_set.h"
#include "format/format_colors.h"
#include "format/search_hits.h"
#include "ui/support/screenshot.h"
#include "userdata/topic_history.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>

using namespace qla;
using namespace qla::test;

namespace {

// Both ends are inclusive columns of the laid-out line, indent included, so from 3 and to 13 gives
// 11 characters. The caller must keep to below the line's length, as nothing is checked here.
std::string LineText(const CFormatControl& c, int line, int from, int to) {
    const FormatLine* l = c.GetLine(line);
    return std::string(reinterpret_cast<const char*>(l->text) + from, to - from + 1);
}

// A point inside the character at column of line, in the control's pixels.
QPoint PointAt(CFormatControl& c, int line, int column) {
    // The small step right and down moves the point off the character's left and top edges, so a
    // hit test can't fall on its neighbour.
    auto [x, y] = c.CaretPoint(line, column);
    return QPoint(x + 2, y + 1);
}

// The event is sent, not posted, so the widget has handled it on return. The buttons argument is
// the state after the event: the left button during press and moves, none on release.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The laid-out characters at text positions first to last.
std::string TextAt(const CFormatControl& c, uint32_t first, uint32_t last) {
    // Walks every line and keeps the characters whose text position lies in the range, both ends
    // included. A range that crosses a wrap comes out joined, and a character dropped at the wrap
    // is simply absent.
    std::string out;
    for (int l = 0; l < c.LineCount(); ++l) {
        const FormatLine* line = c.GetLine(l);
        // Columns before the indent have no text position, so counting starts at the indent. With
        // textPos 100 and indent 3, column 5 is position 102.
        for (int k = line->indent; k < line->length; ++k) {
            uint32_t pos = line->textPos + static_cast<uint32_t>(k - line->indent);
            if (pos >= first && pos <= last) {
                out.push_back(static_cast<char>(line->text[k]));
            }
        }
    }
    return out;
}

} // namespace

// All tests share one running application. Qt Test runs the slots in the order they are declared
// and cleanup closes only the windows, so the settings, options and topic history carry over from
// one test to the next. A test that changes them must put them back or measure differences.
class InfoWindowTest : public QObject {
    Q_OBJECT
private:
    // Built once in initTestCase, so the database is opened once for the whole run.
    std::unique_ptr<CInfoApp> m_app;

    // Reaches the layout model behind a window: lines, caret, selection and marks. Widget below
    // gives the Qt widget that takes the keys and mouse events for it. Use neither after CloseAll.
    CFormatDrugControl& Control(CFullMDIWnd* w) { return w->Panel()->TextView()->DrugControl(); }
    CFormatWidget* Widget(CFullMDIWnd* w) { return w->Panel()->TextView()->ControlWidget(); }

private Q_SLOTS:
    void initTestCase() {
        m_app = std::make_unique<CInfoApp>();
        // A failure here makes Qt Test skip all the tests, so none runs without its data or user
        // store.
        QVERIFY(m_app->IsReady());
    }
    // Runs after each test, a failed one too, so the next starts with no information windows and
    // its window counts begin at zero.
    void cleanup() { m_app->CloseAll(); }
    void cleanupTestCase() { m_app.reset(); }

    void openingTheSameDrugTwiceActivatesTheFirstWindow() {
        // The history outlives the windows of earlier tests, so only its growth can be checked.
        const std::size_t historyBefore = m_app->App().TopicHistory().Count();
        CFullMDIWnd* first = m_app->Open(m_app->Item(1));
        QVERIFY(first);
        QCOMPARE(first->windowTitle(),
                 QString::fromStdString(m_app->Database().FormatDrugLabel(1)));
        QCOMPARE(first->Kind(), 2);
        QVERIFY(Control(first).LineCount() > 20);
        QCOMPARE(first->GetCurrentDrug(), MakeDrugId(kKindDrugByName, 1));

        CFullMDIWnd* second = m_app->Open(m_app->Item(24));
        QVERIFY(second && second != first);
        QCOMPARE(m_app->InfoWindowCount(), 2);

        // Open answers the active window, so getting first back shows that it was brought forward,
        // and the unchanged count of 2 shows that no third window was made.
        QCOMPARE(m_app->Open(m_app->Item(1)), first);
        QCOMPARE(m_app->InfoWindowCount(), 2);
        // Activating the open window adds no topic.
        QCOMPARE(m_app->App().TopicHistory().Count(), historyBefore + 2);
    }

    void sectionButtonsAltLettersAndTab() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(14));
        QVERIFY(w);
        CFullDrugPanel* panel = w->Panel();
        CFormatDrugControl& c = Control(w);
        // The same number indexes the button list, the section table and the view's current
        // section, so each button can be checked against the line its section starts on.
        for (int s = 0; s <= 9; ++s) {
            QAction* button = panel->Action(CFullDrugPanel::kSectionButtons[s]);
            QVERIFY2(button->isEnabled(), qPrintable(QString::number(s)));
            button->trigger();
            QCOMPARE(panel->View()->CurrentSection(), s);
            const int line = c.SectionTable()[s];
            QCOMPARE(c.TopLine(), std::min(line, c.ScrollLimit()));
            QCOMPARE(panel->TextView()->ScrollBar()->value(), c.TopLine());
            QCOMPARE(c.CaretLine(), line);
        }

        struct Key {
            Qt::Key key;
            int section;
        };
        // Each key leads to a different section from the one before it, so an ignored key can't
        // pass. N and L both lead to 9, which is why T, going to 0, stands between them.
        const Key keys[] = {{Qt::Key_U, 1}, {Qt::Key_S, 2}, {Qt::Key_I, 3}, {Qt::Key_C, 4},
                            {Qt::Key_R, 5}, {Qt::Key_P, 6}, {Qt::Key_M, 7}, {Qt::Key_G, 8},
                            {Qt::Key_L, 9}, {Qt::Key_T, 0}, {Qt::Key_N, 9}};
        Widget(w)->setFocus();
        for (const Key& k : keys) {
            QTest::keyClick(Widget(w), k.key, Qt::AltModifier);
            QCoreApplication::processEvents();
            QCOMPARE(panel->View()->CurrentSection(), k.section);
            QCOMPARE(c.TopLine(), std::min(c.SectionTable()[k.section], c.ScrollLimit()));
        }

        // Tab walks the sections present in order and wraps to the names.
        panel->Action(CFullDrugPanel::kSectionButtons[0])->trigger();
        Widget(w)->setFocus();
        // The walk starts from section 0, set by the button above. It also visits section 10,
        // which the button loop does not cover, then wraps to 0, and the last press shows that it
        // goes on from there.
        for (int expected : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}) {
            QTest::keyClick(Widget(w), Qt::Key_Tab);
            QCOMPARE(c.SectionOfLine(c.CaretLine()), expected);
            QCOMPARE(panel->View()->CurrentSection(), expected);
        }
    }

    // The text widget uses plain Tab for sections, so it must let Ctrl+Tab through to the main
    // window.
    void ctrlTabStaysTheMainWindows() {
        CFullMDIWnd* first = m_app->Open(m_app->Item(12));
        CFullMDIWnd* second = m_app->Open(m_app->Item(13));
        QVERIFY(first && second && first != second);
        QCOMPARE(m_app->Active(), second);
        Widget(second)->setFocus();
        // The caret line is kept to show that the key switched windows without also moving to
        // another section.
        const int caret = Control(second).CaretLine();
        QTest::keyClick(Widget(second), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(m_app->Active(), first);
        QCOMPARE(Control(second).CaretLine(), caret);
    }

    void missingSectionDisablesItsButtonAndKey() {
        // A window of its own, whose text has no Storage section.
        SDrugInfoServices none;
        // The panel stands alone, with no main frame and empty services. It is a local object, so
        // it goes at the end of the test and cleanup has no part in it.
        CFullDrugPanel window(none);
        CFullDrugPanel* panel = &window;
        window.resize(700, 500);
        window.show();
        QCoreApplication::processEvents();
        CFormatWidget* widget = panel->TextView()->ControlWidget();
        // Only sections 0, 1 and 9 are present, so button 8 has nowhere to go while button 9 has.
        panel->TextView()->SetText("\\s0\\i35 Names\\r\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\rText."
                                   "\\m0\\r\\s9\\f1\\i44 Related Drugs:\\m5\\rMore.");
        QAction* storage = panel->Action(CFullDrugPanel::kSectionButtons[8]);
        // Puts the current section at a known 0, so the check after Alt+G can tell whether the key
        // did anything.
        panel->Action(CFullDrugPanel::kSectionButtons[0])->trigger();
        QVERIFY(!storage->isEnabled());
        // Running the command directly must be refused as well, since a command need not come
        // through its button.
        QVERIFY(!panel->RunCommand(CFullDrugPanel::kSectionButtons[8]));
        QVERIFY(panel->Action(CFullDrugPanel::kSectionButtons[9])->isEnabled());
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_G, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(panel->View()->CurrentSection(), 0);
        // Alt+L goes the same way as Alt+G and does move. This shows that the keys reach the panel
        // and that Alt+G was ignored for want of its section.
        QTest::keyClick(widget, Qt::Key_L, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(panel->View()->CurrentSection(), 9);
    }

    void selectByDragShiftArrowsAndDoubleClickThenCopy() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        CFormatDrugControl& c = Control(w);
        CFormatWidget* widget = Widget(w);
        CFullDrugPanel* panel = w->Panel();
        // Scrolls the section into view, so that the points computed below lie inside the widget.
        panel->Action(CFullDrugPanel::kSectionButtons[3])->trigger();
        const int heading = c.SectionTable()[3];
        const int body = heading + 1;
        const FormatLine* line = c.GetLine(body);
        // The steps below use columns up to ten past the indent, so a shorter line would make them
        // read or click beyond its text.
        QVERIFY(line->length > line->indent + 12);

        // Dragging from the first character of the body to the eleventh.
        const int from = line->indent;
        const int to = line->indent + 10;
        SendMouse(widget, QEvent::MouseButtonPress, PointAt(c, body, from), Qt::LeftButton);
        // A real drag's first move is a pixel from the press: it sets the start.
        SendMouse(widget, QEvent::MouseMove, PointAt(c, body, from) + QPoint(1, 0), Qt::LeftButton);
        // The drag goes by way of a middle point, so the selection has to grow from its fixed
        // start over several moves.
        SendMouse(widget, QEvent::MouseMove, PointAt(c, body, from + 4), Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, PointAt(c, body, to), Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, PointAt(c, body, to), Qt::NoButton);
        QCOMPARE(QString::fromStdString(c.SelectionText()),
                 QString::fromStdString(LineText(c, body, from, to)));
        // Copy is offered only while something is selected. The same check after copying expects
        // it to be off again.
        QVERIFY(panel->IsCommandEnabled(CFullDrugPanel::kCopy));

        // Copy puts exactly the selection on the clipboard and clears it.
        QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), LineText(c, body, from, to));
        QVERIFY(!c.HasSelection());
        QVERIFY(!panel->IsCommandEnabled(CFullDrugPanel::kCopy));

        // Shift+Right three times from column 2 selects columns 2 to 5.
        c.PlaceCaret(body, from + 2);
        // Right and Left cancel out, so the caret is back at column 2 of the body, where the Shift
        // run below must start.
        QTest::keyClick(widget, Qt::Key_Right);
        QTest::keyClick(widget, Qt::Key_Left);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
        }
        // The start stays at column 2 while the caret moves to 5. Both ends count, so three
        // presses select four characters.
        QCOMPARE(c.SelectionText(), LineText(c, body, from + 2, from + 5));
        // A plain arrow leaves it; the next Shift+arrow starts again at the caret.
        QTest::keyClick(widget, Qt::Key_Right);
        QCOMPARE(c.SelectionText(), LineText(c, body, from + 2, from + 5));
        QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
        // The caret was at 5 and the plain arrow took it to 6. The Shift press therefore starts at
        // 6 and ends at 7, and the old start at 2 is forgotten.
        QCOMPARE(c.SelectionText(), LineText(c, body, from + 6, from + 7));

        // Double clicks on the heading "Side Effects:": a word, the word after a space, an icon.
        const FormatLine* h = c.GetLine(heading);
        // The view covers the whole line, indent included, so an offset found in it is also a
        // column that PointAt can take.
        std::string_view ht(reinterpret_cast<const char*>(h->text), h->length);
        const int side = static_cast<int>(ht.find("Side"));
        // If the word is missing, find gives npos, which becomes -1 as an int and fails here.
        QVERIFY(side > 0);
        struct Case {
            const char* name;
            int column;
            std::string expected;
        };
        // Offset 2 falls on the "d" of "Side" and offset 4 on the space after it, which picks the
        // following word with its colon. Two columns before the word is the icon, which selects
        // nothing.
        const Case cases[] = {{"inside a word", side + 2, "Side"},
                              {"on the space before a word", side + 4, "Effects:"},
                              {"on the icon", side - 2, ""}};
        for (const Case& k : cases) {
            // Without this, the previous case's word would still be selected and the icon case,
            // which expects nothing, could not be told apart.
            c.ClearSelection();
            QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier,
                               PointAt(c, heading, k.column));
            QVERIFY2(c.SelectionText() == k.expected, k.name);
        }
    }

    void contextMenuFromMouseAndKeyboard() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(4));
        QMenu* menu = w->Panel()->ContextMenu();
        QStringList items;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                // The mnemonic marks are taken out so that the visible words are compared. The
                // order of the items counts too.
                items << a->text().remove(QLatin1Char('&'));
            }
        }
        QCOMPARE(items, (QStringList{"Add To...", "Custom Print...", "Copy", "Bookmark", "Note",
                                     "Highlighter"}));
        struct Case {
            const char* name;
            QContextMenuEvent::Reason reason;
            QPoint at;
            QPoint expected;
        };
        // A menu asked for by mouse opens at the pointer. One asked for by keyboard ignores the
        // event's point, here 300,300, and opens at 5,5 inside the text widget.
        const Case cases[] = {
            {"mouse", QContextMenuEvent::Mouse, QPoint(120, 80), QPoint(120, 80)},
            {"keyboard", QContextMenuEvent::Keyboard, QPoint(300, 300), QPoint(5, 5)}};
        for (const Case& k : cases) {
            QContextMenuEvent event(k.reason, k.at, Widget(w)->mapToGlobal(k.at));
            QApplication::sendEvent(Widget(w), &event);
            // The menu may come up only after the event handler has returned, so the check keeps
            // the event loop running while it waits.
            QTRY_VERIFY2(menu->isVisible(), k.name);
            QCOMPARE(menu->pos(), Widget(w)->mapToGlobal(k.expected));
            // Windows made without the program's printing do not offer it.
            QVERIFY(!w->Panel()->Action(CFullDrugPanel::kCustomPrint)->isEnabled());
            // Hidden again so that the next case waits for its own menu and does not find this one
            // still up.
            menu->hide();
        }
    }

    void searchWordsMarkedOnlyInTheirSections() {
        // "liver" appears in several sections of acetaminophen; mask 8 limits it to Side Effects.
        struct Case {
            const char* name;
            const char* sections;
            bool outsideSideEffects;
        };
        // The mask has one bit per section: 8 is 1 shifted left by 3, and section 3 is Side
        // Effects. A mask of 0 sets no limit.
        const Case cases[] = {{"limited to side effects", "8", false},
                              {"no mask means every section", "0", true}};
        for (const Case& k : cases) {
            CFullMDIWnd* w = m_app->Open(m_app->Item(1, "liver", k.sections));
            CFormatDrugControl& c = Control(w);
            bool inside = false;
            bool outside = false;
            for (int l = 0; l < c.LineCount(); ++l) {
                // Mark 4 is the one search hits carry. The user's highlighter uses mark 2, so the
                // two can be told apart on the same line.
                if (c.LineHasMark(l, 4)) {
                    (c.SectionOfLine(l) == 3 ? inside : outside) = true;
                }
            }
            QVERIFY2(inside, k.name);
            // Compared as equal, not just tested: the limited search must mark nothing elsewhere,
            // and the unlimited one must mark at least one line elsewhere.
            QVERIFY2(outside == k.outsideSideEffects, k.name);
            // Every hit reads the word, whatever its case in the text.
            std::vector<uint32_t> hits = CollectSearchHits(c);
            // The first element is the number of hits, and a pair of first and last text positions
            // follows for each. Hit 0 is at 1 and 2, hit 1 at 3 and 4. With no hits the loop would
            // pass without checking a word, so the count is tested first.
            QVERIFY(hits[0] > 0);
            for (uint32_t i = 0; i < hits[0]; ++i) {
                QString word = QString::fromStdString(TextAt(c, hits[1 + 2 * i], hits[2 + 2 * i]));
                QCOMPARE(word.toLower(), QStringLiteral("liver"));
            }
            // And so does every marked run, after the window was made and sized.
            std::vector<uint32_t> runs;
            // The runs come in the same layout as the hits: a count, then pairs of inclusive
            // positions.
            c.CollectMarkedRuns(runs, 4);
            QVERIFY(runs[0] > 0);
            for (uint32_t i = 0; i < runs[0]; ++i) {
                QString word = QString::fromStdString(TextAt(c, runs[1 + 2 * i], runs[2 + 2 * i]));
                QCOMPARE(word.toLower(), QStringLiteral("liver"));
            }
            // The next case opens the same drug. If this window stayed open it would be activated
            // again instead of a new one being made with the new mask.
            m_app->CloseAll();
        }

        // Tab goes from hit to hit.
        CFullMDIWnd* w = m_app->Open(m_app->Item(1, "liver|overdose", "8|8"));
        CFormatDrugControl& c = Control(w);
        Widget(w)->setFocus();
        c.PlaceCaret(0, 0);
        QTest::keyClick(Widget(w), Qt::Key_Tab);
        QVERIFY(c.LineHasMark(c.CaretLine(), 4));
        // In a window without search words, Tab from the top goes to section 1. Landing in section
        // 3 shows that the hits take the place of the sections as stops.
        QCOMPARE(c.SectionOfLine(c.CaretLine()), 3);
    }

    void searchHitsStopAtFiveHundred() {
        // A single common letter occurs far more often than the limit allows, so the collection
        // has to stop at it.
        CFullMDIWnd* w = m_app->Open(m_app->Item(1, "e"));
        CFormatDrugControl& c = Control(w);
        std::vector<uint32_t> hits = CollectSearchHits(c);
        QCOMPARE(hits[0], uint32_t(kMaxSearchHits));
        QVERIFY(c.CountMarkedRuns(4) > 0);
        // The marked runs are only held to the limit, not required to equal it as the hits are.
        QVERIFY(c.CountMarkedRuns(4) <= int(kMaxSearchHits));
    }

    // A space dropped at the start of a wrapped line keeps its text position, so a re-wrap that
    // moves a double space onto a wrap leaves every later mark on its characters.
    void marksAfterADoubleSpaceAtAWrap() {
        // A bare control with a fixed text device takes the widget and the installed fonts out of
        // the test, so the wrap falls in the same place on every system.
        CFormatDrugControl c(true);
        CFixedTextDevice device;
        c.SetDevice(&device);
        c.Resize(416, 200);
        // The mask has all sixteen bits set, so the word is looked for in every section.
        c.AddSearchTerm("liver", 0xFFFF);
        c.SetText(std::string_view("aaaaaaaaaaaaaaaaaaaa bbbb  cccc liver"));
        MarkSearchHits(c);
        std::vector<uint32_t> runs;
        c.CollectMarkedRuns(runs, 4);
        QCOMPARE(TextAt(c, runs[1], runs[2]), std::string("liver"));
        // The narrower width wraps the text again without a new search, so the marks already made
        // must still fit. Counting from 0, "liver" is at 32 to 36. If the space dropped at the
        // wrap lost its position, later characters would move down by one and the same range would
        // read "iver".
        c.Resize(198, 200);
        // Makes sure that the wrap really took place, as the check on the mark would prove nothing
        // on a single line.
        QCOMPARE(c.LineCount(), 2);
        runs.clear();
        c.CollectMarkedRuns(runs, 4);
        QCOMPARE(TextAt(c, runs[1], runs[2]), std::string("liver"));
    }

    void scrollBarFollowsLinesAndWheel() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(17));
        CFormatDrugControl& c = Control(w);
        QScrollBar* bar = w->Panel()->TextView()->ScrollBar();
        // The bar's value is the top line itself, so its maximum must be the last line that can be
        // at the top.
        QCOMPARE(bar->maximum(), c.ScrollLimit());
        QVERIFY(c.ScrollLimit() > 0);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(c.TopLine(), 1);
        QCOMPARE(bar->value(), 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(c.TopLine(), std::min(1 + c.PageLines(), c.ScrollLimit()));
        QCOMPARE(bar->value(), c.TopLine());
        // An angle of 120 is one notch of a usual wheel, and positive means away from the user, so
        // the text goes back.
        QWheelEvent wheel(QPointF(20, 20), Widget(w)->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int before = c.TopLine();
        QApplication::sendEvent(Widget(w), &wheel);
        QCOMPARE(c.TopLine(), std::max(0, before - 3));
        QCOMPARE(bar->value(), c.TopLine());
    }

    void desktopStateRoundTrip() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(3, "pain", "2"));
        // The number picks the settings section, here DOCUMENT4, and reading must use the same
        // one.
        QVERIFY(w->Panel()->WriteState(m_app->Settings(), 4));
        auto back = CFullDrugPanel::ReadState(m_app->Settings(), &m_app->Database(), 4);
        QVERIFY(back);
        QCOMPARE(back->drug, MakeDrugId(kKindDrugByName, 3));
        QCOMPARE(back->title, m_app->Database().FormatDrugLabel(3));
        QCOMPARE(back->search, std::string("pain"));
        QCOMPARE(back->sections, std::string("2"));
        // Reading the state also removes its keys, so an old window can't come back at a later
        // start. The second read must therefore find nothing.
        for (const char* key : {"name", "data", "search", "sections"}) {
            QVERIFY2(!m_app->Settings().HasKey("DOCUMENT4", key), key);
        }
        // Nothing saved: no window.
        QVERIFY(!CFullDrugPanel::ReadState(m_app->Settings(), &m_app->Database(), 4));
    }

    void userFontAndColoursFromSettings() {
        CMemorySettingsStore& s = m_app->Settings();
        s.WriteProfileString("USER FONT", "name", "Arial");
        s.WriteProfileInt("USER FONT", "height", -13);
        s.WriteProfileInt("USER FONT", "weight", 700);
        // A flags value of 1 turns on italic and leaves underline off, as checked below.
        s.WriteProfileInt("USER FONT", "flags", 1);
        QVERIFY(m_app->App().Options().SetHilite(0x0000FF00));
        CFullMDIWnd* w = m_app->Open(m_app->Item(5));
        // The font set is shared by the whole program, so this reference shows whatever font the
        // last change put in place, not one belonging to this window.
        const UserFont& base = CFontSet::Shared().Base();
        QCOMPARE(base.face, std::string("Arial"));
        QCOMPARE(base.height, -13);
        QCOMPARE(base.weight, 700);
        QVERIFY(base.italic && !base.underline);
        // The face asked for resolves to its metric twin on a system without it.
        QFont made = CQtFontCache::MakeFont(CFontSet::Shared().Font(0, 96));
        QCOMPARE(QFontInfo(made).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(Control(w).GetBackColor(2), FormatColor(0x0000FF00));

        // Back to the default font for what follows.
        s.WriteProfileString("USER FONT", "name", std::nullopt);
        // The highlight colour belongs to the shared application, and cleanup does not reset it.
        QVERIFY(m_app->App().Options().SetHilite(0x00FFFF00));
        // The font settings are taken up when a drug is opened, so another window is needed.
        // Height, weight and flags are still stored at this point, yet the defaults of -11 and 400
        // return: without a name the other values are not used.
        m_app->Open(m_app->Item(6));
        QCOMPARE(CFontSet::Shared().Base().height, -11);
        QCOMPARE(CFontSet::Shared().Base().weight, 400);
    }

    void screenshots() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(1, "liver|fever", "0|0"));
        // A maximized window would not keep the sizes set below.
        w->showNormal();
        struct Shot {
            const char* name;
            QSize size;
        };
        for (const Shot& s : {Shot{"info_window_wide", QSize(900, 620)},
                              Shot{"info_window_narrow", QSize(480, 620)}}) {
            w->resize(s.size);
            // The new width wraps the text again, so this must be done before lines are looked up.
            // That is also why the section's line is read afresh for each size.
            QCoreApplication::processEvents();
            w->Panel()->Action(CFullDrugPanel::kSectionButtons[3])->trigger();
            CFormatDrugControl& c = Control(w);
            // A highlighted passage (made once, at the first width) and a selection, as a
            // reader leaves them.
            const int body = c.SectionTable()[3] + 1;
            const FormatLine* l = c.GetLine(body);
            c.ClearSelection();
            if (c.CountMarkedRuns(2) == 0) {
                // Positions are packed from line and column, and both ends count, so this covers
                // the first 16 characters of the body. The highlighter command then works on that
                // selection.
                c.MarkSelection(PackPos(body, l->indent), PackPos(body, l->indent + 15));
                w->Panel()->RunCommand(CFullDrugPanel::kHighlighter);
            }
            // The selection goes on the next line, so the picture shows it beside the highlighted
            // passage and not on top of it.
            c.MarkSelection(PackPos(body + 1, c.GetLine(body + 1)->indent),
                            PackPos(body + 1, c.GetLine(body + 1)->indent + 8));
            Widget(w)->update();
            QCoreApplication::processEvents();
            QString file = SaveScreenshot(&m_app->Frame(), QString::fromLatin1(s.name));
            // An empty name means no screenshot was written, and then there is no file to check.
            if (!file.isEmpty()) {
                QVERIFY(QFile::exists(file));
            }
        }
    }
};

// Makes the QApplication and runs the private slots. The class is declared in a source file, so
// the generated moc code has to be included after it for Q_OBJECT to link.
QTEST_MAIN(InfoWindowTest)
#include "info_window_test.moc"
