#pragma once

#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"

#include <string>
#include <vector>

namespace qla::test {

// A host that has the focus and remembers what the control asked of it.
class RecordingFormatHost : public CFormatHost {
public:
    void UpdateScrollPos(int topLine) override { scrollPositions.push_back(topLine); }
    void PostCommand(int command) override { commands.push_back(command); }
    bool HasFocus() const override { return true; }
    void SetClipboardText(std::string_view text) override { clipboard = std::string(text); }

    std::vector<int> scrollPositions;
    std::vector<int> commands;
    std::string clipboard;
};

// A drug-text control on the fixed 7-pixel device with its own font set.
struct FixedFormatControl {
    explicit FixedFormatControl(bool interactive = false) : control(interactive, &fonts) {
        control.SetDevice(&device);
        control.SetHost(&host);
    }
    // Lays markup out at the given layout width.
    void Show(std::string_view markup, int width) {
        control.SetLayoutWidth(width);
        control.SetText(markup);
    }

    CFixedTextDevice device;
    CFontSet fonts;
    RecordingFormatHost host;
    CFormatDrugControl control;
};

// A line's characters with objects shown as <81:N>, <83:N>, <84:N>.
inline std::string ShownText(const FormatLine& line) {
    std::string out;
    for (int k = 0; k < line.length; ++k) {
        uint8_t c = line.text[k];
        if (c == kGapByte || c == kNoteByte || c == kIconByte) {
            out += "<" +
                   std::string(c == kGapByte    ? "81"
                               : c == kNoteByte ? "83"
                                                : "84") +
                   ":" + std::to_string(line.attrs[k]) + ">";
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// All lines joined with '|'.
inline std::string ShownLines(const CFormatControl& control) {
    std::string out;
    for (int n = 0; n < control.LineCount(); ++n) {
        if (n > 0) {
            out.push_back('|');
        }
        out += ShownText(*control.GetLine(n));
    }
    return out;
}

} // namespace qla::test
