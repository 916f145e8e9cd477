#pragma once

#include <QPixmap>
#include <QSize>

namespace qla {

// The pictures of the start-up screen, the tip of the day and the credits, drawn from the
// program's own vector artwork at the screen's pixel ratio so they stay sharp on any display.
namespace shell_pictures {

inline constexpr QSize kStartupSize(520, 385);
inline constexpr QSize kTipBackgroundSize(530, 260);
inline constexpr QSize kCreditsSize(250, 188);

// A null pixmap when the picture cannot be drawn (the window then shows without it).
QPixmap Startup(qreal devicePixelRatio);
QPixmap TipBackground(qreal devicePixelRatio);
QPixmap Credits(qreal devicePixelRatio);

} // namespace shell_pictures

} // namespace qla
