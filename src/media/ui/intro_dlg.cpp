/*
 * Shows the introduction picture of a topic with its text, and lets the user go on, leave or ask
 * for the list by clicking areas of the picture. exec loads the files first and never opens the
 * window if the picture or text is missing. m_areas holds the clickable shapes and m_pressedRects
 * the places where pressed pictures are drawn, both indexed by Area. A press is remembered in
 * m_pressed and acted on only when released over the same area. Act then ends the dialog: accepted
 * for either door, rejected otherwise.
 */
#include "media/ui/intro_dlg.h"

#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "media/dib.h"
#include "media/insight_topics.h"
#include "media/ui/dib_painter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <cstdio>

namespace qla {

namespace {

// The introduction text's box on the picture, and its colour (dark blue).
const QRect kTextRect(QPoint(28, 63), QPoint(352, 370));
const QColor kTextColour(0, 0, 0x80);

// Right and bottom are the polygon's actual far edges. A QRect includes its last pixel, while a
// QPolygon made from it puts the corner at x + width, so the 1 taken off comes back: 420 to 503 is
// stored as 83 wide and ends at 503, exactly where the right door begins.
QPolygon RectShape(int left, int top, int right, int bottom) {
    return QPolygon(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

} // namespace

CIntroDlg::CIntroDlg(const std::string& code, const QString& mediaFolder, CUserPrompts* prompts,
                     QWidget* parent)
    : QDialog(parent), m_code(code), m_mediaFolder(mediaFolder), m_prompts(prompts) {
    setObjectName(QStringLiteral("introductionScreen"));
    setWindowTitle(QStringLiteral("Radazada Introduction - ") +
                   TextToQString(InsightTopicTitle(code)));
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    m_areas[kLeftDoor] = RectShape(420, 166, 503, 355);
    m_areas[kRightDoor] = RectShape(503, 166, 585, 355);
    m_areas[kExit] = RectShape(330, 318, 367, 374);
    m_areas[kList] = RectShape(10, 319, 46, 374);
    // These use QRect's inclusive corners and need not match the click areas: the left door's
    // picture covers 417 to 502, 86 pixels, while its click area starts at 420. DrawDib stretches
    // each picture to its rectangle.
    m_pressedRects[kLeftDoor] = QRect(QPoint(417, 166), QPoint(502, 356));
    m_pressedRects[kRightDoor] = QRect(QPoint(504, 166), QPoint(589, 356));
    m_pressedRects[kExit] = QRect(QPoint(330, 318), QPoint(366, 373));
    m_pressedRects[kList] = QRect(QPoint(10, 319), QPoint(45, 373));
}

// Only success is remembered, so a failed load is tried again on the next call.
bool CIntroDlg::Load() {
    if (m_loaded) {
        return true;
    }
    const std::string folder = QStringToSystem(m_mediaFolder);
    auto file = [&](const std::string& name) {
        return SystemToQString(ResolveFileName(folder, name));
    };
    // The palette is asked for so that a failure to make it is reported through m_prompts; it is
    // dropped when Load returns.
    CPalette palette;
    m_bridge = LoadDibImage(file("BMP/BRIDGE.BMP"), m_prompts, &palette);
    const char* pressed[kAreaCount] = {"BMP/door_l.BMP", "BMP/door_r.BMP", "BMP/bridgeX.BMP",
                                       "BMP/bridgeC.BMP"};
    for (int a = 0; a < kAreaCount; ++a) {
        // These load without prompts and are not checked below. A missing one gives a null image,
        // which DrawDib skips, so the area still works without its pressed look.
        m_pressedImages[a] = LoadDibImage(file(pressed[a]));
    }
    std::string text;
    const bool haveText =
        ReadIntroductionText(ResolveFileName(folder, "TXT/" + m_code + ".TXT"), text);
    if (m_bridge.isNull() || !haveText) {
        if (m_prompts) {
            std::string message = LoadStringOr(kStrInsightMissing);
            const std::size_t at = message.find("%s");
            // Only the first placeholder is replaced by the topic code, and a message without one
            // is shown as it stands.
            if (at != std::string::npos) {
                message.replace(at, 2, m_code);
            }
            m_prompts->ShowText(message, PromptButtons::Ok, PromptIcon::Stop);
        }
        return false;
    }
    m_text = TextToQString(text);
    m_loaded = true;
    return true;
}

int CIntroDlg::exec() {
    if (!Load()) {
        // The result is set by hand because QDialog::exec is not reached, so result() agrees with
        // the returned value.
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CIntroDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is centred by its outer frame, title bar included: a 600 wide frame on 1024
    // available pixels starts 212 from the left. When fewer than 800 pixels are available across,
    // it sits 15 below the top instead of being centred vertically.
    if (QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        const QRect frame = frameGeometry();
        const int x = avail.left() + (avail.width() - frame.width()) / 2;
        const int y = avail.width() < 800 ? avail.top() + 15
                                          : avail.top() + (avail.height() - frame.height()) / 2;
        move(x, y);
    }
}

void CIntroDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture fills the window, so the text and any pressed picture must be drawn after it.
    DrawDib(painter, m_bridge, 0, 0, kWidth, kHeight);
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(kTextColour);
    painter.drawText(kTextRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
    if (m_pressed != kNone && m_pressedInside) {
        const QRect r = m_pressedRects[m_pressed];
        DrawDib(painter, m_pressedImages[m_pressed], r.left(), r.top(), r.width(), r.height());
    }
}

// The first matching area wins, and kNone means the point is over none of them.
CIntroDlg::Area CIntroDlg::AreaAt(const QPoint& point) const {
    for (int a = 0; a < kAreaCount; ++a) {
        if (m_areas[a].containsPoint(point, Qt::OddEvenFill)) {
            return static_cast<Area>(a);
        }
    }
    return kNone;
}

void CIntroDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_pressed != kNone) {
        // During a press the other areas are ignored; moving off the held one removes its pressed
        // picture, and moving back restores it.
        const bool inside = AreaAt(at) == m_pressed;
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            setCursor(inside ? Qt::ClosedHandCursor : Qt::ArrowCursor);
            update(m_pressedRects[m_pressed].adjusted(-1, -1, 1, 1));
        }
        return;
    }
    setCursor(AreaAt(at) != kNone ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CIntroDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press outside the areas stores kNone, which makes the matching release do nothing.
    m_pressed = AreaAt(event->position().toPoint());
    if (m_pressed != kNone) {
        m_pressedInside = true;
        setCursor(Qt::ClosedHandCursor);
        update(m_pressedRects[m_pressed].adjusted(-1, -1, 1, 1));
    }
}

void CIntroDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed == kNone) {
        return;
    }
    // Kept in a local because m_pressed is cleared before Act, which ends the dialog.
    const Area area = m_pressed;
    const bool inside = AreaAt(event->position().toPoint()) == area;
    m_pressed = kNone;
    m_pressedInside = false;
    update();
    setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (inside) {
        Act(area);
    }
}

void CIntroDlg::Act(Area area) {
    switch (area) {
    case kLeftDoor:
    case kRightDoor:
        accept();
        break;
    case kList:
        // Set before reject, since the list and exit both end as Rejected and this flag is what
        // tells them apart.
        m_listRequested = true;
        reject();
        break;
    default:
        reject();
        break;
    }
}

} // namespace qla
