// Opens the drug with the longest information text of a 20,000-product synthetic data set in a
// drug information window and times it to the first painted picture; then times scrolling its
// text one page down and painting it. The data set is made once, in a temporary folder, by the
// data compiler (the same as `qla mkdata --synthetic 20000 OUT`).
#include "base/drug_item.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "druginfo/drug_info.h"
#include "druginfo/ui/drug_info_services.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_drug_panel.h"
#include "mkdata/mkdata_tool.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct SDataSet {
    QTemporaryDir dir;
    qla::CDrugDatabase database;
    std::uint16_t longest = 0;
    std::size_t longestBytes = 0;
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
        const std::int32_t count = s->database.GetDrugCount();
        for (std::int32_t n = 1; n <= count && n <= 0xFFFF; ++n) {
            qla::CDrugInfo info(s->database);
            std::string text;
            if (info.LoadDrugInfo(static_cast<std::uint16_t>(n)) && info.BuildDrugText(text) &&
                text.size() > s->longestBytes) {
                s->longestBytes = text.size();
                s->longest = static_cast<std::uint16_t>(n);
            }
        }
        s->ok = s->longest != 0;
        return s;
    }();
    return *set;
}

qla::DrugItem Request(SDataSet& set) {
    return {qla::MakeDrugId(qla::kKindDrugByName, set.longest),
            set.database.FormatDrugLabel(set.longest),
            {},
            {}};
}

void BM_OpenLongestDrugToFirstPaint(benchmark::State& state) {
    SDataSet& set = DataSet();
    if (!set.ok) {
        state.SkipWithError("synthetic data set could not be made");
        return;
    }
    qla::SDrugInfoServices services;
    services.database = &set.database;
    for (auto _ : state) {
        qla::CFullDrugPanel panel(services);
        panel.resize(900, 620);
        panel.Open(Request(set));
        // grab() lays the window out and paints it once, as the first paint on screen does.
        QPixmap picture = panel.grab();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["markup_bytes"] = static_cast<double>(set.longestBytes);
}
BENCHMARK(BM_OpenLongestDrugToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePageAndPaint(benchmark::State& state) {
    SDataSet& set = DataSet();
    if (!set.ok) {
        state.SkipWithError("synthetic data set could not be made");
        return;
    }
    qla::SDrugInfoServices services;
    services.database = &set.database;
    qla::CFullDrugPanel panel(services);
    panel.resize(900, 620);
    panel.Open(Request(set));
    panel.grab();
    qla::CFormatControl& control = panel.TextView()->Control();
    QWidget* text = panel.TextView()->ControlWidget();
    state.counters["lines"] = control.LineCount();
    for (auto _ : state) {
        if (control.TopLine() >= control.ScrollLimit()) {
            control.ScrollTo(0);
        }
        control.PageDown();
        QPixmap picture = text->grab();
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_ScrollOnePageAndPaint)->Unit(benchmark::kMicrosecond);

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
