/*
 * Prints the text of a format control page by page on a print surface, or writes it to a text
 * file. Print runs PrintPass once per copy for a drug-text control and PrintNotes after each copy
 * when notes are wanted; a plain control gets a single PrintPass. The current surface, the running
 * settings and the margins in pixels are members that the font, header and footer helpers read, so
 * a pass sets them before calling those helpers. While a pass runs it borrows the control's
 * margins and top line for the printer layout. A failure on the surface is recorded in
 * settings.failed, which ends the copies, and a cancel travels through the shared PrintAbortFlag.
 */
#include "print/format_printer.h"

#include "base/progress_monitor.h"
#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "format/format_drug_control.h"
#include "print/print_abort.h"
#include "print/print_host.h"
#include "print/print_surface.h"
#include "print/print_text_file.h"
#include "userdata/annotation_notes.h"

#include <algorithm>
#include <cstdio>

namespace qla {

namespace {

// Applies only when a header or footer has more than one line; a single line is drawn at its full
// length.
constexpr int kMaxWrappedLine = 179;
constexpr FormatColor kBlack = 0x000000;
constexpr FormatColor kShadowGrey = 0xC0C0C0;
// Free space a text file needs besides one and a half times the markup.
constexpr std::uint64_t kFileSpareBytes = 8000;

// Used whenever no host is set, so m_host is never null and the print code calls it without a
// test.
CPrintHost& NoHost() {
    static CPrintHost host;
    return host;
}

// Controls with a print running: a second Print of the same control does nothing, whichever
// printer object is asked.
std::vector<const CFormatControl*>& BusyControls() {
    // Shared by all printer objects, which is why the mark works across them. The pointers are
    // only compared, never followed, and the list owns nothing.
    static std::vector<const CFormatControl*> busy;
    return busy;
}
bool IsBusy(const CFormatControl* control) {
    auto& busy = BusyControls();
    return std::find(busy.begin(), busy.end(), control) != busy.end();
}
// Setting a mark twice keeps one entry, and clearing a mark that is not there does nothing.
void SetBusy(const CFormatControl* control, bool on) {
    auto& busy = BusyControls();
    auto it = std::find(busy.begin(), busy.end(), control);
    if (on && it == busy.end()) {
        busy.push_back(control);
    } else if (!on && it != busy.end()) {
        busy.erase(it);
    }
}

std::uint64_t MarkupBytes(const CFormatControl& control) {
    // The text as the control keeps it, its terminating NUL counted.
    return control.Text().size() + 1;
}

} // namespace

// m_drug stays null for a plain control, and that null decides everywhere below whether headers,
// footers, sections and notes apply. The control is held by reference and must outlive the
// printer.
CFormatPrinter::CFormatPrinter(CFormatControl& control)
    : m_control(control), m_drug(dynamic_cast<CFormatDrugControl*>(&control)), m_host(&NoHost()) {}

CFormatPrinter::~CFormatPrinter() {
    // The control was lent a bare pointer to the font set, so it is taken back before the set is
    // destroyed with this object. Print does this itself; the case left is a PrintPass called
    // directly, which makes a set and keeps it.
    if (m_drug && m_printFonts) {
        m_drug->SetPrintFontSet(nullptr);
    }
    if (m_printing) {
        SetBusy(&m_control, false);
    }
}

void CFormatPrinter::SetHost(CPrintHost* host) {
    m_host = host ? host : &NoHost();
}

// ---- messages ----

void CFormatPrinter::ShowMessage(int id) {
    if (m_prompts) {
        m_prompts->ShowMessage(id, PromptButtons::Ok, PromptIcon::Stop);
    }
}

void CFormatPrinter::ShowCannotWrite(const std::string& path) {
    if (!m_prompts) {
        return;
    }
    // Only the first "%1" is replaced by the path; a text without one is shown as it is.
    std::string text = LoadStringOr(kStrCannotWrite, "Unable to write to \"%1\".");
    std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    }
    m_prompts->ShowText(text, PromptButtons::Ok, PromptIcon::Stop);
}

// The path is tested before the space, so the disk space message is shown only for a file that can
// be written. On false the caller skips the file.
bool CFormatPrinter::CheckOutputFile(const PrintSettings& settings, std::uint64_t needed) {
    if (!CanWriteFile(settings.outputPath)) {
        ShowCannotWrite(settings.outputPath);
        return false;
    }
    if (!HasFreeSpace(settings.outputPath, needed)) {
        ShowMessage(kStrPrintNoDiskSpace);
        return false;
    }
    return true;
}

// The pattern is only compared, never used as a format: anything but kPageLineStatus gives the
// short form, and b is then ignored. The buffer holds either text even with the longest int
// values.
void CFormatPrinter::SetStatus(std::string_view pattern, int a, int b) {
    if (!m_status) {
        return;
    }
    char buffer[64];
    if (pattern == kPageLineStatus) {
        std::snprintf(buffer, sizeof buffer, "Page %i, line %i", a, b);
    } else {
        std::snprintf(buffer, sizeof buffer, "Page %i", a);
    }
    m_status->SetStatus(buffer);
}

bool CFormatPrinter::PumpAndTestAbort() {
    // A reference, so a change made to the flag while the abort procedure runs is seen in the
    // returned value. The status dialog can only set it here, never clear it.
    bool& abort = PrintAbortFlag();
    if (m_status && m_status->IsCancelled()) {
        abort = true;
    }
    if (m_surface) {
        RunPrintAbortProcedure(*m_surface);
    }
    return abort;
}

// ---- fonts and geometry ----

bool CFormatPrinter::SelectPrintFont(int number) {
    if (!m_surface) {
        return false;
    }
    const FontSpec* spec = m_control.GetPrintFont(number, *m_surface);
    return spec && m_surface->SelectFont(*spec);
}

// The height is that of the font, whatever the text. The font stays selected afterwards, so a
// caller that goes on to measure or draw must select its own again.
int CFormatPrinter::TextHeight(int font, std::string_view) {
    if (!SelectPrintFont(font)) {
        return -1;
    }
    return m_surface->FontHeight();
}

// Left and right margins use the horizontal resolution and top and bottom the vertical one, since
// the two can differ on a printer.
void CFormatPrinter::SetPixelMargins(const PrintSettings& settings) {
    const int dpiX = m_surface ? m_surface->DpiX() : 0;
    const int dpiY = m_surface ? m_surface->DpiY() : 0;
    m_leftPx = PrintSettings::MarginPixels(settings.leftMargin, dpiX);
    m_rightPx = PrintSettings::MarginPixels(settings.rightMargin, dpiX);
    m_topPx = PrintSettings::MarginPixels(settings.topMargin, dpiY);
    m_bottomPx = PrintSettings::MarginPixels(settings.bottomMargin, dpiY);
}

// Fills each line with as many words as fit, measured in the font selected at the time of the
// call. With room for five equal characters, "aa bb cc" first grows to "aa bb"; "cc" no longer
// fits, so the line is closed and "cc" starts the next one.
std::vector<std::string> CFormatPrinter::WrapText(std::string_view text, int width,
                                                  CPrintSurface& surface) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        // Blanks at the end of a line are dropped. A line break met on an empty line still stores
        // an empty line, which keeps blank lines in the text.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        lines.push_back(line);
        line.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts as one break, so "a\r\n\r\nb" gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            ++i;
            flush();
            continue;
        }
        if (c == ' ') {
            // Blanks at the start of a line are skipped, so a wrapped line begins with its first
            // word.
            if (!line.empty()) {
                line.push_back(' ');
            }
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \r\n", i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(i, end - i);
        std::string candidate = line + std::string(word);
        if (surface.TextExtent(candidate) <= width) {
            line = candidate;
            i = end;
            continue;
        }
        std::string trimmed = line;
        while (!trimmed.empty() && trimmed.back() == ' ') {
            trimmed.pop_back();
        }
        // The word is not consumed here: i stays, and the next round tries it again on an empty
        // line. Only if it does not fit there either does the cutting below begin.
        if (!trimmed.empty()) {
            flush();
            continue;
        }
        // A word wider than a whole line is cut by characters; each line keeps one at least.
        line.clear();
        std::size_t k = i;
        while (k < end) {
            std::string next = line + text[k];
            if (!line.empty() && surface.TextExtent(next) > width) {
                break;
            }
            line = next;
            ++k;
        }
        i = k;
        // The rest of the word is taken up in the next round. When the word is used up its last
        // piece stays in line, so following words can join it.
        if (i < end) {
            flush();
        }
    }
    // Text that ends with a line break gets no extra empty line: "a\n" gives just "a".
    if (!line.empty() || lines.empty()) {
        flush();
    }
    return lines;
}

bool CFormatPrinter::BeginHeader() {
    m_headerLines.clear();
    m_headerMade = false;
    if (!m_drug || !m_surface || !m_running) {
        return true;
    }
    if (!SelectPrintFont(9)) {
        return false;
    }
    // The title starts 16 pixels inside the box, and the box ends 16 pixels before the right
    // margin to leave room for its shadow. Taking off 32 makes the longest line end at the box's
    // right edge at most.
    const int width = m_surface->PageWidth() - m_leftPx - m_rightPx - 32;
    m_headerLines = WrapText(m_running->headerText, width, *m_surface);
    // A title that needs no wrapping is kept as given, with the blanks that wrapping would have
    // dropped.
    if (m_headerLines.size() == 1) {
        m_headerLines[0] = m_running->headerText;
    }
    m_headerMade = true;
    return true;
}

// From here on the heights count one line again and drawing would use the unwrapped title.
void CFormatPrinter::EndHeader() {
    m_headerLines.clear();
    m_headerMade = false;
}

bool CFormatPrinter::BeginFooter() {
    m_footerLines.clear();
    m_footerMade = false;
    if (!m_drug || !m_surface) {
        return true;
    }
    // The font must be selected before WrapText, which measures with whatever the surface has
    // selected.
    if (!SelectPrintFont(17)) {
        return false;
    }
    const std::string footer = LoadStringOr(kFooterTextId, " ");
    const int width = m_surface->PageWidth() - m_leftPx - m_rightPx - 32;
    m_footerLines = WrapText(footer, width, *m_surface);
    if (m_footerLines.size() == 1) {
        m_footerLines[0] = footer;
    }
    m_footerMade = true;
    return true;
}

void CFormatPrinter::EndFooter() {
    m_footerLines.clear();
    m_footerMade = false;
}

int CFormatPrinter::HeaderHeight() {
    if (!m_drug || !m_surface) {
        return 0;
    }
    const int h9 = TextHeight(9, "WAK");
    if (h9 < 0) {
        return 0;
    }
    const int lines = m_headerMade ? static_cast<int>(m_headerLines.size()) : 1;
    // Must match what DrawHeader draws. With two lines of height 50 this is 190: the box takes 3 *
    // 50 + 12 = 162, its shadow 16 more, and 12 pixels stay free above the body.
    return (lines + 1) * h9 + 40;
}

int CFormatPrinter::FooterHeight() {
    if (!m_drug || !m_surface) {
        return 0;
    }
    const int h17 = TextHeight(17, "WAK");
    const int h0 = TextHeight(0, "(9)");
    if (h17 < 0 || h0 < 0) {
        return 0;
    }
    const int lines = m_footerMade ? static_cast<int>(m_footerLines.size()) : 1;
    // DrawFooter counts back from this height: three empty rows of font 17, the footer lines, then
    // two rows of font 0 down to the page number. Changing one side alone moves the footer into
    // the body or away from the page end.
    return (lines + 3) * h17 + 2 * h0;
}

bool CFormatPrinter::DrawHeader() {
    if (!m_drug) {
        return true;
    }
    if (!SelectPrintFont(9)) {
        return false;
    }
    const int h = m_surface->FontHeight();
    const int lines = m_headerMade ? static_cast<int>(m_headerLines.size()) : 1;
    const int left = m_leftPx;
    const int top = m_topPx;
    const int right = m_surface->PageWidth() - 16 - m_rightPx;
    const int bottom = top + (lines + 1) * h + 12;
    m_surface->DrawRect(left, top, right, bottom, kBlack, 1, false, 0);
    // The shadow is two strips 16 pixels thick, shifted right and down by the same amount. Its
    // right side ends exactly at the right margin.
    m_surface->FillRect(left + 16, bottom, right, bottom + 16, kShadowGrey);
    m_surface->FillRect(right, top + 16, right + 16, bottom + 16, kShadowGrey);
    // Kept in a named variable because the view chosen in the loop points into it.
    const std::string single = m_running ? m_running->headerText : std::string();
    for (int i = 1; i <= lines; ++i) {
        std::string_view text = m_headerMade ? std::string_view(m_headerLines[i - 1]) : single;
        if (lines > 1 && text.size() > kMaxWrappedLine) {
            text = text.substr(0, kMaxWrappedLine);
        }
        m_surface->DrawText(left + 16, top + 38 + h / 2 + (i - 1) * h, text, TextAlign::Top,
                            kNoFormatColor, false, 0);
    }
    return true;
}

bool CFormatPrinter::DrawFooter(int page) {
    if (!m_drug) {
        return true;
    }
    // Taken before font 17 is selected, because FooterHeight leaves font 0 on the surface.
    const int footerHeight = FooterHeight();
    if (!SelectPrintFont(17)) {
        return false;
    }
    const int h = m_surface->FontHeight();
    // On a page 3000 high with a bottom margin of 150, font heights 40 and 50 and one footer line,
    // the footer height is 260. So y starts at 3000 - 410 + 120 = 2710, the line goes to 2750 and
    // the page number to 2850, which is the page height less the margin.
    int y = m_surface->PageHeight() - (m_bottomPx + footerHeight) + 3 * h;
    const std::string footer = LoadStringOr(kFooterTextId, " ");
    const int lines = m_footerMade ? static_cast<int>(m_footerLines.size()) : 1;
    for (int i = 1; i <= lines; ++i) {
        std::string_view text = m_footerMade ? std::string_view(m_footerLines[i - 1]) : footer;
        if (lines > 1 && text.size() > kMaxWrappedLine) {
            text = text.substr(0, kMaxWrappedLine);
        }
        y += h;
        m_surface->DrawText(m_leftPx, y, text, TextAlign::Top, kNoFormatColor, false, 0);
    }
    if (!SelectPrintFont(0)) {
        return false;
    }
    const std::string number = "(" + std::to_string(page) + ")";
    const int width = m_surface->TextExtent(number);
    const int pageWidth = m_surface->PageWidth();
    // Centred between the margins, not on the paper. The width was measured with font 0, which is
    // also the font that draws the number.
    const int x = m_leftPx + (pageWidth - m_leftPx - m_rightPx) / 2 - width / 2;
    m_surface->DrawText(x, y + 2 * m_surface->FontHeight(), number, TextAlign::Top, kNoFormatColor,
                        false, 0);
    return true;
}

// ---- the pass ----

void CFormatPrinter::PrintPass(PrintSettings& settings) {
    bool& abort = PrintAbortFlag();
    // A flag left set by an earlier print would end this one on its first page.
    abort = false;
    if (settings.printToFile) {
        if (CheckOutputFile(settings, MarkupBytes(m_control) * 3 / 2)) {
            PrintToFile(settings);
        }
        return;
    }
    CPrintSurface* surface = settings.printer;
    if (!surface) {
        return;
    }
    m_surface = surface;
    // Print has already set m_running when it calls this, while a direct caller has not; putting
    // the old value back suits both.
    PrintSettings* previousRunning = m_running;
    m_running = &settings;
    if (m_drug) {
        // Under Print the set already exists and serves every copy; a direct call makes it here.
        if (!m_printFonts) {
            m_printFonts = std::make_unique<CFontSet>(m_userFont);
        }
        m_drug->SetPrintFontSet(m_printFonts.get());
        m_drug->SetPrintSections(settings.sections);
        m_drug->SetPrintNotes(settings.notes != 0);
    }

    // The screen must not be drawn while the control carries the printer's margins and layout.
    m_host->SetRedraw(false);
    m_host->SetCancelEnabled(true);
    const int savedLeft = m_control.LeftMargin();
    const int savedRight = m_control.RightMargin();
    const int savedTop = m_control.TopMargin();
    const int savedBottom = m_control.BottomMargin();
    const int savedTopLine = m_control.TopLine();
    m_control.SetTopLine(0);
    const int pageWidth = surface->PageWidth();
    const int pageHeight = surface->PageHeight();
    SetPixelMargins(settings);

    // The texts are wrapped before the heights are taken, since HeaderHeight and FooterHeight
    // count just one line until then.
    if (!BeginHeader() || !BeginFooter()) {
        EndHeader();
        EndFooter();
        m_host->SetRedraw(true);
        settings.failed = 1;
        abort = false;
        m_running = previousRunning;
        return;
    }

    // Header and footer are added to the user's margins, so the control places its lines between
    // them without knowing about either.
    const int top = m_topPx + HeaderHeight();
    const int bottom = m_bottomPx + FooterHeight();
    const int left = m_leftPx;
    const int right = m_rightPx;
    m_control.SetMargins(left, right, top, bottom);

    m_host->SetWaitCursor(true);
    bool ok = m_control.PrintLayout(pageWidth - left - right, pageHeight, *surface);
    m_host->SetWaitCursor(false);
    // A page too small for one line would never move on.
    ok = ok && (m_control.LineCount() == 0 || m_control.PageLines() > 0);
    ok = ok && SelectPrintFont(0);
    // Comes last in the chain, so a layout or font failure never opens a document and the failure
    // branch has none to end.
    ok = ok && surface->StartDocument(kPrintDocumentName);

    if (!ok) {
        abort = false;
        EndHeader();
        EndFooter();
        settings.failed = 1;
    } else {
        m_page = 0;
        int index = 0;
        const int lines = m_control.LineCount();
        const int pageLines = m_control.PageLines();
        // Text without lines starts and ends a document that has no page.
        bool more = lines > 0;
        while (more) {
            SetStatus(kPageStatus, m_page + 1);
            if (!surface->StartPage()) {
                settings.failed = 1;
                break;
            }
            SelectPrintFont(0);
            if (abort || !DrawHeader()) {
                abort = false;
                surface->EndPage();
                settings.failed = 1;
                break;
            }
            int printed = 0;
            bool lineFailed = false;
            while (printed < pageLines && index < lines) {
                if (m_control.IsLinePrinted(index)) {
                    SetStatus(kPageLineStatus, m_page + 1, printed + 1);
                    // Tested before each printed line, so a cancel takes effect within a page.
                    bool stop = PumpAndTestAbort();
                    if (stop || !m_control.PrintLine(*surface, index, &abort)) {
                        surface->EndPage();
                        settings.failed = 1;
                        lineFailed = true;
                        break;
                    }
                    ++printed;
                }
                ++index;
            }
            // The page was already ended where the line failed; only the document is still open.
            if (lineFailed) {
                break;
            }
            // Raised before the footer is drawn, so the first page is numbered 1. The count starts
            // at zero in each pass, and PrintNotes carries it on.
            ++m_page;
            if (abort || !DrawFooter(m_page)) {
                surface->EndPage();
                settings.failed = 1;
                break;
            }
            // The next page counts its baselines from here; near the end of the text this is
            // past where the screen could scroll to.
            m_control.SetPrintTopLine(index);
            if (!surface->EndPage()) {
                settings.failed = 1;
                break;
            }
            // No page is started for lines that would all be left out.
            while (index < lines && !m_control.IsLinePrinted(index)) {
                ++index;
            }
            more = !abort && index < lines;
        }
        m_host->SetCancelEnabled(false);
        // Reached after every break out of the page loop too, so a started document is ended
        // whether or not it succeeded.
        if (!surface->EndDocument()) {
            settings.failed = 1;
        }
        EndHeader();
        EndFooter();
    }

    // Back to the screen: its margins (which lays the text out again for the screen) and its
    // top line.
    m_control.SetMargins(savedLeft, savedRight, savedTop, savedBottom);
    // Comes after the margins, because the saved index belongs to the screen layout that they
    // bring back.
    m_control.SetTopLine(savedTopLine);
    m_host->SetRedraw(true);
    m_host->RedrawNow();
    m_running = previousRunning;
}

// ---- the note ----

std::string CFormatPrinter::LoadDrugNote() {
    // Notes are looked up by a 16-bit number. Without the upper limit drug 65537 would be cast to
    // 1 and get another drug's note.
    if (!m_store || !m_drug || m_drug->DrugNumber() <= 0 || m_drug->DrugNumber() > 0xFFFF) {
        return {};
    }
    return LoadNote(*m_store, static_cast<std::uint16_t>(m_drug->DrugNumber()));
}

bool CFormatPrinter::AppendNotesToFile(const std::string& path) {
    std::string text = NoteFileText(LoadDrugNote());
    if (text.empty()) {
        return true;
    }
    return AppendTextFile(path, text);
}

// The note is a document of its own, but its page numbers go on from the copy before it: after
// three pages of text it begins with 4. An empty note starts no document.
void CFormatPrinter::PrintNotes(PrintSettings& settings) {
    const std::string note = LoadDrugNote();
    if (note.empty()) {
        return;
    }
    if (settings.printToFile) {
        AppendNotesToFile(settings.outputPath);
        return;
    }
    CPrintSurface* surface = settings.printer;
    if (!surface) {
        return;
    }
    m_surface = surface;
    PrintSettings* previousRunning = m_running;
    m_running = &settings;
    m_host->SetRedraw(false);
    SetPixelMargins(settings);

    bool ok = BeginHeader() && BeginFooter();
    const int top = m_topPx + HeaderHeight();
    const int bottom = m_bottomPx + FooterHeight();
    const int left = m_leftPx;
    const int right = m_rightPx;
    const int availHeight = surface->PageHeight() - top - bottom;
    const int availWidth = surface->PageWidth() - left - right;

    // Kept apart from ok, so that the document is ended exactly when it was started, whatever
    // fails in between.
    bool started = ok && surface->StartDocument(kPrintDocumentName);
    ok =
        started && SelectPrintFont(0) && surface->StartPage() && DrawHeader() && SelectPrintFont(0);
    int y = top;
    // Draws one finished line. If that would fall below the body area, it first closes the page
    // with its footer and opens the next one with a header. False ends the note.
    auto place = [&](const std::string& line) {
        y += m_surface->FontHeight();
        if (y > top + availHeight) {
            ++m_page;
            if (!DrawFooter(m_page) || !surface->EndPage()) {
                return false;
            }
            // The header leaves its own font selected.
            if (!surface->StartPage() || !DrawHeader() || !SelectPrintFont(0)) {
                return false;
            }
            y = top;
        }
        surface->DrawText(left, y, line, TextAlign::Top, kNoFormatColor, false, 0);
        return true;
    };
    if (ok) {
        std::string line;
        int lastBreak = -1;
        std::size_t i = 0;
        while (ok && i < note.size()) {
            char c = note[i++];
            // Line breaks become blanks, so the note is set as running text over the full width.
            if (c == '\r' || c == '\n') {
                c = ' ';
            }
            line.push_back(c);
            if (m_control.IsBreakChar(static_cast<uint8_t>(c))) {
                lastBreak = static_cast<int>(line.size()) - 1;
            }
            if (surface->TextExtent(line) > availWidth) {
                if (lastBreak >= 0) {
                    // The text goes on after the remembered break character.
                    std::size_t keep = static_cast<std::size_t>(lastBreak) + 1;
                    // Moves the reading position back over the characters that are not kept. If
                    // "ab cdef" is too wide and the blank at index 2 is the last break, three
                    // characters stay, i goes back by four and the next line begins with "c".
                    i -= line.size() - keep;
                    line.resize(keep);
                }
                ok = place(line);
                line.clear();
                lastBreak = -1;
            }
        }
        if (ok && !line.empty()) {
            ok = place(line);
        }
        if (ok) {
            // place closes only the pages that overflow, so the last one gets its footer here.
            ++m_page;
            ok = DrawFooter(m_page) && surface->EndPage();
        }
    }
    if (started && !surface->EndDocument()) {
        ok = false;
    }
    if (!ok) {
        settings.failed = 1;
    }
    EndHeader();
    EndFooter();
    m_host->SetRedraw(true);
    m_host->RedrawNow();
    m_running = previousRunning;
}

// ---- text files ----

bool CFormatPrinter::PrintToFile(const PrintSettings& settings) {
    std::string text;
    if (m_drug) {
        text = DrugTextFile(settings.headerText, m_control.Text(), settings.sections,
                            LoadStringOr(kFooterTextId, " "));
    } else {
        // Codes only a derived control knows are its own to parse; the plain control writes no
        // text for the objects they stand for.
        text = MarkupFileText(m_control.Text(), [this](std::string_view rest, std::string&) {
            int height = 0, width = 0, consumed = 0;
            uint8_t objectByte = 0;
            uint16_t value = 0;
            m_control.ParseCode(reinterpret_cast<const uint8_t*>(rest.data()), height, width,
                                consumed, objectByte, value, 0, 0);
            // Only the number of bytes used matters; the other results are dropped. Zero stands
            // for a code the control did not recognise either.
            return consumed > 0 ? static_cast<std::size_t>(consumed) : std::size_t{0};
        });
    }
    return WriteTextFile(settings.outputPath, text);
}

// ---- the whole print ----

void CFormatPrinter::Print(PrintSettings* settings) {
    if (!settings || m_printing || IsBusy(&m_control)) {
        return;
    }
    m_printing = true;
    SetBusy(&m_control, true);
    // A plain control ignores the copies and notes settings and shows no failure message.
    if (!m_drug) {
        PrintPass(*settings);
        SetBusy(&m_control, false);
        m_printing = false;
        return;
    }
    bool go = true;
    if (settings->printToFile) {
        const std::uint64_t bytes = MarkupBytes(m_control);
        // For a text of 999 bytes the terminating NUL makes 1000, so 9500 bytes must be free.
        // PrintPass tests again for each copy, without the spare part.
        go = CheckOutputFile(*settings, kFileSpareBytes + bytes + bytes / 2);
    }
    if (go) {
        // Made anew for each print, so a font set through SetUserFont since the last one takes
        // effect.
        m_printFonts = std::make_unique<CFontSet>(m_userFont);
        m_drug->SetPrintFontSet(m_printFonts.get());
        m_running = settings;
        m_host->SetMenuShown(false);
        // The status dialog clears the abort flag as it starts.
        PrintAbortFlag() = false;
        // Counts down in the caller's settings: 2 copies leave -1 behind, so the structure needs a
        // new count before it is used again. If failed is already set on entry, nothing is
        // printed.
        while (settings->copies-- > 0 && !settings->failed) {
            PrintPass(*settings);
            if (settings->notes && !settings->failed) {
                PrintNotes(*settings);
            }
        }
        m_host->SetMenuShown(true);
        if (settings->failed) {
            ShowMessage(kStrPrintFailed);
        }
        // Taken from the control first, so that it never holds a pointer to a freed font set.
        m_drug->SetPrintFontSet(nullptr);
        m_printFonts.reset();
        m_running = nullptr;
    }
    m_surface = nullptr;
    SetBusy(&m_control, false);
    m_printing = false;
}

} // namespace qla
