// Printing the longest drug of a synthetic data set of 2,000 products: building its text and
// writing the text file form (what "qla plain-text" does), the text file form alone, and the paged
// print at 600 pixels per inch on a printer that keeps nothing.
#include "data/drug_database.h"
#include "druginfo/drug_info.h"
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"
#include "mkdata/data_compiler.h"
#include "mkdata/synthetic_source.h"
#include "print/format_printer.h"
#include "print/print_surface.h"
#include "print/print_text_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times three ways of turning one long drug text into output, with the same sample drug behind
// each. The first use builds a data set in a temporary folder, walks through its drugs and keeps
// the number and markup of the one with the most bytes. The benchmarks share that single object,
// fetch it before their timed loops, and skip themselves when it reports failure. The paged run
// draws to a surface that answers with fixed metrics and discards the drawing, so the figures show
// layout and text work and no device output.
struct LongestDrug {
    std::string folder;
    qla::CDrugDatabase db;
    std::uint16_t drug = 0;
    std::string markup;
    bool ok = false;

    LongestDrug() {
        // The process number keeps two runs at the same time from writing into, or removing, each
        // other's folder.
        folder = (std::filesystem::temp_directory_path() /
                  ("qla-bench-print-" + std::to_string(getpid())))
                     .string();
        std::filesystem::create_directories(folder);
        qla::mkdata::CDataCompiler compiler;
        if (!compiler.Compile(qla::mkdata::MakeSyntheticSource(2000, 7), folder) ||
            !db.Open(folder, nullptr)) {
            return;
        }
        // Drug numbers start at 1, which leaves 0 free to mean that none was found. Only a
        // strictly longer text replaces the kept one: with sizes 500, 900 and 900 the second drug
        // stays. A drug that fails to load or build is passed over.
        for (std::int32_t n = 1; n <= db.GetDrugCount(); ++n) {
            qla::CDrugInfo info(db);
            std::string text;
            if (info.LoadDrugInfo(static_cast<std::uint16_t>(n)) && info.BuildDrugText(text) &&
                text.size() > markup.size()) {
                markup = std::move(text);
                drug = static_cast<std::uint16_t>(n);
            }
        }
        ok = drug != 0;
    }
    ~LongestDrug() {
        // The database is closed before its folder goes, and the error_code overload keeps a
        // failed removal from throwing out of the destructor.
        db.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The local static is built at the first call and destroyed at normal exit, which is when the
// folder is removed.
LongestDrug& Longest() {
    static LongestDrug longest;
    return longest;
}

class CNullSurface : public qla::CPrintSurface {
public:
    CNullSurface() { m_advances.fill(42); }
    int DpiX() const override { return 600; }
    int DpiY() const override { return 600; }
    bool SelectFont(const qla::FontSpec& font) override {
        m_font = font.number;
        return true;
    }
    const std::array<int, 256>& Advances() const override { return m_advances; }
    // The height follows the last SelectFont, so the layout meets two line heights.
    int FontHeight() const override { return m_font >= 8 ? 96 : 78; }
    // Must agree with Advances(), where each byte value is 42 wide: a text of 10 bytes measures
    // 420 either way.
    int TextExtent(std::string_view text) const override {
        return static_cast<int>(text.size()) * 42;
    }
    void DrawText(int, int, std::string_view text, qla::TextAlign, qla::FormatColor, bool,
                  qla::FormatColor) override {
        benchmark::DoNotOptimize(text.data());
    }
    void DrawIcon(int, int, int) override {}
    void DrawRect(int, int, int, int, qla::FormatColor, int, bool, qla::FormatColor) override {}
    void FillRect(int, int, int, int, qla::FormatColor) override {}
    // At 600 dots per inch, 5100 by 6600 is a page of 8.5 by 11 inches. The four values have to
    // change together to keep that size.
    int PageWidth() const override { return 5100; }
    int PageHeight() const override { return 6600; }
    bool StartDocument(std::string_view) override { return true; }
    bool EndDocument() override { return true; }
    bool StartPage() override {
        // Never reset, so the count adds up over all prints made on one surface.
        ++pages;
        return true;
    }
    bool EndPage() override { return true; }
    int pages = 0;

private:
    int m_font = 0;
    std::array<int, 256> m_advances;
};

void BM_PlainTextOfLongestDrug(benchmark::State& state) {
    LongestDrug& longest = Longest();
    if (!longest.ok) {
        state.SkipWithError("the synthetic data set could not be made");
        return;
    }
    const std::string label = longest.db.FormatDrugLabel(longest.drug);
    for (auto _ : state) {
        // A new CDrugInfo in each round puts loading and building inside the measured time; the
        // label is made once, outside it.
        qla::CDrugInfo info(longest.db);
        std::string markup;
        info.LoadDrugInfo(longest.drug);
        info.BuildDrugText(markup);
        std::string file = qla::DrugTextFile(label, markup, 0xFFFF);
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["markup_bytes"] = static_cast<double>(longest.markup.size());
    // The rate is in bytes of markup read, not of the file made, as in BM_TextFileFormOnly, so the
    // two rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(longest.markup.size()));
}
BENCHMARK(BM_PlainTextOfLongestDrug)->Unit(benchmark::kMicrosecond);

void BM_TextFileFormOnly(benchmark::State& state) {
    LongestDrug& longest = Longest();
    if (!longest.ok) {
        state.SkipWithError("the synthetic data set could not be made");
        return;
    }
    for (auto _ : state) {
        std::string file = qla::DrugTextFile("Title", longest.markup, 0xFFFF);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(longest.markup.size()));
}
BENCHMARK(BM_TextFileFormOnly)->Unit(benchmark::kMicrosecond);

void BM_PagedPrintOfLongestDrug(benchmark::State& state) {
    LongestDrug& longest = Longest();
    if (!longest.ok) {
        state.SkipWithError("the synthetic data set could not be made");
        return;
    }
    qla::CFixedTextDevice screen;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control(false, &fonts);
    control.SetDevice(&screen);
    control.SetLayoutWidth(600);
    control.SetText(longest.markup);
    qla::CFormatPrinter printer(control);
    CNullSurface surface;
    for (auto _ : state) {
        // New settings for each print, so that a failure flag from one round cannot be read in the
        // next.
        qla::PrintSettings settings;
        settings.printer = &surface;
        settings.sections = static_cast<std::uint16_t>(state.range(0));
        settings.headerText = "Title";
        printer.Print(&settings);
        if (settings.failed) {
            state.SkipWithError("printing failed");
            return;
        }
    }
    // The surface outlives the loop, so its total is divided by the rounds: 12 pages in 3 rounds
    // are reported as 4.
    state.counters["pages"] = benchmark::Counter(surface.pages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PagedPrintOfLongestDrug)->Arg(0xFFFF)->Arg(0x0007)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
