// The class tree of a large data set: opening and closing every heading, and rebuilding the rows
// with and without a list's filter.
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace te = qla::tree_entry;

constexpr int kClasses = 200;
constexpr int kSubclasses = 5;
constexpr int kDrugsPerSubclass = 20; // 200 x 5 x 20 = 20,000 products

// A class tree file of three levels (classes, subclasses, drugs) behind the placeholder row.
const std::string& TreePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() /
                         ("qla-bench-tctree-" + std::to_string(::getpid()) + ".MED"))
                            .string();
        auto writer = qla::CRecordWriter::Fixed(4);
        writer.AddU32(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
        std::uint16_t drug = 1;
        for (int c = 0; c < kClasses; ++c) {
            std::uint32_t last = c + 1 == kClasses ? te::kLast : 0;
            writer.AddU32(te::Make(te::kClass, static_cast<std::uint16_t>(c + 1), 12, 0,
                                   te::kShown | te::kHasChildren | last));
            for (int s = 0; s < kSubclasses; ++s) {
                writer.AddU32(te::Make(te::kClass, static_cast<std::uint16_t>(1000 + s), 12, 1,
                                       te::kHasChildren | (s + 1 == kSubclasses ? te::kLast : 0)));
                for (int d = 0; d < kDrugsPerSubclass; ++d) {
                    int kind = (d & 1) ? te::kNamedDrug : te::kGenericDrug;
                    writer.AddU32(
                        te::Make(kind, drug++, 3, 2, d + 1 == kDrugsPerSubclass ? te::kLast : 0));
                }
            }
        }
        writer.Write(p);
        return p;
    }();
    return path;
}

void Texts(std::uint32_t id, std::string& text) {
    text = "Entry ";
    text += std::to_string(te::Number(id));
}

std::unique_ptr<qla::CDrugTree> Load() {
    return qla::LoadTree(TreePath(), 0, &Texts);
}

void OpenEveryHeading(qla::CDrugTree& tree) {
    for (int row = 0; row < tree.GetRowCount(); ++row) {
        if (tree.RowHasChildren(row) && !tree.IsRowOpen(row)) {
            tree.OpenRow(row);
        }
    }
}

// Closing from the bottom up, so every heading is closed once, as a user would.
void CloseEveryHeading(qla::CDrugTree& tree) {
    for (int row = tree.GetRowCount() - 1; row >= 0; --row) {
        if (tree.IsRowOpen(row)) {
            tree.CloseRow(row);
        }
    }
}

void BM_LoadClassTree(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = Load();
        benchmark::DoNotOptimize(tree->GetRowCount());
    }
}
BENCHMARK(BM_LoadClassTree)->Unit(benchmark::kMillisecond);

void BM_OpenEveryHeading(benchmark::State& state) {
    auto tree = Load();
    for (auto _ : state) {
        OpenEveryHeading(*tree);
        state.PauseTiming();
        CloseEveryHeading(*tree);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(Load()->GetEntryCount());
}
BENCHMARK(BM_OpenEveryHeading)->Unit(benchmark::kMillisecond);

void BM_CloseEveryHeading(benchmark::State& state) {
    auto tree = Load();
    for (auto _ : state) {
        state.PauseTiming();
        OpenEveryHeading(*tree);
        state.ResumeTiming();
        CloseEveryHeading(*tree);
    }
}
BENCHMARK(BM_CloseEveryHeading)->Unit(benchmark::kMillisecond);

// One heading in the middle, opened and closed: what a click costs.
void BM_OpenCloseOneHeading(benchmark::State& state) {
    auto tree = Load();
    int row = kClasses / 2;
    for (auto _ : state) {
        tree->OpenRow(row);
        tree->CloseRow(row);
    }
}
BENCHMARK(BM_OpenCloseOneHeading)->Unit(benchmark::kMicrosecond);

void BM_Rebuild(benchmark::State& state) {
    auto tree = Load();
    OpenEveryHeading(*tree);
    if (state.range(0)) {
        // Every third entry in the list.
        std::vector<std::uint16_t> words(static_cast<std::size_t>(tree->GetEntryCount()));
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = i % 3 == 0 ? 1 : 0;
        }
        auto table = std::make_unique<qla::CMemRecordFile>();
        table->Create(words.data(), 2, tree->GetEntryCount());
        tree->SetFilter(std::move(table));
        tree->SetFilterMask(1);
    }
    for (auto _ : state) {
        tree->Rebuild();
        benchmark::DoNotOptimize(tree->GetRowCount());
    }
    state.counters["rows"] = tree->GetRowCount();
}
BENCHMARK(BM_Rebuild)->Arg(0)->Arg(1)->ArgNames({"filtered"})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
