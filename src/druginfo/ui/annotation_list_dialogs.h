#pragma once

#include "druginfo/ui/pick_drug_dialog.h"
#include "userdata/notes_index.h"

namespace qla {

class CAnnotationCommands;
class CBookmarkList;
class CTopicHistory;

// List of Notes: the drugs with a note, in the order of the notes index.
class CNotesListDialog : public CPickDrugDialog {
    Q_OBJECT
public:
    CNotesListDialog(const CNotesIndex& notes, QWidget* parent = nullptr);

protected:
    DrugItem RequestFor(int row) const override;

private:
    const CNotesIndex& m_notes;
};

// List of Bookmarks: the bookmarked drugs in the order they were bookmarked, with Remove.
class CBookmarksListDialog : public CPickDrugDialog {
    Q_OBJECT
public:
    CBookmarksListDialog(CBookmarkList& bookmarks, CAnnotationCommands& commands,
                         DrugLabelFn labels, QWidget* parent = nullptr);

    QPushButton* RemoveButton() const { return m_remove; }
    bool RemovedAny() const { return m_removed; }

protected:
    DrugItem RequestFor(int row) const override;

private:
    void Fill(int select);
    void OnRemove();

    CBookmarkList& m_bookmarks;
    CAnnotationCommands& m_commands;
    DrugLabelFn m_labels;
    QPushButton* m_remove = nullptr;
    bool m_removed = false;
};

// Topic History: the drugs opened in this run, oldest first.
class CTopicHistoryDialog : public CPickDrugDialog {
    Q_OBJECT
public:
    CTopicHistoryDialog(const CTopicHistory& history, QWidget* parent = nullptr);

protected:
    DrugItem RequestFor(int row) const override;

private:
    const CTopicHistory& m_history;
};

} // namespace qla
