// Lays arbitrary markup out at an arbitrary width and walks the caret, the selection, the marks,
// painting and the print layout over the result, checking that every line record stays whole.
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborts rather than using assert, so the checks still work when NDEBUG is defined.
void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Carries two running totals from line to line: `pos`, the text position expected next, and
// `breaks`, the break characters in the lines before. A line at textPos 10 with length 5 and
// indent 2 makes the next expected position 13.
void CheckLines(const qla::CFormatControl& control) {
    uint32_t pos = 0;
    uint32_t breaks = 0;
    for (int n = 0; n < control.LineCount(); ++n) {
        const qla::FormatLine* line = control.GetLine(n);
        Check(line != nullptr);
        // Strictly less, which leaves room for the closing zero tested next.
        Check(line->length >= 0 && line->length < qla::kFormatLineBytes);
        Check(line->text[line->length] == 0);
        // The indent is part of the length, so length - indent below cannot go negative.
        Check(line->indent >= 0 && line->indent <= 9 && line->indent <= line->length);
        // A line that began at a wrap also counts the spaces dropped at its start.
        Check(line->textPos >= pos);
        // The check above keeps this unsigned difference from wrapping. If 10 was expected and
        // textPos is 12, the two markup bytes from sourceOffset must be spaces and the third must
        // not be, unless the markup ends there: the whole run is dropped, not part of it.
        if (const uint32_t dropped = line->textPos - pos; dropped != 0) {
            const std::string& markup = control.Text();
            Check(line->sourceOffset + dropped <= markup.size());
            for (uint32_t k = 0; k < dropped; ++k) {
                Check(markup[line->sourceOffset + k] == ' ');
            }
            Check(line->sourceOffset + dropped == markup.size() ||
                  markup[line->sourceOffset + dropped] != ' ');
        }
        pos = line->textPos;
        // Compared before this line's own breaks are added, since breakCount covers earlier lines
        // only.
        Check(line->breakCount == breaks);
        pos += static_cast<uint32_t>(line->length - line->indent);
        // Starts after the indent and includes the closing zero, so a zero that IsBreakChar
        // accepts is counted too.
        for (int k = line->indent; k <= line->length; ++k) {
            breaks += control.IsBreakChar(line->text[k]) ? 1 : 0;
        }
        Check((n + 1 < control.LineCount()) == (line->next != nullptr));
    }
    Check(control.TopLine() >= 0 && control.TopLine() <= control.ScrollLimit());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) {
        return 0;
    }
    // Gives -10 to 1189, so zero and negative widths are laid out as well. Bytes 0-1 set the
    // width, byte 2 the height and bytes 3-5 the operations; the rest is markup, which may be
    // empty.
    int width = (data[0] | (data[1] << 8)) % 1200 - 10;
    int height = data[2] * 2;
    const uint8_t* ops = data + 3;
    size_t opCount = 3;
    std::string markup(reinterpret_cast<const char*>(data + 6), size - 6);

    qla::CFixedTextDevice device;
    qla::CFontSet fonts;
    qla::CFormatHost host;
    qla::CFormatDrugControl control(true, &fonts);
    control.SetDevice(&device);
    control.SetHost(&host);
    control.SetLayoutWidth(width);
    control.SetText(markup);
    control.Resize(width + 16, height);
    CheckLines(control);

    for (size_t k = 0; k < opCount; ++k) {
        uint8_t op = ops[k];
        // One byte supplies both the point and the operation. 0x5A gives x 230 and y 45, and 90 %
        // 11 picks case 2, the mouse drag.
        int x = (op & 0x0F) * 23;
        int y = (op >> 4) * 9;
        switch (op % 11) {
        case 0:
            control.Resize(width / 2 + 40, height);
            break;
        case 1:
            control.DoubleClick(x, y);
            break;
        case 2:
            control.MouseDown(x, y);
            // Swapping and scaling the coordinates makes the drag change direction. For 0x5A it
            // goes from (230, 45) to (45, 230), then (690, 90), and is released where it began.
            control.MouseMove(y, x);
            control.MouseMove(x * 3, y * 2);
            control.MouseUp(x, y);
            break;
        case 3:
            for (auto key : {qla::CFormatControl::Key::Right, qla::CFormatControl::Key::Down,
                             qla::CFormatControl::Key::PageDown, qla::CFormatControl::Key::End}) {
                control.KeyDown(key, true, (op & 0x10) != 0);
            }
            break;
        case 4:
            control.TabNext();
            break;
        case 5:
            control.AddSearchTerm("A", 0xFFFF);
            control.TabNext();
            break;
        case 6:
            control.ScrollToSection(op >> 3);
            break;
        case 7:
            control.MarkSelection(qla::PackPos(op >> 4, op), qla::PackPos(op, op >> 2));
            control.AddSelectionMark(0x40);
            break;
        default:
            break;
        }
        // Runs after every operation, so a broken line record is caught at the step that caused
        // it.
        CheckLines(control);
    }

    std::string selected = control.SelectionText();
    // SelectionLength is one more than the text's size, so an empty selection must report 1.
    Check(static_cast<int>(selected.size()) + 1 == control.SelectionLength());
    std::vector<uint32_t> runs;
    control.CollectMarkedRuns(runs, 2);
    // Element 0 holds the number of runs and must be there even when it is 0. Two values follow
    // per run, so 2 runs make 5 elements.
    Check(runs[0] == static_cast<uint32_t>(control.CountMarkedRuns(2)));
    Check(runs.size() == 1 + 2 * runs[0]);
    control.MarkRunsText(runs, 4);
    control.CopySelection();
    control.DrawLines(device);
    for (int n = 0; n < control.LineCount() && n < 50; ++n) {
        control.LineHasMark(n, 4);
        control.CaretPoint(n, 300);
    }

    qla::CFixedTextDevice printer(300);
    qla::CFontSet printFonts;
    control.SetPrintFontSet(&printFonts);
    control.SetPrintNotes(true);
    // The print layout replaces the lines, so they are checked again before being printed.
    if (control.PrintLayout(width * 3, 3000, printer)) {
        CheckLines(control);
        for (int n = 0; n < control.LineCount() && n < 50; ++n) {
            control.PrintLine(printer, n);
        }
    }
    control.Layout(-1);
    return 0;
}
