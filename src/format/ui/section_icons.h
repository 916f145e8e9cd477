#pragma once

#include <QIcon>
#include <QPixmap>

namespace qla {

// The program's own pictures for the icon code of drug text: the heading icons of the sections
// (35 the names, 36-44 Uses to Related Drugs, 45 Important Note and label warnings). Each is 16x14
// pixels, drawn for the device pixel ratio asked for; other numbers give a null pixmap (an empty
// slot of the icon table).
QPixmap SectionIcon(int number, qreal devicePixelRatio);

// The same picture as a toolbar icon for a section (0-10), sharp at every scale.
QIcon SectionToolIcon(int section);

// Small pictures of the note/bookmark toolbar: the highlighter, the bookmark (set or not) and the
// note (present or not).
QIcon HighlighterIcon();
QIcon BookmarkIcon(bool bookmarked);
QIcon NoteIcon(bool hasNote);
// The QuickFind bar's button that closes the window.
QIcon CloseInfoIcon();

} // namespace qla
