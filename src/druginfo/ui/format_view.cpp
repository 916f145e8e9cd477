/*
 * Keeps a format control and its scroll bar in step. The control owns the scroll position: bar
 * actions become control calls, and ResetScrollBar copies the resulting range, page and top line
 * back. Text set while the view is too narrow waits in m_pending until a resize can lay it out.
 */
#include "druginfo/ui/format_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace qla {

CFormatView::CFormatView(bool interactive, QWidget* parent) : QWidget(parent) {
    m_widget = new CFormatWidget(std::make_unique<CFormatControl>(interactive), this);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setCursor(Qt::ArrowCursor);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setSingleStep(1);
    m_scroll->setRange(0, 0);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CFormatView::OnScrollAction);
    // Value changes during a drag are not followed; the text jumps once, to where the thumb was
    // released.
    connect(m_scroll, &QScrollBar::sliderReleased, this, [this] {
        Control().ScrollTo(m_scroll->value());
        ResetScrollBar();
    });
    connect(m_widget, &CFormatWidget::scrolled, this, [this](int) { ResetScrollBar(); });
    setFocusProxy(m_widget);
}

void CFormatView::ReplaceControl(std::unique_ptr<CFormatControl> control) {
    m_widget->SetControl(std::move(control));
    ResetScrollBar();
}

void CFormatView::SetText(std::string_view markup) {
    // The control needs its real size before SetText lays the markup out, so the children are
    // placed first.
    PlaceChildren();
    Control().Resize(m_widget->width(), m_widget->height());
    Control().SetText(markup);
    // A view too narrow to lay anything out keeps the text until it has a width.
    m_pending = Control().HasText() || markup.empty() ? std::string() : std::string(markup);
    Control().RecalcPageLines(m_widget->height());
    ResetScrollBar();
    Q_EMIT textChanged();
}

void CFormatView::SetMargins(int left, int right, int top, int bottom) {
    Control().SetMargins(left, right, top, bottom);
    Control().RecalcPageLines(m_widget->height());
    ResetScrollBar();
}

void CFormatView::Relayout() {
    Control().Relayout();
    ResetScrollBar();
}

bool CFormatView::HasSelection(uint16_t* flags) const {
    return m_widget->Control().HasSelection(flags);
}

void CFormatView::CopySelection() {
    Control().CopySelection();
}

void CFormatView::ResetScrollBar() {
    const CFormatControl& c = m_widget->Control();
    // Signals are blocked so that copying the control's state is not reported as a change made on
    // the bar.
    QSignalBlocker block(m_scroll);
    m_scroll->setRange(0, c.ScrollLimit());
    m_scroll->setPageStep(std::max(1, c.PageLines()));
    m_scroll->setValue(c.TopLine());
}

void CFormatView::OnScrollAction(int action) {
    CFormatControl& c = Control();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        c.LineDown();
        break;
    case QAbstractSlider::SliderSingleStepSub:
        c.LineUp();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        c.PageDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        c.PageUp();
        break;
    default:
        // The thumb scrolls when it is let go; top, bottom and tracking requests change nothing.
        if (m_scroll->isSliderDown()) {
            return;
        }
        break;
    }
    // The bar applies this position after the action.
    m_scroll->setSliderPosition(c.TopLine());
}

void CFormatView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), CQtTextDevice::ToQColor(Control().GetBackColor(0)));
}

void CFormatView::PlaceChildren() {
    const int w = width();
    const int h = height();
    m_scroll->setGeometry(w - kScrollBarWidth, 0, kScrollBarWidth, h);
    // At width 300 the bar starts at 282 and the text is 281 wide, leaving pixel 281 for
    // paintEvent to fill.
    m_widget->setGeometry(0, 0, std::max(0, w - kScrollBarWidth - 1), h);
}

void CFormatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
    if (!m_pending.empty() && !Control().HasText()) {
        // Moved to a local because SetText assigns m_pending while its argument still views the
        // markup. If the view is still too narrow, SetText stores it again.
        std::string markup = std::move(m_pending);
        SetText(markup);
        return;
    }
    ResetScrollBar();
}

} // namespace qla
