/*
 * Runs one QPainter over the printer from the first StartDocument() to Finish(), however many
 * documents come between. StartPage() and EndPage() bracket the drawing, and draw calls outside a
 * page are dropped. An error noted in m_error is never reset, so Finish() reports it even when
 * later pages went well.
 */
#include "print/ui/qt_print_surface.h"

#include "base/ui/qt_text.h"

#include <QCoreApplication>
#include <QPrinter>

namespace qla {

CQtPrintSurface::CQtPrintSurface(QPrinter* printer)
    : m_printer(printer), m_device(printer, nullptr, &m_fonts) {}

CQtPrintSurface::~CQtPrintSurface() {
    Finish();
}

// May run twice, as it does when the destructor follows an explicit call: the painter is then
// inactive and only the result is worked out again.
bool CQtPrintSurface::Finish() {
    if (m_painter.isActive()) {
        m_painter.end();
    }
    m_device.SetPainter(nullptr);
    m_inPage = false;
    return !m_error && m_printer->printerState() != QPrinter::Error;
}

int CQtPrintSurface::PageWidth() const {
    return m_printer->width();
}

int CQtPrintSurface::PageHeight() const {
    return m_printer->height();
}

bool CQtPrintSurface::StartDocument(std::string_view name) {
    if (m_painter.isActive()) {
        // A further document of the job: it starts on a page of its own.
        return true;
    }
    // A name the caller already gave the printer wins. It has to be set before begin(), which
    // starts the print job.
    if (m_printer->docName().isEmpty()) {
        m_printer->setDocName(TextToQString(name));
    }
    if (!m_painter.begin(m_printer)) {
        m_error = true;
        return false;
    }
    m_device.SetPainter(&m_painter);
    // begin() has opened a page already, so the first StartPage() must not ask for another or the
    // output would start with a blank one. Three pages take two newPage() calls.
    m_firstPageFree = true;
    return true;
}

bool CQtPrintSurface::EndDocument() {
    // The output stays open for the job's next document; Finish() closes it.
    m_inPage = false;
    return m_painter.isActive() && m_printer->printerState() != QPrinter::Error;
}

bool CQtPrintSurface::StartPage() {
    if (!m_painter.isActive()) {
        return false;
    }
    if (m_firstPageFree) {
        m_firstPageFree = false;
    } else if (!m_printer->newPage()) {
        m_error = true;
        return false;
    }
    // Each page starts from the painter's defaults: black text, no brush.
    m_painter.setPen(Qt::black);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_inPage = true;
    ++m_pages;
    return true;
}

// Fails when no page was open, for example on a second call for the same page.
bool CQtPrintSurface::EndPage() {
    const bool ok = InPage() && m_printer->printerState() != QPrinter::Error;
    m_inPage = false;
    return ok;
}

int CQtPrintSurface::Pump() {
    QCoreApplication::processEvents();
    return m_printer->printerState() == QPrinter::Error ? 1 : 0;
}

void CQtPrintSurface::DrawText(int x, int y, std::string_view text, TextAlign align,
                               FormatColor color, bool opaque, FormatColor back) {
    if (InPage()) {
        m_device.DrawText(x, y, text, align, color, opaque, back);
    }
}

void CQtPrintSurface::DrawRect(int left, int top, int right, int bottom, FormatColor pen,
                               int penWidth, bool filled, FormatColor fill) {
    if (InPage()) {
        m_device.DrawRect(left, top, right, bottom, pen, penWidth, filled, fill);
    }
}

void CQtPrintSurface::FillRect(int left, int top, int right, int bottom, FormatColor color) {
    if (InPage()) {
        m_device.FillRect(left, top, right, bottom, color);
    }
}

} // namespace qla
