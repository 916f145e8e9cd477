/*
 * Lays a piece of markup out at a given width and prints the result as tab-separated lines, so
 * that line breaking can be looked at without a window. The command takes the markup from an
 * argument or a file, gives it to a format control working on a fixed-size text device, and then
 * reads back the laid-out lines and the section table. LineText makes the object bytes in a line
 * readable.
 */
#include "cli/cli_support.h"
#include "cli/command.h"
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kUsage = "layout --width W [--file F | MARKUP]  lay markup out on the "
                               "fixed 7-pixel device";

int Fail(const char* message) {
    std::fprintf(stderr, "qla layout: %s\nusage: qla %s\n", message, kUsage);
    return 2;
}

// Shows a laid-out line: object bytes with their values, everything else byte for byte.
std::string LineText(const qla::FormatLine& line) {
    std::string out;
    for (int k = 0; k < line.length; ++k) {
        // Text and attrs run side by side, so attrs[k] is the value belonging to byte k. An object
        // byte with value 14 is shown as its two hex digits, a colon and 14, all in angle
        // brackets.
        uint8_t c = line.text[k];
        if (c == qla::kGapByte || c == qla::kNoteByte || c == qla::kIconByte) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "<%02X:%u>", c, static_cast<unsigned>(line.attrs[k]));
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int RunLayout(qla::cli::Context& context) {
    long long width = 0;
    bool haveWidth = false;
    std::string markup;
    bool haveMarkup = false;
    const auto& args = context.args;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--width" && i + 1 < args.size()) {
            // The upper limit keeps the later cast to int lossless. Minus one is accepted and
            // passed on as it is.
            if (!qla::cli::ParseNumber(args[++i], width) || width < -1 || width > 1000000) {
                return Fail("the width is not a number of pixels");
            }
            haveWidth = true;
        } else if (args[i] == "--file" && i + 1 < args.size()) {
            // Binary mode keeps line ends as they are in the file.
            std::ifstream in(args[++i], std::ios::binary);
            if (!in) {
                return Fail("the file cannot be read");
            }
            markup.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            haveMarkup = true;
        } else if (!haveMarkup) {
            markup = args[i];
            haveMarkup = true;
        } else {
            return Fail("more than one markup text");
        }
    }
    if (!haveWidth || !haveMarkup) {
        return Fail("give a width and a markup text");
    }

    // The control is given pointers to the device and the fonts. They are declared before it and
    // so are destroyed after it.
    qla::CFixedTextDevice device;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control(false, &fonts);
    control.SetDevice(&device);
    control.SetLayoutWidth(static_cast<int>(width));
    control.SetText(std::string_view(markup));

    for (int n = 0; n < control.LineCount(); ++n) {
        const qla::FormatLine* line = control.GetLine(n);
        std::string text = LineText(*line);
        // Line number, indent, text position and height come first; the text is last, so a tab
        // inside it does not shift the other columns.
        std::printf("%d\t%d\t%u\t%d\t", n, line->indent, line->textPos, line->height);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::string sections;
    const auto& table = control.SectionTable();
    for (size_t k = 0; k < table.size(); ++k) {
        // Entries of zero are left out: a table of 0, 12, 0, 40 prints "1=12 3=40".
        if (table[k] != 0) {
            if (!sections.empty()) {
                sections.push_back(' ');
            }
            sections += std::to_string(k) + "=" + std::to_string(table[k]);
        }
    }
    std::printf("sections\t%s\n", sections.c_str());
    return 0;
}

qla::cli::Registrar reg{{"layout", kUsage, &RunLayout}};

} // namespace
