#pragma once

#include <QPixmap>

namespace qla {

// The slide window's control buttons, drawn from our artwork at the screen's pixel ratio so
// they stay sharp at any scale: a face with the control's symbol, in three states.
enum class ControlState { Normal, Pressed, Disabled };

// control is a CSlideShow::Control; resume shows the pause control's "play again" symbol.
QPixmap ControlImage(int control, ControlState state, int size, qreal pixelRatio,
                     bool resume = false);

// Makes the slide-show artwork (":/media/...") available; safe to call more than once.
void InitMediaResources();

// The label under each control.
const char* ControlLabel(int control, bool resume = false);

} // namespace qla
