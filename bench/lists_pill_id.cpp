// Finding a loose pill in the table of a 60,000-product synthetic data set: the pill finder
// follows every key, so one request must take a few milliseconds at most.
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"
#include "mkdata/data_compiler.h"
#include "mkdata/synthetic_source.h"
#include "support/core/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Times pill searches by imprint, colour and shape over one table shared by the benchmarks. The
// first call compiles the synthetic source into a temporary folder and loads the table from it; a
// failed compile ends the process. The folder is declared before the table, so it exists when the
// table is built and is destroyed after it. Request runs one fixed query per iteration through a
// matcher on this table.
const qla::CPillTable& Table() {
    static const qla::test::CTempFolder folder;
    static const qla::CPillTable table = [] {
        qla::mkdata::CDataCompiler compiler;
        if (!compiler.Compile(qla::mkdata::MakeSyntheticSource(60000, 1), folder.Path(), "")) {
            std::fprintf(stderr, "cannot compile the synthetic data set\n");
            std::exit(1);
        }
        qla::CPillTable t;
        t.Load(folder.Path());
        return t;
    }();
    return table;
}

// The matcher is made before the loop, which also forces the table to be built there, so neither
// is timed. The query stays the same, so found, taken from the last pass, stands for the whole
// run.
void Request(benchmark::State& state, qla::PillRequest request) {
    const qla::CPillMatcher matcher(Table());
    std::size_t found = 0;
    for (auto _ : state) {
        auto matches = matcher.Find(request, 200);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["pills"] = static_cast<double>(Table().Products().size());
    state.counters["found"] = static_cast<double>(found);
}

void BM_PillId_ImprintPrefix(benchmark::State& s) {
    Request(s, {"ql 3", "", ""});
}
void BM_PillId_ImprintExact(benchmark::State& s) {
    Request(s, {"QL 325", "", ""});
}
void BM_PillId_FirstLetter(benchmark::State& s) {
    Request(s, {"m", "", ""});
}
void BM_PillId_ColourAndShape(benchmark::State& s) {
    Request(s, {"", "white", "round"});
}
void BM_PillId_ColourOnly(benchmark::State& s) {
    Request(s, {"", "white", ""});
}

BENCHMARK(BM_PillId_ImprintPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillId_ImprintExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillId_FirstLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillId_ColourAndShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillId_ColourOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
