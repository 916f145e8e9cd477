// Identify a Pill over the compiled sample data: typing part of an imprint lists the products
// that carry it with their pictures, a colour narrows the list, Enter opens the drug.
#include "lists/pill_table.h"
#include "lists/ui/pill_id_dialog.h"
#include "ui/support/screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace qla;

// Loads the compiled pill table, shows one dialog over it and drives that dialog with key presses,
// comparing the result list after each change. The steps form a chain and can't be reordered: the
// typed imprint is still in force when the colour is chosen, Enter opens what both filters left,
// and one more character must empty the list. Opened drugs come back through the onOpenDrug
// callback, which collects them in a vector.
class PillIdDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void TypingFindsProductsAndEnterOpensOne() {
        CPillTable table;
        QVERIFY(table.Load(QLA_BUILD_DATA_DIR));
        CPillIdDialog dlg(table, QStringLiteral(QLA_BUILD_MEDIA_DIR "/"));
        std::vector<DrugItem> opened;
        dlg.onOpenDrug = [&](const DrugItem& item) { opened.push_back(item); };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Results()->count(), 0);

        QTest::keyClicks(dlg.ImprintBox(), "ql 3");
        const int all = dlg.Results()->count();
        QVERIFY(all >= 3);
        for (int i = 0; i < all; ++i) {
            QListWidgetItem* item = dlg.Results()->item(i);
            // The imprint was typed in lower case and contains() here is case-sensitive, so this
            // also shows that the lookup ignores case.
            QVERIFY2(item->text().contains("QL 3"), qPrintable(item->text()));
            QVERIFY2(!item->icon().isNull(), qPrintable(item->text()));
        }
        qla::test::SaveScreenshot(&dlg, "pill_id_typed");

        const int yellow = dlg.ColourPicker()->findData(QStringLiteral("yellow"));
        // findData answers -1 when no entry matches; index 0 is refused as well.
        QVERIFY(yellow > 0);
        QCOMPARE(dlg.ColourPicker()->itemText(yellow), QStringLiteral("Yellow"));
        QVERIFY(!dlg.ColourPicker()->itemIcon(yellow).isNull());
        dlg.ColourPicker()->setCurrentIndex(yellow);
        QCOMPARE(dlg.Results()->count(), 1);
        QVERIFY(dlg.Results()->item(0)->text().startsWith("Ondansetron 8 mg"));
        qla::test::SaveScreenshot(&dlg, "pill_id_yellow");

        dlg.ImprintBox()->setFocus();
        QTest::keyClick(dlg.ImprintBox(), Qt::Key_Return);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened[0].title, std::string("Ondansetron 8 mg"));
        QVERIFY(opened[0].drug > 0);

        QTest::keyClicks(dlg.ImprintBox(), "9");
        QCOMPARE(dlg.Results()->count(), 0);
    }
};

QTEST_MAIN(PillIdDialogTest)
#include "pill_id_dialog_test.moc"
