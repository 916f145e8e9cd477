/*
 * Draws a picture button and the strip that carries it, and turns a click or a key into one of two
 * signals. The strip's SetMode decides whether the button is seen and hands other modes on; the
 * button's mode then selects its picture, its tip and the signal that Click sends.
 */
#include "lists/ui/rx_pad.h"

#include "lists/ui/list_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace qla {

CRXPad::CRXPad(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(list_icons::kPadWidth, list_icons::kPadHeight);
    // Only the Tab key brings focus here, so a mouse click leaves it where it was, for instance in
    // the list.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("Click for complete drug information"));
}

QSize CRXPad::sizeHint() const {
    return {list_icons::kPadWidth, list_icons::kPadHeight};
}

void CRXPad::SetMode(int mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    setToolTip(mode == 2   ? tr("Click for complete drug information")
               : mode == 0 ? tr("Click to open this level")
                           : tr("Click to close this level"));
    update();
}

void CRXPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPixmap pix = list_icons::PadPicture(m_mode, devicePixelRatioF());
    if (!pix.isNull()) {
        // The picture drops one pixel while the button is held down.
        p.drawPixmap(0, m_pressed ? 1 : 0, pix);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void CRXPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void CRXPad::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    update();
    // Letting go outside the button cancels the click, yet the pressed look is cleared either way.
    if (rect().contains(event->position().toPoint())) {
        Click();
    }
}

void CRXPad::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Click();
        return;
    }
    // Other keys go to the base class, so the parents can still use them.
    QWidget::keyPressEvent(event);
}

void CRXPad::Click() {
    if (m_mode == 2) {
        QTimer::singleShot(0, this, &CRXPad::drugInformationRequested);
    } else {
        QTimer::singleShot(0, this, &CRXPad::padClicked);
    }
}

CRXPadChild::CRXPadChild(QWidget* parent) : QWidget(parent), m_button(new CRXPad(this)) {
    setObjectName(QStringLiteral("m_Pad"));
    m_back = palette().color(QPalette::Button);
    m_fore = palette().color(QPalette::ButtonText);
    Centre();
}

void CRXPadChild::SetMode(int mode) {
    // The button keeps its former mode while hidden, so mode 9 never reaches its picture or its
    // signals.
    if (mode == 9) {
        m_button->hide();
        return;
    }
    // isHidden tells of an explicit hide, so the test also holds before the window itself is on
    // screen.
    if (m_button->isHidden()) {
        m_button->show();
    }
    m_button->SetMode(mode);
}

void CRXPadChild::Centre() {
    // The offsets turn negative when the strip is smaller than the button, which then overhangs
    // both sides evenly.
    m_button->move((width() - list_icons::kPadWidth) / 2, (height() - list_icons::kPadHeight) / 2);
}

void CRXPadChild::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Centre();
}

void CRXPadChild::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_dither) {
        // A fine two-colour check, drawn per logical pixel so it stays even at any ratio.
        p.fillRect(rect(), m_back);
        // The pattern leaves gaps, so the solid fill must come first; an alpha of 60 out of 255
        // keeps the check faint.
        QColor soft = m_fore;
        soft.setAlpha(60);
        p.fillRect(rect(), QBrush(soft, Qt::Dense4Pattern));
    } else {
        p.fillRect(rect(), m_back);
    }
}

} // namespace qla
