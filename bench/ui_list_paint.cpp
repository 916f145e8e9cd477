// Paints a full window of rows of a 60,000-entry tree (3,000 open class headings of 19 drugs each,
// every drug with an icon and tree lines) and scrolls it a page at a time, at 1x and 2x.
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/vlist_wnd.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace te = qla::tree_entry;

// The tree comes to 1 + 3000 + 3000 * 19 = 60001 entries. Heading numbers run to 3000 and drug
// numbers to 57000; both are cast to 16 bits, so larger constants must keep them below 65536.
constexpr int kHeadings = 3000;
constexpr int kChildren = 19;

// Writes the tree as a flat list: one leading entry, then each heading followed by its own drugs.
// The stream closes as the function returns, so the file is complete before LoadTree opens it.
std::string WriteTree(const QString& folder) {
    std::vector<std::uint32_t> entries;
    entries.push_back(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
    for (int h = 0; h < kHeadings; ++h) {
        std::uint32_t flags = te::kShown | te::kHasChildren | te::kOpen;
        if (h == kHeadings - 1) {
            flags |= te::kLast;
        }
        entries.push_back(te::Make(te::kClass, static_cast<std::uint16_t>(h + 1), 1, 0, flags));
        for (int c = 0; c < kChildren; ++c) {
            std::uint32_t cf = te::kShown | (c == kChildren - 1 ? te::kLast : 0);
            // 57000 drugs never reach the % 60000 wrap, so each has its own number. The third
            // argument steps through the odd values 1 to 29: c = 14 gives 29, c = 15 gives 1 + 30
            // % 30 = 1.
            entries.push_back(te::Make(te::kNamedDrug,
                                       static_cast<std::uint16_t>(1 + (h * kChildren + c) % 60000),
                                       1 + (c % 16) * 2 % 30, 1, cf));
        }
    }
    const std::string path = QDir(folder).filePath("TREE.MED").toStdString();
    std::ofstream out(path, std::ios::binary);
    // Shifting puts the lowest byte first whatever the host's byte order.
    for (std::uint32_t e : entries) {
        const char b[4] = {static_cast<char>(e & 0xFF), static_cast<char>((e >> 8) & 0xFF),
                           static_cast<char>((e >> 16) & 0xFF), static_cast<char>(e >> 24)};
        out.write(b, 4);
    }
    return path;
}

struct Fixture {
    Fixture() : list(32809, 0, false) {
        tree = qla::LoadTree(WriteTree(dir.path()), 0, [](std::uint32_t id, std::string& text) {
            text = te::Kind(id) == te::kClass
                       ? "Therapeutic class heading number " + std::to_string(te::Number(id))
                       : "Drugname " + std::to_string(te::Number(id)) + " 250 mg Tablet";
        });
        list.SetRowModel(tree.get());
        list.resize(420, 900);
        list.ResetList();
        list.SetSelection(3);
    }
    QTemporaryDir dir;
    std::unique_ptr<qla::CDrugTree> tree;
    qla::CVListWnd list;
};

// Built on first use, which must come after main has made the QApplication, because it holds a
// widget. It is never deleted, so the widget is not torn down after the QApplication has gone.
Fixture& Shared() {
    static Fixture* f = new Fixture;
    return *f;
}

void PaintFrame(benchmark::State& state, qreal dpr, bool scroll) {
    Fixture& f = Shared();
    QWidget* vp = f.list.viewport();
    QImage image(vp->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QScrollBar* bar = f.list.verticalScrollBar();
    // The list is shared, so an earlier benchmark may have left it scrolled.
    bar->setValue(0);
    for (auto _ : state) {
        if (scroll) {
            // Goes back to the top instead of stopping at the maximum, so the view keeps moving:
            // with a maximum of 100 and a page of 40 the values run 40, 80, 0, 40.
            int next = bar->value() + bar->pageStep();
            bar->setValue(next > bar->maximum() ? 0 : next);
        }
        vp->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = f.tree->GetRowCount();
    state.counters["rows_in_view"] = f.list.RowsInView();
    // The library multiplies the 1 by the iterations and divides by the measured seconds: 200
    // frames in 0.5 s give 400.
    state.counters["frames/s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PaintWindow1x(benchmark::State& state) {
    PaintFrame(state, 1.0, false);
}
void BM_PaintWindow2x(benchmark::State& state) {
    PaintFrame(state, 2.0, false);
}
void BM_ScrollPage1x(benchmark::State& state) {
    PaintFrame(state, 1.0, true);
}
void BM_ScrollPage2x(benchmark::State& state) {
    PaintFrame(state, 2.0, true);
}
BENCHMARK(BM_PaintWindow1x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindow2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage1x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform as it is constructed, so the default must be set before
    // that. A value already in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
