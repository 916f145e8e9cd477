// Opening the drug database beside the floor of reading the same catalogue files whole, on a
// synthetic catalogue of 20,000 products. Heap use is counted by replacing the global allocator
// while a measured run is in progress; peak_heap_bytes is the highest heap in use during one run.
#include "data/data_folder_writer.h"
#include "data/data_set.h"
#include "data/drug_database.h"
#include "data/file_utils.h"
#include "data/record_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Times opening the drug database and sets its time and peak heap beside plain reads of the files,
// then times label formatting on an open database. The replaced operator new and delete report
// blocks to Track, which updates the shared counters while g_counting is set; the open and read
// benchmarks switch it on and off around a single iteration. Their input comes from Catalogue(),
// which picks or builds the data folder on its first call, before counting starts. The program has
// its own main so that it can print the resident set after the benchmarks.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

// The block must be live, because its size is read from the allocator: call this after malloc and
// before free. A block allocated before counting began but freed during it is still subtracted, so
// the signed total can drop below zero.
void Track(void* p, bool add) {
    if (!p || !g_counting.load(std::memory_order_relaxed)) {
        return;
    }
    long long size = static_cast<long long>(malloc_usable_size(p));
    // fetch_add and fetch_sub return the value before the change, so the size is applied again to
    // get the new total: with 100 in use, adding 48 returns 100 and now becomes 148.
    long long now = add ? g_current.fetch_add(size) + size : g_current.fetch_sub(size) - size;
    long long peak = g_peak.load();
    // A failed exchange reloads peak, so the loop goes on only while this total is still the
    // higher one, and a larger peak set by another thread is kept.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void StartCounting() {
    // Both totals are cleared before the flag goes up, so a run does not start from the figures of
    // the one before.
    g_current = 0;
    g_peak = 0;
    g_counting = true;
}

long long StopCounting() {
    g_counting = false;
    return g_peak.load();
}

} // namespace

void* operator new(std::size_t size) {
    // A request for zero bytes must still give a non-null pointer, so it takes one byte; malloc(0)
    // may return null, which would look like a failure here.
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    Track(p, true);
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    // The pointer may be null here; Track ignores null, and the caller gets it as the sign of
    // failure.
    Track(p, true);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The replacement operators above allocate with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    // Has to come before free, since the size of a released block may not be asked for.
    Track(p, false);
    std::free(p);
}
#pragma GCC diagnostic pop
void operator delete[](void* p) noexcept {
    operator delete(p);
}
// The size passed in is not used: Track asks the allocator, so a block is subtracted with the same
// figure that was added.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// Has to stay within 65,535, because product numbers and the find tables are 16-bit.
constexpr int kProducts = 20000;

// A synthetic catalogue with text sizes in the range of a real one: 8,000 names, 4,000
// monographs of eight sections of about 1.2 KB, 300 classes with overviews.
class CSyntheticCatalogue {
public:
    CSyntheticCatalogue() {
        // The process id keeps concurrent runs in separate folders, and the closing slash is
        // needed because file names are appended directly.
        folder = (std::filesystem::temp_directory_path() /
                  ("qla-bench-data-" + std::to_string(::getpid())))
                     .string() +
                 "/";
        std::filesystem::create_directories(folder);
        // The fixed seed gives the same text on each run, so figures can be compared between runs.
        std::mt19937 rng(45);
        auto words = [&](int count) {
            static const char* const kWords[] = {"take",   "tablet",  "with",   "water", "daily",
                                                 "doctor", "dose",    "effect", "may",   "cause",
                                                 "avoid",  "alcohol", "store",  "room",  "child"};
            std::string text;
            for (int i = 0; i < count; ++i) {
                text += kWords[rng() % 15];
                text += ' ';
            }
            return text;
        };
        qla::CDataFolderWriter w;
        std::vector<std::uint16_t> names;
        for (int i = 0; i < 8000; ++i) {
            names.push_back(w.AddName("Drugname" + std::to_string(i)));
        }
        for (int i = 0; i < 600; ++i) {
            w.AddStrength(std::to_string(5 * (i + 1)) + " mg");
        }
        for (int i = 0; i < 60; ++i) {
            w.AddForm("Form" + std::to_string(i) + "%coated");
        }
        for (int i = 0; i < 300; ++i) {
            w.AddClass("Class " + std::to_string(i), words(300));
        }
        for (int i = 0; i < 200; ++i) {
            w.AddAllergy(words(6));
            w.AddLabel(words(15));
        }
        for (int i = 0; i < 2000; ++i) {
            qla::DoseRecord dose;
            dose.lowestDose = 1000 * i;
            dose.highestDose = 4000 * i;
            w.AddDose(dose);
        }
        for (int m = 0; m < 4000; ++m) {
            qla::SectionDirectory directory;
            // Fills slots 1 to 8 and leaves slot 0 at its default; over 4,000 directories this
            // makes 32,000 sections.
            for (int s = 1; s <= 8; ++s) {
                directory.sections[s] = w.AddSection(words(200));
            }
            w.AddSectionDirectory(directory);
        }
        for (int k = 0; k < 6000; ++k) {
            qla::ClinicalRecord clinical;
            clinical.allergies = {static_cast<std::uint8_t>(1 + k % 200), 0, 0};
            clinical.dose = static_cast<std::uint16_t>(1 + k % 2000);
            qla::LabelList labels;
            // The second label advances by 7, so the pairs vary: k = 30 gives labels 31 and 11.
            // Where k is a multiple of 100 the two are equal, as with 101 twice for k = 100.
            labels.labels = {static_cast<std::uint8_t>(1 + k % 200),
                             static_cast<std::uint8_t>(1 + (k * 7) % 200), 0, 0, 0};
            w.AddClinical(clinical, labels);
        }
        // References are spread by remainder and start at 1, staying within the counts added
        // above. Product d = 19,999 gets monograph 4,000, clinical key 2,000, strength 200, form
        // 20 and class 250.
        for (int d = 0; d < kProducts; ++d) {
            qla::DrugRecord drug;
            drug.monograph = static_cast<std::uint16_t>(1 + d % 4000);
            drug.clinicalKey = static_cast<std::uint16_t>(1 + d % 6000);
            drug.strength = static_cast<std::uint16_t>(1 + d % 600);
            drug.name = names[static_cast<std::size_t>(d % 8000)];
            // Three consecutive products share a generic name: d = 3, 4 and 5 take names[1].
            drug.genericName = names[static_cast<std::size_t>((d / 3) % 8000)];
            drug.form = static_cast<std::uint16_t>(1 + d % 60);
            qla::ClassList classes;
            // The class number is held in 8 bits, so the remainder is taken by 250, and classes
            // 251 to 300 get no products.
            classes.classes = {static_cast<std::uint8_t>(1 + d % 250), 0, 0};
            w.AddDrug(drug, d % 3 ? 'F' : 'O', classes, "000000", "12345678901");
            w.AddTreeEntry(
                qla::MakeDrugId(qla::kKindDrugByName, static_cast<std::uint16_t>(d + 1)));
        }
        for (int g = 1; g <= 8000; ++g) {
            const std::uint16_t related[] = {static_cast<std::uint16_t>(g),
                                             static_cast<std::uint16_t>(g + 1)};
            w.SetRelated(static_cast<std::uint16_t>(g), related);
        }
        std::vector<std::uint16_t> find(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            find[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
        }
        w.SetNameFind(std::span<const std::uint16_t>(find).first(256), find);
        w.SetClassFind(std::span<const std::uint16_t>(find).first(256), find);
        ok = w.Write(folder);
        // Sizes are read back from disk, so this must follow Write.
        for (std::string_view name : qla::CatalogueFileNames()) {
            totalBytes += qla::GetFileSizeByName(folder + std::string(name));
        }
    }
    ~CSyntheticCatalogue() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    bool ok = false;
    long long totalBytes = 0;
};

// A prepared data folder (for instance from the data compiler's synthetic data set) may be named
// by QLA_BENCH_DATA_DIR; otherwise the catalogue above is written.
struct CBenchData {
    CBenchData() {
        const char* prepared = std::getenv("QLA_BENCH_DATA_DIR");
        // An empty value counts as unset.
        if (prepared && *prepared) {
            folder = prepared;
            if (folder.back() != '/') {
                folder.push_back('/');
            }
            ok = true;
            for (std::string_view name : qla::CatalogueFileNames()) {
                // The lower bound of zero keeps a negative size from reducing the sum.
                totalBytes += std::max<std::int64_t>(
                    0, qla::GetFileSizeByName(qla::ResolveFileName(folder, std::string(name))));
            }
        } else {
            // Kept as a member because its destructor deletes the folder, which has to outlive the
            // benchmarks that read from it.
            synthetic = std::make_unique<CSyntheticCatalogue>();
            folder = synthetic->folder;
            ok = synthetic->ok;
            totalBytes = synthetic->totalBytes;
        }
    }
    std::unique_ptr<CSyntheticCatalogue> synthetic;
    std::string folder;
    bool ok = false;
    long long totalBytes = 0;
};

const CBenchData& Catalogue() {
    static const CBenchData data;
    return data;
}

void BM_DatabaseOpen(benchmark::State& state) {
    const auto& data = Catalogue();
    if (!data.ok) {
        state.SkipWithError("the synthetic catalogue could not be written");
        return;
    }
    long long peak = 0;
    for (auto _ : state) {
        StartCounting();
        {
            // The inner scope destroys the database before counting stops, so closing it is part
            // of the measured time.
            qla::CDrugDatabase db;
            if (!db.Open(data.folder, nullptr)) {
                // Counting must not stay on after an early exit, or later work would be counted
                // too.
                StopCounting();
                state.SkipWithError("the database did not open");
                return;
            }
            benchmark::DoNotOptimize(db.GetDrugCount());
        }
        // Overwritten on each pass, so the reported peak is that of the last iteration.
        peak = StopCounting();
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["catalogue_bytes"] = static_cast<double>(data.totalBytes);
}

// The floor: every catalogue file read whole and held until all are read.
void BM_ReadFilesWhole(benchmark::State& state) {
    const auto& data = Catalogue();
    if (!data.ok) {
        state.SkipWithError("the synthetic catalogue could not be written");
        return;
    }
    long long peak = 0;
    for (auto _ : state) {
        StartCounting();
        {
            std::vector<std::string> files;
            // Reserving up front avoids regrowth of the vector, whose old and new buffers would
            // otherwise both add to the peak.
            files.reserve(qla::CatalogueFileNames().size());
            for (std::string_view name : qla::CatalogueFileNames()) {
                files.emplace_back();
                qla::ReadFileBytes(data.folder + std::string(name), files.back());
            }
            benchmark::DoNotOptimize(files.data());
        }
        peak = StopCounting();
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["catalogue_bytes"] = static_cast<double>(data.totalBytes);
}

// The floor for what the database itself reads whole: the loaded tables, the indexes kept in
// memory and the file scanned for an index.
void BM_ReadLoadedFilesWhole(benchmark::State& state) {
    static const char* const kRead[] = {
        "TCPVIEW.MDX",  "SECTION.MDX", "CDP.MED",     "CL.MED",      "CDPLUS.MED",
        "MMAD.MED",     "DAA.MED",     "DAA.MDX",     "MI.MED",      "LBL.MED",
        "LBL.MDX",      "RELATED.MED", "GBNAMES.MED", "GBNAMES.MDX", "STRENGTH.MED",
        "STRENGTH.MDX", "FORMS.MED",   "TCNAMES.MED", "GBFIND.MED",  "TCFIND.MED"};
    const auto& data = Catalogue();
    if (!data.ok) {
        state.SkipWithError("the synthetic catalogue could not be written");
        return;
    }
    long long peak = 0;
    for (auto _ : state) {
        StartCounting();
        {
            std::vector<std::string> files;
            files.reserve(std::size(kRead));
            for (const char* name : kRead) {
                files.emplace_back();
                qla::ReadFileBytes(data.folder + name, files.back());
            }
            benchmark::DoNotOptimize(files.data());
        }
        peak = StopCounting();
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

// A typical use after opening: the label of every product.
void BM_LabelEveryProduct(benchmark::State& state) {
    const auto& data = Catalogue();
    // Opened once outside the loop, so opening is not timed. Counting is off here, so Track
    // returns at its flag check.
    qla::CDrugDatabase db;
    if (!data.ok || !db.Open(data.folder, nullptr)) {
        state.SkipWithError("the database did not open");
        return;
    }
    for (auto _ : state) {
        std::size_t total = 0;
        for (int d = 1; d <= kProducts; ++d) {
            total += db.FormatDrugLabel(static_cast<std::uint16_t>(d)).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

BENCHMARK(BM_DatabaseOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFilesWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLoadedFilesWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelEveryProduct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Initialize removes the options it knows from argv, so whatever remains is reported as
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    struct rusage usage;
    // On Linux ru_maxrss is the high-water mark of the whole process in KiB, so unlike the per-run
    // heap peak it includes building a synthetic catalogue.
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        std::printf("process max resident set: %ld KiB\n", usage.ru_maxrss);
    }
    return 0;
}
