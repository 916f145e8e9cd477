// The Interactions Checker from its sheet on a 20,000-product synthetic data set (the same as
// `qla mkdata --synthetic 20000 OUT`, made once in a temporary folder): one drug, the one whose
// clinical key has the most interaction partners, checked for every kind. Start is pressed on the
// sheet, the progress dialog runs the checks, and the report window is made and painted.
//
// Reported: the time from Start to the painted report window, and the longest gap between two
// turns of the event loop while the checks run (measured by a zero-interval timer, which fires on
// every turn: the window must never look hung, so the goal is under 50 ms).
#include "checker/interaction_tables.h"
#include "checker/ui/checker_mdi_wnd.h"
#include "checker/ui/checker_progress_dlg.h"
#include "checker/ui/ic_property_sheet.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "mkdata/mkdata_tool.h"
#include "support/core/recording_prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct SDataSet {
    QTemporaryDir dir;
    qla::CDrugDatabase database;
    std::uint16_t drug = 0;
    std::size_t partners = 0;
    bool ok = false;
};

SDataSet& DataSet() {
    static SDataSet* set = [] {
        auto* s = new SDataSet;
        std::string out = s->dir.filePath(QStringLiteral("data")).toStdString();
        if (qla::mkdata::RunMkdata({"--synthetic", "20000", out}) != 0 ||
            !s->database.Open(out, nullptr)) {
            return s;
        }
        qla::CInteractionTables tables(s->database);
        if (!tables.Open(qla::TableGroup::Interactions)) {
            return s;
        }
        const std::int32_t count = s->database.GetDrugCount();
        for (std::int32_t n = 1; n <= count && n <= 0xFFFF; ++n) {
            qla::DrugRecord record;
            if (!s->database.GetDrugRecord(static_cast<std::uint16_t>(n), record)) {
                continue;
            }
            std::size_t pairs = tables.GetInteractionPairs(record.clinicalKey).size();
            if (pairs > s->partners) {
                s->partners = pairs;
                s->drug = static_cast<std::uint16_t>(n);
            }
        }
        tables.Close(qla::TableGroup::Interactions);
        s->ok = s->drug != 0;
        return s;
    }();
    return *set;
}

// Records the time of every turn of the event loop while it runs.
class CLoopTurns {
public:
    CLoopTurns() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
    }
    void Start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_turns = 0;
        m_timer.start();
    }
    void Stop() {
        Turn();
        m_timer.stop();
    }
    double LongestMs() const { return m_longest / 1e6; }
    int Turns() const { return m_turns; }

private:
    void Turn() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_turns;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_turns = 0;
};

void BM_SingleDrugAllKindsFromTheSheet(benchmark::State& state) {
    SDataSet& set = DataSet();
    if (!set.ok) {
        state.SkipWithError("synthetic data set could not be made");
        return;
    }
    const std::uint32_t entry = qla::MakeDrugId(qla::kKindDrugByName, set.drug);
    double longestGap = 0;
    double toReport = 0;
    int turns = 0;
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        qla::CRecordingPrompts prompts;
        qla::CICPropertySheet sheet(prompts, true);
        sheet.Model().SetDrugs({{entry, set.database.GetEntryText(entry)}}, true, "Drug List");
        sheet.Refresh();
        QTimer::singleShot(0, &sheet, [&sheet] { sheet.OkButton()->click(); });
        if (sheet.exec() != QDialog::Accepted) {
            state.SkipWithError("the sheet did not start the checks");
            return;
        }
        // From Start: the run and the report window, as the command does them.
        QElapsedTimer clock;
        clock.start();
        CLoopTurns loop;
        qla::CInteractionTables tables(set.database);
        qla::CCheckerProgressDlg progress(prompts, tables, sheet.Model().SelectedEntries(),
                                          sheet.Model().Checks());
        loop.Start();
        progress.exec();
        loop.Stop();
        if (progress.Result().outcome != qla::CheckerRunOutcome::Report) {
            state.SkipWithError("the run made no report");
            return;
        }
        qla::CCheckerMDIWnd report(nullptr);
        report.SetReport(progress.Result().report, sheet.Model().ReportTitle(), std::nullopt);
        report.resize(900, 640);
        report.InitialUpdate();
        report.show();
        QPixmap picture = report.grab();
        benchmark::DoNotOptimize(picture);
        toReport = std::max(toReport, clock.nsecsElapsed() / 1e6);
        longestGap = std::max(longestGap, loop.LongestMs());
        turns = loop.Turns();
        reportBytes = progress.Result().report.size();
    }
    state.counters["longest_loop_gap_ms"] = longestGap;
    state.counters["start_to_report_ms"] = toReport;
    state.counters["loop_turns"] = turns;
    state.counters["partners"] = static_cast<double>(set.partners);
    state.counters["report_bytes"] = static_cast<double>(reportBytes);
}
BENCHMARK(BM_SingleDrugAllKindsFromTheSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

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
