#pragma once

namespace qla {

class CVListWnd;

// What a screen reader is told of a drug list: the list as a tree (or a flat list) with one item
// per visible row. The interfaces are made only when an assistive tool asks for them, and each
// answer is read from the row model at that moment.
namespace vlist_accessible {

// Makes QAccessible build the list's interface; once per program, called by every list window.
void Install();
// The selection moved to row (-1: none): the row is the focused and selected item.
void SelectionMoved(CVListWnd* list, int row);
// A heading was opened or closed: its state changed and the rows below it moved.
void HeadingToggled(CVListWnd* list, int row);
// The list was filled anew.
void RowsReset(CVListWnd* list);

} // namespace vlist_accessible

} // namespace qla
