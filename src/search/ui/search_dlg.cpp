/*
 * Builds the Search dialog in code and keeps its controls in step with m_model. The constructor
 * creates the widgets, loads the model from the settings store and shows it through CopyIn. On
 * Start Search, accept takes the controls back through CopyOut, checks the model, asks about
 * characters that cannot be stored, and only then saves and closes. List positions double as model
 * values, so the order of items in each box and in the section list must match what the model
 * expects.
 */
#include "search/ui/search_dlg.h"

#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/qt_text.h"
#include "base/ui/unstorable_notice.h"
#include "base/user_prompts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

namespace {

QString Text(int id, const char* fallback) {
    return TextToQString(LoadStringOr(id, fallback));
}

// The drop-down list is the term's history, and CopyOut reads it back item by item. NoInsert keeps
// Qt from adding typed text to it when Enter is pressed, which would otherwise end up in the
// history.
QComboBox* MakeTextBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    return box;
}

// The model holds the item's index, not its text: 0 is <NONE>, 1 AND, 2 OR and 3 AND NOT.
// Reordering the items would change what an existing index selects.
QComboBox* MakeOperatorBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const char* item : {"<NONE>", "AND", "OR", "AND NOT"}) {
        box->addItem(QLatin1String(item));
    }
    return box;
}

} // namespace

// The position in this array is the model's formIndex: 0 is <ALL>, 8 is Capsule and 23 is Tablet.
// A name inserted in the middle shifts the meaning of each index after it.
const std::array<const char*, 28>& CSearchDlg::FormNames() {
    static const std::array<const char*, 28> kNames = {"<ALL>",
                                                       "Aerosol",
                                                       "Aerosol Mist",
                                                       "Aerosol Refill",
                                                       "Aerosol Spray",
                                                       "Adhesive Patch",
                                                       "Ampul",
                                                       "Bar/Box/Kit",
                                                       "Capsule",
                                                       "Cream/Gel/Jelly",
                                                       "Drops",
                                                       "Enema",
                                                       "Gum",
                                                       "IV (Intraveneous Solution)",
                                                       "Liquid/Syrup/Elixir Suspension (Oral)",
                                                       "Oil/Lotion/Jelly/Gel w/Applicator",
                                                       "Paste",
                                                       "Powder/Packet",
                                                       "Solution, Topical",
                                                       "Stick",
                                                       "Suppository",
                                                       "Swab",
                                                       "Syringe",
                                                       "Tablet",
                                                       "Tape",
                                                       "Vial",
                                                       "Wafer/Lozenge",
                                                       "Unclassified"};
    return kNames;
}

// The position is also the bit number in the model's section mask: Names is bit 0 (0x001), How to
// Use bit 2 (0x004) and Notes bit 10 (0x400). All 11 checked give 0x7FF.
const std::array<const char*, 11>& CSearchDlg::SectionNames() {
    static const std::array<const char*, 11> kNames = {
        "Names",        "Uses",          "How to Use",   "Drug Tips & Label Warnings",
        "Side Effects", "Precautions",   "Interactions", "Dosage Information",
        "Storage",      "Related Drugs", "Notes"};
    return kNames;
}

CSearchDlg::CSearchDlg(CSettingsStore& store, CUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompts(prompts) {
    setObjectName(QStringLiteral("searchDialog"));
    setWindowTitle(QStringLiteral("Search"));
    auto* outer = new QVBoxLayout(this);

    auto* terms = new QGridLayout;
    // Terms and operators are created in reading order because Qt's default Tab order follows the
    // order of creation.
    m_texts[0] = MakeTextBox(this, "searchText1");
    m_operators[0] = MakeOperatorBox(this, "searchOperator1");
    m_texts[1] = MakeTextBox(this, "searchText2");
    m_operators[1] = MakeOperatorBox(this, "searchOperator2");
    m_texts[2] = MakeTextBox(this, "searchText3");
    // The second and third terms have no label of their own: the operator before each says how
    // it joins the first.
    m_texts[1]->setAccessibleName(QStringLiteral("Second search term"));
    m_texts[2]->setAccessibleName(QStringLiteral("Third search term"));
    auto* label = new QLabel(QStringLiteral("1.  Sea&rch for:"), this);
    // The buddy gives the label's shortcut its target: Alt+R puts the focus in the first term.
    label->setBuddy(m_texts[0]);
    terms->addWidget(label, 0, 0, 1, 2);
    terms->addWidget(m_texts[0], 1, 1);
    terms->addWidget(m_operators[0], 2, 0);
    terms->addWidget(m_texts[1], 3, 1);
    terms->addWidget(m_operators[1], 4, 0);
    terms->addWidget(m_texts[2], 5, 1);
    terms->setColumnStretch(1, 1);
    outer->addLayout(terms);
    auto* hint = new QLabel(QStringLiteral("Use the asterisk wildcard * with partial words. See "
                                           "Help for more information."),
                            this);
    hint->setWordWrap(true);
    outer->addWidget(hint);
    // Terms and their histories are kept as 8-bit text: what they cannot hold is named at once.
    m_notice = new CUnstorableNotice(QStringLiteral("in a search term"), this);
    outer->addWidget(m_notice);
    // Connected before CopyIn runs below, so terms loaded from the store update the notice as well
    // as typed ones.
    for (QComboBox* box : m_texts) {
        connect(box, &QComboBox::editTextChanged, this, [this] { m_notice->Update(AllTerms()); });
    }

    // Everything from here to the section buttons has this widget as parent, so SetBasic can hide
    // or show the whole group with one call.
    m_advanced = new QWidget(this);
    auto* advanced = new QVBoxLayout(m_advanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(m_advanced);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    advanced->addWidget(line);
    auto* filters = new QGridLayout;
    m_availability = new QComboBox(m_advanced);
    m_availability->setObjectName(QStringLiteral("searchAvailability"));
    // These positions are the model's availabilityIndex, with 0 for no restriction.
    for (const char* item : {"<ALL>", "Over the Counter", "Prescription"}) {
        m_availability->addItem(QLatin1String(item));
    }
    m_form = new QComboBox(m_advanced);
    m_form->setObjectName(QStringLiteral("searchForm"));
    for (const char* item : FormNames()) {
        m_form->addItem(QLatin1String(item));
    }
    auto* availabilityLabel = new QLabel(QStringLiteral("2.  A&vailability:"), m_advanced);
    availabilityLabel->setBuddy(m_availability);
    auto* formLabel = new QLabel(QStringLiteral("3.  &Form:"), m_advanced);
    formLabel->setBuddy(m_form);
    filters->addWidget(availabilityLabel, 0, 0);
    filters->addWidget(m_availability, 0, 1);
    filters->addWidget(formLabel, 1, 0);
    filters->addWidget(m_form, 1, 1);
    filters->setColumnStretch(1, 1);
    advanced->addLayout(filters);
    auto* sectionsLabel = new QLabel(QStringLiteral("4. &Drug Information Sections:"), m_advanced);
    advanced->addWidget(sectionsLabel);
    auto* sectionRow = new QHBoxLayout;
    m_sections = new QListWidget(m_advanced);
    m_sections->setObjectName(QStringLiteral("searchSections"));
    m_sections->setAccessibleName(QStringLiteral("Drug Information Sections"));
    for (const char* name : SectionNames()) {
        auto* item = new QListWidgetItem(QLatin1String(name), m_sections);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Qt draws a check box only for an item that has a check state, so one is set here even
        // though CopyIn replaces it.
        item->setCheckState(Qt::Checked);
    }
    // Measured after the items are in, as the height comes from row 0. The 11 is the number of
    // section names, so all of them fit without scrolling: rows of 20 pixels give 224. It has to
    // follow any change to SectionNames.
    m_sections->setMinimumHeight(m_sections->sizeHintForRow(0) * 11 + 4);
    sectionsLabel->setBuddy(m_sections);
    sectionRow->addWidget(m_sections, 1);
    auto* sectionButtons = new QVBoxLayout;
    m_selectAll = new QPushButton(QStringLiteral("Se&lect All"), m_advanced);
    m_selectAll->setToolTip(Text(kStrTipSelectAllSections, "Check all drug information sections"));
    m_clearAll = new QPushButton(QStringLiteral("&Clear All"), m_advanced);
    m_clearAll->setToolTip(Text(kStrTipClearAllSections, "Remove checks from all sections"));
    sectionButtons->addWidget(m_selectAll);
    sectionButtons->addWidget(m_clearAll);
    sectionButtons->addStretch(1);
    sectionRow->addLayout(sectionButtons);
    advanced->addLayout(sectionRow);
    outer->addWidget(m_advanced);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("&Start Search"), this);
    // Enter then starts the search.
    m_start->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_help = new QPushButton(QStringLiteral("&How Do I?"), this);
    // Created without a caption, because SetBasic gives it one at the end of the constructor and
    // at each switch.
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("searchToggle"));
    m_toggle->setToolTip(Text(kStrTipMoreCriteria, "Narrow results with more search criteria"));
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_toggle);
    outer->addLayout(buttons);

    // This connects to the dialog's own accept, which may refuse and leave the dialog open.
    connect(m_start, &QPushButton::clicked, this, &CSearchDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSearchDlg::reject);
    connect(m_help, &QPushButton::clicked, this, &CSearchDlg::helpRequested);
    connect(m_toggle, &QPushButton::clicked, this, [this] { SetBasic(!m_model.basic); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { SetAllSections(true); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { SetAllSections(false); });

    // The order matters: CopyIn needs the widgets and the loaded model, and SetBasic needs the
    // advanced group and the toggle button and sizes the finished layout.
    m_model.Load(m_store);
    CopyIn();
    SetBasic(m_model.basic);
    m_texts[0]->setFocus();
    // The former term is selected, so typing replaces it at once.
    m_texts[0]->lineEdit()->selectAll();
}

// Shows the model in the controls. It is the mirror of CopyOut, and a field added to one needs its
// counterpart in the other.
void CSearchDlg::CopyIn() {
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_texts[i]->clear();
        for (const std::string& entry : m_model.histories[i]) {
            m_texts[i]->addItem(TextToQString(entry));
        }
        // Set after the history is added, since Qt selects the first item put into an empty box
        // and would leave that entry in the edit field instead of the current term.
        m_texts[i]->setEditText(TextToQString(m_model.texts[i]));
    }
    m_operators[0]->setCurrentIndex(m_model.operators[0]);
    m_operators[1]->setCurrentIndex(m_model.operators[1]);
    m_availability->setCurrentIndex(m_model.availabilityIndex);
    m_form->setCurrentIndex(m_model.formIndex);
    for (int i = 0; i < m_sections->count(); ++i) {
        // Row i shows bit i. A mask of 0x005 checks Names and How to Use and clears the other
        // rows.
        m_sections->item(i)->setCheckState((m_model.sections >> i) & 1u ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
}

// Takes the controls into the model. The basic flag is not read here because SetBasic writes it to
// the model as soon as it changes.
void CSearchDlg::CopyOut() {
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_model.texts[i] = QStringToText(m_texts[i]->currentText());
        // Emptied before refilling, as accept may run several times while the dialog stays open
        // and the history would otherwise grow by a full copy each time.
        m_model.histories[i].clear();
        for (int k = 0; k < m_texts[i]->count(); ++k) {
            m_model.histories[i].push_back(QStringToText(m_texts[i]->itemText(k)));
        }
    }
    m_model.operators = {m_operators[0]->currentIndex(), m_operators[1]->currentIndex()};
    m_model.availabilityIndex = m_availability->currentIndex();
    m_model.formIndex = m_form->currentIndex();
    std::uint32_t sections = 0;
    for (int i = 0; i < m_sections->count(); ++i) {
        if (m_sections->item(i)->checkState() == Qt::Checked) {
            // The reverse of CopyIn: with only rows 1 and 10 checked, the mask becomes 0x002 |
            // 0x400 = 0x402. With nothing checked it is 0, and accept leaves the verdict on that
            // to Validate.
            sections |= 1u << i;
        }
    }
    m_model.sections = sections;
}

// Hiding the advanced group does not reset it: its controls keep their values, and CopyOut reads
// them in basic mode too.
void CSearchDlg::SetBasic(bool basic) {
    m_model.basic = basic;
    m_advanced->setVisible(!basic);
    // The caption names the mode a click would switch to, not the one being shown.
    m_toggle->setText(basic ? Text(kStrSearchAdvancedOptions, "Use &Advanced Search Options")
                            : Text(kStrSearchBasicOptions, "Use B&asic Search Options"));
    // The dialog shrinks to the basic part and grows back.
    adjustSize();
}

void CSearchDlg::SetAllSections(bool on) {
    for (int i = 0; i < m_sections->count(); ++i) {
        m_sections->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Maps the control number from a failed check to its widget. For other numbers it returns null,
// and accept then leaves the focus where it is.
QWidget* CSearchDlg::Control(int id) const {
    switch (id) {
    case kCtlSearchText1:
        return m_texts[0];
    case kCtlSearchText2:
        return m_texts[1];
    case kCtlSearchText3:
        return m_texts[2];
    case kCtlSearchSections:
        return m_sections;
    default:
        return nullptr;
    }
}

// Each early return skips QDialog::accept, which keeps the dialog open with the input as typed.
// CopyOut comes first because both Validate and the caller's later use of Model() see the model,
// not the controls.
void CSearchDlg::accept() {
    CopyOut();
    SearchValidation check = m_model.Validate();
    if (!check.Passed()) {
        m_prompts.ShowMessage(check.messageId, PromptButtons::Ok, PromptIcon::None);
        if (QWidget* control = Control(check.control)) {
            control->setFocus();
        }
        return;
    }
    // Asked only once the request is valid, and only when the notice has characters to name, so an
    // ordinary search shows no question.
    if (!m_notice->Characters().isEmpty() &&
        !ConfirmReplacedCharacters(m_prompts, QStringLiteral("search"))) {
        for (QComboBox* box : m_texts) {
            // On refusal the first box with such a character gets the focus, with the cursor just
            // before it: an index of 3 puts the cursor after the third character. A negative index
            // means the box has none.
            if (FirstUnstorable(box->currentText()) >= 0) {
                box->setFocus();
                box->lineEdit()->setCursorPosition(FirstUnstorable(box->currentText()));
                break;
            }
        }
        return;
    }
    // Reached only after both checks, so a refused request is not written to the store.
    m_model.Save(m_store);
    QDialog::accept();
}

// One notice serves all three boxes, so it is given their text together. With only the edited box,
// a character still standing in another term would drop out of the notice.
QString CSearchDlg::AllTerms() const {
    QString all;
    for (QComboBox* box : m_texts) {
        all += box->currentText();
    }
    return all;
}

} // namespace qla
