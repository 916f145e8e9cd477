#pragma once

#include "print/print_host.h"
#include "print/print_settings.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QAction;
class QMainWindow;
class QPrinter;
class QWidget;

namespace qla {

class CAppServices;
class CPrinterChoice;
class CPrintingDialog;
class CProgressMonitor;
class CSettingsStore;
class CUserPrompts;

// What printing needs of the application; null members are missing services.
struct SPrintEnv {
    CPrinterChoice* printers = nullptr;
    CUserPrompts* prompts = nullptr;
    CSettingsStore* settings = nullptr;
    // Where the file dialogs of printing start (the user-data folder).
    std::string userDataFolder;
};

// What the windows' printing uses of the running program.
SPrintEnv PrintEnvOf(CAppServices& app);

// The window side of a running print: the printed window does not repaint, the main window has
// no menu bar and no enabled command (so no shortcut starts a second job), the wait cursor, and
// the status dialog's Cancel button. Whatever is still off comes back when the host goes.
class CQtPrintHost : public CPrintHost {
public:
    CQtPrintHost(QWidget* printed, CPrintingDialog* dialog);
    ~CQtPrintHost() override;

    void SetRedraw(bool on) override;
    void SetMenuShown(bool on) override;
    void SetWaitCursor(bool on) override;
    void SetCancelEnabled(bool on) override;
    void RedrawNow() override;

    bool MenuShown() const { return m_menuShown; }

private:
    QPointer<QWidget> m_printed;
    QPointer<QMainWindow> m_main;
    CPrintingDialog* m_dialog;
    QList<QPointer<QAction>> m_disabled;
    bool m_menuShown = true;
    bool m_redraw = true;
    int m_waitCursors = 0;
};

// One print of a window: the printer or PDF file the record asks for, the status dialog and the
// host around the window's own printing (body), which prints on settings.printer or writes the
// text file.
class CPrintRun {
public:
    using Body = std::function<void(PrintSettings&, CProgressMonitor* status, CPrintHost* host)>;

    CPrintRun(QWidget* window, SPrintEnv env);

    // Text file, PDF file or printer, by the record. Printing on a printer with no queue
    // installed shows message 160 (unless the user was already told) and prints nothing.
    // True when the output was made without a failure.
    bool Run(PrintSettings& settings, const Body& body, bool toldNoPrinter = false);
    // The pages in a preview window, made by the same printing; its Print button prints them.
    void Preview(const PrintSettings& settings, const Body& body);

    // Pages of the last Run on a printer or PDF file.
    int LastPageCount() const { return m_pages; }
    // Runs while the status dialog is up (tests press Cancel from here).
    std::function<void(CPrintingDialog&)> onDialogShown;

private:
    QWidget* m_window;
    SPrintEnv m_env;
    int m_pages = 0;
};

} // namespace qla
