#pragma once

#include <QCursor>
#include <QPixmap>

namespace qla {

// The program's own artwork for the icon table, the prescription pad and dragging. Pictures are
// rendered from vector sources at the device pixel ratio asked for, so they stay sharp on HiDPI
// screens, and are cached per ratio.
namespace list_icons {

// Registers the artwork compiled into the ui library; the functions below call it themselves.
void InitResources();

// Slot 0-44 of the icon table at 16 x 16 logical pixels; a null pixmap for an empty slot.
QPixmap Slot(int slot, qreal devicePixelRatio);
bool HasSlot(int slot);
// The pad picture of a mode (0 open this level, 1 close this level, 2 drug information), 198 x 31.
QPixmap PadPicture(int mode, qreal devicePixelRatio);
inline constexpr int kPadWidth = 198;
inline constexpr int kPadHeight = 31;
// Cursors shown while a drug is dragged, and the hand over the pad button.
QCursor DragCursor(bool copy);

} // namespace list_icons

} // namespace qla
