// What a user types reaches the 8-bit files unchanged, or the user is told which characters
// cannot be kept before anything is stored: the note editor, pasting into it, and the byte
// round trip of a stored note.
#include "base/ui/qt_text.h"
#include "base/ui/unstorable_notice.h"
#include "druginfo/ui/note_dialog.h"
#include "search/ui/search_dlg.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "ui/support/screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <string>

using namespace qla;

class TextMappingTest : public QObject {
    Q_OBJECT
private:
    CRecordingPrompts m_prompts;

private Q_SLOTS:
    void cleanup() { m_prompts.Clear(); }

    // Windows-1252's own characters are kept as their bytes and read back as typed.
    void noteWithWindows1252CharactersRoundTrips() {
        const QString typed = QStringLiteral("café – “quoted” €5…");
        std::string stored;
        {
            CNoteDialog dialog("", m_prompts);
            dialog.Edit()->setPlainText(typed);
            QVERIFY(dialog.Notice()->isHidden());
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            stored = dialog.Text();
        }
        QCOMPARE(stored, std::string("caf\xE9 \x96 \x93quoted\x94 \x80"
                                     "5\x85"));
        QCOMPARE(m_prompts.Count(), std::size_t(0));
        CNoteDialog again(stored, m_prompts);
        QCOMPARE(again.Edit()->toPlainText(), typed);
        QCOMPARE(again.Text(), stored);
    }

    // Characters beyond the 8-bit text are named at once; OK asks, and No keeps the text.
    void unstorableCharactersAreNamedAndAsked() {
        const QString typed = QStringLiteral("Zażółć café ✓ 😀 end");
        CNoteDialog dialog("", m_prompts);
        dialog.resize(460, 320);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Edit()->setPlainText(typed);
        QVERIFY(dialog.Notice()->isVisible());
        const QString notice = dialog.Notice()->text();
        for (const QString& c : {QStringLiteral("ż"), QStringLiteral("ł"), QStringLiteral("ć"),
                                 QStringLiteral("✓"), QStringLiteral("😀")}) {
            QVERIFY2(notice.contains(c), qPrintable(notice));
        }
        QVERIFY2(!notice.contains(QStringLiteral("é")), "é is kept, so it is not named");
        QVERIFY(notice.contains(QStringLiteral("cannot be stored in a note")));
        test::SaveScreenshot(&dialog, QStringLiteral("note_unstorable_notice"));

        m_prompts.QueueAnswer(PromptAnswer::No);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Edit()->toPlainText(), typed);
        QCOMPARE(dialog.Edit()->textCursor().position(), 2);
        QCOMPARE(m_prompts.Count(), std::size_t(1));

        // Yes stores what the notice said: each such character as "?".
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Text(), std::string("Za?\xF3?? caf\xE9 ? ? end"));
    }

    void pastedTextIsNamedAtOnce() {
        CNoteDialog dialog("", m_prompts);
        QApplication::clipboard()->setText(QStringLiteral("Price: 5 ₹ or 2 ¥"));
        dialog.Edit()->paste();
        QVERIFY(!dialog.Notice()->isHidden());
        QVERIFY(dialog.Notice()->text().startsWith(QStringLiteral("₹ cannot be stored")));
        dialog.Edit()->clear();
        QVERIFY(dialog.Notice()->isHidden());
    }

    // Search terms (and the histories they go into) are 8-bit text too.
    void searchTermsNameWhatTheyCannotHold() {
        CMemorySettingsStore store;
        CSearchDlg dialog(store, m_prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.TextBox(0)->setEditText(QStringLiteral("café"));
        QVERIFY(dialog.Notice()->isHidden());
        dialog.OperatorBox(0)->setCurrentIndex(1);
        dialog.TextBox(1)->setEditText(QStringLiteral("żółw"));
        QVERIFY(dialog.Notice()->isVisible());
        QVERIFY(dialog.Notice()->text().startsWith(
            QStringLiteral("ż ł cannot be stored in a search term")));

        m_prompts.QueueAnswer(PromptAnswer::No);
        dialog.StartButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.TextBox(1)->currentText(), QStringLiteral("żółw"));
        QCOMPARE(QApplication::focusWidget(), dialog.TextBox(1));
        QCOMPARE(dialog.TextBox(1)->lineEdit()->cursorPosition(), 0);

        m_prompts.QueueAnswer(PromptAnswer::Yes);
        dialog.StartButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Model().texts[0], std::string("caf\xE9"));
        QCOMPARE(dialog.Model().texts[1], std::string("?\xF3?w"));
    }

    // Every byte a note can hold comes back as the same byte after an edit-free OK.
    void everyStoredByteComesBack() {
        std::string bytes;
        for (int b = 1; b < 256; ++b) {
            if (b != '\r' && b != '\n') {
                bytes += static_cast<char>(b);
            }
        }
        bytes += "\r\nsecond line";
        CNoteDialog dialog(bytes, m_prompts);
        QVERIFY(dialog.Notice()->isHidden());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Text(), bytes);
        QCOMPARE(QStringToText(TextToQString(bytes)), bytes);
    }
};

QTEST_MAIN(TextMappingTest)
#include "text_mapping_test.moc"
