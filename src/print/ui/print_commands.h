#pragma once

#include "druginfo/ui/info_window_kinds.h"
#include "format/font_set.h"
#include "lists/ui/list_env.h"
#include "print/print_settings.h"
#include "print/ui/print_run.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qla {

class CAppServices;
class CFormatControl;
class CUserStore;

// The printing commands every printable window offers, by their command numbers.
inline constexpr int kPrintCommand = 6003;
inline constexpr int kCustomPrintCommand = 6004;
inline constexpr int kPrintPreviewCommand = 57609;

// A format control's text to print: a drug's information or an interactions report.
struct SFormatPrintJob {
    CFormatControl* control = nullptr;
    // The header box's text (the drug's title).
    std::string header;
    // Where the drug's note comes from; null: no note.
    CUserStore* store = nullptr;
    UserFont font;
    // What Custom Print offers: the drug information's options or only the printer page.
    int mode = 5202;
};

// A My Drugs list to print.
struct SListPrintJob {
    // The list's lines: with generic names or without.
    std::function<std::vector<std::string>(bool generic)> lines;
    std::string listPath;
    UserFont font;
};

// Print, Custom Print or Print Preview of a window's text or list. Print uses the default
// record on the application's printer; Custom Print asks the sheet first. Answers whether
// anything was printed or written without a failure.
bool RunFormatPrintCommand(int command, QWidget* window, const SPrintEnv& env,
                           const SFormatPrintJob& job);
bool RunListPrintCommand(int command, QWidget* window, const SPrintEnv& env,
                         const SListPrintJob& job);

// Prints with a record the caller filled (what the sheet gives, or a test's), on its output.
bool PrintFormatWith(PrintSettings& settings, QWidget* window, const SPrintEnv& env,
                     const SFormatPrintJob& job, bool toldNoPrinter = false,
                     CPrintRun* run = nullptr);
bool PrintListWith(PrintSettings& settings, bool custom, QWidget* window, const SPrintEnv& env,
                   const SListPrintJob& job, bool toldNoPrinter = false, CPrintRun* run = nullptr);

// The printing of the drug information windows and of the My Drugs list windows, on the running
// program's printer, with the user's drug-text font.
InfoPrinting InfoPrintingFor(CAppServices& app);
CListEnv::PrintList ListPrintingFor(CAppServices& app);

} // namespace qla
