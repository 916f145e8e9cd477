/*
 * Lets the user pick drugs and kinds of check, with one CCheckerSheetModel behind both pages. The
 * first page copies the model's selection into its list in Refresh and copies the user's changes
 * back in TakeSelection; the second page writes each tick straight into the model's flags. The
 * sheet creates the model's starting values before the pages, then ends with an exit code for
 * Start, New or Open. The pages hold references or pointers into the model, so they must not be
 * used after the sheet is gone.
 */
#include "checker/ui/ic_property_sheet.h"

#include "base/ui/qt_text.h"
#include "base/user_prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qla {

CInteractionChecker1::CInteractionChecker1(CCheckerSheetModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("listTitle"));
    auto* prompt = new QLabel(tr("Select &Drugs to Check:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("drugsToCheck"));
    m_list->setAccessibleName(tr("Drugs to Check"));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setMinimumSize(300, 220);
    // The buddy makes the prompt's shortcut letter move the focus to the list.
    prompt->setBuddy(m_list);
    m_new = new QPushButton(tr("&New"), this);
    m_open = new QPushButton(tr("&Open"), this);
    m_selectAll = new QPushButton(tr("Se&lect All"), this);
    m_clearAll = new QPushButton(tr("&Clear All"), this);
    for (QPushButton* b : {m_new, m_open, m_selectAll, m_clearAll}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of
        // these instead of the sheet's default button.
        b->setAutoDefault(false);
    }
    m_new->setToolTip(tr("Make a new My Drugs list"));
    m_open->setToolTip(tr("Open a My Drugs list"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_open);
    buttons->addSpacing(12);
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_clearAll);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_title, 0, 0, 1, 2);
    grid->addWidget(prompt, 1, 0);
    grid->addWidget(m_list, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(0, 1);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &CInteractionChecker1::TakeSelection);
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        m_model.SelectAll();
        Refresh();
        // The button just pressed turns itself off: the focus goes on to the list.
        m_list->setFocus(Qt::TabFocusReason);
    });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        m_model.ClearAll();
        Refresh();
        // Clearing can turn off the button that has the focus. Select All takes it over, unless it
        // is off as well, since a disabled button cannot hold the focus.
        if (m_selectAll->isEnabled()) {
            m_selectAll->setFocus(Qt::TabFocusReason);
        }
    });
}

void CInteractionChecker1::Refresh() {
    // Changing rows from code also raises itemSelectionChanged. Without this flag, with three
    // drugs selected in the model, selecting the first row would make TakeSelection store the
    // other two as unselected before the loop reached them.
    m_refreshing = true;
    m_title->setText(tr("Drugs in: %1").arg(TextToQString(m_model.ListTitle())));
    const auto& drugs = m_model.Drugs();
    if (m_list->count() != static_cast<int>(drugs.size())) {
        m_list->clear();
        for (const CheckerDrug& drug : drugs) {
            // Giving the list as parent appends the item and makes the list its owner. Rows are
            // added in the model's order, so row i stands for drug i wherever the two are matched.
            auto* item = new QListWidgetItem(TextToQString(drug.name), m_list);
            item->setData(Qt::UserRole, static_cast<uint>(drug.entry));
        }
    }
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->item(i)->setSelected(m_model.IsSelected(i));
    }
    m_refreshing = false;
    // Called here directly because TakeSelection returns early during a refresh and does not
    // update the buttons.
    UpdateButtons();
}

void CInteractionChecker1::TakeSelection() {
    if (m_refreshing) {
        return;
    }
    // The signal does not say which rows changed, so the state of every row is copied.
    for (int i = 0; i < m_list->count(); ++i) {
        m_model.SetSelected(i, m_list->item(i)->isSelected());
    }
    UpdateButtons();
}

void CInteractionChecker1::UpdateButtons() {
    m_selectAll->setEnabled(m_model.SelectAllEnabled());
    m_clearAll->setEnabled(m_model.ClearAllEnabled());
}

CInteractionChecker2::CInteractionChecker2(CCheckerSheetModel& model, QWidget* parent)
    : QWidget(parent) {
    m_disease = new QCheckBox(tr("&What drugs shouldn't be used with my medical condition?"), this);
    m_combinations = new QCheckBox(tr("&Are these drugs safe to take together?"), this);
    m_food = new QCheckBox(tr("&Could any of these drugs interact with food?"), this);
    m_duplication = new QCheckBox(tr("Am &I taking 2 drugs that do the same thing?"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Check the drugs for:"), this));
    // A reference is needed here: the addresses taken below must be those of the model's own
    // flags, not of a local copy.
    CheckSelection& checks = model.Checks();
    for (auto [box, flag] :
         {std::pair{m_disease, &checks.disease}, std::pair{m_combinations, &checks.combinations},
          std::pair{m_food, &checks.food}, std::pair{m_duplication, &checks.duplication}}) {
        box->setChecked(*flag);
        // The box is set before it is connected, so the starting value is not written back. The
        // pointer is copied into the handler and stays in use after this constructor ends, which
        // requires the model to outlive the page.
        connect(box, &QCheckBox::toggled, this, [flag = flag](bool on) { *flag = on; });
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

CICPropertySheet::CICPropertySheet(CUserPrompts& prompts, bool askToInclude, QWidget* parent)
    : CArrowSheet(tr("Interactions Checker"), parent), m_prompts(prompts),
      m_askToInclude(askToInclude) {
    setObjectName(QStringLiteral("interactionsChecker"));
    // Every kind of check is ticked to begin with: most people want all four.
    m_model.Checks() = CheckSelection{true, true, true, true};
    m_page1 = new CInteractionChecker1(m_model, this);
    m_page2 = new CInteractionChecker2(m_model, this);
    AddPage(m_page1, tr("Drugs to Check..."));
    AddPage(m_page2, tr("Check For..."));
    RearrangeButtons();
    OkButton()->setText(tr("&Start"));
    connect(m_page1->NewButton(), &QPushButton::clicked, this, &CICPropertySheet::OnNew);
    connect(m_page1->OpenButton(), &QPushButton::clicked, this, &CICPropertySheet::OnOpen);
    Refresh();
}

void CICPropertySheet::Refresh() {
    m_page1->Refresh();
}

bool CICPropertySheet::OnOk() {
    // A refusal carries both the message and the page where the choice can be mended. That page is
    // brought up after the message, and m_exit is left unchanged.
    if (auto refusal = m_model.ValidateStart()) {
        m_prompts.ShowMessage(refusal->message, PromptButtons::Ok, PromptIcon::Stop);
        SetActivePage(refusal->page);
        return false;
    }
    m_exit = CCheckerSheetModel::kExitStart;
    return true;
}

void CICPropertySheet::OnNew() {
    // No code means that the sheet stays open with its exit code as it was. A code is stored
    // before accept(), so it is in place when the dialog ends.
    if (std::optional<int> code = m_model.OnNew(m_prompts, m_askToInclude)) {
        m_exit = *code;
        accept();
    }
}

void CICPropertySheet::OnOpen() {
    // Open always ends the sheet, without asking the model first; the exit code is what tells this
    // ending from Start.
    m_exit = CCheckerSheetModel::kExitOpen;
    accept();
}

} // namespace qla
