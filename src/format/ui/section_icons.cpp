/*
 * Draws its icons from shapes in code instead of loading images. Section icons come from one
 * routine that lays a white figure over a coloured tile, chosen by a number from 35 to 45;
 * SectionIcon() renders it into a pixmap for the text, and SectionToolIcon() wraps it for a
 * toolbar. The toolbar icons each hand a drawing function to Painted(), whose engine runs it
 * whenever a size is needed. The functions draw in a small fixed box or in shares of the rectangle
 * given, so they fit any size.
 */
#include "format/ui/section_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace qla {

namespace {

// The size in the text, in logical pixels. The tile is a square of the height, which leaves one
// pixel free on its left and right.
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 14;

using Painter = std::function<void(QPainter&, const QRectF&)>;

// A rounded tile in the section's colour with a white figure on it, so that headings read at a
// glance and keep their look on every background kind.
void Tile(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The half pixel inset keeps the smoothed edge inside the rectangle. The corner radius is a
    // fifth of the height, 2.8 for a tile 14 high.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() * 0.2, r.height() * 0.2);
}

// For drawing without a scaled painter: width is meant for a tile 14 high and grows with it, so
// 1.8 becomes 3.6 at a height of 28.
QPen WhitePen(const QRectF& r, double width = 1.6) {
    QPen pen(Qt::white, width * r.height() / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Figures in a 14x14 box, scaled to the tile.
void Figure(QPainter& p, const QRectF& r, int number) {
    p.save();
    p.translate(r.topLeft());
    // The scale comes after the move, so it applies to the figure and not to the tile's corner:
    // for a tile of 28 at (1, 0) the box centre (7, 7) lands at (15, 14). Pen widths are scaled
    // along with the points.
    p.scale(r.width() / 14.0, r.height() / 14.0);
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (number) {
    case 35: { // names: a capsule
        p.save();
        // Moves the origin to the middle of the box, so that the capsule, drawn around 0, turns
        // about its own centre. A negative angle turns anticlockwise and lifts its right end.
        p.translate(7, 7);
        p.rotate(-40);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(-5, -2.2, 10, 4.4), 2.2, 2.2);
        p.restore();
        break;
    }
    case 36: // uses: a check mark
        p.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(6, 10), QPointF(10.5, 4)}));
        break;
    case 37: // how to use: a clock
        p.drawEllipse(QPointF(7, 7), 4.4, 4.4);
        p.drawPolyline(QPolygonF({QPointF(7, 4.3), QPointF(7, 7), QPointF(9, 8.3)}));
        break;
    case 38: { // side effects: a lightning bolt
        // Filled shapes go without a pen, whose 1.6 wide outline would thicken them and blunt the
        // points.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(4, 8), QPointF(6.8, 8), QPointF(5.8, 12),
                                 QPointF(10, 6), QPointF(7.2, 6)}));
        break;
    }
    case 39: { // precautions: an exclamation mark
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 2.5, 2, 6.2), 1, 1);
        p.drawEllipse(QPointF(7, 10.8), 1.15, 1.15);
        break;
    }
    case 40: // interactions: two linked rings
        // The centres are 3.4 apart and the radii add up to 5.6, so the rings overlap by 2.2 and
        // look linked.
        p.drawEllipse(QPointF(5.3, 7), 2.8, 2.8);
        p.drawEllipse(QPointF(8.7, 7), 2.8, 2.8);
        break;
    case 41: { // drug tips: a light bulb
        p.drawEllipse(QPointF(7, 5.8), 3.2, 3.2);
        p.drawLine(QPointF(5.8, 10), QPointF(8.2, 10));
        p.drawLine(QPointF(6.2, 11.8), QPointF(7.8, 11.8));
        break;
    }
    case 42: // dosage: a measuring spoon
        p.drawEllipse(QPointF(5, 8.5), 2.6, 2.2);
        p.drawLine(QPointF(7.3, 7.6), QPointF(11.5, 3.5));
        break;
    case 43: // storage: a box
        p.drawRect(QRectF(3.2, 5.5, 7.6, 5.5));
        p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(7, 2.8), QPointF(11.5, 5.5)}));
        break;
    case 44: { // related drugs: a short list, one entry to a row
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Each bar begins 0.8 above the row's y and is 1.6 high, so it is centred on its dot: the
        // first runs from 3.0 to 4.6.
        for (double y : {3.8, 7.0, 10.2}) {
            p.drawEllipse(QPointF(3.9, y), 1.2, 1.2);
            p.drawRoundedRect(QRectF(6, y - 0.8, 5.6, 1.6), 0.8, 0.8);
        }
        break;
    }
    case 45: { // important note: an "i"
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(7, 3.6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(6, 5.8, 2, 5.8), 0.8, 0.8);
        break;
    }
    default:
        break;
    }
    // Each case ends in break rather than return, so that this restore always matches the save at
    // the top.
    p.restore();
}

QColor SectionColour(int number) {
    switch (number) {
    case 35:
        return QColor(0x3b, 0x6e, 0xb5); // names: blue
    case 36:
        return QColor(0x2e, 0x8b, 0x57); // uses: green
    case 37:
        return QColor(0x1f, 0x8a, 0x9a); // how to use: teal
    case 38:
        return QColor(0xd9, 0x7a, 0x1e); // side effects: orange
    case 39:
        return QColor(0xc6, 0x3b, 0x2f); // precautions: red
    case 40:
        return QColor(0x7b, 0x4f, 0xa8); // interactions: purple
    case 41:
        return QColor(0xb8, 0x94, 0x12); // tips: amber
    case 42:
        return QColor(0x2f, 0x5f, 0x8f); // dosage: slate blue
    case 43:
        return QColor(0x6d, 0x6a, 0x5f); // storage: grey-brown
    case 44:
        return QColor(0x4a, 0x7f, 0x3a); // related: olive
    case 45:
        return QColor(0xa8, 0x2c, 0x4f); // important note: crimson
    default:
        // An invalid colour for any other number. SectionIcon() refuses such numbers and
        // SectionToolIcon() clamps them away, so neither gets here with one.
        return {};
    }
}

void PaintSectionIcon(QPainter& p, const QRectF& r, int number) {
    p.setRenderHint(QPainter::Antialiasing);
    Tile(p, r, SectionColour(number));
    // The figure is narrowed by 4 % on both sides and keeps its height: on a tile 14 wide it gets
    // 14 - 2 * 0.56 = 12.88.
    Figure(p, r.adjusted(r.width() * 0.04, 0, -r.width() * 0.04, 0), number);
}

// Icons drawn at the size asked for, so toolbar buttons stay sharp at any scale.
class CPaintedIconEngine : public QIconEngine {
public:
    explicit CPaintedIconEngine(Painter painter) : m_painter(std::move(painter)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The drawing functions move and scale the painter and change its pen without putting them
        // back, and the opacity below must not last either, so the caller's state is saved around
        // the call.
        painter->save();
        if (mode == QIcon::Disabled) {
            painter->setOpacity(0.35);
        }
        m_painter(*painter, QRectF(rect));
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm(size * scale);
        // With the ratio set, painting goes on in logical units: size 16 x 16 at scale 2 makes 32
        // x 32 pixels, and the icon is still drawn into 0 to 16.
        pm.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, so it has to be cleared before shapes with gaps
        // between them are drawn.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // QIcon calls this when a shared icon needs an engine of its own. The drawing function is
    // copied and the caller owns the result.
    QIconEngine* clone() const override { return new CPaintedIconEngine(m_painter); }

private:
    Painter m_painter;
};

QIcon Painted(Painter painter) {
    // The QIcon takes ownership of the engine.
    return QIcon(new CPaintedIconEngine(std::move(painter)));
}

// The largest square in the middle of r, so that figures are not stretched on a wide button: 20 x
// 16 at the origin gives a side of 16 at (2, 0).
QRectF Square(const QRectF& r) {
    double side = std::min(r.width(), r.height());
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

} // namespace

QPixmap SectionIcon(int number, qreal devicePixelRatio) {
    // The null pixmap tells the caller that there is no icon under this number.
    if (number < 35 || number > 45) {
        return {};
    }
    qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded up so that the last row and column are not cut off: a ratio of 1.25 gives 20 x 18
    // pixels, the height coming from 17.5.
    QPixmap pm(static_cast<int>(std::ceil(kIconWidth * dpr)),
               static_cast<int>(std::ceil(kIconHeight * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    PaintSectionIcon(p, QRectF(1, 0, kIconHeight, kIconHeight), number);
    return pm;
}

QIcon SectionToolIcon(int section) {
    // Sections 0 to 10 map to 35 to 45, so 3 gives 38. A section outside the range gets the
    // nearest icon instead of an empty tile.
    int number = 35 + std::clamp(section, 0, 10);
    // The number is captured by value because the function runs later, at each paint, when this
    // call is long over.
    return Painted([number](QPainter& p, const QRectF& r) {
        PaintSectionIcon(p, Square(r).adjusted(1, 1, -1, -1), number);
    });
}

QIcon HighlighterIcon() {
    return Painted([](QPainter& p, const QRectF& rr) {
        QRectF r = Square(rr);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(r.topLeft());
        // From here on the coordinates belong to a 16 x 16 box, whatever the size of the button.
        p.scale(r.width() / 16.0, r.height() / 16.0);
        // A marker pen over a yellow stroke.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x3a));
        p.drawRect(QRectF(1.5, 12, 13, 3));
        p.save();
        p.translate(9, 7);
        // Turning clockwise by 45 degrees about (9, 7) swings the tip, drawn downwards, to the
        // lower left, where it ends just above the stroke at y = 12.
        p.rotate(45);
        p.setBrush(QColor(0x44, 0x44, 0x44));
        p.drawRoundedRect(QRectF(-2.2, -6.5, 4.4, 9), 1, 1);
        p.setBrush(QColor(0xf2, 0xc8, 0x1a));
        p.drawPolygon(QPolygonF(
            {QPointF(-2.2, 2.5), QPointF(2.2, 2.5), QPointF(0.8, 5.5), QPointF(-0.8, 5.5)}));
        p.restore();
    });
}

QIcon BookmarkIcon(bool bookmarked) {
    return Painted([bookmarked](QPainter& p, const QRectF& rr) {
        QRectF r = Square(rr);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(r.topLeft());
        p.scale(r.width() / 16.0, r.height() / 16.0);
        // The fourth point, (8, 11), lies above the two lower corners and cuts the notch into the
        // ribbon's end.
        QPolygonF ribbon({QPointF(4, 1.5), QPointF(12, 1.5), QPointF(12, 14.5), QPointF(8, 11),
                          QPointF(4, 14.5)});
        if (bookmarked) {
            p.setPen(QPen(QColor(0x9c, 0x1c, 0x1c), 1.0));
            p.setBrush(QColor(0xd6, 0x33, 0x33));
        } else {
            // Without a bookmark only a grey outline is drawn, so the button's background shows
            // through.
            p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.2));
            p.setBrush(Qt::NoBrush);
        }
        p.drawPolygon(ribbon);
    });
}

QIcon NoteIcon(bool hasNote) {
    return Painted([hasNote](QPainter& p, const QRectF& rr) {
        QRectF r = Square(rr);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(r.topLeft());
        p.scale(r.width() / 16.0, r.height() / 16.0);
        // Five corners instead of four: the edge from (10.5, 1.5) to (13.5, 4.5) cuts off the top
        // right one like a folded page.
        QPolygonF sheet({QPointF(2.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5),
                         QPointF(13.5, 14.5), QPointF(2.5, 14.5)});
        p.setPen(QPen(hasNote ? QColor(0x8a, 0x6d, 0x00) : QColor(0x70, 0x70, 0x70), 1.0));
        // The sheet is filled in both states, yellow with a note and nearly white without, and its
        // border and lines fade to grey in the second.
        p.setBrush(hasNote ? QColor(0xff, 0xe6, 0x7a) : QColor(0xfa, 0xfa, 0xfa));
        p.drawPolygon(sheet);
        p.setPen(QPen(hasNote ? QColor(0x6a, 0x55, 0x10) : QColor(0xb0, 0xb0, 0xb0), 1.0));
        for (double y : {6.0, 8.5, 11.0}) {
            p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
        }
    });
}

QIcon CloseInfoIcon() {
    return Painted([](QPainter& p, const QRectF& rr) {
        QRectF r = Square(rr).adjusted(1, 1, -1, -1);
        p.setRenderHint(QPainter::Antialiasing);
        Tile(p, r, QColor(0x80, 0x80, 0x80));
        p.setPen(WhitePen(r, 1.8));
        // The cross keeps 30 % away from each edge. In an icon of 16 the tile runs from 1 to 15,
        // so m is 4.2 and the strokes run from 5.2 to 10.8. The painter is not scaled here, which
        // is why the pen comes from WhitePen().
        double m = r.width() * 0.3;
        p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
        p.drawLine(QPointF(r.right() - m, r.top() + m), QPointF(r.left() + m, r.bottom() - m));
    });
}

} // namespace qla
