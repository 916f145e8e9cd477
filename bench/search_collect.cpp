// The search collection on a 20,000-product synthetic data set, measured side by side with
// ripgrep on the same section texts exported one per line:
//   rg -j1 -c -i -w -e T1 -e T2 -e T3 FILE   (three words, as the search's whole-word terms)
//   rg -j1 -c -i -F T1 FILE                  (one literal)
// ripgrep is a benchmark-only tool and not a build dependency: install Debian's ripgrep package
// to get the comparison; without it only the collection is measured. The data set is made once
// with the data compiler's synthetic generator and kept in the system's temporary folder.
//
// At the end the program prints the fastest single run of each and the collection's time as a
// ratio of each ripgrep run's.

#include "base/progress_monitor.h"
#include "data/drug_database.h"
#include "mkdata/data_compiler.h"
#include "mkdata/synthetic_source.h"
#include "search/search_criteria.h"
#include "search/search_engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kProducts = 20000;
constexpr const char* kTerms[3] = {"pharmacist", "symptoms", "treatment"};

// The fastest single iteration of each benchmark, in seconds: on a busy machine the minimum is
// the figure least disturbed by other work.
std::map<std::string, double>& Fastest() {
    static std::map<std::string, double> fastest;
    return fastest;
}

void NoteTime(const char* name, double seconds) {
    auto [it, added] = Fastest().emplace(name, seconds);
    if (!added && seconds < it->second) {
        it->second = seconds;
    }
}

struct DataSet {
    std::string folder;
    std::string corpus;
    bool ok = false;
};

const DataSet& GetDataSet() {
    static DataSet set = [] {
        DataSet s;
        auto base = std::filesystem::temp_directory_path() / "qla-bench-search-20000";
        s.folder = base.string() + "/";
        s.corpus = (base / "corpus.txt").string();
        std::error_code ec;
        if (!std::filesystem::exists(base / "IDXSEC.MED", ec)) {
            std::filesystem::create_directories(base, ec);
            qla::mkdata::CDataCompiler compiler;
            if (!compiler.Compile(qla::mkdata::MakeSyntheticSource(kProducts, 1), s.folder)) {
                std::fprintf(stderr, "cannot make the synthetic data set\n");
                return s;
            }
        }
        qla::CDrugDatabase db;
        if (!db.Open(s.folder, nullptr)) {
            std::fprintf(stderr, "cannot open %s\n", s.folder.c_str());
            return s;
        }
        std::FILE* out = std::fopen(s.corpus.c_str(), "wb");
        if (!out) {
            return s;
        }
        qla::CSearchEngine engine(db);
        std::string line;
        engine.ForEachSectionText([&](std::int32_t, std::string_view text) {
            line.assign(text);
            for (char& c : line) {
                if (c == '\n' || c == '\r') {
                    c = ' ';
                }
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), out);
        });
        std::fclose(out);
        s.ok = true;
        return s;
    }();
    return set;
}

void BM_Collection(benchmark::State& state) {
    const DataSet& set = GetDataSet();
    if (!set.ok) {
        state.SkipWithError("no data set");
        return;
    }
    qla::CDrugDatabase db;
    if (!db.Open(set.folder, nullptr)) {
        state.SkipWithError("cannot open the data set");
        return;
    }
    qla::CSearchCriteria criteria;
    criteria.SetTerm(1, kTerms[0]);
    criteria.SetTerm(2, kTerms[1]);
    criteria.SetTerm(3, kTerms[2]);
    criteria.SetOperators(qla::kOpOr, qla::kOpOr);
    qla::CNullProgressMonitor progress;
    std::size_t hits = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        qla::CSearchEngine engine(db);
        bool found = engine.RunSearch(criteria, progress);
        benchmark::DoNotOptimize(found);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        NoteTime("collection", seconds);
        hits = 0;
        for (std::uint8_t h : criteria.Hits(qla::Searcher::BulkText, 1)) {
            hits += h;
        }
    }
    state.counters["term1_sections"] = static_cast<double>(hits);
}

// Runs ripgrep once per iteration, output to /dev/null, and times the wall clock.
void RunRipgrep(benchmark::State& state, const char* name, std::vector<std::string> args) {
    const DataSet& set = GetDataSet();
    if (!set.ok) {
        state.SkipWithError("no data set");
        return;
    }
    args.insert(args.begin(), "rg");
    args.push_back(set.corpus);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("ripgrep (rg) is not installed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            state.SkipWithError("ripgrep failed");
            break;
        }
        double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        NoteTime(name, seconds);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_RipgrepThreeWords(benchmark::State& state) {
    RunRipgrep(state, "rg three words",
               {"-j1", "-c", "-i", "-w", "-e", kTerms[0], "-e", kTerms[1], "-e", kTerms[2]});
}

void BM_RipgrepOneLiteral(benchmark::State& state) {
    RunRipgrep(state, "rg one literal", {"-j1", "-c", "-i", "-F", kTerms[0]});
}

BENCHMARK(BM_Collection)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_RipgrepThreeWords)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_RipgrepOneLiteral)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto& fastest = Fastest();
    auto get = [&](const char* name) {
        auto it = fastest.find(name);
        return it == fastest.end() ? 0.0 : it->second * 1000;
    };
    double collection = get("collection");
    double words = get("rg three words");
    double literal = get("rg one literal");
    if (collection > 0 && words > 0 && literal > 0) {
        std::printf("fastest: collection %.1f ms, rg three words %.1f ms, rg one literal %.1f ms\n",
                    collection, words, literal);
        std::printf("collection / rg three words: %.2f\n", collection / words);
        std::printf("collection / rg one literal: %.2f\n", collection / literal);
    }
    benchmark::Shutdown();
    return 0;
}
