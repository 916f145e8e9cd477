// The shell's own small windows: the start-up screen, Tip of the Day, About and Preferences, and
// the commands that open them; with them the focus moving between the panes of a window.
#include "app/preferences_model.h"
#include "app/ui/about_dlg.h"
#include "app/ui/app_shell.h"
#include "app/ui/help_window.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_focus.h"
#include "app/ui/prefer_sheet.h"
#include "app/ui/qla_app.h"
#include "app/ui/startup_screen.h"
#include "app/ui/tip_dlg.h"
#include "app/ui/user_font_dialog.h"
#include "app/user_font_choice.h"
#include "base/command_table.h"
#include "base/ui/common_frame.h"
#include "druginfo/ui/drug_text_style.h"
#include "format/font_set.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <chrono>

namespace qla {

namespace {

constexpr const char* kProgramHelp = "quellora.html";

// A millisecond tick count that wraps round, as the start-up screen's timing counts.
std::uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

qint64 MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs a modal dialog over the active child unless it is minimised, which is told before and,
// when it is still there and not minimised, after.
template <typename Fn>
void OverShownChild(CMainFrame* frame, Fn fn) {
    QPointer<CCommonFrame> child = frame ? frame->ActiveChild() : nullptr;
    if (child && child->isMinimized()) {
        child = nullptr;
    }
    if (child) {
        child->OnModalStart();
    }
    fn();
    if (child && !child->isMinimized()) {
        child->RestoreFocus();
    }
}

// The sheet's previews and broadcasts reach the main window and the child windows.
class CSheetHost : public CPreferencesHost {
public:
    CSheetHost(CMainFrame& frame, CQlaApp& app, CAppOptions& options)
        : m_frame(frame), m_app(app), m_options(options) {}
    void SendToolbarOptions(int bits) override { m_frame.SetToolbarOptions(bits); }
    void PictureChanged() override {
        m_frame.SetBackgroundPicture(m_options.Picture());
        m_frame.update();
    }
    void BroadcastListFont(bool big) override { m_app.BroadcastListFontChanged(big); }
    void BroadcastTooltips(bool on) override { m_app.BroadcastTooltipsChanged(on); }

private:
    CMainFrame& m_frame;
    CQlaApp& m_app;
    CAppOptions& m_options;
};

} // namespace

void CAppShell::CreateStartupScreen() {
    m_splashTiming.Clear();
    // A message shown while the screen is up takes it away first, without the wait.
    m_app->closeSplash = [this] {
        m_splashTiming.Clear();
        CloseStartupScreen();
    };
    if (!m_options.Splash() || m_splash) {
        return;
    }
    m_splash = std::make_unique<CStartupScreen>();
    m_splashTiming.Start(TickCount());
    m_splashCreatedAt = MonotonicMs();
}

void CAppShell::CloseStartupScreen() {
    if (!m_splash) {
        return;
    }
    // No messages are handled while it waits: the desktop is already in place behind it.
    QElapsedTimer waited;
    waited.start();
    while (std::uint32_t left = m_splashTiming.Remaining(TickCount())) {
        QThread::msleep(left);
    }
    m_splashWaitMs = waited.elapsed();
    m_splashShownMs = MonotonicMs() - m_splashCreatedAt;
    m_splash.reset();
    m_splashTiming.Clear();
}

void CAppShell::RunTipOfTheDay() {
    OverShownChild(m_frame.get(), [this] {
        CTipDlg dialog(m_options, m_frame.get());
        connect(&dialog, &CTipDlg::helpRequested, this, [this](int context) {
            Help().ShowContext(QString::fromLatin1(kProgramHelp), context);
        });
        dialog.exec();
    });
}

void CAppShell::RunAbout() {
    OverShownChild(m_frame.get(), [this] {
        CAboutDlg dialog(m_store, m_frame.get());
        dialog.exec();
    });
}

void CAppShell::RegisterDialogCommands() {
    CMainFrame* frame = m_frame.get();
    auto hasChild = [frame] { return frame->ActiveChild() != nullptr; };
    frame->SetCommandHandler(ID_TIP_OF_THE_DAY, [this] { RunTipOfTheDay(); });
    frame->SetCommandHandler(ID_APP_ABOUT, [this] { RunAbout(); });
    frame->SetCommandHandler(ID_PREFERENCES, [this] { RunPreferences(); });
    frame->SetCommandHandler(
        ID_NEXT_PANE, [frame] { MovePaneFocus(frame->ActiveChild(), true); }, hasChild);
    frame->SetCommandHandler(
        ID_PREV_PANE, [frame] { MovePaneFocus(frame->ActiveChild(), false); }, hasChild);
}

void CAppShell::RunPreferences() {
    CMainFrame* frame = m_frame.get();
    QPointer<CCommonFrame> child = frame->ActiveChild();
    if (child) {
        child->OnModalStart();
    }
    {
        // The samples show the drug text's own font.
        ApplyDrugTextStyle(m_store, m_options, frame->palette());
        CSheetHost host(*frame, *m_app, m_options);
        CPreferSheet sheet(m_options, m_store, host, frame);
        connect(&sheet, &CArrowSheet::helpRequested, this, [this] {
            Help().ShowContext(QString::fromLatin1(kProgramHelp), CPreferSheet::kHelpContext);
        });
        sheet.ViewPage()->SetFontCommand([this, &sheet] { RunUserFontCommand(&sheet); });
        sheet.exec();
    }
    // Every window shows what was chosen or put back.
    frame->update();
    for (CCommonFrame* window : m_app->ChildFrames()) {
        window->update();
        if (QWidget* content = window->widget()) {
            content->update();
        }
    }
    if (child && frame->ActiveChild() == child) {
        child->RestoreFocus();
    }
}

void CAppShell::RunUserFontCommand(QWidget* parent) {
    QPointer<CCommonFrame> child = m_frame->ActiveChild();
    if (child) {
        child->OnModalStart();
    }
    CUserFontDialog dialog(ReadUserFontRecord(m_store), m_options.FontColor(), parent);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyUserFontChoice(m_store, m_options, dialog.Font(), dialog.Colour());
        // The fonts made from the old font go; every window lays its text out again.
        ApplyDrugTextStyle(m_store, m_options, m_frame->palette());
        m_app->BroadcastColoursOrFontsChanged();
    }
    if (child && m_frame->ActiveChild() == child) {
        child->RestoreFocus();
    }
}

} // namespace qla
