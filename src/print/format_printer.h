#pragma once

#include "format/font_set.h"
#include "print/print_settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CFormatControl;
class CFormatDrugControl;
class CPrintHost;
class CPrintSurface;
class CProgressMonitor;
class CUserPrompts;
class CUserStore;

// Messages of printing.
// The footer text of every printed page.
inline constexpr int kFooterTextId = 61220;
// Status lines of the printing dialog.
inline constexpr std::string_view kPageStatus = "Page %i";
inline constexpr std::string_view kPageLineStatus = "Page %i, line %i";
// Name of every printed document.
inline constexpr std::string_view kPrintDocumentName = "Drug Information";

// Prints the text of a format control on a printer surface or into a text file. It drives the
// control's print operations (print layout, line tests, print fonts, note markers) and adds what
// a printed page needs: for a drug-text control a boxed header with the title, a footer with the
// page number, the chosen sections, copies, note markers as raised numbers and the drug's note as
// a further document; for a plain control one pass of the text between the margins.
//
// The window keeps one printer for its control; a Print while another Print of the same control
// runs does nothing.
class CFormatPrinter {
public:
    explicit CFormatPrinter(CFormatControl& control);
    ~CFormatPrinter();
    CFormatPrinter(const CFormatPrinter&) = delete;
    CFormatPrinter& operator=(const CFormatPrinter&) = delete;

    // Wiring; everything may stay unset. The status dialog is a progress monitor: its Cancel
    // button is read through IsCancelled, and it shows the page and line being printed.
    void SetPrompts(CUserPrompts* prompts) { m_prompts = prompts; }
    void SetStatusDialog(CProgressMonitor* status) { m_status = status; }
    void SetHost(CPrintHost* host);
    // The store the drug's note is read from, by the control's drug number.
    void SetUserStore(CUserStore* store) { m_store = store; }
    // The user's drug-text font, which the print font set is derived from.
    void SetUserFont(const UserFont& font) { m_userFont = font; }

    // The whole print: every copy, each followed by its note, and message 169 on any failure.
    // A plain control gets one pass.
    void Print(PrintSettings* settings);
    // One copy of the text.
    void PrintPass(PrintSettings& settings);
    // The drug's note after a copy: appended to the text file, or printed as its own document.
    void PrintNotes(PrintSettings& settings);
    // The text file of the control: the chosen sections of a drug text, or a plain control's
    // whole text. False when the file cannot be created or written.
    bool PrintToFile(const PrintSettings& settings);
    // Appends the drug's note to an existing text file; true when written or when there is no
    // note to write.
    bool AppendNotesToFile(const std::string& path);

    // Page geometry on the running surface (a drug-text control only; 0 and success otherwise).
    bool BeginHeader();
    void EndHeader();
    bool BeginFooter();
    void EndFooter();
    int HeaderHeight();
    int FooterHeight();
    bool DrawHeader();
    bool DrawFooter(int page);
    const std::vector<std::string>& HeaderLines() const { return m_headerLines; }
    const std::vector<std::string>& FooterLines() const { return m_footerLines; }

    bool IsPrinting() const { return m_printing; }
    // Pages of the running print so far, the note's pages included.
    int PageCounter() const { return m_page; }

    // Wraps text into lines no wider than width in the surface's selected font: at spaces, a
    // word wider than a line cut by characters, line breaks kept. Empty text is one empty line.
    static std::vector<std::string> WrapText(std::string_view text, int width,
                                             CPrintSurface& surface);

private:
    void SetStatus(std::string_view pattern, int a, int b = 0);
    // Lets the status dialog and the spooler run; true when printing must stop.
    bool PumpAndTestAbort();
    bool SelectPrintFont(int number);
    int TextHeight(int font, std::string_view text);
    void SetPixelMargins(const PrintSettings& settings);
    std::string LoadDrugNote();
    void ShowMessage(int id);
    void ShowCannotWrite(const std::string& path);
    bool CheckOutputFile(const PrintSettings& settings, std::uint64_t needed);

    CFormatControl& m_control;
    CFormatDrugControl* m_drug;
    CUserPrompts* m_prompts = nullptr;
    CProgressMonitor* m_status = nullptr;
    CPrintHost* m_host;
    CUserStore* m_store = nullptr;
    UserFont m_userFont;

    std::unique_ptr<CFontSet> m_printFonts;
    PrintSettings* m_running = nullptr;
    CPrintSurface* m_surface = nullptr;
    bool m_printing = false;
    int m_page = 0;

    bool m_headerMade = false;
    bool m_footerMade = false;
    std::vector<std::string> m_headerLines;
    std::vector<std::string> m_footerLines;
    // The settings' margins in printer pixels, without header and footer.
    int m_leftPx = 0, m_rightPx = 0, m_topPx = 0, m_bottomPx = 0;
};

} // namespace qla
