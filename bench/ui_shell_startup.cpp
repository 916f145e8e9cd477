// The program's start and shutdown over the compiled sample data: a first start (the drug list
// opens), and a start that restores a saved desktop of several drug lists, each followed by the
// close that saves the desktop again.
#include "app/install_settings.h"
#include "app/ui/app_shell.h"
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "app/ui/qt_settings_store.h"
#include "base/settings_keys.h"
#include "support/core/recording_prompts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

qla::SInstallLayout Layout(const QTemporaryDir& work) {
    qla::SInstallLayout layout;
    layout.programData = QLA_BUILD_DATA_DIR "/";
    layout.help = QDir::cleanPath(QLA_BUILD_DATA_DIR "/../help").toStdString() + "/";
    layout.userData = work.filePath(QStringLiteral("user")).toStdString() + "/";
    QDir().mkpath(work.filePath(QStringLiteral("user")));
    return layout;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// One run: start, optionally open extra drug lists, close the main window, exit.
void Run(const QString& ini, const qla::SInstallLayout& layout, int extraLists) {
    qla::CQtSettingsStore store(ini);
    qla::WriteMissingInstallSettings(store, layout);
    qla::CRecordingPrompts prompts;
    qla::CAppShell shell(store, prompts, layout, 0);
    shell.SetFixedSizeForPictures(true);
    qla::InstallChildKinds(shell.App());
    if (!shell.Start({})) {
        std::abort();
    }
    for (int i = 0; i < extraLists; ++i) {
        shell.Frame()->OpenDrugList();
    }
    Settle();
    shell.Frame()->close();
    shell.Exit();
    Settle();
}

void BM_FirstStart(benchmark::State& state) {
    QTemporaryDir work;
    const qla::SInstallLayout layout = Layout(work);
    int n = 0;
    for (auto _ : state) {
        Run(work.filePath(QStringLiteral("first%1.ini").arg(n++)), layout, 0);
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

// The desktop of the previous run comes back each time: two drug lists (at most two are
// opened by the command) and nothing else.
void BM_RestoreSavedDesktop(benchmark::State& state) {
    QTemporaryDir work;
    const qla::SInstallLayout layout = Layout(work);
    const QString ini = work.filePath(QStringLiteral("desktop.ini"));
    Run(ini, layout, 1);
    for (auto _ : state) {
        Run(ini, layout, 0);
    }
}
BENCHMARK(BM_RestoreSavedDesktop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
