/*
 * Draws the slide window's buttons as pixmaps and names them. ControlImage registers the artwork,
 * paints a face whose gradient and shadow depend on the state, then lays the symbol from
 * SymbolFile on top. Controls arrive as plain ints holding CSlideShow::Control values, and the
 * resume flag changes only the pause control's symbol and label. Nothing is cached apart from the
 * one-time registration, so each call paints afresh.
 */
#include "media/ui/control_images.h"

#include "media/slide_show.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitMediaQrc() {
    Q_INIT_RESOURCE(media);
}

namespace qla {

void InitMediaResources() {
    // A local static is initialised once, on the first call, so later calls cost nothing. The
    // comma expression gives the void registration call a value to store.
    static const bool done = (InitMediaQrc(), true);
    (void)done;
}

namespace {

QString SymbolFile(int control, bool resume) {
    switch (control) {
    case CSlideShow::kExit:
        return QStringLiteral(":/media/exit.svg");
    case CSlideShow::kRestart:
        return QStringLiteral(":/media/restart.svg");
    case CSlideShow::kStudyNotes:
        return QStringLiteral(":/media/study_notes.svg");
    case CSlideShow::kPrevious:
        return QStringLiteral(":/media/previous.svg");
    case CSlideShow::kNext:
        return QStringLiteral(":/media/next.svg");
    // Pause shares the default branch with unknown values, so a new control needs its own case
    // here and in ControlLabel.
    default:
        return resume ? QStringLiteral(":/media/resume.svg") : QStringLiteral(":/media/pause.svg");
    }
}

} // namespace

const char* ControlLabel(int control, bool resume) {
    switch (control) {
    case CSlideShow::kExit:
        return "Exit";
    case CSlideShow::kRestart:
        return "Restart";
    case CSlideShow::kStudyNotes:
        return "Study Notes";
    case CSlideShow::kPrevious:
        return "Back";
    case CSlideShow::kNext:
        return "Next";
    default:
        return resume ? "Resume" : "Pause";
    }
}

QPixmap ControlImage(int control, ControlState state, int size, qreal pixelRatio, bool resume) {
    InitMediaResources();
    // The pixmap is sized in device pixels but painted in logical ones: size 60 at ratio 2 makes
    // 120 x 120 pixels, while the coordinates below still run from 0 to 60.
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(1.5, 1.5, size - 3.0, size - 3.0);
    const qreal radius = size / 6.0;
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    switch (state) {
    case ControlState::Normal:
        fill.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
        fill.setColorAt(1, QColor(0xcf, 0xd8, 0xe4));
        break;
    case ControlState::Pressed:
        fill.setColorAt(0, QColor(0xb4, 0xc0, 0xd0));
        fill.setColorAt(1, QColor(0xe2, 0xe8, 0xf0));
        break;
    case ControlState::Disabled:
        fill.setColorAt(0, QColor(0x80, 0x84, 0x8a));
        fill.setColorAt(1, QColor(0x70, 0x74, 0x7a));
        break;
    }
    // A soft shadow under a raised face; none under a pressed one.
    if (state == ControlState::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(face.translated(1.2, 1.6), radius, radius);
    }
    p.setBrush(fill);
    p.setPen(
        QPen(state == ControlState::Disabled ? QColor(0x5a, 0x5e, 0x64) : QColor(0x2a, 0x3a, 0x52),
             1.2));
    p.drawRoundedRect(face, radius, radius);
    // With size 60 the face is 57 wide, the inset 12 and the symbol 33, starting at 13.5;
    // toAlignedRect widens that to whole units, 13 to 47.
    const qreal inset = size * 0.2;
    QRectF symbol = face.adjusted(inset, inset, -inset, -inset);
    if (state == ControlState::Pressed) {
        symbol.translate(1, 1);
    }
    // Set after the face is drawn, so only the symbol fades.
    if (state == ControlState::Disabled) {
        p.setOpacity(0.35);
    }
    QIcon(SymbolFile(control, resume)).paint(&p, symbol.toAlignedRect());
    return pixmap;
}

} // namespace qla
