// Drug list windows on the sample data: the list control's keys, letters and drops, Find Drug by
// name and by class, the sort change, the preview pane, and a My Drugs list made, filled by Add
// To and by dragging, saved and opened again. Screenshots of both kinds of list in both sorts.
#include "app/ui/qla_app.h"
#include "base/app_options.h"
#include "base/settings_keys.h"
#include "data/drug_database.h"
#include "lists/drag_block.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/add_to_dialog.h"
#include "lists/ui/file_dlg.h"
#include "lists/ui/find_drug_dialog.h"
#include "lists/ui/list_title.h"
#include "lists/ui/pre_format_view.h"
#include "lists/ui/preview_vw.h"
#include "lists/ui/rx_pad.h"
#include "lists/ui/splitter_frame.h"
#include "lists/ui/tree_view.h"
#include "lists/ui/vlist_wnd.h"
#include "print/ui/print_commands.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"
#include "userdata/bookmark_list.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace qla;
namespace te = qla::tree_entry;

namespace {

QString RowText(CDrugTree* tree, int row) {
    std::string text;
    tree->GetRowText(row, text);
    return QString::fromLatin1(text.c_str());
}

// Lets pending layouts (a rebuilt toolbar) settle before a screenshot.
QString Shot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    return test::SaveScreenshot(w, name);
}

int FindRowByText(CDrugTree* tree, const QString& prefix) {
    for (int r = 0; r < tree->GetRowCount(); ++r) {
        if (RowText(tree, r).startsWith(prefix)) {
            return r;
        }
    }
    return -1;
}

// Opens every heading of the tree, from the top down.
void OpenAll(CVListWnd* list) {
    CDrugTree* tree = list->RowModel();
    for (int r = 0; r < tree->GetRowCount(); ++r) {
        if (tree->RowHasChildren(r) && !tree->IsRowOpen(r)) {
            list->ToggleRow(r, true);
        }
    }
}

} // namespace

class ListWindowTest : public QObject {
    Q_OBJECT
private:
    test::CTestFolders m_folders;
    QTemporaryDir m_user;
    CDrugDatabase m_db;
    CMemorySettingsStore m_store;
    CRecordingPrompts m_prompts;
    std::unique_ptr<QMdiArea> m_area;
    // The application object of a test that makes one; the windows reach it through their env.
    CAppServices* m_app = nullptr;
    // The printing the windows get, when a test gives them one.
    CListEnv::PrintList m_printList;

    CListEnv Env() {
        CListEnv env;
        env.app = m_app;
        env.printList = m_printList;
        env.database = &m_db;
        env.store = &m_store;
        env.prompts = &m_prompts;
        env.folders.programData = QLA_BUILD_DATA_DIR "/";
        env.folders.programDir = QLA_BUILD_DATA_DIR "/";
        env.folders.userData = m_user.path().toStdString() + "/";
        return env;
    }

    CSplitterFrame* Open(CSplitterFrame::Params params) {
        auto* frame = new CSplitterFrame(Env(), params);
        if (!frame->InitialUpdate()) {
            delete frame;
            return nullptr;
        }
        m_area->addSubWindow(frame);
        frame->resize(820, 520);
        frame->show();
        QApplication::setActiveWindow(m_area.get());
        m_area->setActiveSubWindow(frame);
        return frame;
    }

    CSplitterFrame* OpenGeneral() { return Open({}); }

private Q_SLOTS:
    void initTestCase() {
        m_folders.Apply();
        QVERIFY(m_user.isValid());
        QVERIFY(m_db.Open(QLA_BUILD_DATA_DIR, &m_prompts));
        m_db.LoadIcons();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1000, 700);
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    }

    void cleanup() {
        m_app = nullptr;
        m_printList = nullptr;
        // Windows go without asking: a test that wanted the question asked it itself.
        for (QMdiSubWindow* w : m_area->subWindowList()) {
            delete w;
        }
        CFindDrugDialog::Override() = nullptr;
        ListFileChooserOverride() = nullptr;
        m_prompts.Clear();
    }

    // Print, Custom Print and Print Preview belong to a My Drugs list with a drug in it; what it
    // prints is one line per drug, and the PDF made from the window's lines is kept to look at.
    void myDrugsListPrintsOnceItHoldsADrug() {
        std::vector<int> commands;
        std::vector<std::string> labels, generics;
        std::string printedPath;
        const QString pdf =
            QDir(qEnvironmentVariable("QLA_SCREENSHOT_DIR")).filePath("print_my_drugs.pdf");
        QFile::remove(pdf);
        m_printList = [&](int command, QWidget* window, const CListEnv::PrintLines& lines,
                          const std::string& path) {
            commands.push_back(command);
            labels = lines(false);
            generics = lines(true);
            printedPath = path;
            SListPrintJob job;
            job.lines = lines;
            job.listPath = path;
            PrintSettings settings;
            settings.saveAsPdf = 1;
            settings.printGenericName = 1;
            settings.outputPath = pdf.toStdString();
            QVERIFY(PrintListWith(settings, true, window, SPrintEnv{}, job));
        };
        CSplitterFrame* general = OpenGeneral();
        QVERIFY(general);
        QVERIFY(!general->IsCommandEnabled(ID_PRINT));
        QVERIFY(!general->IsCommandEnabled(ID_CUSTOM_PRINT));

        ListFileChooserOverride() = [&](bool) { return m_user.filePath("print.qla"); };
        CSplitterFrame::Params params;
        params.myDrugs = true;
        params.isNew = true;
        CSplitterFrame* mine = Open(params);
        QVERIFY(mine);
        QVERIFY2(!mine->IsCommandEnabled(ID_PRINT), "an empty list prints nothing");
        for (std::uint16_t drug : {1, 2, 3}) {
            mine->AddDrug(te::Make(te::kNamedDrug, drug));
        }
        for (int id : {ID_PRINT, ID_CUSTOM_PRINT, ID_PRINT_PREVIEW}) {
            QVERIFY(mine->IsCommandEnabled(id));
        }
        QVERIFY(mine->RunCommand(ID_PRINT));
        QCOMPARE(commands, std::vector<int>{ID_PRINT});
        QCOMPARE(printedPath, mine->FilePath().toStdString());
        QVERIFY(labels.size() >= 3);
        QCOMPARE(labels.front(), m_db.FormatDrugLabel(1));
        QCOMPARE(generics.front(), m_db.FormatDrugName(1, true, true));
        QVERIFY(QFile::exists(pdf));
    }

    // Keys on the class tree: letters, Enter, +, -, Space and paging.
    void keysOpenCloseAndLetters() {
        CSplitterFrame* frame = OpenGeneral();
        QVERIFY(frame);
        frame->ChangeSort();
        CVListWnd* list = frame->TreeView()->ListControl();
        CDrugTree* tree = list->RowModel();
        list->setFocus();
        list->SetSelection(-1);
        list->ResetList();

        // Space selects row 0 when nothing is selected.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->GetSelection(), 0);

        // Letters find the next row starting with them, wrapping; an unknown letter stays.
        QList<int> aRows;
        for (int r = 0; r < tree->GetRowCount(); ++r) {
            if (RowText(tree, r).startsWith("A")) {
                aRows << r;
            }
        }
        QVERIFY(aRows.size() >= 2);
        QCOMPARE(aRows.first(), 0);
        for (int i = 1; i <= aRows.size(); ++i) {
            QTest::keyClick(list, Qt::Key_A);
            QCOMPARE(list->GetSelection(), aRows[i % aRows.size()]);
        }
        const int a2 = aRows[1];
        list->SetSelection(a2);
        QTest::keyClick(list, Qt::Key_X);
        QCOMPARE(list->GetSelection(), a2);

        // "+" opens and selects the first child; "-" closes; Enter toggles.
        const int rowsBefore = tree->GetRowCount();
        QTest::keyClick(list, Qt::Key_Plus);
        QVERIFY(tree->IsRowOpen(a2));
        QCOMPARE(list->GetSelection(), a2 + 1);
        QVERIFY(tree->GetRowCount() > rowsBefore);
        QCOMPARE(tree->GetRowLevel(a2 + 1), 1);
        list->SetSelection(a2);
        QTest::keyClick(list, Qt::Key_Minus);
        QVERIFY(!tree->IsRowOpen(a2));
        QCOMPARE(tree->GetRowCount(), rowsBefore);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(tree->IsRowOpen(a2));

        // "+" on a drug row does nothing; Enter on it asks for its drug information.
        OpenAll(list);
        int drugRow = -1;
        for (int r = 0; r < tree->GetRowCount() && drugRow < 0; ++r) {
            if (te::IsDrug(tree->GetRowCode(r))) {
                drugRow = r;
            }
        }
        QVERIFY(drugRow > 0);
        list->SetSelection(drugRow);
        const int rows = tree->GetRowCount();
        QTest::keyClick(list, Qt::Key_Plus);
        QCOMPARE(tree->GetRowCount(), rows);
        QCOMPARE(list->GetSelection(), drugRow);
        QSignalSpy posted(frame, &CSplitterFrame::drugItemPosted);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.at(0).at(0).toUInt(), tree->GetRowCode(drugRow));

        // Paging moves by the rows in view less one; Home and End go to the ends.
        list->SetSelection(0);
        QTest::keyClick(list, Qt::Key_PageDown);
        QCOMPARE(list->GetSelection(), std::max(1, list->RowsInView() - 1));
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->GetSelection(), tree->GetRowCount() - 1);
        // The selection is kept in view by whole rows.
        QCOMPARE(list->TopRow(), tree->GetRowCount() - list->RowsInView());
        QCOMPARE(list->verticalScrollBar()->value(), list->TopRow());
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->GetSelection(), 0);
        QCOMPARE(list->TopRow(), 0);
    }

    void rowGeometryFollowsTheFont() {
        CVListWnd small(0, 0, false);
        CVListWnd big(0, 0, true);
        QVERIFY(small.RowHeight() >= 18);
        QCOMPARE(big.RowHeight(), std::max(18, big.FontHeight() + 2));
        QVERIFY(big.RowHeight() >= 20);
        // An empty list ignores keys and shows only the background.
        small.resize(200, 100);
        small.show();
        QTest::keyClick(&small, Qt::Key_Down);
        QTest::keyClick(&small, Qt::Key_A);
        QCOMPARE(small.GetSelection(), -1);
        QCOMPARE(small.FindByLetter('A', 0, true), -1);
    }

    // A row cut off by the window's edge is shown whole in a tip once the mouse rests on it.
    void tipShowsCutOffRows() {
        CSplitterFrame* frame = OpenGeneral();
        CVListWnd* list = frame->TreeView()->ListControl();
        frame->Splitter()->setSizes({150, 600});
        QApplication::processEvents();
        CDrugTree* tree = list->RowModel();
        const int longRow = FindRowByText(tree, "Acetaminophen 160");
        QVERIFY(longRow >= 0 && longRow < list->RowsInView());
        const QRect band = list->TextRect(longRow);
        QTest::mouseMove(list->viewport(), QPoint(band.left() + 5, band.center().y()));
        QTRY_VERIFY(list->IsTipVisible());
        QCOMPARE(list->TipText(), RowText(tree, longRow));
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(!list->IsTipVisible());
        // A row that fits shows none.
        frame->Splitter()->setSizes({600, 150});
        QApplication::processEvents();
        QTest::mouseMove(list->viewport(), QPoint(band.left() + 5, band.center().y() + 1));
        QTest::qWait(400);
        QVERIFY(!list->IsTipVisible());
    }

    // A right click selects the row under the mouse and asks the frame for the menu there.
    void contextMenuSelectsTheRow() {
        CSplitterFrame* frame = OpenGeneral();
        CVListWnd* shown = frame->TreeView()->ListControl();
        QSignalSpy asked(shown, &CVListWnd::contextMenuRequested);
        QObject::disconnect(shown, &CVListWnd::contextMenuRequested, frame, nullptr);
        const QPoint at(30, shown->RowHeight() * 3 + 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, shown->viewport()->mapToGlobal(at));
        QApplication::sendEvent(shown->viewport(), &event);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(shown->GetSelection(), shown->TopRow() + 3);
        QCOMPARE(asked.at(0).at(1).toInt(), shown->TopRow() + 3);
        QCOMPARE(asked.at(0).at(0).toPoint(), shown->viewport()->mapToGlobal(at));
    }

    void myDrugsDialogChoices() {
        struct Case {
            const char* name;
            bool addToAllowed;
            CMyDrugsDialog::Choice initial;
        };
        const Case cases[] = {{"existing, Add To offered", true, CMyDrugsDialog::kExistingList},
                              {"new, no current drug", false, CMyDrugsDialog::kNewList}};
        for (const Case& c : cases) {
            CMyDrugsDialog dialog(c.addToAllowed, nullptr, c.initial);
            QPushButton* addTo = nullptr;
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() == "&Add To...") {
                    addTo = b;
                }
            }
            QVERIFY2(addTo, c.name);
            QCOMPARE(addTo->isEnabled(), c.addToAllowed);
            QCOMPARE(dialog.GetChoice(), c.initial);
            for (QRadioButton* r : dialog.findChildren<QRadioButton*>()) {
                if (!r->isChecked()) {
                    r->click();
                    break;
                }
            }
            QVERIFY2(dialog.GetChoice() != c.initial, c.name);
            if (c.addToAllowed) {
                addTo->click();
                QVERIFY(dialog.AddToChosen());
                QCOMPARE(dialog.result(), int(QDialog::Rejected));
            }
        }
    }

    // Drops: only our block with its first fields 0 and a drug inside is taken.
    void dropsAreChecked() {
        CSplitterFrame* general = OpenGeneral();
        CSplitterFrame::Params mine;
        mine.myDrugs = true;
        mine.isNew = true;
        mine.path = m_user.filePath("Drops.QLA");
        CSplitterFrame* list = Open(mine);
        QVERIFY(general && list);
        CVListWnd* target = list->TreeView()->ListControl();
        CVListWnd* source = general->TreeView()->ListControl();
        CDrugTree* names = source->RowModel();

        // Placeholder and out-of-range rows give no drag data.
        QVERIFY(!source->MakeDragData(-1));
        QVERIFY(!source->MakeDragData(names->GetRowCount()));

        QMimeData bad;
        std::string block = EncodeDragBlock({te::Make(te::kNamedDrug, 3), 99}, "x");
        block[0] = 1;
        bad.setData(kDrugMimeType, QByteArray(block.data(), block.size()));
        QCOMPARE(target->DropEffect(&bad, Qt::NoModifier), Qt::IgnoreAction);
        QMimeData textOnly;
        textOnly.setText("Acetova 500 mg Caplet");
        QCOMPARE(target->DropEffect(&textOnly, Qt::NoModifier), Qt::IgnoreAction);
        QMimeData heading;
        std::string hb = EncodeDragBlock({te::Make(te::kClass, 0x17), 99}, "x");
        heading.setData(kDrugMimeType, QByteArray(hb.data(), hb.size()));
        QCOMPARE(target->DropMimeData(&heading, Qt::NoModifier), Qt::IgnoreAction);
        QCOMPARE(list->TreeView()->CountListDrugs(), 0);
        // The general list takes no drops at all.
        std::unique_ptr<QMimeData> good(source->MakeDragData(1));
        QVERIFY(good);
        QCOMPARE(source->DropEffect(good.get(), Qt::NoModifier), Qt::IgnoreAction);
        // From another window a drop moves, with Ctrl it copies; into its own window it copies.
        QCOMPARE(target->DropEffect(good.get(), Qt::NoModifier), Qt::MoveAction);
        QCOMPARE(target->DropEffect(good.get(), Qt::ControlModifier), Qt::CopyAction);
        // A drag out of the general list offers only a copy: without Ctrl it still lands.
        QCOMPARE(target->DropEffect(good.get(), Qt::NoModifier, Qt::CopyAction), Qt::CopyAction);
        QCOMPARE(target->DropEffect(good.get(), Qt::ControlModifier, Qt::MoveAction),
                 Qt::MoveAction);
        QCOMPARE(target->DropMimeData(good.get(), Qt::NoModifier, Qt::CopyAction), Qt::CopyAction);
        QCOMPARE(list->TreeView()->CountListDrugs(), 1);
        QCOMPARE(good->text(), RowText(names, 1));
    }

    // Find Drug by name, then the sort change keeps the drug, under its class.
    void findByNameAndChangeSort() {
        CSplitterFrame* frame = OpenGeneral();
        QVERIFY(frame);
        CTreeView* view = frame->TreeView();
        CVListWnd* list = view->ListControl();
        QCOMPARE(frame->Title(), QStringLiteral("Drug List - Sort by Name"));
        QLineEdit* field = view->FindField();
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, "zyre");
        CDrugTree* names = list->RowModel();
        QVERIFY(list->GetSelection() >= 0);
        const QString found = RowText(names, list->GetSelection());
        QVERIFY2(found.startsWith("Zyrella"), qPrintable(found));
        // Enter goes to the next match, and after the last says all were found.
        QStringList shown{found};
        QStringList messages;
        CFindDrugDialog::Override() = [&](const QString& m) {
            messages << m;
            return FindDrugAnswer::Return;
        };
        for (int i = 0; i < 5 && messages.isEmpty(); ++i) {
            QTest::keyClick(field, Qt::Key_Return);
            if (messages.isEmpty()) {
                shown << RowText(names, list->GetSelection());
            }
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0], QStringLiteral("All occurrences of \"zyre\" have been found."));
        QVERIFY(shown.size() >= 2);
        for (const QString& s : shown) {
            QVERIFY2(s.startsWith("Zyrella"), qPrintable(s));
        }
        QCOMPARE(shown.removeDuplicates(), 0);
        // A text nothing starts with.
        field->clear();
        QTest::keyClicks(field, "qqq");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(messages.last(), QStringLiteral("\"qqq\" is not found in the drug list."));
        QVERIFY(field->hasFocus());

        // Back to the first Zyrella, then switch to the class sort.
        field->clear();
        QTest::keyClicks(field, "Zyrella 10");
        const std::uint32_t drug = view->GetCurrentDrug();
        QVERIFY(te::IsDrug(drug));
        Shot(frame, "list_general_by_name");
        QApplication::setActiveWindow(m_area.get());
        m_area->setActiveSubWindow(frame);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(frame->Title(), QStringLiteral("Drug List - Sort by Class"));
        CDrugTree* classes = list->RowModel();
        QVERIFY(classes != names);
        const int row = list->GetSelection();
        QVERIFY(row >= 0);
        QCOMPARE(te::Number(classes->GetRowCode(row)), te::Number(drug));
        QVERIFY(classes->GetRowLevel(row) >= 1);
        for (int p = classes->GetParentRow(row); p >= 0; p = classes->GetParentRow(p)) {
            QVERIFY(classes->IsRowOpen(p));
        }
        QVERIFY(row >= list->TopRow() && row < list->TopRow() + list->RowsInView());
        // The preview's title shows the class path above the drug.
        CPreviewVw* preview = frame->Preview();
        QCOMPARE(preview->TitleLines(), classes->GetRowLevel(row));
        QCOMPARE(preview->Title()->height(), 19 * classes->GetRowLevel(row));
        QVERIFY(preview->DrugInfo()->isVisible());
        QVERIFY(QString::fromLatin1(preview->DrugInfo()->Text().c_str()).contains("Drug Name:"));
        Shot(frame, "list_general_by_class");
        // And back: the same drug again.
        QTest::keyClick(list, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(te::Number(view->GetCurrentDrug()), te::Number(drug));
        QCOMPARE(preview->Title()->height(), 0);
    }

    // Typing does not move the class tree; Enter walks the matches, then all are found.
    void findByClass() {
        CSplitterFrame* frame = OpenGeneral();
        frame->ChangeSort();
        CTreeView* view = frame->TreeView();
        CVListWnd* list = view->ListControl();
        list->SetSelection(0);
        QLineEdit* field = view->FindField();
        field->setFocus();
        QTest::keyClicks(field, "claralin");
        QCOMPARE(list->GetSelection(), 0);
        QStringList messages;
        CFindDrugDialog::Override() = [&](const QString& m) {
            messages << m;
            return FindDrugAnswer::Return;
        };
        QList<std::uint32_t> seen;
        for (int i = 0; i < 6 && messages.isEmpty(); ++i) {
            QTest::keyClick(field, Qt::Key_Return);
            if (messages.isEmpty()) {
                int row = list->GetSelection();
                QVERIFY(RowText(list->RowModel(), row).startsWith("Claralin"));
                seen << list->RowModel()->GetEntryAtRow(row);
            }
        }
        QVERIFY(seen.size() >= 2);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith("All occurrences of \"claralin\""));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(list->RowModel()->GetEntryAtRow(list->GetSelection()), int(seen.first()));
    }

    void previewFollowsHeadings() {
        CSplitterFrame* frame = OpenGeneral();
        frame->ChangeSort();
        CVListWnd* list = frame->TreeView()->ListControl();
        CDrugTree* tree = list->RowModel();
        CPreviewVw* preview = frame->Preview();
        const int heading = FindRowByText(tree, "Allergy");
        list->SetSelection(heading);
        QCOMPARE(preview->Pad()->Button()->Mode(), 0);
        QVERIFY(preview->RootInfo()->isVisible());
        QVERIFY(QString::fromLatin1(preview->RootInfo()->Text().c_str())
                    .startsWith("\\f1Classification Description: \\r\\f0"));
        QCOMPARE(preview->Title()->height(), 19);
        // The pad opens the heading (after the click returns), then closes it.
        QTest::mouseClick(preview->Pad()->Button(), Qt::LeftButton);
        QTRY_VERIFY(tree->IsRowOpen(heading));
        // Opening selects the first child, a closed subclass at level 1: two title lines.
        QCOMPARE(list->GetSelection(), heading + 1);
        QCOMPARE(preview->Pad()->Button()->Mode(), 0);
        QCOMPARE(preview->TitleLines(), 2);
        QCOMPARE(preview->Title()->LevelEntry(0), tree->GetEntryAtRow(heading));
        QCOMPARE(preview->Title()->LevelEntry(1), tree->GetEntryAtRow(heading + 1));
        list->SetSelection(heading);
        QCOMPARE(preview->Pad()->Button()->Mode(), 1);
        const std::string text = preview->RootInfo()->Text();
        QTest::mouseClick(preview->Pad()->Button(), Qt::LeftButton);
        QTRY_VERIFY(!tree->IsRowOpen(heading));
        QCOMPARE(preview->Pad()->Button()->Mode(), 0);
        QCOMPARE(preview->RootInfo()->Text(), text);
        // A short pane gives the text views no height.
        preview->resize(preview->width(), 30);
        QCOMPARE(preview->RootInfo()->height(), 0);
    }

    // New My Drugs list: two drugs by Add To and by dragging, save, close, open again.
    void myDrugsListRoundTrip() {
        const QString path = m_user.filePath("Family.QLA");
        int asked = 0;
        ListFileChooserOverride() = [&](bool) {
            ++asked;
            return m_user.filePath("family.qla");
        };
        CSplitterFrame::Params params;
        params.myDrugs = true;
        params.isNew = true;
        CSplitterFrame* mine = Open(params);
        QVERIFY(mine);
        QCOMPARE(asked, 1);
        QCOMPARE(mine->FilePath(), m_user.filePath("family.QLA"));
        // The caption names the list; the path is in the caption's tip. The empty list is
        // written as it is made.
        QCOMPARE(mine->Title(), QStringLiteral("My Drugs - family.QLA"));
        QCOMPARE(mine->TitleTip(), QDir::toNativeSeparators(m_user.filePath("family.QLA")));
        QVERIFY(QFile::exists(m_user.filePath("family.QLA")));
        CTreeView* view = mine->TreeView();
        CVListWnd* target = view->ListControl();
        // The empty list shows its placeholder with the help text and no pad button.
        QCOMPARE(target->RowModel()->GetRowCount(), 1);
        QCOMPARE(RowText(target->RowModel(), 0), QStringLiteral("No drugs in list."));
        QVERIFY(QString::fromLatin1(mine->Preview()->DrugInfo()->Text().c_str())
                    .contains("Press F1 for detailed Help on My Drugs"));
        QVERIFY(mine->Preview()->Pad()->Button()->isHidden());
        Shot(mine, "list_my_drugs_empty");

        CSplitterFrame* general = OpenGeneral();
        CVListWnd* source = general->TreeView()->ListControl();
        CDrugTree* names = source->RowModel();
        // Add To offers the new list at once.
        {
            CAddToDialog dialog("Add Acetova to:", m_user.path());
            QVERIFY(dialog.Names().contains("family.QLA"));
            QVERIFY(dialog.OkButton()->isEnabled());
        }
        const int first = FindRowByText(names, "Acetova 500");
        source->SetSelection(first);
        mine->AddDrug(general->GetCurrentDrug());
        QVERIFY(mine->Title().endsWith('*'));
        // Drag and drop: the general list's drag data dropped on the My Drugs list.
        const int second = FindRowByText(names, "Zyrella 10");
        std::unique_ptr<QMimeData> data(source->MakeDragData(second));
        QVERIFY(data);
        QWidget* vp = target->viewport();
        const QPoint at(20, 10);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::ControlModifier);
        QApplication::sendEvent(vp, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::ControlModifier);
        QApplication::sendEvent(vp, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(view->CountListDrugs(), 2);
        QVERIFY(FindRowByText(target->RowModel(), "Acetova 500") >= 0);
        QVERIFY(FindRowByText(target->RowModel(), "Zyrella 10") >= 0);
        QCOMPARE(FindRowByText(target->RowModel(), "No drugs in list."), -1);
        Shot(mine, "list_my_drugs_by_name");
        mine->ChangeSort();
        OpenAll(target);
        target->SetSelection(FindRowByText(target->RowModel(), "Zyrella 10"));
        Shot(mine, "list_my_drugs_by_class");

        // Save asks no name again; close, open again.
        QVERIFY(mine->Save());
        QCOMPARE(asked, 1);
        QVERIFY(!mine->Title().endsWith('*'));
        QCOMPARE(mine->QueryClose(), 7);
        QVERIFY(QFile::exists(m_user.filePath("family.QLA")));
        delete mine;
        CSplitterFrame::Params again;
        again.myDrugs = true;
        again.path = m_user.filePath("family.QLA");
        CSplitterFrame* reopened = Open(again);
        QVERIFY(reopened);
        QCOMPARE(reopened->Title(), QStringLiteral("My Drugs - family.QLA"));
        QCOMPARE(reopened->TreeView()->CountListDrugs(), 2);
        CDrugTree* rows = reopened->TreeView()->ListControl()->RowModel();
        QVERIFY(FindRowByText(rows, "Acetova 500") >= 0);
        QVERIFY(FindRowByText(rows, "Zyrella 10") >= 0);

        // Add To now offers the saved list; choosing it after New switches back to it.
        CAddToDialog dialog("Add to:", m_user.path());
        QVERIFY(dialog.Names().contains("family.QLA"));
        QVERIFY(dialog.OkButton()->isEnabled());
        dialog.NewRadio()->click();
        dialog.ListBox()->setCurrentRow(-1);
        dialog.ListBox()->setCurrentRow(0);
        QCOMPARE(dialog.Choice(), CAddToDialog::kExisting);
        QVERIFY(dialog.ExistingRadio()->isChecked());
        dialog.OkButton()->click();
        QCOMPARE(dialog.ChosenName(), QStringLiteral("family.QLA"));

        // Removing both drugs brings the placeholder back; closing asks to save.
        CVListWnd* list = reopened->TreeView()->ListControl();
        reopened->ChangeSort();
        reopened->ChangeSort();
        for (int i = 0; i < 2; ++i) {
            list->SetSelection(FindRowByText(rows, i == 0 ? "Acetova 500" : "Zyrella 10"));
            QVERIFY(reopened->RunCommand(32812));
        }
        QCOMPARE(rows->GetRowCount(), 1);
        QCOMPARE(RowText(rows, 0), QStringLiteral("No drugs in list."));
        m_prompts.QueueAnswer(PromptAnswer::No);
        QCOMPARE(reopened->QueryClose(), 7);
        QCOMPARE(m_prompts.Calls().back().text,
                 std::string("Save the changes made to My Drugs - family.QLA?"));
    }

    // A drug moved from one My Drugs list to another leaves the first.
    void moveBetweenLists() {
        ListFileChooserOverride() = nullptr;
        CSplitterFrame::Params a;
        a.myDrugs = true;
        a.isNew = true;
        a.path = m_user.filePath("A.QLA");
        CSplitterFrame::Params b = a;
        b.path = m_user.filePath("B.QLA");
        CSplitterFrame* first = Open(a);
        CSplitterFrame* second = Open(b);
        QVERIFY(first && second);
        const std::uint32_t drug = te::Make(te::kNamedDrug, 3);
        first->AddDrug(drug);
        CVListWnd* from = first->TreeView()->ListControl();
        CVListWnd* to = second->TreeView()->ListControl();
        const int row = FindRowByText(from->RowModel(), "Acetova 500");
        QVERIFY(row >= 0);
        std::unique_ptr<QMimeData> data(from->MakeDragData(row));
        QCOMPARE(to->DropMimeData(data.get(), Qt::NoModifier), Qt::MoveAction);
        from->DragFinished(from->RowModel()->GetRowCode(row), Qt::MoveAction);
        QCOMPARE(first->TreeView()->CountListDrugs(), 0);
        QCOMPARE(second->TreeView()->CountListDrugs(), 1);
    }

    // `qla list new` and `qla list add` write the very bytes the window writes for the same steps.
    void qlaWritesWhatTheWindowWrites() {
        auto qla = [](const QStringList& args) {
            QProcess process;
            process.start(
                QStringLiteral(QLA_STAGE_BIN_DIR "/qla"),
                QStringList{QStringLiteral("--data"), QStringLiteral(QLA_BUILD_DATA_DIR)} + args);
            return process.waitForFinished(30000) && process.exitCode() == 0;
        };
        auto bytes = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const std::vector<std::vector<std::uint16_t>> steps = {{}, {24}, {24, 189, 3}};
        for (const auto& drugs : steps) {
            const QString byWindow = m_user.filePath(QStringLiteral("window.QLA"));
            const QString byQla = m_user.filePath(QStringLiteral("qla.QLA"));
            QFile::remove(byWindow);
            QFile::remove(byQla);
            ListFileChooserOverride() = [&](bool) { return byWindow; };
            CSplitterFrame::Params params;
            params.myDrugs = true;
            params.isNew = true;
            params.path = byWindow;
            CSplitterFrame* frame = Open(params);
            QVERIFY(frame);
            QStringList numbers;
            for (std::uint16_t drug : drugs) {
                frame->AddDrug(te::Make(te::kNamedDrug, drug));
                numbers << QString::number(drug);
            }
            QVERIFY(frame->Save());
            delete frame;
            QVERIFY(qla({QStringLiteral("list"), QStringLiteral("new"), byQla}));
            if (!numbers.isEmpty()) {
                QVERIFY(qla(QStringList{QStringLiteral("list"), QStringLiteral("add"), byQla} +
                            numbers));
            }
            QVERIFY(!bytes(byWindow).isEmpty());
            QCOMPARE(bytes(byQla), bytes(byWindow));
        }
    }

    // Desktop state: the trees with their open headings come back in a new window.
    void desktopStateRoundTrip() {
        // The window's placement goes through the application object, as at shutdown.
        CAppOptions options(m_store, 0);
        CQlaApp app(m_store, m_prompts, options);
        m_app = &app;
        CSplitterFrame* frame = OpenGeneral();
        frame->ChangeSort();
        CVListWnd* list = frame->TreeView()->ListControl();
        const int heading = FindRowByText(list->RowModel(), "Diabetes");
        list->ToggleRow(heading, true);
        const int rows = list->RowModel()->GetRowCount();
        QVERIFY(frame->SaveState(4));
        QCOMPARE(m_store.GetProfileInt("DOCUMENT4", "sort", -1), 0);
        const std::string generic = m_store.GetProfileString("DOCUMENT4", "generic", "");
        QVERIFY(QFile::exists(QString::fromStdString(generic)));
        auto* restored = new CSplitterFrame(Env(), {});
        QVERIFY(restored->RestoreState(4));
        QCOMPARE(m_store.GetProfileString("DOCUMENT4", "generic", "gone"), std::string("gone"));
        QVERIFY(restored->InitialUpdate());
        QCOMPARE(restored->Title(), QStringLiteral("Drug List - Sort by Class"));
        QCOMPARE(restored->TreeView()->ListControl()->RowModel()->GetRowCount(), rows);
        restored->DiscardState();
        QVERIFY(!QFile::exists(QString::fromStdString(generic)));
        delete restored;
        delete frame;
    }

    // A My Drugs list whose file is gone stays out of the desktop; a saved list whose file went
    // between runs says "Unable to locate" itself, and the opener adds nothing to that.
    void missingListFileAndTheDesktop() {
        CAppOptions options(m_store, 0);
        CQlaApp app(m_store, m_prompts, options);
        m_app = &app;
        CSplitterFrame::Params params;
        params.myDrugs = true;
        params.isNew = true;
        params.path = m_user.filePath("Second.QLA");
        CSplitterFrame* made = Open(params);
        QVERIFY(made);
        made->AddDrug(te::Make(te::kNamedDrug, 3));
        QVERIFY(QFile::remove(m_user.filePath("Second.QLA")));
        QVERIFY(!made->SaveState(2));
        QCOMPARE(m_store.GetProfileInt("DOCUMENT2", "personal", -1), -1);
        QCOMPARE(m_store.GetProfileInt("DESKTOP", "doctype2", -1), -1);
        delete made;

        m_store.WriteProfileInt("DOCUMENT3", "sort", 1);
        m_store.WriteProfileInt("DOCUMENT3", "personal", 1);
        m_store.WriteProfileString("DOCUMENT3", "filter1",
                                   m_user.filePath("Gone.QLA").toStdString());
        auto* restored = new CSplitterFrame(Env(), {});
        QVERIFY(restored->RestoreState(3));
        const std::size_t before = m_prompts.Calls().size();
        QVERIFY(!restored->InitialUpdate());
        QCOMPARE(m_prompts.Calls().size(), before + 1);
        QVERIFY(m_prompts.Calls().back().text.starts_with("Unable to locate My Drugs - "));
        QVERIFY(restored->ShowedOwnMessage());
        delete restored;
    }

    // Bookmark from the list: the mark goes to the application's list, the button shows it.
    void bookmarkFromTheList() {
        CAppOptions options(m_store, 0);
        CQlaApp app(m_store, m_prompts, options);
        m_app = &app;
        CSplitterFrame* frame = OpenGeneral();
        CVListWnd* list = frame->TreeView()->ListControl();
        const int row = FindRowByText(list->RowModel(), "Zyrella 10");
        list->SetSelection(row);
        const std::uint16_t drug = te::Number(frame->GetCurrentDrug());
        QAction* button = nullptr;
        for (QAction* a : frame->ToolBar()->actions()) {
            if (a->data().toInt() == 32776) {
                button = a;
            }
        }
        QVERIFY(button && button->isEnabled());
        QVERIFY(!button->isChecked());
        QVERIFY(frame->RunCommand(32776));
        QVERIFY(app.Bookmarks().IsBookmarked(drug));
        QVERIFY(button->isChecked());
        QVERIFY(frame->RunCommand(32776));
        QVERIFY(!app.Bookmarks().IsBookmarked(drug));
        QVERIFY(!button->isChecked());
        delete frame;
    }

    // The artwork renders at 1x and 2x, and the screenshots of the list at 2x.
    void artworkAndHiDpiShots() {
        CSplitterFrame* frame = OpenGeneral();
        frame->ChangeSort();
        CVListWnd* list = frame->TreeView()->ListControl();
        OpenAll(list);
        list->SetSelection(FindRowByText(list->RowModel(), "Claralin Melts"));
        QApplication::processEvents();
        QPixmap sharp(frame->size() * 2);
        sharp.setDevicePixelRatio(2);
        frame->render(&sharp);
        const QDir shots(qEnvironmentVariable("QLA_SCREENSHOT_DIR"));
        if (!qEnvironmentVariable("QLA_SCREENSHOT_DIR").isEmpty()) {
            QVERIFY(sharp.save(shots.filePath("list_general_by_class_2x.png")));
        }
        // A dark palette: the list and the preview follow it.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
        dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
        dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(QPalette::Button, QColor(0x3a, 0x3c, 0x40));
        dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb8));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        frame->setPalette(dark);
        QVERIFY(list->palette().color(QPalette::Base) == dark.color(QPalette::Base));
        Shot(frame, "list_general_by_class_dark");
    }
};

QTEST_MAIN(ListWindowTest)
#include "list_window_test.moc"
