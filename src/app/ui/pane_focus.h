#pragma once

class QWidget;

namespace qla {

// Next pane (F6) and previous pane (Shift+F6): the focus moves to the following or preceding
// pane of the window's splitter, wrapping round, and lands on that pane's own focus widget.
// False when the window has no splitter with two panes that can take the focus.
bool MovePaneFocus(QWidget* window, bool forward);

} // namespace qla
