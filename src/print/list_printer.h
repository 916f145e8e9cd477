#pragma once

#include "format/font_set.h"
#include "print/print_settings.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CPrintHost;
class CPrintSurface;
class CProgressMonitor;
class CUserPrompts;

// Name of a printed My Drugs list's document.
inline constexpr std::string_view kListDocumentName = "My Drugs";
// Print's fixed margins, in inches.
inline constexpr double kListFixedMargin = 0.7;

// Where a list's page puts things, in printer pixels.
struct ListPageGeometry {
    int left = 0, right = 0, top = 0, bottom = 0;
    // Printable width between the margins: the width lines are wrapped to.
    int width = 0;
    int firstBodyY = 0;
    // Body lines on one page, at least 1 so that every list ends.
    int linesPerPage = 1;
    int firstFooterY = 0;
};

// The page of Print (custom null: fixed margins) or of Custom Print (the record's margins).
// h0 and h17 are the heights of "A" in print fonts 0 and 17.
ListPageGeometry ListGeometry(const PrintSettings* custom, int dpiX, int dpiY, int pageWidth,
                              int pageHeight, int h0, int h17);

// The pieces one list line prints as, wrapped to width with the selected font's advances: every
// piece after the first is drawn after three blanks. measureIndent counts those blanks when a
// continuation is measured (Print), else they are added after measuring (Custom Print).
std::vector<std::string> WrapListLine(std::string_view text, int width,
                                      const std::array<int, 256>& advances, bool measureIndent);
// The footer's lines: wrapped like a list line, but a continuation loses its leading blanks and
// gets no indent.
std::vector<std::string> WrapListFooter(std::string_view text, int width,
                                        const std::array<int, 256>& advances);

// A list's text file: each line and CR LF, then CR LF, the footer, CR LF and CR LF. No lines,
// no text: the file stays empty.
std::string ListTextFile(const std::vector<std::string>& lines, std::string_view footer);

// Prints a My Drugs list: one line per drug, a centred title on every page, the footer text and
// the page number, or the lines into a text file.
class CListPrinter {
public:
    void SetPrompts(CUserPrompts* prompts) { m_prompts = prompts; }
    // Shows "Page %i" and is asked after every page whether Cancel was pressed.
    void SetStatusDialog(CProgressMonitor* status) { m_status = status; }
    void SetHost(CPrintHost* host) { m_host = host; }
    void SetUserFont(const UserFont& font) { m_userFont = font; }

    // Prints the lines on surface under header; custom is Custom Print's record (its margins),
    // null for Print. Without a surface or lines nothing is printed. True when every page was
    // printed; false (and custom's failure flag set) when the printer failed or Cancel was
    // pressed, which ends the job after the current page.
    bool PrintPages(CPrintSurface* surface, const std::vector<std::string>& lines,
                    std::string_view header, PrintSettings* custom = nullptr);
    // The text file at the record's output path, created anew; message 167 when it cannot be
    // written. False when nothing was written.
    bool PrintToFile(const PrintSettings& settings, const std::vector<std::string>& lines);

    // Pages of the last job.
    int PageCount() const { return m_pages; }

private:
    bool PumpAndTestAbort(CPrintSurface& surface);

    CUserPrompts* m_prompts = nullptr;
    CProgressMonitor* m_status = nullptr;
    CPrintHost* m_host = nullptr;
    UserFont m_userFont;
    int m_pages = 0;
};

} // namespace qla
