/*
 * Runs the custom print sheet, whose setup page and optional drug options page edit one record,
 * m_settings. The constructor loads the record, builds the pages and fills their controls; edits
 * then stay in the controls until they are read back. OnOk checks and reads the setup page, reads
 * the drug page, asks for a path when the output is a file, and saves the record. A bad value or a
 * declined question makes it return false before anything is saved.
 */
#include "print/ui/custom_print_sheet.h"

#include "base/ui/qt_text.h"

#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/user_prompts.h"
#include "print/custom_print_options.h"
#include "print/format_printer.h"
#include "print/ui/margin_step_button.h"
#include "print/ui/printer_choice.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace qla {

namespace cp = custom_print;

namespace {

// The second marker is replaced only when two is not null, so a text with one value can leave it
// out. An empty but non-null string still replaces it.
QString Fill(QString text, const QString& one, const QString& two = QString()) {
    text.replace(QStringLiteral("%1"), one);
    if (!two.isNull()) {
        text.replace(QStringLiteral("%2"), two);
    }
    return text;
}

// A whole number as the edit holds it, or nullopt.
std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    // Blanks around the number are accepted; "2.5" or an empty edit clears ok.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

CCustomPrintSheet::CCustomPrintSheet(const QString& caption, bool withDrugOptions, SPrintEnv env,
                                     QWidget* parent)
    : CArrowSheet(caption, parent), m_env(std::move(env)) {
    if (m_env.settings) {
        cp::Load(*m_env.settings, m_settings);
    }
    // The setup page has to be built first: MakeDrugPage connects its save box to m_setupSave, and
    // ReadSetupPage relies on this page having index 0.
    m_setupPage = MakeSetupPage();
    AddPage(m_setupPage, tr("Setup"));
    if (withDrugOptions) {
        m_drugPage = MakeDrugPage();
        AddPage(m_drugPage, tr("Drug Options"));
    }
    RearrangeButtons();
    ShowSetupValues();
    ShowDrugValues();
    ApplyMode();
    m_visited = true;
}

// The mode decides which drug options are enabled and also which file name AskOutputFile proposes.
void CCustomPrintSheet::SetMode(int mode) {
    m_mode = mode;
    ApplyMode();
}

// ---- Setup ----

QWidget* CCustomPrintSheet::MakeSetupPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_printer = new QLabel(page);
    m_printer->setObjectName(QStringLiteral("printerDescription"));
    layout->addWidget(m_printer);

    auto* output = new QHBoxLayout;
    m_toFile = new QCheckBox(tr("&Print to file"), page);
    m_toPdf = new QCheckBox(tr("Save as P&DF"), page);
    m_toPdf->setToolTip(tr("Write the pages as a PDF file instead of printing them"));
    output->addWidget(m_toFile);
    output->addWidget(m_toPdf);
    output->addStretch();
    layout->addLayout(output);
    // The two output boxes exclude each other, and with both off the output is the printer.
    // Clearing the other box runs its handler with on false, which clears nothing further, so the
    // two handlers cannot chase each other.
    connect(m_toFile, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_toPdf->setChecked(false);
        }
        UpdateCopiesEnabled();
    });
    connect(m_toPdf, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_toFile->setChecked(false);
        }
        UpdateCopiesEnabled();
    });

    auto* copiesRow = new QHBoxLayout;
    m_copiesLabel = new QLabel(tr("&Copies:"), page);
    m_copies = new QLineEdit(page);
    // This limits only the length of what is typed; the range is tested in ReadSetupPage.
    m_copies->setMaxLength(2);
    m_copies->setFixedWidth(40);
    m_copiesLabel->setBuddy(m_copies);
    copiesRow->addWidget(m_copiesLabel);
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);

    auto* marginsBox = new QGroupBox(tr("Margins"), page);
    auto* grid = new QGridLayout(marginsBox);
    const QString names[4] = {tr("&Top:"), tr("&Bottom:"), tr("&Left:"), tr("&Right:")};
    // The order top, bottom, left, right must match the array in ShowSetupValues and the kTop to
    // kRight indexes in ReadSetupPage. Each margin takes four grid columns, two margins to a row:
    // m = 3 lands in row 1, starting at column 4.
    for (int m = 0; m < 4; ++m) {
        auto* label = new QLabel(names[m], marginsBox);
        m_margins[m] = new QLineEdit(marginsBox);
        m_margins[m]->setFixedWidth(60);
        // Sends the edit's key presses through eventFilter, which turns Up and Down into margin
        // steps.
        m_margins[m]->installEventFilter(this);
        label->setBuddy(m_margins[m]);
        m_steps[m] = new CMarginStepButton(m_margins[m], marginsBox);
        const int row = m / 2;
        const int col = (m % 2) * 4;
        grid->addWidget(label, row, col);
        grid->addWidget(m_margins[m], row, col + 1);
        grid->addWidget(m_steps[m], row, col + 2);
        grid->addWidget(new QLabel(tr("inches"), marginsBox), row, col + 3);
    }
    // Column 8 lies just past the last one used, 7, and takes up the spare width, so the fields
    // stay together on the left.
    grid->setColumnStretch(8, 1);
    layout->addWidget(marginsBox);

    auto* buttons = new QHBoxLayout;
    m_setup = new QPushButton(tr("Print Set&up..."), page);
    m_setupReset = new QPushButton(tr("Re&set"), page);
    buttons->addWidget(m_setup);
    buttons->addWidget(m_setupReset);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_setupSave = new QCheckBox(tr("Sa&ve Custom Print settings"), page);
    layout->addWidget(m_setupSave);
    layout->addStretch();

    connect(m_setup, &QPushButton::clicked, this, [this] {
        if (m_env.printers) {
            m_env.printers->PrintSetup(this);
        }
        RefreshPrinter();
    });
    connect(m_setupReset, &QPushButton::clicked, this, [this] {
        cp::ResetSetupPage(m_settings);
        // The PDF flag is cleared here in addition to the reset of the page, before the controls
        // are filled from the record again.
        m_settings.saveAsPdf = 0;
        ShowSetupValues();
        ShowDrugValues();
    });
    return page;
}

void CCustomPrintSheet::RefreshPrinter() {
    const std::string text = m_env.printers ? m_env.printers->Description() : "No Printer";
    m_printer->setText(TextToQString(text));
}

// A copy count has a meaning only for the printer, so the edit and its label are disabled while
// either file box is checked.
void CCustomPrintSheet::UpdateCopiesEnabled() {
    const bool toPrinter = !m_toFile->isChecked() && !m_toPdf->isChecked();
    m_copies->setEnabled(toPrinter);
    m_copiesLabel->setEnabled(toPrinter);
}

void CCustomPrintSheet::ShowSetupValues() {
    m_toFile->setChecked(m_settings.printToFile != 0);
    // A record with both flags set shows as a text file. Without the second test, checking the PDF
    // box would run its handler and clear the box set just before.
    m_toPdf->setChecked(m_settings.saveAsPdf != 0 && m_settings.printToFile == 0);
    m_copies->setText(QString::number(m_settings.copies));
    const double values[4] = {m_settings.topMargin, m_settings.bottomMargin, m_settings.leftMargin,
                              m_settings.rightMargin};
    for (int m = 0; m < 4; ++m) {
        m_margins[m]->setText(TextToQString(cp::MarginText(values[m])));
    }
    m_setupSave->setChecked(m_settings.saveSettings != 0);
    // Called directly because toggled is not emitted when a box already has the wanted state, and
    // the handlers would then not run.
    UpdateCopiesEnabled();
    RefreshPrinter();
}

void CCustomPrintSheet::ShowRange(int id, const QString& low, const QString& high,
                                  QLineEdit* edit) {
    if (m_env.prompts) {
        const QString text = Fill(TextToQString(LoadStringOr(id)), low, high);
        m_env.prompts->ShowText(QStringToText(text), PromptButtons::Ok, PromptIcon::Exclamation);
    }
    // Comes after the message has been closed, so the user lands in the rejected edit with its
    // text selected, ready to be typed over.
    edit->setFocus();
    edit->selectAll();
}

// Every field is tested before the first one is stored, so a false answer leaves the record as it
// was. The first bad field ends the reading, and only one message appears.
bool CCustomPrintSheet::ReadSetupPage() {
    const auto copies = WholeNumber(m_copies->text());
    if (!copies || *copies < cp::kMinCopies || *copies > cp::kMaxCopies) {
        // The sheet may be showing the drug page, and the edit can take the focus only when its
        // own page is in front.
        SetActivePage(0);
        ShowRange(kStrIntegerRange, QString::number(cp::kMinCopies),
                  QString::number(cp::kMaxCopies), m_copies);
        return false;
    }
    double values[4];
    for (int m = 0; m < 4; ++m) {
        const auto v = Number(m_margins[m]->text());
        if (!v || *v < cp::kMinMargin || *v > cp::kMaxMargin) {
            SetActivePage(0);
            // The limits in this message are literals, unlike those for copies, so a change to
            // cp::kMinMargin or cp::kMaxMargin must be made here as well.
            ShowRange(kStrNumberRange, QStringLiteral("0"), QStringLiteral("3"), m_margins[m]);
            return false;
        }
        values[m] = *v;
    }
    m_settings.copies = *copies;
    m_settings.topMargin = values[kTop];
    m_settings.bottomMargin = values[kBottom];
    m_settings.leftMargin = values[kLeft];
    m_settings.rightMargin = values[kRight];
    m_settings.printToFile = m_toFile->isChecked() ? 1 : 0;
    m_settings.saveAsPdf = m_toPdf->isChecked() ? 1 : 0;
    m_settings.saveSettings = m_setupSave->isChecked() ? 1 : 0;
    return true;
}

bool CCustomPrintSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int m = 0; m < 4; ++m) {
            if (watched == m_margins[m] &&
                (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                // The keyboard's way to the up/down buttons.
                m_steps[m]->Step(key->key() == Qt::Key_Up);
                // Answering true consumes the key, so the edit does not handle it a second time;
                // other keys and events go on to the base class.
                return true;
            }
        }
    }
    return CArrowSheet::eventFilter(watched, event);
}

// ---- Drug Options ----

QWidget* CCustomPrintSheet::MakeDrugPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* sectionsLabel = new QLabel(tr("&Drug Information Sections"), page);
    m_sections = new QListWidget(page);
    sectionsLabel->setBuddy(m_sections);
    m_sections->setAccessibleName(tr("Drug Information Sections"));
    // Rows follow the order of kDrugOptionItems, and ShowDrugValues and ReadDrugPage use the row
    // number as the index of the check, so the list must not be sorted or filtered.
    for (const auto& item : cp::kDrugOptionItems) {
        auto* row = new QListWidgetItem(TextToQString(item.text), m_sections);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(Qt::Unchecked);
    }
    // A click anywhere on an item toggles it, not only on its box.
    connect(m_sections, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    layout->addWidget(sectionsLabel);
    layout->addWidget(m_sections);
    auto* myDrugs = new QGroupBox(tr("My Drugs"), page);
    auto* box = new QVBoxLayout(myDrugs);
    m_generic = new QCheckBox(tr("Print &Generic Name"), myDrugs);
    box->addWidget(m_generic);
    layout->addWidget(myDrugs);
    auto* buttons = new QHBoxLayout;
    m_drugReset = new QPushButton(tr("Re&set"), page);
    buttons->addWidget(m_drugReset);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_drugSave = new QCheckBox(tr("Sa&ve Custom Print settings"), page);
    layout->addWidget(m_drugSave);
    // One setting shown on both pages.
    connect(m_drugSave, &QCheckBox::toggled, m_setupSave, &QCheckBox::setChecked);
    // The pair of connections does not loop, because a box emits toggled only when its state
    // changes. ReadSetupPage takes the setting from m_setupSave alone, which is why ReadDrugPage
    // does not read m_drugSave.
    connect(m_setupSave, &QCheckBox::toggled, m_drugSave, &QCheckBox::setChecked);
    connect(m_drugReset, &QPushButton::clicked, this, [this] {
        // Valid edits on the setup page go into the record first; otherwise ShowSetupValues below
        // would put the old values back over them.
        ReadSetupPage();
        cp::ResetDrugOptionsPage(m_settings);
        ShowSetupValues();
        ShowDrugValues();
    });
    return page;
}

void CCustomPrintSheet::ShowDrugValues() {
    // Without drug options the page and its controls were never made, so there is nothing to fill.
    if (!m_drugPage) {
        return;
    }
    const auto checks = cp::DrugOptionChecks(m_settings);
    for (int i = 0; i < m_sections->count(); ++i) {
        m_sections->item(i)->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
    }
    m_generic->setChecked(m_settings.printGenericName != 0);
    m_drugSave->setChecked(m_settings.saveSettings != 0);
}

// Without a drug page the record keeps the sections and the generic name setting it already had.
void CCustomPrintSheet::ReadDrugPage() {
    if (!m_drugPage) {
        return;
    }
    // The array has one entry for each item and the list one row for each item, so the loop stays
    // within it.
    std::array<bool, cp::kDrugOptionItems.size()> checks{};
    for (int i = 0; i < m_sections->count(); ++i) {
        checks[i] = m_sections->item(i)->checkState() == Qt::Checked;
    }
    cp::ApplyDrugOptionChecks(checks, m_settings);
    m_settings.printGenericName = m_generic->isChecked() ? 1 : 0;
}

// Each mode enables only its own options, and any other mode disables both. Disabled controls keep
// their state, and ReadDrugPage still reads them.
void CCustomPrintSheet::ApplyMode() {
    if (!m_drugPage) {
        return;
    }
    m_generic->setEnabled(m_mode == cp::kModeMyDrugs);
    m_sections->setEnabled(m_mode == cp::kModeDrugInfo);
}

// ---- OK ----

bool CCustomPrintSheet::AskOutputFile(bool pdf) {
    // A file holds a single copy, so with 3 copies the user is asked first: OK makes the count 1,
    // while any other answer stops here with 3 still in place.
    if (m_settings.copies > 1 && m_env.prompts) {
        const QString text =
            Fill(TextToQString(LoadStringOr(kStrCopiesToFile)), QString::number(m_settings.copies));
        if (m_env.prompts->ShowText(QStringToText(text), PromptButtons::OkCancel,
                                    PromptIcon::Information) != PromptAnswer::Ok) {
            return false;
        }
        m_settings.copies = 1;
        // The edit is changed along with the record: if the file choice is then cancelled, the
        // next OK reads 1 and does not ask again.
        m_copies->setText(QStringLiteral("1"));
    }
    const QString name = TextToQString(cp::ProposedFileName(m_mode)) +
                         (pdf ? QStringLiteral(".pdf") : QStringLiteral(".txt"));
    const QString filter =
        pdf ? tr("PDF Files (*.pdf);;All Files (*)") : tr("Text Files (*.txt);;All Files (*)");
    const QString folder = SystemToQString(m_env.userDataFolder);
    const QString caption = pdf ? tr("Save as PDF") : tr("Print to File");
    QString path;
    // When chooseFile is set it stands in for the dialog, and an empty path from it means
    // cancelled, as it does for the dialog. The default suffix is added only by the dialog.
    if (chooseFile) {
        path = chooseFile(caption, folder, name, filter);
    } else {
        QFileDialog dialog(this, caption, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("txt"));
        dialog.selectFile(name);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            path = dialog.selectedFiles().front();
        }
    }
    if (path.isEmpty()) {
        return false;
    }
    // Stored only once a path has been chosen, so cancelling leaves the earlier output path in the
    // record.
    m_settings.outputPath = QStringToSystem(path);
    return true;
}

// Setup is read first because it is the page that can be refused; nothing of the drug page is
// taken over until it has passed.
bool CCustomPrintSheet::OnOk() {
    if (!ReadSetupPage()) {
        return false;
    }
    ReadDrugPage();
    // Cleared on each accepted reading, since an earlier OK may have set it.
    m_toldNoPrinter = false;
    if (m_settings.printToFile || m_settings.saveAsPdf) {
        if (!AskOutputFile(m_settings.saveAsPdf != 0)) {
            return false;
        }
    } else if (!(m_env.printers && m_env.printers->HasQueue())) {
        if (m_env.prompts) {
            m_env.prompts->ShowMessage(kStrNoPrinter, PromptButtons::Ok, PromptIcon::Stop);
        }
        // Set even when there are no prompts to show the message. A missing printer does not
        // refuse OK: the settings are still saved and the answer is true.
        m_toldNoPrinter = true;
    }
    // Save is called whether or not the save box is checked; the choice travels in the record as
    // saveSettings.
    if (m_env.settings) {
        cp::Save(*m_env.settings, m_settings);
    }
    return true;
}

} // namespace qla
