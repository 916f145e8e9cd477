/*
 * Pressing the left button picks a direction from the half that was hit, steps the margin text at
 * once and starts a timer that repeats the step until the button is released. The arithmetic is
 * left to custom_print::StepMargin, which works on the edit's text. The direction and pressed flag
 * set by the press also decide which half is painted sunken.
 */
#include "print/ui/margin_step_button.h"

#include "base/ui/qt_text.h"

#include "print/custom_print_options.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace qla {

CMarginStepButton::CMarginStepButton(QLineEdit* edit, QWidget* parent)
    : QWidget(parent), m_edit(edit) {
    m_timer.setInterval(kRepeatMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(m_up); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Upper half: a quarter inch more; lower half: a quarter inch less"));
}

QSize CMarginStepButton::sizeHint() const {
    const int h = m_edit ? m_edit->sizeHint().height() : 22;
    return {16, h};
}

void CMarginStepButton::Step(bool up) {
    if (!m_edit) {
        return;
    }
    const std::string value = custom_print::StepMargin(QStringToText(m_edit->text()), up);
    m_edit->setText(TextToQString(value));
    // With all of it selected, the next typed character replaces the stepped value.
    m_edit->selectAll();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CMarginStepButton::Stop() {
    m_timer.stop();
    m_pressed = false;
    update();
}

void CMarginStepButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The direction is fixed here, so moving to the other half while holding does not reverse the
    // steps. With a height of 22, y = 10.9 steps up and y = 11 steps down.
    m_up = event->position().y() < height() / 2.0;
    m_pressed = true;
    update();
    Step(m_up);
    m_timer.start();
}

void CMarginStepButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Stop();
    }
    QWidget::mouseReleaseEvent(event);
}

void CMarginStepButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    // An odd height gives its extra pixel to the lower half: 23 becomes 11 and 12.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool down = m_pressed && (m_up == (i == 0));
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

} // namespace qla
