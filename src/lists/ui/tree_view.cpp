/*
 * Shows either the name tree or the class tree of one drug list in a single list control, with a
 * find field above it when the list is not personal. The constructor loads both trees, and
 * switching swaps the control's row model while trying to keep the same drug selected. Selection
 * is held as a row number of the shown tree, so code that changes the rows calls ResetList before
 * SetSelection. Searches yield an entry of the tree, which is turned into a row, or an outcome
 * that may be put to the user in a dialog.
 */
#include "lists/ui/tree_view.h"

#include "base/command_table.h"

#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "lists/load_tree_exception.h"
#include "lists/tree_entry.h"
#include "lists/tree_find.h"
#include "lists/ui/find_drug_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qla {

namespace te = tree_entry;

namespace {

// Tab in the Find Drug field goes back to the list, not along the window's focus chain.
class CFindField : public QLineEdit {
public:
    CFindField(QWidget* parent, std::function<void()> onTab)
        : QLineEdit(parent), m_onTab(std::move(onTab)) {}

protected:
    // Tab is caught here because QWidget::event uses it to move the focus before keyPressEvent
    // would see it. Shift+Tab arrives as Key_Backtab and so keeps its normal behaviour.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
            m_onTab();
            return true;
        }
        return QLineEdit::event(event);
    }

private:
    std::function<void()> m_onTab;
};

} // namespace

CTreeView::CTreeView(CListEnv env, CDrugList::Setup setup, bool sortByName, QWidget* parent)
    : QWidget(parent), m_env(env), m_byName(sortByName) {
    // Entry text and prompts already present in the setup win over those from the environment,
    // while the folders are always replaced.
    if (!setup.entryText && env.database) {
        setup.entryText = EntryTextFrom(*env.database);
    }
    if (!setup.prompts) {
        setup.prompts = env.prompts;
    }
    setup.folders = env.folders;
    m_list = std::make_unique<CDrugList>(std::move(setup));
    // A false result from Prepare and an xLoadTreeException both leave m_loaded false. The widgets
    // are still built, but the list control then gets no row model, and adding or removing drugs
    // is refused.
    try {
        m_loaded = m_list->Prepare();
        if (m_loaded) {
            m_list->LoadTrees();
        }
    } catch (const xLoadTreeException&) {
        m_loaded = false;
    }
    const bool big = env.store ? env.store->GetProfileInt(settings::kOptions, settings::kBigFont,
                                                          settings::kBigFontDefault) != 0
                               : false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A personal list leaves m_findField null, which is why FocusFindField tests it.
    if (!m_list->IsPersonal()) {
        auto* bar = new QWidget(this);
        BuildFindBar(bar);
        layout->addWidget(bar);
    }
    m_listWnd = new CVListWnd(ID_DRUG_INFORMATION, 33470, big, this);
    layout->addWidget(m_listWnd, 1);
    setFocusProxy(m_listWnd);
    connect(m_listWnd, &CVListWnd::tabPressed, this, [this] { FocusFindField(); });
    if (m_loaded) {
        m_listWnd->SetRowModel(GetShownTree());
        m_listWnd->ResetList();
    }
}

CTreeView::~CTreeView() = default;

void CTreeView::BuildFindBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(6);
    auto* label = new QLabel(tr("Fi&nd Drug"), bar);
    // The list control does not exist yet at this point; the lambda reads m_listWnd only when Tab
    // is pressed, after the constructor has set it.
    m_findField = new CFindField(bar, [this] { m_listWnd->setFocus(Qt::TabFocusReason); });
    m_findField->setObjectName(QStringLiteral("find drug"));
    m_findField->setMaxLength(45);
    m_findField->setClearButtonEnabled(true);
    m_findField->setPlaceholderText(tr("Type the start of a name"));
    label->setBuddy(m_findField);
    row->addWidget(label);
    row->addWidget(m_findField, 1);
    // textEdited, unlike textChanged, is not sent when code calls setText. With the class tree
    // shown, typing does nothing and the search waits for Enter.
    connect(m_findField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_byName) {
            FindInNameTree(text, false);
        }
    });
    connect(m_findField, &QLineEdit::returnPressed, this, [this] {
        if (m_byName) {
            FindInNameTree(m_findField->text(), true);
        } else {
            FindInClassTree(m_findField->text());
        }
    });
}

CDrugTree* CTreeView::GetShownTree() const {
    return m_byName ? m_list->GetDrugTree() : m_list->GetClassTree();
}

void CTreeView::FocusFindField() {
    if (m_findField) {
        m_findField->setFocus(Qt::TabFocusReason);
        m_findField->selectAll();
    }
}

std::uint32_t CTreeView::GetCurrentDrug() const {
    CDrugTree* tree = GetShownTree();
    int row = m_listWnd->GetSelection();
    return tree && row >= 0 ? tree->GetRowCode(row) : 0;
}

// Goes from row to entry index to entry, because rows count only what is currently shown while
// entries also include those under closed headings.
std::uint32_t CTreeView::SelectedEntry() const {
    CDrugTree* tree = GetShownTree();
    int row = m_listWnd->GetSelection();
    return tree && row >= 0 ? tree->GetEntry(tree->GetEntryAtRow(row)) : 0;
}

bool CTreeView::SelectDrug(std::uint32_t identifier) {
    CDrugTree* tree = GetShownTree();
    if (!tree || identifier == 0) {
        return false;
    }
    int row = CDrugList::ShowIdentifier(*tree, identifier);
    if (row < 0 && te::IsDrug(identifier)) {
        // The same product stands under its drug name in one tree and may stand under its
        // generic name in the other.
        int other = te::Kind(identifier) == te::kGenericDrug ? te::kNamedDrug : te::kGenericDrug;
        // Only the kind is swapped and the number stays: a generic drug numbered 1234 that is not
        // found is looked up again as the named drug 1234.
        row = CDrugList::ShowIdentifier(*tree, te::Make(other, te::Number(identifier)));
    }
    if (row < 0) {
        return false;
    }
    // The lookup may have opened headings, so the control has to take in the new rows before the
    // row number is valid for it.
    m_listWnd->ResetList();
    m_listWnd->SetSelection(row);
    return true;
}

void CTreeView::ShowNameTree() {
    if (m_byName) {
        return;
    }
    // The drug and the row must be read before m_byName changes, since GetCurrentDrug asks
    // whichever tree is shown.
    std::uint32_t keep = GetCurrentDrug();
    m_lastRow[1] = m_listWnd->GetSelection();
    m_byName = true;
    m_listWnd->SetRowModel(GetShownTree());
    m_listWnd->ResetList();
    // If the drug is not in this tree, the row selected when the tree was last left is used; -1
    // means there is none to go back to.
    if (!SelectDrug(keep) && m_lastRow[0] >= 0) {
        m_listWnd->SetSelection(m_lastRow[0]);
    }
}

void CTreeView::ShowClassTree() {
    if (!m_byName) {
        return;
    }
    std::uint32_t keep = GetCurrentDrug();
    m_lastRow[0] = m_listWnd->GetSelection();
    m_byName = false;
    m_listWnd->SetRowModel(GetShownTree());
    m_listWnd->ResetList();
    if (!SelectDrug(keep) && m_lastRow[1] >= 0) {
        m_listWnd->SetSelection(m_lastRow[1]);
    }
}

bool CTreeView::AddDrug(std::uint32_t identifier) {
    if (!m_loaded || !te::IsDrug(identifier)) {
        return false;
    }
    // listChanged goes out last, so its receivers find the list and the selection already updated.
    m_list->AddDrug(identifier);
    m_listWnd->ResetList();
    m_listWnd->SetSelection(0);
    Q_EMIT listChanged();
    return true;
}

void CTreeView::RemoveDrug(std::uint32_t identifier) {
    if (!m_loaded || !te::IsDrug(identifier)) {
        return;
    }
    int row = m_listWnd->GetSelection();
    m_list->RemoveDrug(identifier);
    m_listWnd->ResetList();
    int count = GetShownTree()->GetRowCount();
    // The selection stays at the same position, or moves to the last row: with row 4 selected and
    // 4 rows left, it becomes 3. No selection (-1) becomes row 0. An empty tree is skipped because
    // std::clamp needs an upper bound not below the lower one.
    if (count > 0) {
        m_listWnd->SetSelection(std::clamp(row, 0, count - 1));
    }
    Q_EMIT listChanged();
}

void CTreeView::ToggleSelected() {
    int row = m_listWnd->GetSelection();
    CDrugTree* tree = GetShownTree();
    if (tree && row >= 0 && tree->RowHasChildren(row)) {
        m_listWnd->ToggleRow(row, !tree->IsRowOpen(row));
    }
}

void CTreeView::GoToHeading() {
    CDrugTree* tree = GetShownTree();
    int row = m_listWnd->GetSelection();
    if (!tree || row < 0) {
        return;
    }
    int parent = tree->GetParentRow(row);
    // A row without a parent gives a negative number, and the selection then stays where it is.
    if (parent >= 0) {
        m_listWnd->SetSelection(parent);
    }
}

// An entry under a closed heading has no row until it is revealed, hence the second lookup.
// Revealing can shift other rows, so row numbers taken earlier should not be reused. The result
// may still be negative, which SelectEntry ignores.
int CTreeView::RowOfEntry(int entry) {
    CDrugTree* tree = GetShownTree();
    int row = tree->FindRow(entry);
    if (row < 0) {
        tree->RevealEntry(entry);
        m_listWnd->ResetList();
        row = tree->FindRow(entry);
    }
    return row;
}

void CTreeView::SelectEntry(int entry) {
    int row = RowOfEntry(entry);
    if (row >= 0) {
        m_listWnd->SetSelection(row);
    }
}

// ---- Find Drug ----

void CTreeView::FindInNameTree(const QString& typedText, bool entered) {
    // The entry found here is later looked up in the shown tree, so the name tree must be the one
    // on display; the field's handlers check m_byName first.
    CDrugTree* tree = m_list->GetDrugTree();
    if (!tree) {
        return;
    }
    if (typedText.isEmpty()) {
        // An emptied field selects row 1, or row 0 if that is the only row; a tree without rows
        // gives -1.
        m_listWnd->SetSelection(std::min(1, tree->GetRowCount() - 1));
        return;
    }
    ShowFindStep(
        m_finder.FindByName(*tree, QStringToText(typedText), entered, m_listWnd->GetSelection()),
        typedText);
}

void CTreeView::FindInClassTree(const QString& typedText) {
    CDrugTree* tree = m_list->GetClassTree();
    if (!tree || !m_env.database || typedText.isEmpty()) {
        return;
    }
    const std::string typed = QStringToText(typedText);
    FindStep step = m_finder.FindByClass(m_env.database->GetClassFind(), *tree, typed,
                                         m_listWnd->GetSelection());
    // The answer is not used here: whatever the user picks, the focus returns to the field.
    if (step.outcome == FindStep::Outcome::NotFound) {
        CFindDrugDialog::Ask(CFindDrugDialog::NotFoundText(typedText), this);
        FocusFindField();
        return;
    }
    if (step.outcome == FindStep::Outcome::AllFound) {
        FindDrugAnswer answer =
            CFindDrugDialog::Ask(CFindDrugDialog::AllFoundText(typedText), this);
        if (answer == FindDrugAnswer::Return) {
            FocusFindField();
            return;
        }
        if (answer == FindDrugAnswer::OpenSearch) {
            Q_EMIT openSearchRequested();
            return;
        }
        // Any other answer starts the search again, and the new step replaces the old one so that
        // the test below handles it. If the restart selects nothing, no second message appears.
        step = m_finder.RestartByClass(*tree, typed, m_listWnd->GetSelection());
    }
    if (step.outcome == FindStep::Outcome::Select) {
        SelectEntry(step.entry);
    }
}

// Selects the found entry, or tells the user that Enter found nothing more.
void CTreeView::ShowFindStep(const FindStep& step, const QString& typedText) {
    if (step.outcome == FindStep::Outcome::Select) {
        SelectEntry(step.entry);
        return;
    }
    if (step.outcome == FindStep::Outcome::Nothing) {
        return;
    }
    const QString message = step.outcome == FindStep::Outcome::AllFound
                                ? CFindDrugDialog::AllFoundText(typedText)
                                : CFindDrugDialog::NotFoundText(typedText);
    // Unlike the class search, an answer other than these two does not restart anything; the
    // selection simply stays.
    FindDrugAnswer answer = CFindDrugDialog::Ask(message, this);
    if (answer == FindDrugAnswer::OpenSearch) {
        Q_EMIT openSearchRequested();
    } else if (answer == FindDrugAnswer::Return) {
        FocusFindField();
    }
}

} // namespace qla
