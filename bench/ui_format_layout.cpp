// Lays a long drug-like markup text out at 600 pixels through the Qt text device, beside
// QTextDocument laying out the same text as HTML at the same width; and re-lays the text out after
// a width change with 200 highlight ranges kept.
#include "base/ui/qt_text_device.h"
#include "format/format_drug_control.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// Compares two layout engines on one generated text. The markup is made once from the word and
// heading lists, given to the format control as it is, and translated to HTML for QTextDocument.
// Both live in one shared fixture that is built at its first use, which must come after main has
// made the QGuiApplication. The benchmarks alternate between two widths so that no round finds its
// layout already done, and they leave their last width and marks behind in the fixture.
const char* const kWords[] = {
    "the",        "tablet",      "dose",    "may",         "cause",    "drowsiness", "with",
    "alcohol",    "pressure",    "blood",   "take",        "daily",    "doctor",     "your",
    "pharmacist", "medicine",    "effects", "dizziness",   "stomach",  "upset",      "before",
    "treatment",  "interaction", "monitor", "kidney",      "function", "liver",      "tell",
    "if",         "you",         "are",     "pregnant",    "children", "should",     "not",
    "heart",      "rhythm",      "contact", "immediately", "symptoms", "rash,",      "fever.",
    "mg/day",     "long-term",   "use",     "of",          "this",     "drug",       "and"};

const char* const kHeadings[] = {"Uses:",
                                 "How to Use:",
                                 "Side Effects:",
                                 "Precautions:",
                                 "Interactions:",
                                 "Drug Tips & Label Warnings:",
                                 "Dosage Information:",
                                 "Storage:",
                                 "Related Drugs:",
                                 "Important Note:"};

// About 80 KB of markup: a title, ten sections with icons and bold headings, indented bodies
// with italics and bold words, and a few lists.
std::string MakeDrugMarkup() {
    // The fixed seed makes the text the same on each run with the same standard library, so
    // timings can be compared between runs.
    std::mt19937 rng(42);
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    std::string m = "\\f9Sample Drug 20 mg Tablet\\f0\\r\\f1Generic name: samplodine\\f0\\r";
    int section = 0;
    // The size is tested only between sections, so the text ends past 80,000 bytes by up to one
    // section.
    while (m.size() < 80000) {
        // Runs from 1 to 10 and then starts again: section 0 gives 1, section 9 gives 10 and
        // section 10 gives 1. It must stay within kHeadings, which is read at s - 1.
        int s = 1 + section % 10;
        m += "\\m0\\r\\s" + std::to_string(s) + "\\f1\\i" + std::to_string(35 + s) + " " +
             kHeadings[s - 1] + "\\f0\\m5\\r";
        for (int para = 0; para < 6; ++para) {
            int words = 40 + static_cast<int>(rng() % 60);
            for (int w = 0; w < words; ++w) {
                // In a paragraph of 40 words, counted from 0, words 5, 22 and 39 are italic and
                // words 9 and 32 are bold. Each styled word returns to font 0 before its space.
                if (w % 17 == 5) {
                    m += "\\f3";
                    m += kWords[word(rng)];
                    m += "\\f0 ";
                } else if (w % 23 == 9) {
                    m += "\\f1";
                    m += kWords[word(rng)];
                    m += "\\f0 ";
                } else {
                    m += kWords[word(rng)];
                    m += ' ';
                }
            }
            m += "\\r";
            // Paragraphs 2 and 5 of the six are followed by a list of three items at indent 8; the
            // indent then goes back to 5 for the next body.
            if (para % 3 == 2) {
                m += "\\m8";
                for (int item = 0; item < 3; ++item) {
                    m += "\\r- ";
                    for (int w = 0; w < 8; ++w) {
                        m += kWords[word(rng)];
                        m += ' ';
                    }
                }
                m += "\\m5\\r";
            }
        }
        ++section;
    }
    return m;
}

// The same text as HTML: fonts as bold/italic/size spans, indents as left margins of blocks of
// the width of the indent's spaces, icons as 18x14 inline images.
QString MarkupToHtml(const std::string& m, int spaceWidth) {
    QString html = "<html><body style=\"font-family:'Arial'; font-size:15px\">";
    int indent = 0, font = 0;
    bool spanOpen = false;
    QString para;
    // Called before a font change and at the end of a paragraph, so that spans neither nest nor
    // cross a <p>. A style is not reopened in the next paragraph; nothing is lost, because the
    // generated text returns to font 0 before each \r.
    auto closeSpan = [&] {
        if (spanOpen) {
            para += "</span>";
            spanOpen = false;
        }
    };
    auto endPara = [&] {
        closeSpan();
        // The margin comes from the last \m read before the paragraph ends: indent 5 with spaces 4
        // pixels wide gives 20px.
        html += QString("<p style=\"margin:0; margin-left:%1px\">").arg(indent * spaceWidth) +
                para + "</p>";
        para.clear();
    };
    for (size_t i = 0; i < m.size(); ++i) {
        char c = m[i];
        if (c != '\\') {
            // The ampersand in one of the headings has to be escaped. The word lists hold no '<',
            // which would need the same.
            para += c == '&' ? QString("&amp;") : QString(QChar(c));
            continue;
        }
        char code = m[++i];
        switch (code) {
        case 'f': {
            font = m[++i] - '0';
            closeSpan();
            QString style;
            // Font 9 gets both bold here and the larger size below. Font 0 leaves the style empty
            // and so opens no span.
            if (font == 1 || font == 9) {
                style += "font-weight:bold;";
            }
            if (font == 3) {
                style += "font-style:italic;";
            }
            if (font >= 8) {
                style += "font-size:19px;";
            }
            if (!style.isEmpty()) {
                para += "<span style=\"" + style + "\">";
                spanOpen = true;
            }
            break;
        }
        case 'm':
            indent = m[++i] - '0';
            break;
        case 'r':
            endPara();
            if (spanOpen) {
                spanOpen = false;
            }
            break;
        case 's':
            // Section numbers can have two digits, as in \s10, so all digits are skipped;
            // otherwise the rest would appear as text.
            while (i + 1 < m.size() && m[i + 1] >= '0' && m[i + 1] <= '9') {
                ++i;
            }
            break;
        case 'i':
            while (i + 1 < m.size() && m[i + 1] >= '0' && m[i + 1] <= '9') {
                ++i;
            }
            para += "<img width=\"18\" height=\"14\">";
            break;
        default:
            break;
        }
    }
    // Writes out whatever follows the last \r. The generated text ends with \r, so para is empty
    // here.
    endPara();
    return html + "</body></html>";
}

struct Fixture {
    // Members are built in the order of their declaration, not of this list: image before the
    // device that points to it, and fonts before the control.
    Fixture() : image(800, 600, QImage::Format_RGB32), device(&image), control(false, &fonts) {
        markup = MakeDrugMarkup();
        control.SetDevice(&device);
        control.SetLayoutWidth(600);
        control.SetText(markup);
        // Advances() is read for the selected font, so font 0 must be selected before the width of
        // its space is taken.
        device.SelectFont(fonts.Font(0, device.DpiY()));
        int spaceWidth = device.Advances()[' '];
        // QTextDocument has a margin by default, which would leave its text less than the 600
        // pixels the control gets.
        document.setDocumentMargin(0);
        QFont base = qla::CQtFontCache::MakeFont(fonts.Font(0, device.DpiY()));
        document.setDefaultFont(base);
        document.setHtml(MarkupToHtml(markup, spaceWidth));
    }
    std::string markup;
    QImage image;
    qla::CFontSet fonts;
    qla::CQtTextDevice device;
    qla::CFormatDrugControl control;
    QTextDocument document;
};

// Never deleted, so its Qt members are not destroyed at exit, after the QGuiApplication in main
// has gone.
Fixture& Shared() {
    static Fixture* f = new Fixture;
    return *f;
}

void SetCounters(benchmark::State& state, size_t chars) {
    // The value is per round, and the flag multiplies it by the rounds before dividing by the
    // time: 80,000 bytes in 10 rounds taking 1 second give 800,000. The bytes include the markup
    // codes.
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(chars),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["markup_bytes"] = static_cast<double>(Shared().markup.size());
}

void BM_FormatLayout600(benchmark::State& state) {
    Fixture& f = Shared();
    int flip = 0;
    for (auto _ : state) {
        // Widths 600 and 601 in turn, so that each round is a full layout.
        bool ok = f.control.Layout(600 + (flip ^= 1));
        benchmark::DoNotOptimize(ok);
    }
    state.counters["lines"] = f.control.LineCount();
    int height = 0;
    // Summed after the timed loop, for the width of the last round, to set beside the height
    // QTextDocument reports.
    for (int n = 0; n < f.control.LineCount(); ++n) {
        height += f.control.LineHeight(n);
    }
    state.counters["height_px"] = height;
    SetCounters(state, f.markup.size());
}
BENCHMARK(BM_FormatLayout600)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentLayout600(benchmark::State& state) {
    Fixture& f = Shared();
    int flip = 0;
    for (auto _ : state) {
        f.document.setTextWidth(600 + (flip ^= 1));
        // QTextDocument can put layout work off; asking for the size makes it finish within the
        // timed round.
        QSizeF size = f.document.documentLayout()->documentSize();
        benchmark::DoNotOptimize(size);
    }
    state.counters["height_px"] = f.document.documentLayout()->documentSize().height();
    SetCounters(state, f.markup.size());
}
BENCHMARK(BM_QTextDocumentLayout600)->Unit(benchmark::kMillisecond);

void BM_RelayoutWith200Highlights(benchmark::State& state) {
    Fixture& f = Shared();
    // The positions below depend on the lines, so the control is first brought to a known width.
    f.control.Layout(600);
    // 200 highlight ranges of 12 characters spread over the text.
    uint32_t total = f.control.TextPosition(f.control.LineCount() - 1, 0);
    // The list begins with the number of ranges, followed by the first and last position of each.
    // With a total of 70,000 the step is 350, so range 2 runs from 707 to 718, both included.
    std::vector<uint32_t> ranges = {200};
    for (uint32_t k = 0; k < 200; ++k) {
        uint32_t first = total / 200 * k + 7;
        ranges.push_back(first);
        ranges.push_back(first + 11);
    }
    f.control.MarkRunsBack(ranges, 2);
    f.control.MarkRunsText(ranges, 2);
    int flip = 0;
    for (auto _ : state) {
        // The first round goes to 480, because the control already stands at 600; each later round
        // changes the width again.
        f.control.Layout((flip ^= 1) ? 480 : 600);
    }
    state.counters["ranges_kept"] = f.control.CountMarkedRuns(2);
    SetCounters(state, f.markup.size());
}
BENCHMARK(BM_RelayoutWith200Highlights)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads the variable when the application object is made, so it has to be set before that.
    // A platform chosen by the user is kept; otherwise no display is needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QGuiApplication app(argc, argv);
    // Follows the QGuiApplication, which takes Qt's own options out of argc and argv first.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
