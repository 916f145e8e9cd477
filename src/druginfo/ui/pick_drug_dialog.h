#pragma once

#include "base/drug_item.h"
#include "data/drug_records.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

namespace qla {

// A list of drugs to open one from: "Drug Information" (the default button) or a double click
// returns the chosen row. The lists of notes, bookmarks and topics build on it.
class CPickDrugDialog : public QDialog {
    Q_OBJECT
public:
    CPickDrugDialog(const QString& title, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    // The chosen row after the dialog was accepted.
    int ChosenRow() const { return m_chosen; }
    // The drug of the chosen row, when the dialog was accepted.
    std::optional<DrugItem> Chosen() const;

    void accept() override;

protected:
    void SetRows(const QStringList& rows, int select = 0);
    QDialogButtonBox* Buttons() const { return m_buttons; }
    virtual DrugItem RequestFor(int row) const = 0;
    void UpdateButtons();

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    int m_chosen = -1;
};

} // namespace qla
