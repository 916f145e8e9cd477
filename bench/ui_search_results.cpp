// A search over a 20,000-product synthetic data set as the user runs it: Start Search, the
// progress dialog's collection, then the results window evaluating on its timer. For each run it
// measures the time from Start Search to the first result listed in the window and to "Search
// Complete", and the longest gap between two turns of the event loop while the window evaluates
// (a zero timer counts the turns; the goal is a gap under 50 ms, so the window stays
// responsive). The data set is made once with the data compiler's synthetic generator and kept
// in the system's temporary folder.
//
// Run from a Release build for figures that mean something: bench/bench_ui_search_results.

#include "base/ui/common_frame.h"
#include "data/drug_database.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "mkdata/data_compiler.h"
#include "mkdata/synthetic_source.h"
#include "search/search_dialog_model.h"
#include "search/search_run.h"
#include "search/ui/search_progress_dlg.h"
#include "search/ui/search_results.h"
#include "search/ui/search_view.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kProducts = 20000;

const std::string& DataFolder() {
    static const std::string folder = [] {
        auto base = std::filesystem::temp_directory_path() / "qla-bench-search-20000";
        std::string path = base.string() + "/";
        std::error_code ec;
        if (!std::filesystem::exists(base / "IDXSEC.MED", ec)) {
            std::filesystem::create_directories(base, ec);
            qla::mkdata::CDataCompiler compiler;
            if (!compiler.Compile(qla::mkdata::MakeSyntheticSource(kProducts, 1), path)) {
                std::fprintf(stderr, "cannot make the synthetic data set\n");
                return std::string();
            }
        }
        return path;
    }();
    return folder;
}

struct Timings {
    double firstResultMs = -1;
    double completeMs = -1;
    double longestGapMs = 0;
    int found = 0;
    int turns = 0;
};

// One search from Start Search to "Search Complete".
Timings RunOnce(qla::CDrugDatabase& db, const char* term, const std::string& userFolder) {
    Timings t;
    qla::CMemorySettingsStore store;
    qla::CRecordingPrompts prompts;
    qla::CSearchEnv env;
    env.database = &db;
    env.store = &store;
    env.prompts = &prompts;
    env.userDataFolder = userFolder;
    env.programDataFolder = DataFolder();

    QElapsedTimer clock;
    clock.start(); // Start Search
    qla::CSearchDialogModel model;
    model.basic = true;
    model.texts[0] = term;
    auto run = std::make_unique<qla::CSearchRun>(db);
    if (!run->SetRequest(model).Passed()) {
        return t;
    }
    {
        qla::CSearchProgressDlg progress(*run);
        progress.exec();
        if (progress.Outcome() != qla::CSearchRun::Collected::Found) {
            return t;
        }
    }
    qla::CSearchResults window(env);
    window.Start(std::move(run));
    if (!window.InitialUpdate()) {
        return t;
    }
    window.resize(760, 480);
    window.show();

    QEventLoop loop;
    QObject::connect(&window, &qla::CSearchResults::evaluationFinished, &loop, &QEventLoop::quit);
    // Every turn of the event loop fires the zero timer once.
    QTimer turns;
    turns.setInterval(0);
    qint64 last = clock.elapsed();
    QObject::connect(&turns, &QTimer::timeout, [&] {
        qint64 now = clock.elapsed();
        t.longestGapMs = std::max(t.longestGapMs, static_cast<double>(now - last));
        last = now;
        ++t.turns;
        if (t.firstResultMs < 0) {
            qla::CDrugTree* tree = window.View()->GetShownTree();
            if (tree && tree->GetRowCount() > 0 &&
                qla::tree_entry::IsDrug(tree->GetEntry(tree->GetEntryAtRow(0)))) {
                t.firstResultMs = static_cast<double>(now);
            }
        }
    });
    turns.start();
    loop.exec();
    turns.stop();
    t.completeMs = static_cast<double>(clock.elapsed());
    qint64 now = clock.elapsed();
    t.longestGapMs = std::max(t.longestGapMs, static_cast<double>(now - last));
    t.found = window.Document().FoundCount();
    if (window.View()->StatusLabel()->text().startsWith(QStringLiteral("Search Complete"))) {
        return t;
    }
    t.completeMs = -1;
    return t;
}

void SearchToComplete(benchmark::State& state, const char* term) {
    if (DataFolder().empty()) {
        state.SkipWithError("no data set");
        return;
    }
    qla::CDrugDatabase db;
    if (!db.Open(DataFolder(), nullptr)) {
        state.SkipWithError("cannot open the data set");
        return;
    }
    auto user = std::filesystem::temp_directory_path() / "qla-bench-search-user";
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    Timings worst;
    Timings best;
    best.firstResultMs = best.completeMs = 1e9;
    for (auto _ : state) {
        Timings t = RunOnce(db, term, user.string() + "/");
        if (t.completeMs < 0) {
            state.SkipWithError("the search did not complete");
            return;
        }
        state.SetIterationTime(t.completeMs / 1000.0);
        best.firstResultMs = std::min(best.firstResultMs, t.firstResultMs);
        best.completeMs = std::min(best.completeMs, t.completeMs);
        worst.longestGapMs = std::max(worst.longestGapMs, t.longestGapMs);
        worst.found = t.found;
        worst.turns = t.turns;
    }
    state.counters["first_result_ms"] = best.firstResultMs;
    state.counters["complete_ms"] = best.completeMs;
    state.counters["longest_gap_ms"] = worst.longestGapMs;
    state.counters["found"] = worst.found;
    state.counters["loop_turns"] = worst.turns;
}

// A word of nearly every drug's text (a long list to build while evaluating), and the start of
// a name that few drugs carry.
void BM_SearchManyResults(benchmark::State& state) {
    SearchToComplete(state, "symptoms");
}
void BM_SearchFewResults(benchmark::State& state) {
    SearchToComplete(state, "mop*");
}

BENCHMARK(BM_SearchManyResults)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SearchFewResults)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
