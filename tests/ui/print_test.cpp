// Printing as the user meets it: PDFs of a drug and of a list made through the same printing as
// paper, Cancel while a page prints, the Custom Print sheet's margin buttons and its questions,
// and Print without any printer installed.
#include "base/command_table.h"
#include "base/string_ids.h"
#include "format/format_line.h"
#include "format/search_hits.h"
#include "info_fixture.h"
#include "print/format_printer.h"
#include "print/print_abort.h"
#include "print/print_text_file.h"
#include "print/ui/custom_print_sheet.h"
#include "print/ui/margin_step_button.h"
#include "print/ui/print_commands.h"
#include "print/ui/printer_choice.h"
#include "print/ui/printing_dialog.h"
#include "ui/support/screenshot.h"
#include "userdata/annotation_notes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace qla::test {

namespace {

// A printing system with the given queues (none: no printer installed).
std::unique_ptr<CPrinterChoice> Queues(QStringList names, QString location = {}) {
    // The callbacks capture their values by copy, so the choice can outlive this call. The first
    // name serves as the default queue; the empty check is needed because front() must not be
    // called on an empty list.
    CPrinterChoice::Queues q;
    q.names = [names] { return names; };
    q.defaultName = [names] { return names.isEmpty() ? QString() : names.front(); };
    q.location = [location](const QString&) { return location; };
    return std::make_unique<CPrinterChoice>(q);
}

// With QLA_SCREENSHOT_DIR unset the variable reads as empty, and QDir then stands for the working
// directory, so the files land there.
QString ShotPath(const QString& name) {
    return QDir(qEnvironmentVariable("QLA_SCREENSHOT_DIR")).filePath(name);
}

// Pages of a PDF file as counted by its page objects.
int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // -1 stands for a file that can't be opened or is no PDF, so it can't be mistaken for a
        // page count, not even for zero pages.
        return -1;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF")) {
        return -1;
    }
    // The character after "/Page" keeps the page tree node "/Type /Pages" out of the count: a file
    // with two page objects and one tree node gives 2, not 3. The search runs over the raw bytes,
    // so it needs page objects that are written uncompressed.
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                            bytes.count("/Type /Page "));
}

// Renders the PDF's pages to PNG files beside it for people to look at, when pdftoppm exists.
void RenderPages(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        return;
    }
    QString base = pdf;
    // Drops the four characters of ".pdf". pdftoppm takes a name prefix and adds the page number
    // and ".png" itself, so print_drug.pdf gives pictures beside it that start with "print_drug-".
    base.chop(4);
    // Waits for the tool to end. Its exit code is not looked at, so a failed rendering doesn't
    // fail the test.
    QProcess::execute(
        tool, {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, base});
}

} // namespace

// Runs each test against its own CInfoApp, built in init() and dropped in cleanup(). The tests
// judge printing by what it leaves behind: the prompts recorded by the app, the page count kept by
// CPrintRun, and the PDF or text file written.
class PrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CInfoApp> m_app;

    // Collects what the print code needs from the present app. The pointers refer to objects
    // reached through m_app, so an environment must not be kept beyond the test, and it has to be
    // built after SetPrinters to see the new printers.
    SPrintEnv Env() {
        SPrintEnv env;
        env.printers = m_app->App().Printers();
        env.prompts = &m_app->Prompts();
        env.settings = &m_app->Settings();
        env.userDataFolder = QDir::tempPath().toStdString();
        return env;
    }

    // Counts the recorded prompts with this string id; the comparison adds 1 or 0. The question
    // about several copies is recorded with id 0, so that test also compares the text.
    int Messages(int id) {
        int n = 0;
        for (const auto& call : m_app->Prompts().Calls()) {
            n += call.stringId == id;
        }
        return n;
    }

    // Drug 1 with a note, two note markers, a highlighted passage and the search word "pain".
    CFullMDIWnd* AnnotatedDrug() {
        if (!SaveNote(m_app->App().UserStore(), 1,
                      "Take with a full glass of water.\r\nAsk before giving it to a "
                      "child under twelve.",
                      true)) {
            // Null tells the caller that the note wasn't saved. QVERIFY can't be used here because
            // it leaves the function without a value; the callers verify the pointer instead.
            return nullptr;
        }
        CFullMDIWnd* w = m_app->Open(m_app->Item(1, "pain", "0"));
        CFormatDrugControl& c = w->Panel()->TextView()->DrugControl();
        std::string text = c.Text();
        const std::size_t at = text.find("relieves");
        // "relieves" has 8 letters, so the marker goes directly behind the word. The doubled
        // backslash puts the characters \n1 into the markup, not a line break.
        text.insert(at + 8, "\\n1");
        // Looked up after the first insertion, so the offset already allows for the three
        // characters added there. The 6 is the length of "fever.". Drug 1's text has to contain
        // both words.
        text.insert(text.find("fever.") + 6, "\\n12");
        c.SetText(text);
        // Comes after SetText so that the hits are marked in the text that already holds the note
        // markers.
        MarkSearchHits(c);
        const int line = LineWith(c, "relieves");
        const FormatLine* l = c.GetLine(line);
        // Selects from the line's indent to 13 columns past it, since the highlighter command
        // works on the current selection. The line is looked up by its text because the inserted
        // markers may change the layout.
        c.MarkSelection(PackPos(line, l->indent), PackPos(line, l->indent + 13));
        w->Panel()->RunCommand(CFullDrugPanel::kHighlighter);
        return w;
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<CInfoApp>();
        QVERIFY(m_app->IsReady());
        // Every test starts without a printer. A test that wants a real queue replaces this choice
        // and must call Printers() again afterwards.
        m_app->App().SetPrinters(Queues({}));
        // The program's own printing, as the application installs it.
        RegisterInfoWindowKinds(m_app->App(), m_app->App(), InfoPrintingFor(m_app->App()));
        // The flag is reached through a free function and is not part of m_app, so a new app alone
        // would not clear a cancel left by an earlier test.
        PrintAbortFlag() = false;
    }
    void cleanup() { m_app.reset(); }

    void printerDescriptionFollowsTheQueues() {
        QCOMPARE(Queues({})->Description(), std::string("No Printer"));
        // The location is joined with " on " when there is one; the next check shows that an empty
        // location leaves that part out.
        QCOMPARE(Queues({"Office"}, "Room 12")->Description(),
                 std::string("Printer: Office on Room 12"));
        QCOMPARE(Queues({"Office"})->Description(), std::string("Printer: Office"));
        // Without a queue there is nothing to print on, so the job printer comes back empty and
        // callers have to test for it.
        QVERIFY(!Queues({})->MakeJobPrinter());
    }

    void drugToPdfWithSectionsTwoNotesAndMarks() {
        CFullMDIWnd* w = AnnotatedDrug();
        QVERIFY(w);
        const QString pdf = ShotPath(QStringLiteral("print_drug.pdf"));
        // A PDF left by an earlier run could satisfy the page count even if this run wrote
        // nothing.
        QFile::remove(pdf);
        PrintSettings settings;
        settings.sections = 0x7; // names, uses, how to use
        settings.saveAsPdf = 1;
        settings.outputPath = pdf.toStdString();
        SFormatPrintJob job;
        job.control = &w->Panel()->TextView()->DrugControl();
        job.header = m_app->Item(1).title;
        job.store = &m_app->App().UserStore();
        // The run is made here and handed in so that its page count can still be read after
        // printing has ended.
        CPrintRun run(w, Env());
        QVERIFY(PrintFormatWith(settings, w, Env(), job, false, &run));
        // The text's page and the note's page, in one file.
        QCOMPARE(run.LastPageCount(), 2);
        QCOMPARE(PdfPages(pdf), 2);
        // No printer is installed in this test, yet saving as PDF must go through without any
        // message.
        QCOMPARE(m_app->Prompts().Count(), std::size_t(0));
        RenderPages(pdf);
        // The window is back on the screen, repainting.
        QVERIFY(w->Panel()->TextView()->ControlWidget()->updatesEnabled());
    }

    void listToPdfWrapsLongLines() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        CDrugDatabase& db = m_app->Database();
        SListPrintJob job;
        job.listPath = "/home/user/Quellora/FAMILY.QLA";
        // Printing fetches its lines through this callback and says which form of the names it
        // wants, so the list can be built after the settings are known.
        job.lines = [&db](bool generic) {
            std::vector<std::string> lines;
            // Sixty drugs, numbered from 1, are there to fill more than one page; the check below
            // asks for at least two.
            for (std::uint16_t d = 1; d <= 60; ++d) {
                lines.push_back(generic ? db.FormatDrugName(d, true, true) : db.FormatDrugLabel(d));
            }
            // Makes the fourth line far longer than the others so that it has to wrap. The checks
            // cover the number of pages; how the line breaks is for people to see in the rendered
            // pictures.
            lines[3] += " taken every morning with breakfast and again at bedtime, never on an "
                        "empty stomach, and kept away from the reach of children at all times";
            return lines;
        };
        const QString pdf = ShotPath(QStringLiteral("print_list.pdf"));
        QFile::remove(pdf);
        PrintSettings settings;
        settings.saveAsPdf = 1;
        settings.printGenericName = 1;
        settings.outputPath = pdf.toStdString();
        CPrintRun run(w, Env());
        QVERIFY(PrintListWith(settings, true, w, Env(), job, false, &run));
        QVERIFY(run.LastPageCount() >= 2);
        // Compares the program's own count with the pages found in the file, so a page that is
        // counted but not written would show.
        QCOMPARE(PdfPages(pdf), run.LastPageCount());
        RenderPages(pdf);
    }

    void cancelDuringPageTwoPrintsNoPageThree() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        QVERIFY(SaveNote(m_app->App().UserStore(), 1, "A note that would print next.", true));
        const QString pdf = ShotPath(QStringLiteral("print_cancelled.pdf"));
        PrintSettings settings;
        settings.saveAsPdf = 1;
        // Two copies, each with the note after the text, make sure that there is more to print
        // once page 2 has been cancelled.
        settings.copies = 2;
        settings.outputPath = pdf.toStdString();
        SFormatPrintJob job;
        job.control = &w->Panel()->TextView()->DrugControl();
        job.header = m_app->Item(1).title;
        job.store = &m_app->App().UserStore();
        CPrintRun run(w, Env());
        QTimer watch;
        bool pressed = false;
        bool menuHidden = false;
        run.onDialogShown = [&](CPrintingDialog& dialog) {
            SaveScreenshot(&dialog, QStringLiteral("print_status_dialog"));
            // An interval of 0 makes the timer fire whenever the event loop has nothing else
            // waiting, so the status text is looked at again and again while printing lets events
            // through.
            watch.setInterval(0);
            // The dialog is the context object, so the connection ends with it and the lambda
            // can't run on a destroyed dialog.
            QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
                // The timer keeps firing after the click, so pressed makes sure that Cancel is
                // clicked once.
                if (!pressed && dialog.StatusLabel()->text().startsWith(QStringLiteral("Page 2"))) {
                    pressed = true;
                    // Has to be read at this moment: the menu is hidden and Print disabled while
                    // printing runs, and both are back by the time PrintFormatWith returns.
                    menuHidden = !m_app->Frame().menuBar()->isVisible() &&
                                 !m_app->Frame().Action(ID_PRINT)->isEnabled();
                    dialog.CancelButton()->click();
                }
            });
            watch.start();
        };
        QVERIFY(!PrintFormatWith(settings, w, Env(), job, false, &run));
        watch.stop();
        QVERIFY(pressed);
        QVERIFY(menuHidden);
        QCOMPARE(run.LastPageCount(), 2);
        // The settings are also a way back: the cancelled run sets failed in the object that was
        // passed in.
        QCOMPARE(settings.failed, 1);
        // The flag must be down again after a cancelled run, or the next print would start out as
        // cancelled.
        QVERIFY(!PrintAbortFlag());
        QCOMPARE(Messages(kStrPrintFailed), 1);
        QVERIFY(m_app->Frame().menuBar()->isVisible());
        QVERIFY(m_app->Frame().Action(ID_PRINT)->isEnabled());
    }

    void marginButtonsStepOnceThenRepeatWhileHeld() {
        CCustomPrintSheet sheet(QStringLiteral("Custom Print"), true, Env());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QLineEdit* top = sheet.MarginEdit(CCustomPrintSheet::kTop);
        CMarginStepButton* button = sheet.MarginButton(CCustomPrintSheet::kTop);
        QCOMPARE(top->text(), QStringLiteral("1.00"));
        // The half of the button that is hit decides the direction, so the two points lie 2 pixels
        // inside the upper and the lower edge.
        const QPoint upper(button->width() / 2, 2);
        const QPoint lower(button->width() / 2, button->height() - 2);
        QTest::mousePress(button, Qt::LeftButton, {}, upper);
        // The first step of 0.25 comes with the press itself, before any release: 1.00 becomes
        // 1.25.
        QCOMPARE(top->text(), QStringLiteral("1.25"));
        QVERIFY(button->IsRepeating());
        QCOMPARE(top->selectedText(), top->text());
        // Two repeat periods and 60 ms to spare give at least two more steps: 1.25 + 2 x 0.25 =
        // 1.75. The check is a lower bound because a slow machine can fit in further steps.
        QTest::qWait(CMarginStepButton::kRepeatMs * 2 + 60);
        QTest::mouseRelease(button, Qt::LeftButton, {}, upper);
        QVERIFY(!button->IsRepeating());
        const double held = top->text().toDouble();
        QVERIFY2(held >= 1.75, qPrintable(top->text()));
        // Waits long enough for two more steps, to show that the release really stopped the
        // repeating.
        QTest::qWait(CMarginStepButton::kRepeatMs * 2);
        QCOMPARE(top->text().toDouble(), held);
        // The lower half steps down; a click is one step.
        QTest::mouseClick(button, Qt::LeftButton, {}, lower);
        // If the held button reached 1.75, this click gives 1.50. Quarters are exact in binary, so
        // the values can be compared directly.
        QCOMPARE(top->text().toDouble(), held - 0.25);
        // The keyboard steps too.
        QTest::keyClick(top, Qt::Key_Up);
        QCOMPARE(top->text().toDouble(), held);
        SaveScreenshot(&sheet, QStringLiteral("print_custom_sheet_setup"));
        sheet.SetActivePage(1);
        SaveScreenshot(&sheet, QStringLiteral("print_custom_sheet_drug_options"));
    }

    void copiesToAFileAsk165ThenPrintOne() {
        CCustomPrintSheet sheet(QStringLiteral("Custom Print"), true, Env());
        QStringList asked;
        const QString path = QDir::temp().filePath(QStringLiteral("qla-print-165.txt"));
        // Stands in for the file dialog: it notes the folder and the name it was offered and
        // answers with a fixed path.
        sheet.chooseFile = [&](const QString&, const QString& folder, const QString& name,
                               const QString&) {
            asked << folder + QLatin1Char('|') + name;
            return path;
        };
        sheet.show();
        sheet.PrintToFileBox()->setChecked(true);
        QVERIFY(!sheet.CopiesEdit()->isEnabled());
        // A disabled box refuses typing but not setText, which is how the sheet comes to hold 5
        // copies together with printing to a file.
        sheet.CopiesEdit()->setText(QStringLiteral("5"));
        // One answer is queued, so it serves the first click on OK. The second click gets the
        // default answer and goes through.
        m_app->Prompts().QueueAnswer(PromptAnswer::Cancel);
        sheet.OkButton()->click();
        QVERIFY2(sheet.isVisible(), "Cancel stays in the sheet");
        QCOMPARE(Messages(0), 1);
        QCOMPARE(m_app->Prompts().Calls().back().text,
                 std::string("You chose to print 5 copies, but only one copy will be printed to "
                             "file."));
        // The question about the copies comes before the file is chosen, so Cancel means that no
        // file name was asked for.
        QVERIFY(asked.isEmpty());
        sheet.OkButton()->click();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // Accepting the question brings the 5 copies down to 1 in the settings that the caller
        // reads.
        QCOMPARE(sheet.Settings().copies, 1);
        QCOMPARE(sheet.Settings().outputPath, path.toStdString());
        // The folder offered is the user data folder from Env(), which is the temporary folder
        // here. One entry shows that the file was asked for once over both clicks.
        QCOMPARE(asked, QStringList{QDir::tempPath() + QStringLiteral("|DrugInfo.txt")});
    }

    void savedSettingsComeBackInTheNextSheet() {
        {
            // This sheet is gone at the end of the block, so the next one can learn its values
            // from the settings that both reach through Env().
            CCustomPrintSheet sheet(QStringLiteral("Custom Print"), true, Env());
            sheet.show();
            sheet.MarginEdit(CCustomPrintSheet::kLeft)->setText(QStringLiteral("2"));
            sheet.CopiesEdit()->setText(QStringLiteral("3"));
            sheet.SectionList()->item(1)->setCheckState(Qt::Unchecked); // Uses
            sheet.SetupSaveBox()->setChecked(true);
            sheet.OkButton()->click();
            QCOMPARE(sheet.result(), int(QDialog::Accepted));
            // No printer: OK says so and still closes.
            QVERIFY(sheet.ToldNoPrinter());
            QCOMPARE(Messages(kStrNoPrinter), 1);
        }
        CCustomPrintSheet again(QStringLiteral("Custom Print"), true, Env());
        // Entered as "2" and shown as "2.00": the number is stored and written again with two
        // decimals.
        QCOMPARE(again.MarginEdit(CCustomPrintSheet::kLeft)->text(), QStringLiteral("2.00"));
        QCOMPARE(again.CopiesEdit()->text(), QStringLiteral("3"));
        QVERIFY(again.SetupSaveBox()->isChecked());
        QCOMPARE(again.SectionList()->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(again.SectionList()->item(0)->checkState(), Qt::Checked);
        // Reset puts the page's defaults back and the keeping off.
        again.SetupResetButton()->click();
        QCOMPARE(again.MarginEdit(CCustomPrintSheet::kLeft)->text(), QStringLiteral("1.25"));
        QCOMPARE(again.CopiesEdit()->text(), QStringLiteral("1"));
        QVERIFY(!again.SetupSaveBox()->isChecked());
        // A My Drugs list offers generic names, not sections.
        again.SetMode(5200);
        QVERIFY(again.GenericNameBox()->isEnabled());
        QVERIFY(!again.SectionList()->isEnabled());
    }

    void marginsOutOfRangeKeepTheSheetOpen() {
        CCustomPrintSheet sheet(QStringLiteral("Custom Print"), false, Env());
        sheet.SetMode(5201);
        QVERIFY(!sheet.HasDrugOptions());
        sheet.show();
        // 3.5 lies above the upper limit of 3, so OK must refuse it and leave the sheet open.
        sheet.MarginEdit(CCustomPrintSheet::kLeft)->setText(QStringLiteral("3.5"));
        sheet.OkButton()->click();
        QVERIFY(sheet.isVisible());
        QCOMPARE(m_app->Prompts().Calls().back().text,
                 std::string("Please enter a number between 0 and 3."));
        // Puts the margin back in range, so that the next refusal can come from the copies alone:
        // 0 is below the lowest count of 1.
        sheet.MarginEdit(CCustomPrintSheet::kLeft)->setText(QStringLiteral("2"));
        sheet.CopiesEdit()->setText(QStringLiteral("0"));
        sheet.OkButton()->click();
        QCOMPARE(m_app->Prompts().Calls().back().text,
                 std::string("Please enter an integer between 1 and 100."));
    }

    void customPrintToAFileWritesTheChosenSectionsAndTheNote() {
        const std::string note = "Take with food.\r\nNot with alcohol.";
        QVERIFY(SaveNote(m_app->App().UserStore(), 1, note, true));
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        const QString path = QDir::temp().filePath(QStringLiteral("qla-print-drug.txt"));
        QFile::remove(path);
        // Has to be set up before the command runs. The sheet is modal, so RunCommand comes back
        // after it has closed, and filling it in must happen from inside its event loop.
        WhenDialogShows<CCustomPrintSheet>([path](CCustomPrintSheet& sheet) {
            sheet.chooseFile = [path](const QString&, const QString&, const QString&,
                                      const QString&) { return path; };
            sheet.PrintToFileBox()->setChecked(true);
            // Only Uses and Side Effects, with the note.
            QListWidget* list = sheet.SectionList();
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                // The entries are found by their labels, so the test doesn't depend on their order
                // in the list.
                const bool on = text == QStringLiteral("Uses") ||
                                text == QStringLiteral("Side Effects") ||
                                text == QStringLiteral("Notes");
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
            sheet.OkButton()->click();
        });
        QVERIFY(w->Panel()->RunCommand(CFullDrugPanel::kCustomPrint));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::string markup = w->Panel()->TextView()->DrugControl().Text();
        // Important Note always goes with the chosen sections.
        const std::string expected =
            DrugTextFile(m_app->Item(1).title, markup, (1 << 1) | (1 << 3) | (1 << 10)) +
            "\r\nNotes:\r\nTake with food.  Not with alcohol.\r\n";
        // The mask has bits 1, 3 and 10, which is 2 + 8 + 1024 = 1034; bit 10 is the section that
        // was not ticked. The note follows the drug text under its own heading, and its line break
        // comes out as two spaces.
        QCOMPARE(bytes.toStdString(), expected);
        QVERIFY(bytes.startsWith(QByteArray::fromStdString(m_app->Item(1).title + "\r\n")));
        file.close();
        QFile::remove(path);
    }

    void printPreviewShowsThePagesThatWouldPrint() {
        CFullMDIWnd* w = AnnotatedDrug();
        QVERIFY(w);
        bool shown = false;
        WhenDialogShows<QPrintPreviewDialog>([&shown](QPrintPreviewDialog& preview) {
            shown = true;
            // Gives the preview time to draw its pages before the picture is taken.
            QTest::qWait(50);
            SaveScreenshot(&preview, QStringLiteral("print_preview_drug"));
            // Closes the modal preview; until then RunCommand doesn't return.
            preview.reject();
        });
        QVERIFY(w->Panel()->RunCommand(CFullDrugPanel::kPrintPreview));
        // Without this, a command that answers true but opens no preview would pass.
        QVERIFY(shown);
        QCOMPARE(m_app->Prompts().Count(), std::size_t(0));
    }

    // Needs a real printer queue, named in QLA_PRINT_QUEUE (a PDF printer will do); skipped
    // without one.
    void printOnASystemQueue() {
        const QString queue = qEnvironmentVariable("QLA_PRINT_QUEUE");
        if (queue.isEmpty()) {
            QSKIP("no printer queue named in QLA_PRINT_QUEUE");
        }
        // Takes the place of the empty choice from init(). A choice built without callbacks is
        // expected to find the queues of the system itself.
        m_app->App().SetPrinters(std::make_unique<CPrinterChoice>());
        CPrinterChoice& printers = *m_app->App().Printers();
        QVERIFY(printers.HasQueue());
        qInfo("%s", printers.Description().c_str());
        // rfind with position 0 tests for a prefix, because " on " and a location may follow the
        // name. The queue named in the variable has to be the one described, so it must be the
        // system's default.
        QVERIFY(printers.Description().rfind("Printer: " + queue.toStdString(), 0) == 0);
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        QVERIFY(w->Panel()->RunCommand(CFullDrugPanel::kPrint));
        QCOMPARE(m_app->Prompts().Count(), std::size_t(0));
    }

    void printWithoutPrinterShows160AndPdfStillWorks() {
        CFullMDIWnd* w = m_app->Open(m_app->Item(1));
        // Print stays enabled without a printer: the user is told by a message, not by a greyed
        // command.
        QVERIFY(w->Panel()->IsCommandEnabled(CFullDrugPanel::kPrint));
        QVERIFY(w->Panel()->RunCommand(CFullDrugPanel::kPrint));
        QCOMPARE(Messages(kStrNoPrinter), 1);
        // The missing printer is reported once and is not followed by the message for a failed
        // print.
        QCOMPARE(Messages(kStrPrintFailed), 0);

        const QString pdf = ShotPath(QStringLiteral("print_no_printer.pdf"));
        QFile::remove(pdf);
        WhenDialogShows<CCustomPrintSheet>([pdf](CCustomPrintSheet& sheet) {
            QCOMPARE(sheet.PrinterDescription()->text(), QStringLiteral("No Printer"));
            sheet.chooseFile = [pdf](const QString&, const QString&, const QString& name,
                                     const QString&) {
                // A path is given for the expected name alone. Any other suggestion gets an empty
                // answer, no PDF is written, and the page count at the end fails.
                return name == QStringLiteral("DrugInfo.pdf") ? pdf : QString();
            };
            sheet.SaveAsPdfBox()->setChecked(true);
            sheet.OkButton()->click();
        });
        QVERIFY(w->Panel()->RunCommand(CFullDrugPanel::kCustomPrint));
        // Still the one message from the plain Print above; saving as PDF adds none.
        QCOMPARE(Messages(kStrNoPrinter), 1);
        QVERIFY(PdfPages(pdf) >= 1);
    }
};

} // namespace qla::test

QTEST_MAIN(qla::test::PrintTest)
#include "print_test.moc"
