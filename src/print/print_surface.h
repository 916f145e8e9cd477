#pragma once

#include "format/text_device.h"

#include <string_view>

namespace qla {

// A printer as printing sees it: a text device (fonts, measuring, text and rectangles at the
// printer's resolution) with a printable page and documents made of pages. The ui implements it
// over the system's printers and PDF output; tests record what lands on each page.
class CPrintSurface : public CTextDevice {
public:
    // The printable area in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // Each answers false when the printer refused.
    virtual bool StartDocument(std::string_view name) = 0;
    virtual bool EndDocument() = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;

    // The spooler's callback: lets pending window events run (the status dialog's Cancel button,
    // repainting) and answers the printer's error code, 0 when there is none.
    virtual int Pump() { return 0; }
};

} // namespace qla
