/*
 * Turns a command number and a job into a print run. The command functions choose the settings
 * record, a default one or the one the Custom Print sheet filled, and wrap the job in a body that
 * CPrintRun calls with the record, the status dialog and the host. Printing and preview use the
 * same bodies, so they lay out a job with the same printer classes. The two factories at the end
 * bind the application's services into callables for the windows.
 */
#include "print/ui/print_commands.h"

#include "base/ui/qt_text.h"

#include "base/ui/app_services.h"
#include "druginfo/ui/drug_text_style.h"
#include "format/format_control.h"
#include "format/format_drug_control.h"
#include "lists/list_print_lines.h"
#include "print/custom_print_options.h"
#include "print/format_printer.h"
#include "print/list_printer.h"
#include "print/ui/custom_print_sheet.h"

#include <QDialog>
#include <QDir>

namespace qla {

namespace {

// The body copies the job but holds env by reference, and the job itself only points to the
// control and the store, so all of these must outlive the run. A new CFormatPrinter is made on
// each call because a preview may call the body several times. Status and host are null in a
// preview.
CPrintRun::Body FormatBody(const SPrintEnv& env, const SFormatPrintJob& job) {
    return [&env, job](PrintSettings& settings, CProgressMonitor* status, CPrintHost* host) {
        CFormatPrinter printer(*job.control);
        printer.SetPrompts(env.prompts);
        printer.SetStatusDialog(status);
        printer.SetHost(host);
        printer.SetUserStore(job.store);
        printer.SetUserFont(job.font);
        printer.Print(&settings);
    };
}

CPrintRun::Body ListBody(const SPrintEnv& env, const SListPrintJob& job, bool custom) {
    return
        [&env, job, custom](PrintSettings& settings, CProgressMonitor* status, CPrintHost* host) {
            CListPrinter printer;
            printer.SetPrompts(env.prompts);
            printer.SetStatusDialog(status);
            printer.SetHost(host);
            printer.SetUserFont(job.font);
            // A plain print or a preview gets the list without generic names, whatever the record
            // says.
            const bool generic = custom && settings.printGenericName != 0;
            const std::vector<std::string> lines =
                job.lines ? job.lines(generic) : std::vector<std::string>{};
            // A text file is written without settings.printer, which the run leaves alone in that
            // case. For pages, the record is passed on only for Custom Print, and a failure is put
            // in settings.failed, from which CPrintRun::Run forms its result.
            if (settings.printToFile) {
                printer.PrintToFile(settings, lines);
            } else if (!printer.PrintPages(settings.printer, lines, ListPrintHeader(job.listPath),
                                           custom ? &settings : nullptr)) {
                settings.failed = 1;
            }
        };
}

// After printing, the user-data folder is the current folder, as after the file dialogs.
void BackToUserFolder(const SPrintEnv& env) {
    if (!env.userDataFolder.empty()) {
        QDir::setCurrent(SystemToQString(env.userDataFolder));
    }
}

} // namespace

bool PrintFormatWith(PrintSettings& settings, QWidget* window, const SPrintEnv& env,
                     const SFormatPrintJob& job, bool toldNoPrinter, CPrintRun* run) {
    if (!job.control) {
        return false;
    }
    settings.headerText = job.header;
    // The sheet has no Drug Options page in this mode, so the sections are set here and do not
    // depend on what the record held.
    if (job.mode == custom_print::kModeInteractions) {
        settings.sections = PrintSettings::kAllSections;
    }
    CPrintRun own(window, env);
    // A caller that passes its own run can set onDialogShown before the print and read
    // LastPageCount after it.
    CPrintRun& r = run ? *run : own;
    const bool ok = r.Run(settings, FormatBody(env, job), toldNoPrinter);
    BackToUserFolder(env);
    return ok;
}

bool PrintListWith(PrintSettings& settings, bool custom, QWidget* window, const SPrintEnv& env,
                   const SListPrintJob& job, bool toldNoPrinter, CPrintRun* run) {
    CPrintRun own(window, env);
    CPrintRun& r = run ? *run : own;
    const bool ok = r.Run(settings, ListBody(env, job, custom), toldNoPrinter);
    BackToUserFolder(env);
    return ok;
}

bool RunFormatPrintCommand(int command, QWidget* window, const SPrintEnv& env,
                           const SFormatPrintJob& job) {
    if (!job.control) {
        return false;
    }
    PrintSettings settings;
    switch (command) {
    case kPrintCommand:
        return PrintFormatWith(settings, window, env, job);
    case kPrintPreviewCommand: {
        // The preview does not go through PrintFormatWith, so the header has to be put in the
        // record here.
        settings.headerText = job.header;
        CPrintRun(window, env).Preview(settings, FormatBody(env, job));
        return true;
    }
    case kCustomPrintCommand: {
        CCustomPrintSheet sheet(QObject::tr("Custom Print"),
                                job.mode != custom_print::kModeInteractions, env, window);
        sheet.SetMode(job.mode);
        if (sheet.exec() != QDialog::Accepted) {
            return false;
        }
        settings = sheet.Settings();
        // Passing on what the sheet already told the user keeps message 160 from appearing a
        // second time for the same job.
        return PrintFormatWith(settings, window, env, job, sheet.ToldNoPrinter());
    }
    default:
        return false;
    }
}

bool RunListPrintCommand(int command, QWidget* window, const SPrintEnv& env,
                         const SListPrintJob& job) {
    PrintSettings settings;
    switch (command) {
    case kPrintCommand:
        return PrintListWith(settings, false, window, env, job);
    case kPrintPreviewCommand:
        // The body refers to env, which stays valid because Preview returns only after its window
        // has closed.
        CPrintRun(window, env).Preview(settings, ListBody(env, job, false));
        return true;
    case kCustomPrintCommand: {
        CCustomPrintSheet sheet(QObject::tr("Custom Print"), true, env, window);
        sheet.SetMode(custom_print::kModeMyDrugs);
        if (sheet.exec() != QDialog::Accepted) {
            return false;
        }
        settings = sheet.Settings();
        return PrintListWith(settings, true, window, env, job, sheet.ToldNoPrinter());
    }
    default:
        return false;
    }
}

InfoPrinting InfoPrintingFor(CAppServices& app) {
    // The callable keeps a reference to app and must not outlive it. Font and environment are read
    // at each command, so a font changed between two prints is used by the second. The temporary
    // from PrintEnvOf lives until the call returns, which covers the body's reference to it.
    return [&app](int command, QWidget* window, CFormatDrugControl& control,
                  const std::string& title) {
        SFormatPrintJob job;
        job.control = &control;
        job.header = title;
        job.store = &app.UserStore();
        job.font = ReadUserFont(app.Store());
        RunFormatPrintCommand(command, window, PrintEnvOf(app), job);
    };
}

CListEnv::PrintList ListPrintingFor(CAppServices& app) {
    return [&app](int command, QWidget* window, const CListEnv::PrintLines& lines,
                  const std::string& listPath) {
        SListPrintJob job;
        job.lines = lines;
        job.listPath = listPath;
        job.font = ReadUserFont(app.Store());
        RunListPrintCommand(command, window, PrintEnvOf(app), job);
    };
}

} // namespace qla
