// quellora: the windowed program. Start-up keeps this order: refuse a second copy before any
// setting is touched, write what an installer would have written, read the options, then build
// and place the main window.
#include "app/desktop_action.h"
#include "app/install_settings.h"
#include "app/ui/app_shell.h"
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "app/ui/qt_settings_store.h"
#include "app/ui/qt_user_prompts.h"
#include "app/ui/single_instance.h"
#include "app/ui/ui_resources.h"
#include "base/app_options.h"
#include "base/settings_keys.h"
#include "base/ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPalette>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// The system's window-text colour as the settings keep colours, 0x00BBGGRR.
qla::settings::ColourRef WindowTextColour() {
    QColor colour = QApplication::palette().color(QPalette::WindowText);
    return static_cast<qla::settings::ColourRef>(colour.red() | (colour.green() << 8) |
                                                 (colour.blue() << 16));
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit fails like any other write (the user's store says why)
    // instead of ending the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QApplication::setApplicationName(QStringLiteral("Quellora 4.5"));
    qla::InitUiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quellora.svg")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quellora 4.5"));
    parser.addHelpOption();
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Developer option: once started, save the main window as a PNG and exit."),
        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    QCommandLineOption command(
        QStringLiteral("command"),
        QStringLiteral("Run a command once started, or in the running copy: new-my-drugs, "
                       "checker or search."),
        QStringLiteral("NAME"));
    parser.addOption(command);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A My Drugs list or saved search results."));
    parser.process(app);
    qla::CQtUserPrompts::SetUnattended(parser.isSet(screenshot));

    const QString commandName = parser.value(command);
    const std::optional<int> commandId =
        commandName.isEmpty() ? std::nullopt : qla::DesktopActionCommand(commandName.toStdString());
    if (!commandName.isEmpty() && !commandId) {
        std::fprintf(stderr, "quellora: unknown command %s\n", qPrintable(commandName));
        return 2;
    }

    qla::CSingleInstance instance;
    switch (instance.Claim(parser.positionalArguments(), commandName)) {
    case qla::CSingleInstance::Outcome::First:
        break;
    case qla::CSingleInstance::Outcome::OtherCameForward:
        return 0;
    case qla::CSingleInstance::Outcome::OtherDidNotAnswer:
        qla::CQtUserPrompts().ShowText("QLA is already running", qla::PromptButtons::Ok,
                                       qla::PromptIcon::Stop);
        return 1;
    }

    qla::CQtSettingsStore store;
    qla::WriteMissingInstallSettings(
        store, qla::InstallLayoutFor(qla::QStringToSystem(QApplication::applicationFilePath())));

    qla::CQtUserPrompts prompts;
    qla::CAppShell shell(
        store, prompts,
        qla::InstallLayoutFor(qla::QStringToSystem(QApplication::applicationFilePath())),
        WindowTextColour());
    qla::InstallChildKinds(shell.App());
    const bool takeScreenshot = parser.isSet(screenshot);
    shell.SetFixedSizeForPictures(takeScreenshot);
    // The windows that the files on the command line open come up over the restored desktop.
    if (!shell.Start(parser.positionalArguments())) {
        shell.Exit();
        return 1;
    }
    qla::CMainFrame& frame = *shell.Frame();
    QObject::connect(&instance, &qla::CSingleInstance::comeForwardRequested, &frame,
                     &qla::CMainFrame::ComeForward);
    // What a later copy hands over: its files open here, its command runs here.
    QObject::connect(&instance, &qla::CSingleInstance::filesRequested, &frame,
                     [&shell](const QStringList& files) {
                         for (const QString& file : files) {
                             shell.App().OpenDocumentFile(file);
                         }
                     });
    auto runCommand = [&frame](int id) {
        if (QAction* action = frame.Action(id); action && action->isEnabled()) {
            action->trigger();
        }
    };
    QObject::connect(&instance, &qla::CSingleInstance::commandRequested, &frame,
                     [runCommand](const QString& name) {
                         if (std::optional<int> id =
                                 qla::DesktopActionCommand(name.toStdString())) {
                             runCommand(*id);
                         }
                     });
    if (commandId) {
        QTimer::singleShot(0, &frame, [runCommand, id = *commandId] { runCommand(id); });
    }
    // The help and dictionary windows may still be open; the run ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&frame, &qla::CMainFrame::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    if (takeScreenshot) {
        const QString file = parser.value(screenshot);
        // After the event loop has laid out and painted the window once.
        QTimer::singleShot(200, &frame, [&frame, file] {
            bool saved = frame.grab().save(file, "PNG");
            if (!saved) {
                std::fprintf(stderr, "quellora: cannot write %s\n", qPrintable(file));
            }
            QApplication::exit(saved ? 0 : 1);
        });
    }
    int code = app.exec();
    shell.Exit();
    return code;
}
