#pragma once

namespace qla {

class CFormatWidget;

// What a screen reader is told of a format control: a read-only multi-line text with the caret,
// the selection, the text at any offset and, for drug text, the section the caret is in. The text
// is the laid-out lines, one line break between lines; it is gathered only when asked for.
namespace format_accessible {

// Makes QAccessible build the widget's interface; once per program, called by every widget.
void Install();
// After a key or a click: the caret and the selection may have moved.
void CaretMoved(CFormatWidget* widget);

} // namespace format_accessible

} // namespace qla
