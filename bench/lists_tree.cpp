// The class tree of a large data set: opening and closing every heading, and rebuilding the rows
// with and without a list's filter. On the synthetic data sets (5,000 to 60,000 products):
// opening every heading of the class tree, and adding a drug to a new My Drugs list.
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/drug_list.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "mkdata/data_compiler.h"
#include "mkdata/synthetic_source.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace te = qla::tree_entry;

// Times loading, opening, closing and rebuilding the rows of a CDrugTree, and adding a drug to a
// CDrugList that owns two such trees. Trees come from two sources: a regular three-level file
// written by MakeTreeFile and reached through Load, and compiled data sets reached through
// LoadSynthetic. Benchmarks that change a tree or list undo the change before the next iteration,
// mostly with the timer paused, so that each pass starts from the same state.
constexpr int kClasses = 200;
constexpr int kSubclasses = 5;
constexpr int kDrugsPerSubclass = 20; // 200 x 5 x 20 = 20,000 products

// A class tree file of three levels (classes, subclasses, drugs) behind the placeholder row.
std::string MakeTreeFile(int classes) {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("qla-bench-tctree-" + std::to_string(::getpid()) + "-" +
                      std::to_string(classes) + ".MED"))
                        .string();
    auto writer = qla::CRecordWriter::Fixed(4);
    writer.AddU32(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
    // Drug numbers are 16-bit and run on through the whole file at 100 per class, so up to 655
    // classes fit; the largest tree used here, with 600, ends at 60,000.
    std::uint16_t drug = 1;
    for (int c = 0; c < classes; ++c) {
        // kLast marks the final sibling at a level, so it is worked out separately for classes,
        // subclasses and drugs.
        std::uint32_t last = c + 1 == classes ? te::kLast : 0;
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
}

// Writes the file for a class count once per process. The returned reference stays valid because
// std::map does not move its elements on insertion.
const std::string& TreePath(int classes = kClasses) {
    static std::map<int, std::string> paths;
    auto it = paths.find(classes);
    if (it == paths.end()) {
        it = paths.emplace(classes, MakeTreeFile(classes)).first;
    }
    return it->second;
}

// Makes the text from the entry's number alone, so these trees load without any name files.
void Texts(std::uint32_t id, std::string& text) {
    text = "Entry ";
    text += std::to_string(te::Number(id));
}

std::unique_ptr<qla::CDrugTree> Load(int classes = kClasses) {
    return qla::LoadTree(TreePath(classes), 0, &Texts);
}

// The row count is read again on each pass because opening a heading adds its children below it.
// One sweep therefore reaches the subclasses it has just revealed: 201 rows grow to 21,201 for 200
// classes.
void OpenEveryHeading(qla::CDrugTree& tree) {
    for (int row = 0; row < tree.GetRowCount(); ++row) {
        if (tree.RowHasChildren(row) && !tree.IsRowOpen(row)) {
            tree.OpenRow(row);
        }
    }
}

// Closing from the bottom up, so every heading is closed once, as a user would.
void CloseEveryHeading(qla::CDrugTree& tree) {
    // Going upwards, closing a heading removes rows below it, so the smaller row numbers still to
    // be visited stay valid. Subclasses are closed before their class hides them, and the next
    // opening sweep has to open them again.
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

// The same tree with 75 to 600 classes (375 to 3,000 subclass headings): linear or not.
void BM_OpenEveryHeadingScaled(benchmark::State& state) {
    int classes = static_cast<int>(state.range(0));
    auto tree = Load(classes);
    for (auto _ : state) {
        OpenEveryHeading(*tree);
        state.PauseTiming();
        CloseEveryHeading(*tree);
        state.ResumeTiming();
    }
    // One heading per class plus its five subclasses, so 75 classes give 450 and 600 give 3,600.
    // If the cost is linear, the time doubles from each size to the next.
    state.counters["headings"] = classes * (1 + kSubclasses);
    state.counters["rows"] = tree->GetEntryCount();
}
BENCHMARK(BM_OpenEveryHeadingScaled)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->ArgNames({"classes"})
    ->Unit(benchmark::kMillisecond);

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
    // With everything closed, row 0 is the placeholder and row n is class n, so this is class 100
    // of 200.
    int row = kClasses / 2;
    for (auto _ : state) {
        tree->OpenRow(row);
        tree->CloseRow(row);
    }
}
BENCHMARK(BM_OpenCloseOneHeading)->Unit(benchmark::kMicrosecond);

void BM_Rebuild(benchmark::State& state) {
    auto tree = Load();
    // With all headings open, the rebuild has the whole tree to lay out rather than just the class
    // rows.
    OpenEveryHeading(*tree);
    if (state.range(0)) {
        // Every third entry in the list.
        std::vector<std::uint16_t> words(static_cast<std::size_t>(tree->GetEntryCount()));
        for (std::size_t i = 0; i < words.size(); ++i) {
            // One 16-bit word per entry, with bit 1 matching the mask set below. In the tree of
            // 21,201 entries this flags 7,067, without regard to level.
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

// The folder of a synthetic data set of that many products, made once per machine; empty when it
// cannot be made.
std::string SyntheticFolder(int products) {
    static std::map<int, std::string> folders;
    auto it = folders.find(products);
    if (it != folders.end()) {
        return it->second;
    }
    auto base = std::filesystem::temp_directory_path() /
                ("qla-bench-synthetic-" + std::to_string(products));
    std::string folder = base.string() + "/";
    std::error_code ec;
    // The class tree file serves as the sign that the folder has been made. The folder name holds
    // no process id, so later runs reuse it; after a change to the generator it must be deleted to
    // get new data.
    if (!std::filesystem::exists(base / "TCTREE.MED", ec)) {
        std::filesystem::create_directories(base, ec);
        qla::mkdata::CDataCompiler compiler;
        if (!compiler.Compile(qla::mkdata::MakeSyntheticSource(products, 1), folder)) {
            std::fprintf(stderr, "cannot make the synthetic data set of %d products\n", products);
            folder.clear();
        }
    }
    // A failure is stored as an empty name too, so it is not tried again in this process.
    folders[products] = folder;
    return folder;
}

// Turns both a folder that could not be made and an exception from loading into null, so that
// callers can skip the benchmark instead of ending the program.
std::unique_ptr<qla::CDrugTree> LoadSynthetic(int products, const char* name) {
    std::string folder = SyntheticFolder(products);
    if (folder.empty()) {
        return nullptr;
    }
    try {
        return qla::LoadTree(folder + name, 0, &Texts);
    } catch (...) {
        return nullptr;
    }
}

void BM_OpenEveryClassHeading(benchmark::State& state) {
    auto tree = LoadSynthetic(static_cast<int>(state.range(0)), "TCTREE.MED");
    if (!tree) {
        state.SkipWithError("no data set");
        return;
    }
    int headings = 0;
    // Entry numbers start at 1, unlike row numbers. This counts headings at all levels, including
    // those not yet visible.
    for (int e = 1; e <= tree->GetEntryCount(); ++e) {
        headings += (tree->GetEntry(e) & te::kHasChildren) != 0 ? 1 : 0;
    }
    for (auto _ : state) {
        OpenEveryHeading(*tree);
        state.PauseTiming();
        CloseEveryHeading(*tree);
        state.ResumeTiming();
    }
    state.counters["headings"] = headings;
    state.counters["entries"] = tree->GetEntryCount();
}
BENCHMARK(BM_OpenEveryClassHeading)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(60000)
    ->ArgNames({"products"})
    ->Unit(benchmark::kMillisecond);

// A flag table for a tree of a new My Drugs list: only the placeholder row is in it.
std::unique_ptr<qla::CMemRecordFile> NewListFlags(int entries) {
    std::vector<std::uint16_t> words(static_cast<std::size_t>(entries), 0);
    // A tree without entries gives an empty vector, which has no first word to set.
    if (!words.empty()) {
        words[0] = 1;
    }
    auto table = std::make_unique<qla::CMemRecordFile>();
    table->Create(words.data(), 2, entries);
    return table;
}

// One drug added to a My Drugs list of ten drugs (and taken out again, untimed, so that the list
// stays the same): both trees' flags and rows.
void BM_AddDrugToList(benchmark::State& state) {
    int products = static_cast<int>(state.range(0));
    auto drugTree = LoadSynthetic(products, "GBTREE.MED");
    auto classTree = LoadSynthetic(products, "TCTREE.MED");
    if (!drugTree || !classTree) {
        state.SkipWithError("no data set");
        return;
    }
    // The flag tables need one word per entry of their own tree, so they are sized and attached
    // while the trees are still held here, before SetTrees takes them.
    drugTree->SetFilter(NewListFlags(drugTree->GetEntryCount()));
    classTree->SetFilter(NewListFlags(classTree->GetEntryCount()));
    drugTree->SetFilterMask(1);
    classTree->SetFilterMask(1);
    std::vector<std::uint32_t> drugs;
    for (int e = 1; e <= drugTree->GetEntryCount(); ++e) {
        if (te::IsDrug(drugTree->GetEntry(e))) {
            drugs.push_back(te::Code(drugTree->GetEntry(e)));
        }
    }
    // At least 100 entries keep step at 1 or more; a step of 0 would pick the same drug each time.
    if (drugs.size() < 100) {
        state.SkipWithError("too few drugs");
        return;
    }
    qla::CDrugList::Setup setup;
    setup.kind = qla::CDrugList::Kind::MyDrugs;
    qla::CDrugList list(std::move(setup));
    list.SetTrees(std::move(drugTree), std::move(classTree));
    std::size_t step = drugs.size() / 97;
    for (std::size_t i = 0; i < 10; ++i) {
        // The ten starting drugs are spread over the tree: with 5,000 drug entries step is 51, and
        // they sit at positions 0, 459, 918 and so on up to 4,131.
        list.AddDrug(drugs[i * step * 9 % drugs.size()]);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // The half step places the added drug between the starting ones: with a step of 51 the
        // positions are 25, 76, 127 and so on, up to 4,564 before the cycle of 90 repeats.
        std::uint32_t drug = drugs[(next * step + step / 2) % drugs.size()];
        next = (next + 1) % 90;
        list.AddDrug(drug);
        state.PauseTiming();
        list.RemoveDrug(drug);
        state.ResumeTiming();
    }
    state.counters["rows"] = list.GetClassTree()->GetRowCount();
}
BENCHMARK(BM_AddDrugToList)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(60000)
    ->ArgNames({"products"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
