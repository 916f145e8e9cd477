#pragma once

// A whole program run inside a test: the shell over a settings file of the test's own, the
// compiled sample data, and message boxes that are recorded instead of shown.
#include "app/install_layout.h"
#include "app/install_settings.h"
#include "app/ui/app_shell.h"
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "app/ui/qt_settings_store.h"
#include "base/ui/common_frame.h"
#include "support/core/recording_prompts.h"
#include "ui/support/scripted_choices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QString>

#include <memory>

namespace qla::test {

// Lets posted events and deferred deletes run, as the event loop would between user actions.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A child window of a kind no real window uses here, which keeps its caption in its own
// "DOCUMENT"n section and counts the commands it is given.
class CTestChild : public CCommonFrame {
public:
    explicit CTestChild(CAppServices& app, const QString& title = QString(),
                        int kind = kFrameCheckerReport)
        : CCommonFrame(&app, kind) {
        SetTitle(title);
        auto* label = new QLabel(title.isEmpty() ? QStringLiteral("(restored)") : title);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setFocusPolicy(Qt::StrongFocus);
        setWidget(label);
    }

    bool RestoreState(int n) override {
        if (n > 0) {
            CSettingsStore& store = Services()->Store();
            std::string section = "DOCUMENT" + std::to_string(n);
            SetTitle(QString::fromStdString(store.GetProfileString(section, "ICTitle", "")));
            store.WriteProfileString(section, "ICTitle", std::nullopt);
            static_cast<QLabel*>(widget())->setText(Title());
        }
        return CCommonFrame::RestoreState(n);
    }
    bool SaveState(int n) override {
        if (!CCommonFrame::SaveState(n)) {
            return false;
        }
        Services()->Store().WriteProfileString("DOCUMENT" + std::to_string(n), "ICTitle",
                                               Title().toStdString());
        return true;
    }
    bool InitialUpdate() override { return !failInitialUpdate; }
    int QueryClose() override { return refuseClose ? kQueryCloseCancel : kQueryCloseNo; }
    int GetSelectedDrugCount() const override { return selected; }
    bool Save() override { return ++saves, true; }
    bool SaveAs() override { return true; }

    bool failInitialUpdate = false;
    bool refuseClose = false;
    int selected = 0;
    int saves = 0;
};

struct SShellRun {
    std::unique_ptr<CQtSettingsStore> store;
    CRecordingPrompts prompts;
    CScriptedChoices choices;
    std::unique_ptr<CAppShell> shell;

    CQlaApp& App() { return shell->App(); }
    CMainFrame* Frame() { return shell->Frame(); }
    // The child windows' captions, oldest first.
    QStringList Titles() {
        QStringList titles;
        for (CCommonFrame* frame : App().ChildFrames()) {
            titles.prepend(frame->windowTitle());
        }
        return titles;
    }
};

// The layout of the staged program with the user's files in userFolder.
inline SInstallLayout StagedLayout(const QString& userFolder) {
    SInstallLayout layout;
    layout.programData = QLA_BUILD_DATA_DIR "/";
    layout.multiData = QLA_BUILD_MEDIA_DIR "/";
    layout.help = QDir::cleanPath(QLA_BUILD_DATA_DIR "/../help").toStdString() + "/";
    layout.userData = QDir(userFolder).absolutePath().toStdString() + "/";
    return layout;
}

// A shell over iniFile, with what the first start of an installed program writes. Test
// children stand in for the interactions report (kind 4) only while the program has no window of
// that kind: a real report window is never shadowed.
inline std::unique_ptr<SShellRun> MakeShell(const QString& iniFile, const SInstallLayout& layout) {
    auto run = std::make_unique<SShellRun>();
    run->store = std::make_unique<CQtSettingsStore>(iniFile);
    WriteMissingInstallSettings(*run->store, layout);
    // The start-up screen holds every start for 1.5 s; only the tests that look at it keep it.
    if (!run->store->HasKey("OPTIONS", "splash")) {
        run->store->WriteProfileInt("OPTIONS", "splash", 0);
    }
    run->shell = std::make_unique<CAppShell>(*run->store, run->prompts, layout, 0);
    run->shell->SetFixedSizeForPictures(true);
    InstallChildKinds(run->shell->App());
    CQlaApp& app = run->shell->App();
    app.SetChoices(&run->choices);
    if (!app.HasChildKind(kFrameCheckerReport)) {
        app.RegisterChildKind(kFrameCheckerReport,
                              [&app](const SChildRequest&) { return new CTestChild(app); });
    }
    return run;
}

// Closes the main window as the user would and ends the run.
inline void QuitShell(std::unique_ptr<SShellRun>& run) {
    run->Frame()->close();
    Settle();
    run->shell->Exit();
    run.reset();
    Settle();
}

} // namespace qla::test
