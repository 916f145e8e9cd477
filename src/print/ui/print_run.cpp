/*
 * Surrounds a window's own printing with what it needs. Run creates the printer or PDF output the
 * record asks for, shows the status dialog, calls the body, then finishes the output and clears
 * the abort flag. Preview calls the same body for each paint request of the preview window,
 * without a dialog or host. CQtPrintHost is the body's handle on the window, and its destructor
 * undoes whatever is still switched off.
 */
#include "print/ui/print_run.h"

#include "base/ui/qt_text.h"

#include "base/string_ids.h"
#include "base/ui/app_services.h"
#include "base/user_prompts.h"
#include "print/format_printer.h"
#include "print/print_abort.h"
#include "print/ui/printer_choice.h"
#include "print/ui/printing_dialog.h"
#include "print/ui/qt_print_surface.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace qla {

// The record borrows the services through plain pointers, so the application must outlive it; only
// the folder is a copy.
SPrintEnv PrintEnvOf(CAppServices& app) {
    SPrintEnv env;
    env.printers = app.Printers();
    env.prompts = &app.Prompts();
    env.settings = &app.Store();
    env.userDataFolder = QStringToSystem(app.UserDataFolder());
    return env;
}

CQtPrintHost::CQtPrintHost(QWidget* printed, CPrintingDialog* dialog)
    : m_printed(printed), m_dialog(dialog) {
    if (printed) {
        // Stays null when the top-level window is not a QMainWindow; SetMenuShown then only
        // records the state.
        m_main = qobject_cast<QMainWindow*>(printed->window());
    }
}

CQtPrintHost::~CQtPrintHost() {
    // The setters return early when nothing changes, so this does no harm after a print that
    // already restored everything. Override cursors stack in Qt, so each one set needs its own
    // restore.
    SetMenuShown(true);
    SetRedraw(true);
    while (m_waitCursors > 0) {
        SetWaitCursor(false);
    }
}

void CQtPrintHost::SetRedraw(bool on) {
    if (m_redraw == on) {
        return;
    }
    m_redraw = on;
    if (m_printed) {
        m_printed->setUpdatesEnabled(on);
    }
}

void CQtPrintHost::SetMenuShown(bool on) {
    if (m_menuShown == on) {
        return;
    }
    m_menuShown = on;
    if (!m_main) {
        return;
    }
    if (!on) {
        m_main->menuBar()->hide();
        for (QAction* action : m_main->findChildren<QAction*>()) {
            // Only actions that were enabled are remembered. One that was already disabled before
            // the print therefore stays disabled afterwards.
            if (action->isEnabled() && !action->isSeparator()) {
                action->setEnabled(false);
                m_disabled.append(action);
            }
        }
    } else {
        for (const QPointer<QAction>& action : m_disabled) {
            // The guarded pointer is null if the action was deleted during the print.
            if (action) {
                action->setEnabled(true);
            }
        }
        m_disabled.clear();
        m_main->menuBar()->show();
    }
}

void CQtPrintHost::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitCursors;
    } else if (m_waitCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitCursors;
    }
}

void CQtPrintHost::SetCancelEnabled(bool on) {
    if (m_dialog) {
        m_dialog->CancelButton()->setEnabled(on);
    }
}

void CQtPrintHost::RedrawNow() {
    // While redraw is off, the request is dropped, since the widget has its updates disabled.
    if (m_printed && m_redraw) {
        m_printed->repaint();
    }
}

CPrintRun::CPrintRun(QWidget* window, SPrintEnv env) : m_window(window), m_env(std::move(env)) {}

bool CPrintRun::Run(PrintSettings& settings, const Body& body, bool toldNoPrinter) {
    m_pages = 0;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<CQtPrintSurface> surface;
    if (!settings.printToFile) {
        if (settings.saveAsPdf) {
            const QString path = SystemToQString(settings.outputPath);
            // A PDF needs no installed queue, so without a printer service a temporary choice with
            // no queues makes it.
            printer = m_env.printers
                          ? m_env.printers->MakePdfPrinter(path)
                          : CPrinterChoice(CPrinterChoice::Queues{}).MakePdfPrinter(path);
        } else {
            // Null here means that there is no printer service, no queue, or a queue that Qt does
            // not accept as valid.
            printer = m_env.printers ? m_env.printers->MakeJobPrinter() : nullptr;
            if (!printer) {
                if (!toldNoPrinter && m_env.prompts) {
                    m_env.prompts->ShowMessage(kStrNoPrinter, PromptButtons::Ok, PromptIcon::Stop);
                }
                return false;
            }
        }
        // Copies are passes of the printing itself, each with its own page numbers.
        printer->setCopyCount(1);
        surface = std::make_unique<CQtPrintSurface>(printer.get());
        // The record only borrows the surface, which is local to this call; the pointer is cleared
        // again below before the surface is destroyed.
        settings.printer = surface.get();
    }

    bool ok = true;
    {
        CPrintingDialog dialog(m_window);
        dialog.show();
        // Declared after the dialog so that it is destroyed first, because it holds a plain
        // pointer to it.
        CQtPrintHost host(m_window, &dialog);
        // Lets the dialog appear before the body takes over the thread.
        QCoreApplication::processEvents();
        if (onDialogShown) {
            onDialogShown(dialog);
        }
        body(settings, &dialog, &host);
    }
    // A text file has no surface: the page count stays 0 and the result rests on settings.failed
    // alone.
    if (surface) {
        ok = surface->Finish();
        m_pages = surface->PagesStarted();
        settings.printer = nullptr;
    }
    // A cancelled job leaves nothing behind for the next one.
    PrintAbortFlag() = false;
    return ok && !settings.failed;
}

void CPrintRun::Preview(const PrintSettings& settings, const Body& body) {
    std::unique_ptr<QPrinter> printer = m_env.printers ? m_env.printers->MakeJobPrinter() : nullptr;
    if (!printer) {
        // With no usable queue the preview is laid out on a PDF-format printer, taking the page
        // layout from Print Setup where there is a printer service.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (m_env.printers) {
            printer->setPageLayout(m_env.printers->Printer().pageLayout());
        }
        printer->setResolution(CPrinterChoice::kFileResolution);
    }
    QPrintPreviewDialog preview(printer.get(), m_window);
    preview.setWindowTitle(QObject::tr("Print Preview"));
    preview.resize(900, 1000);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) {
                         // Each paint request works on its own copy, so the caller's record is
                         // untouched and a failure in one pass does not carry into the next.
                         // Clearing printToFile matters because a list body would otherwise write
                         // the text file and draw nothing.
                         PrintSettings pass = settings;
                         pass.printToFile = 0;
                         pass.saveAsPdf = 0;
                         pass.copies = 1;
                         pass.failed = 0;
                         CQtPrintSurface surface(target);
                         pass.printer = &surface;
                         body(pass, nullptr, nullptr);
                         surface.Finish();
                         PrintAbortFlag() = false;
                     });
    preview.exec();
}

} // namespace qla
