/*
 * Shows rows to pick from and remembers the picked one. A derived class fills the list through
 * SetRows and turns a row number into a drug in RequestFor. The open button and a double click
 * both pass through accept, which records the row before closing; Chosen relies on that.
 */
#include "druginfo/ui/pick_drug_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

CPickDrugDialog::CPickDrugDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(title);
    m_list->setMinimumSize(360, 260);
    m_list->setUniformItemSizes(true);
    m_buttons = new QDialogButtonBox(this);
    m_open = m_buttons->addButton(tr("&Drug Information"), QDialogButtonBox::AcceptRole);
    m_open->setDefault(true);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPickDrugDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CPickDrugDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_buttons);
}

void CPickDrugDialog::SetRows(const QStringList& rows, int select) {
    m_list->clear();
    m_list->addItems(rows);
    if (!rows.isEmpty()) {
        // With three rows, a select of 5 gives row 2 and -1 gives row 0. An empty list is skipped,
        // as its upper bound of -1 would be below the lower one.
        m_list->setCurrentRow(std::clamp(select, 0, static_cast<int>(rows.size()) - 1));
    }
    // A list that was and stays empty raises no currentRowChanged, so the button is set directly.
    UpdateButtons();
}

void CPickDrugDialog::UpdateButtons() {
    m_open->setEnabled(m_list->currentRow() >= 0);
}

void CPickDrugDialog::accept() {
    if (m_list->currentRow() < 0) {
        return;
    }
    m_chosen = m_list->currentRow();
    QDialog::accept();
}

std::optional<DrugItem> CPickDrugDialog::Chosen() const {
    // m_chosen survives from an earlier acceptance, so the result is checked as well.
    if (result() != QDialog::Accepted || m_chosen < 0) {
        return std::nullopt;
    }
    return RequestFor(m_chosen);
}

} // namespace qla
