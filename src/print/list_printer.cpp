/*
 * Prints a list of text lines as titled, numbered pages, or writes them to a text file. PrintPages
 * measures the fonts, has ListGeometry turn heights and margins into positions, and then fills the
 * pages from a queue of wrapped pieces. Wrapping adds up a table of character widths, so each
 * table must be read while its font is selected. Whether settings are passed decides the margins,
 * the room kept for the footer and the way continuation lines are indented. The text file gets the
 * lines unwrapped, followed by the footer.
 */
#include "print/list_printer.h"

#include "base/progress_monitor.h"
#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "print/format_printer.h"
#include "print/print_abort.h"
#include "print/print_host.h"
#include "print/print_surface.h"
#include "print/print_text_file.h"

#include <algorithm>
#include <deque>

namespace qla {

namespace {

constexpr std::string_view kIndent = "   ";

// How the pieces after the first are made. IndentMeasured counts the indent as part of the width,
// IndentAfter puts it in front of a piece already measured, and Footer drops leading blanks and
// adds no indent.
enum class WrapMode { First, IndentMeasured, IndentAfter, Footer };

std::size_t LeadingBlanks(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ') {
        ++n;
    }
    return n;
}

// With every character 10 wide and a width of 60, "aaa bbb ccc" reaches the width at its sixth
// character and is cut at the blank before it, leaving "aaa" and " bbb ccc". The rest keeps that
// blank, so with IndentAfter the next pieces are "bbb" and "ccc", each behind four blanks.
std::vector<std::string> Wrap(std::string_view text, int width,
                              const std::array<int, 256>& advances, WrapMode continuation) {
    std::vector<std::string> pieces;
    std::string rest(text);
    bool first = true;
    while (true) {
        const WrapMode mode = first ? WrapMode::First : continuation;
        std::string body;
        std::string_view prefix;
        switch (mode) {
        case WrapMode::First:
        case WrapMode::IndentAfter:
            body = rest;
            prefix = first ? std::string_view() : kIndent;
            break;
        case WrapMode::IndentMeasured:
            body = std::string(kIndent) + rest;
            break;
        case WrapMode::Footer:
            body = rest.substr(LeadingBlanks(rest));
            break;
        }
        // A break inside the blanks a piece starts with would make no progress.
        const std::size_t lead = LeadingBlanks(body);
        int sum = 0;
        std::size_t p = 0; // 1-based position where the sum reaches the width; 0: never
        for (std::size_t i = 0; i < body.size(); ++i) {
            // The cast keeps characters above 127 from becoming negative indexes.
            sum += advances[static_cast<unsigned char>(body[i])];
            if (sum >= width) {
                p = i + 1;
                break;
            }
        }
        // The rest fits. An empty text also ends here with one empty piece, so an empty list line
        // still takes up a row.
        if (p == 0) {
            pieces.push_back(std::string(prefix) + body);
            break;
        }
        std::size_t cut;
        // p counts from 1, so body[p] is the character after the one that reached the width. If
        // that is a blank, the word before it ends just there and stays whole.
        if (p < body.size() && body[p] == ' ' && p > lead) {
            cut = p;
        } else {
            const std::size_t blank = body.find_last_of(' ', p - 1);
            if (blank != std::string::npos && blank > lead) {
                cut = blank;
            } else {
                // No blank to break at: the piece is cut where it reaches the width, with one
                // character after its leading blanks at least.
                cut = std::max(p, lead + 1);
            }
        }
        // Happens when only the last character reaches the width; nothing is left for another
        // piece.
        if (cut >= body.size()) {
            pieces.push_back(std::string(prefix) + body);
            break;
        }
        pieces.push_back(std::string(prefix) + body.substr(0, cut));
        // Every cut lies past the leading blanks, an added indent included, so rest gets shorter
        // each round and the loop ends even for a width of zero or less.
        rest = body.substr(cut);
        if (LeadingBlanks(rest) == rest.size()) {
            break; // only blanks were left
        }
        first = false;
    }
    return pieces;
}

} // namespace

ListPageGeometry ListGeometry(const PrintSettings* custom, int dpiX, int dpiY, int pageWidth,
                              int pageHeight, int h0, int h17) {
    ListPageGeometry g;
    auto px = [](double inches, int dpi) { return PrintSettings::MarginPixels(inches, dpi); };
    if (custom) {
        g.left = px(custom->leftMargin, dpiX);
        g.right = px(custom->rightMargin, dpiX);
        g.top = px(custom->topMargin, dpiY);
        g.bottom = px(custom->bottomMargin, dpiY);
    } else {
        g.left = g.right = px(kListFixedMargin, dpiX);
        g.top = g.bottom = px(kListFixedMargin, dpiY);
    }
    g.width = pageWidth - g.right - g.left;
    // The title stands at the top margin, and the body starts four rows of font 0 below it.
    g.firstBodyY = g.top + 4 * h0;
    int lines = 0;
    if (h0 > 0) {
        // With settings, a page 3300 high, margins of 150 and heights 50 and 40, the body starts
        // at 350 and gets (3300 - 360 - 350 - 150) / 50 = 48 lines. They end at 2750, above the
        // footer at 3300 - 150 - 240 = 2910.
        lines = custom ? (pageHeight - 9 * h17 - g.firstBodyY - g.bottom) / h0
                       : (pageHeight - 2 * h17 - 2 * g.top - 2 * g.bottom) / h0;
    }
    // At least one line, so that a page too small for the body still moves the list on.
    g.linesPerPage = std::max(lines, 1);
    g.firstFooterY = pageHeight - g.bottom - (custom ? 6 : 3) * h17;
    return g;
}

std::vector<std::string> WrapListLine(std::string_view text, int width,
                                      const std::array<int, 256>& advances, bool measureIndent) {
    return Wrap(text, width, advances,
                measureIndent ? WrapMode::IndentMeasured : WrapMode::IndentAfter);
}

std::vector<std::string> WrapListFooter(std::string_view text, int width,
                                        const std::array<int, 256>& advances) {
    return Wrap(text, width, advances, WrapMode::Footer);
}

std::string ListTextFile(const std::vector<std::string>& lines, std::string_view footer) {
    // An empty list gives an empty text, without even the footer.
    if (lines.empty()) {
        return {};
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    text += "\r\n";
    text += footer;
    text += "\r\n\r\n";
    return text;
}

bool CListPrinter::PumpAndTestAbort(CPrintSurface& surface) {
    bool& abort = PrintAbortFlag();
    if (m_status && m_status->IsCancelled()) {
        abort = true;
    }
    RunPrintAbortProcedure(surface);
    return abort;
}

bool CListPrinter::PrintPages(CPrintSurface* surface, const std::vector<std::string>& lines,
                              std::string_view header, PrintSettings* custom) {
    m_pages = 0;
    if (!surface || lines.empty()) {
        return false;
    }
    CFontSet fonts(m_userFont);
    auto select = [&](int number) {
        return surface->SelectFont(fonts.Font(number, surface->DpiY()));
    };
    if (!select(0)) {
        return false;
    }
    // Font 0 is required, but a missing font 17 only makes the footer rows count as zero high.
    const int h17 = select(17) ? surface->FontHeight() : 0;
    select(0);
    const int h0 = surface->FontHeight();
    const ListPageGeometry g = ListGeometry(custom, surface->DpiX(), surface->DpiY(),
                                            surface->PageWidth(), surface->PageHeight(), h0, h17);
    // Read while font 0 is selected and kept for the whole print; the footer reads its own table
    // under font 17.
    const std::array<int, 256> advances0 = surface->Advances();
    const std::string footer = LoadStringOr(kFooterTextId, " ");

    bool& abort = PrintAbortFlag();
    abort = false;
    static CPrintHost noHost;
    CPrintHost& host = m_host ? *m_host : noHost;
    // No return follows until the host is set back at the end, so a failure cannot leave the menu
    // hidden or redrawing off.
    host.SetMenuShown(false);
    host.SetRedraw(false);
    host.SetCancelEnabled(true);

    const bool started = surface->StartDocument(kListDocumentName);
    bool ok = started && !abort;
    std::size_t next = 0;
    std::deque<std::string> pending; // pieces of a wrapped line still to print
    while (ok && (next < lines.size() || !pending.empty())) {
        const int page = m_pages + 1;
        if (m_status) {
            m_status->SetStatus("Page " + std::to_string(page));
        }
        if (!surface->StartPage()) {
            ok = false;
            break;
        }
        ++m_pages;
        // The title, centred.
        select(12);
        const int headerWidth = surface->TextExtent(header);
        surface->DrawText(g.left + g.width / 2 - headerWidth / 2, g.top, header, TextAlign::Top,
                          kNoFormatColor, false, 0);
        // The body; the pieces of a line that reach past the page's last line go on the next
        // page instead of into the footer.
        select(0);
        for (int i = 0; i < g.linesPerPage && (next < lines.size() || !pending.empty()); ++i) {
            // The next line is wrapped only when all pieces of the last one are drawn. With three
            // rows to a page and two pieces to each line, the second line's last piece opens page
            // two. Wrapping gives at least one piece, so front is valid.
            if (pending.empty()) {
                auto pieces = WrapListLine(lines[next++], g.width, advances0, custom == nullptr);
                pending.assign(pieces.begin(), pieces.end());
            }
            surface->DrawText(g.left, g.firstBodyY + i * h0, pending.front(), TextAlign::Top,
                              kNoFormatColor, false, 0);
            pending.pop_front();
        }
        // The footer and the page number.
        select(17);
        const auto footerLines = WrapListFooter(footer, g.width, surface->Advances());
        int y = g.firstFooterY;
        for (std::size_t k = 0; k < footerLines.size(); ++k) {
            if (k > 0) {
                y += h17;
            }
            surface->DrawText(g.left, y, footerLines[k], TextAlign::Top, kNoFormatColor, false, 0);
        }
        select(0);
        const std::string number = "(" + std::to_string(page) + ")";
        // Placed from the last footer line, so a longer footer pushes the number down.
        surface->DrawText(g.left + g.width / 2 - surface->TextExtent(number) / 2, y + 2 * h17,
                          number, TextAlign::Top, kNoFormatColor, false, 0);
        if (!surface->EndPage()) {
            ok = false;
        }
        // A cancel is noticed between pages, not within one. One that comes during the last page
        // still makes the print count as failed.
        if (PumpAndTestAbort(*surface)) {
            ok = false;
        }
    }
    host.SetCancelEnabled(false);
    if (started && !surface->EndDocument()) {
        ok = false;
    }
    host.SetRedraw(true);
    host.RedrawNow();
    host.SetMenuShown(true);
    // Cleared so that the cancel does not carry over to the next print.
    abort = false;
    // Without settings the return value alone tells of the failure.
    if (!ok && custom) {
        custom->failed = 1;
    }
    return ok;
}

bool CListPrinter::PrintToFile(const PrintSettings& settings,
                               const std::vector<std::string>& lines) {
    // Tested before the text is built, so an unwritable path is reported by name and nothing is
    // written.
    if (!CanWriteFile(settings.outputPath)) {
        if (m_prompts) {
            std::string text = LoadStringOr(kStrCannotWrite, "Unable to write to \"%1\".");
            const std::size_t at = text.find("%1");
            if (at != std::string::npos) {
                text.replace(at, 2, settings.outputPath);
            }
            m_prompts->ShowText(text, PromptButtons::Ok, PromptIcon::Stop);
        }
        return false;
    }
    return WriteTextFile(settings.outputPath,
                         ListTextFile(lines, LoadStringOr(kFooterTextId, " ")));
}

} // namespace qla
