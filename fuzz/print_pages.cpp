// Prints arbitrary markup: first as paged drug text on a small printer of fixed metrics, with the
// chosen sections and note markers taken from the first bytes, then as the lines of a My Drugs
// list (one per line of the input), then into its text file form.
// Checks that every page is started and ended in order, every document ends, and the text file
// forms keep to their bounds.
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"
#include "print/format_printer.h"
#include "print/list_printer.h"
#include "print/print_surface.h"
#include "print/print_text_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Fixed metrics, keeps no output; tracks that documents and pages nest.
class CCheckingSurface : public qla::CPrintSurface {
public:
    CCheckingSurface(int width, int height) : m_width(width), m_height(height) {
        m_advances.fill(7);
    }
    ~CCheckingSurface() override { Check(!m_inDocument && !m_inPage); }

    int DpiX() const override { return 100; }
    int DpiY() const override { return 100; }
    bool SelectFont(const qla::FontSpec& font) override {
        m_font = font.number;
        return true;
    }
    const std::array<int, 256>& Advances() const override { return m_advances; }
    int FontHeight() const override { return m_font >= 8 ? 16 : 13; }
    int TextExtent(std::string_view text) const override {
        return static_cast<int>(text.size()) * 7;
    }
    void DrawText(int, int, std::string_view, qla::TextAlign, qla::FormatColor, bool,
                  qla::FormatColor) override {
        Check(m_inPage);
    }
    void DrawIcon(int, int, int) override {}
    void DrawRect(int, int, int, int, qla::FormatColor, int, bool, qla::FormatColor) override {
        Check(m_inPage);
    }
    void FillRect(int, int, int, int, qla::FormatColor) override { Check(m_inPage); }
    int PageWidth() const override { return m_width; }
    int PageHeight() const override { return m_height; }
    bool StartDocument(std::string_view) override {
        Check(!m_inDocument);
        m_inDocument = true;
        return true;
    }
    bool EndDocument() override {
        Check(m_inDocument && !m_inPage);
        m_inDocument = false;
        return true;
    }
    bool StartPage() override {
        Check(m_inDocument && !m_inPage);
        m_inPage = true;
        // A runaway page loop would never end.
        Check(++m_pages < 100000);
        return true;
    }
    bool EndPage() override {
        Check(m_inPage);
        m_inPage = false;
        return true;
    }

private:
    int m_width, m_height;
    int m_font = 0;
    int m_pages = 0;
    bool m_inDocument = false;
    bool m_inPage = false;
    std::array<int, 256> m_advances;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const uint16_t sections = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const uint8_t flags = data[2];
    const std::string markup(reinterpret_cast<const char*>(data + 3), size - 3);

    qla::CFixedTextDevice screen;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control(false, &fonts);
    control.SetDevice(&screen);
    control.SetLayoutWidth(300);
    control.SetText(std::string_view(markup));
    {
        // Small pages (some smaller than their margins) and odd margins.
        CCheckingSurface surface(200 + (flags & 0x0F) * 60, 150 + (flags >> 4) * 40);
        qla::PrintSettings settings;
        settings.printer = &surface;
        settings.sections = sections;
        settings.notes = flags & 1;
        settings.copies = 1 + (flags & 1);
        settings.headerText = markup.substr(0, 300);
        settings.topMargin = (flags & 2) ? 0.0 : 1.0;
        qla::CFormatPrinter printer(control);
        printer.Print(&settings);
    }

    {
        std::vector<std::string> lines;
        std::size_t from = 0;
        while (from <= markup.size() && lines.size() < 200) {
            std::size_t end = markup.find('\n', from);
            if (end == std::string::npos) {
                end = markup.size();
            }
            lines.push_back(markup.substr(from, end - from));
            from = end + 1;
        }
        std::array<int, 256> advances;
        advances.fill(7);
        const int width = 20 + (flags & 0x3F) * 5;
        for (const std::string& line : lines) {
            // Every character comes back, in order, from the pieces without their indents; only
            // blanks at the end may go.
            const auto pieces = qla::WrapListLine(line, width, advances, (flags & 0x40) != 0);
            Check(!pieces.empty() && pieces.size() <= line.size() + 1);
            std::string joined = pieces[0];
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                Check(pieces[i].compare(0, 3, "   ") == 0);
                joined += pieces[i].substr(3);
            }
            Check(line.compare(0, joined.size(), joined) == 0);
            Check(line.find_first_not_of(' ', joined.size()) == std::string::npos);
        }
        CCheckingSurface surface(200 + (flags & 0x0F) * 60, 150 + (flags >> 4) * 40);
        qla::PrintSettings custom;
        custom.topMargin = (flags & 2) ? 0.0 : 3.0;
        qla::CListPrinter printer;
        printer.PrintPages(&surface, lines, "List of Drugs", (flags & 0x80) ? &custom : nullptr);
    }

    std::string plain = qla::MarkupFileText(markup);
    // Codes only ever take bytes away, apart from each line break growing to two.
    size_t breaks = 0;
    for (size_t i = 0; i + 1 < markup.size(); ++i) {
        breaks += markup[i] == '\\' && (markup[i + 1] == 'r' || markup[i + 1] == 'R') ? 1 : 0;
    }
    Check(plain.size() <= markup.size() + breaks);
    for (int s = 0; s < 27; ++s) {
        bool found = false;
        std::string part = qla::SectionFileText(markup, s, &found);
        Check(found || part.empty());
        Check(part.size() <= plain.size() + breaks);
    }
    // The one-walk file form equals the sections taken one by one.
    std::string expected = "T\r\n";
    for (int s = 0; s < 12; ++s) {
        if ((sections >> s) & 1) {
            expected += qla::SectionFileText(markup, s);
        }
    }
    expected += "\r\n \r\n\r\n";
    Check(qla::DrugTextFile("T", markup, sections) == expected);
    return 0;
}
