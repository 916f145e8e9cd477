#pragma once

#include "base/ui/qt_text_device.h"
#include "print/print_surface.h"

#include <QPainter>

class QPrinter;

namespace qla {

// A printer for the print logic: a system printer, a PDF file or a preview, through a QPrinter
// and a QPainter on it. Fonts are measured on the printer, so their heights follow its
// resolution. Every document of one job goes into the same output (a PDF file cannot take two):
// a further document continues on a new page, and Finish() ends the output.
class CQtPrintSurface : public CPrintSurface {
public:
    // printer must outlive the surface; the surface does not take it.
    explicit CQtPrintSurface(QPrinter* printer);
    ~CQtPrintSurface() override;
    CQtPrintSurface(const CQtPrintSurface&) = delete;
    CQtPrintSurface& operator=(const CQtPrintSurface&) = delete;

    QPrinter* Printer() const { return m_printer; }
    // Ends the output of the job; true when it was written or spooled without error.
    bool Finish();
    // Pages started so far over all documents.
    int PagesStarted() const { return m_pages; }
    bool HadError() const { return m_error; }

    // CTextDevice
    int DpiX() const override { return m_device.DpiX(); }
    int DpiY() const override { return m_device.DpiY(); }
    bool SelectFont(const FontSpec& font) override { return m_device.SelectFont(font); }
    const std::array<int, 256>& Advances() const override { return m_device.Advances(); }
    int FontHeight() const override { return m_device.FontHeight(); }
    int TextExtent(std::string_view text) const override { return m_device.TextExtent(text); }
    void DrawText(int x, int y, std::string_view text, TextAlign align, FormatColor color,
                  bool opaque, FormatColor back) override;
    void DrawIcon(int, int, int) override {}
    void DrawRect(int left, int top, int right, int bottom, FormatColor pen, int penWidth,
                  bool filled, FormatColor fill) override;
    void FillRect(int left, int top, int right, int bottom, FormatColor color) override;

    // CPrintSurface
    int PageWidth() const override;
    int PageHeight() const override;
    bool StartDocument(std::string_view name) override;
    bool EndDocument() override;
    bool StartPage() override;
    bool EndPage() override;
    int Pump() override;

private:
    bool InPage() const { return m_painter.isActive() && m_inPage; }

    QPrinter* m_printer;
    QPainter m_painter;
    CQtFontCache m_fonts;
    CQtTextDevice m_device;
    bool m_inPage = false;
    // The painter's first page is open from begin(); later pages need newPage().
    bool m_firstPageFree = false;
    int m_pages = 0;
    bool m_error = false;
};

} // namespace qla
