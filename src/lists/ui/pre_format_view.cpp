#include "lists/ui/pre_format_view.h"

#include "base/ui/qt_text_device.h"
#include "format/font_set.h"
#include "format/format_drug_control.h"
#include "format/format_host.h"
#include "lists/ui/list_icons.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace qla {

class CPreFormatDrugView::Host : public CFormatHost {
public:
    explicit Host(QWidget* w) : m_widget(w) {}
    void Invalidate() override { m_widget->update(); }
    void RepaintRows(int top, int bottom) override {
        m_widget->update(0, top, m_widget->width(), bottom - top);
    }
    void ScrollContents(int) override { m_widget->update(); }

private:
    QWidget* m_widget;
};

CPreFormatDrugView::CPreFormatDrugView(bool interactive, QWidget* parent)
    : QWidget(parent), m_host(std::make_unique<Host>(this)),
      m_device(std::make_unique<CQtTextDevice>(this)),
      m_control(std::make_unique<CFormatDrugControl>(interactive, &CFontSet::Shared())) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_device->SetIconProvider(
        [this](int number) { return list_icons::Slot(number - 1, devicePixelRatioF()); });
    m_control->SetHost(m_host.get());
    m_control->SetDevice(m_device.get());
}

CPreFormatDrugView::~CPreFormatDrugView() {
    m_control->SetHost(nullptr);
}

void CPreFormatDrugView::SetText(const std::string& markup) {
    // The control drops a text it cannot lay out, so a view not yet given its size (or sized
    // to nothing) lays the text out at a usable width first; the next resize lays it out again.
    const int room = width() - m_control->LeftMargin() - m_control->RightMargin() - 16;
    m_control->SetLayoutWidth(std::max(room, 200));
    m_control->SetText(std::string_view(markup));
    m_control->Resize(width(), height());
    m_control->RecalcPageLines(height());
    update();
}

void CPreFormatDrugView::Relayout() {
    if (!m_control->Text().empty()) {
        std::string text = m_control->Text();
        SetText(text);
    }
}

const std::string& CPreFormatDrugView::Text() const {
    return m_control->Text();
}

void CPreFormatDrugView::SetMargins(int left, int right, int top, int bottom) {
    m_control->SetMargins(left, right, top, bottom);
}

void CPreFormatDrugView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every new size (Tile, Cascade, leaving maximised) lays the text out again at the new
    // width and repaints all of it: a text cut at the old width, or the area below it left
    // unpainted, would stay so until another row is chosen.
    if (event->size().width() != event->oldSize().width() && !m_control->Text().empty()) {
        Relayout();
    } else {
        m_control->Resize(width(), height());
        m_control->RecalcPageLines(height());
    }
    update();
    // While the MDI area arranges its windows, a window grows in steps and only the part in
    // view at each step is repainted: once the arranging is done, the whole text is.
    QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
}

void CPreFormatDrugView::wheelEvent(QWheelEvent* event) {
    int steps = event->angleDelta().y() / 40;
    for (; steps > 0; --steps) {
        m_control->LineUp();
    }
    for (; steps < 0; ++steps) {
        m_control->LineDown();
    }
    update();
    event->accept();
}

void CPreFormatDrugView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_device->SetPainter(&p);
    m_control->EraseBackground(*m_device, 0, 0, width(), height());
    m_control->DrawLines(*m_device);
    m_device->SetPainter(nullptr);
    // A thin border at top and bottom: the side borders fall just outside the pane.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width() - 1, 0);
}

} // namespace qla
