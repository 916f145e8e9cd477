/*
 * Fills three pick lists, from the notes index, the bookmarks and the topic history, and turns a
 * chosen row back into a drug request. Row numbers are used directly as indexes into the source,
 * so a list and its source must stay in the same order while the dialog is open. The sources are
 * held by reference and must outlive the dialogs. Only the bookmark dialog changes its source, and
 * it refills the list after doing so.
 */
#include "druginfo/ui/annotation_list_dialogs.h"

#include "base/ui/qt_text.h"
#include "data/drug_records.h"
#include "userdata/annotation_commands.h"
#include "userdata/bookmark_list.h"
#include "userdata/topic_history.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace qla {

namespace {} // namespace

CNotesListDialog::CNotesListDialog(const CNotesIndex& notes, QWidget* parent)
    : CPickDrugDialog(tr("List of Notes"), parent), m_notes(notes) {
    QStringList rows;
    for (size_t i = 0; i < notes.Count(); ++i) {
        rows << TextToQString(notes.GetLabel(i));
    }
    SetRows(rows);
}

DrugItem CNotesListDialog::RequestFor(int row) const {
    const auto& entry = m_notes.At(static_cast<size_t>(row));
    return {MakeDrugId(kKindDrugByName, entry.drugNumber),
            m_notes.GetLabel(static_cast<size_t>(row)),
            {},
            {}};
}

CBookmarksListDialog::CBookmarksListDialog(CBookmarkList& bookmarks, CAnnotationCommands& commands,
                                           DrugLabelFn labels, QWidget* parent)
    : CPickDrugDialog(tr("List of Bookmarks"), parent), m_bookmarks(bookmarks),
      m_commands(commands), m_labels(std::move(labels)) {
    m_remove = Buttons()->addButton(tr("&Remove"), QDialogButtonBox::ActionRole);
    // Turned off so that Enter does not remove a bookmark just because this button has the focus.
    m_remove->setAutoDefault(false);
    connect(m_remove, &QPushButton::clicked, this, &CBookmarksListDialog::OnRemove);
    connect(List(), &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    Fill(0);
}

void CBookmarksListDialog::Fill(int select) {
    QStringList rows;
    for (size_t i = 0; i < m_bookmarks.Count(); ++i) {
        rows << TextToQString(m_bookmarks.GetBookmarkLabel(i, m_labels));
    }
    SetRows(rows, select);
    // Set directly as well, because a refill need not end in a row change signal.
    m_remove->setEnabled(List()->currentRow() >= 0);
}

void CBookmarksListDialog::OnRemove() {
    int row = List()->currentRow();
    if (row < 0) {
        return;
    }
    if (m_commands.RemoveBookmarkAt(static_cast<size_t>(row))) {
        m_removed = true;
    }
    // After a removal the next bookmark has moved into this row, so the same row number is asked
    // for again.
    Fill(row);
    List()->setFocus();
}

DrugItem CBookmarksListDialog::RequestFor(int row) const {
    return {MakeDrugId(kKindDrugByName, m_bookmarks.At(static_cast<size_t>(row))),
            m_bookmarks.GetBookmarkLabel(static_cast<size_t>(row), m_labels),
            {},
            {}};
}

CTopicHistoryDialog::CTopicHistoryDialog(const CTopicHistory& history, QWidget* parent)
    : CPickDrugDialog(tr("Topic History"), parent), m_history(history) {
    QStringList rows;
    for (size_t i = 0; i < history.Count(); ++i) {
        rows << TextToQString(history.GetHistoryTitle(i));
    }
    // The newest topic is the likeliest one to go back to.
    SetRows(rows, static_cast<int>(rows.size()) - 1);
}

// The history supplies the drug id itself, so unlike in the other two lists none is built from a
// drug number.
DrugItem CTopicHistoryDialog::RequestFor(int row) const {
    return {m_history.GetHistoryDrug(static_cast<size_t>(row)),
            m_history.GetHistoryTitle(static_cast<size_t>(row)),
            {},
            {}};
}

} // namespace qla
