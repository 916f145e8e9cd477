#pragma once

#include "format/text_device.h"

#include <string>
#include <vector>

namespace qla {

// A device of fixed metrics: every character is 7 pixels wide in every font, fonts 0-7 are 13
// pixels high and fonts 8-17 16 pixels. Layouts on it are exact and the same on every machine,
// so qla and the tests use it. It records what is drawn on it.
class CFixedTextDevice : public CTextDevice {
public:
    static constexpr int kCharWidth = 7;

    struct DrawnText {
        int x, y;
        std::string text;
        int font;
        FormatColor color;
        bool opaque;
        FormatColor back;
        TextAlign align;
    };
    struct DrawnIcon {
        int number, x, top;
    };

    explicit CFixedTextDevice(int dpi = 96) : m_dpi(dpi) { m_advances.fill(kCharWidth); }

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    bool SelectFont(const FontSpec& font) override {
        m_font = font.number;
        ++m_selections;
        return true;
    }
    const std::array<int, 256>& Advances() const override { return m_advances; }
    int FontHeight() const override { return m_font >= 8 ? 16 : 13; }
    int TextExtent(std::string_view text) const override {
        return static_cast<int>(text.size()) * kCharWidth;
    }
    void DrawText(int x, int y, std::string_view text, TextAlign align, FormatColor color,
                  bool opaque, FormatColor back) override {
        m_texts.push_back({x, y, std::string(text), m_font, color, opaque, back, align});
    }
    void DrawIcon(int number, int x, int top) override { m_icons.push_back({number, x, top}); }
    void DrawRect(int, int, int, int, FormatColor, int, bool, FormatColor) override {}
    void FillRect(int, int, int, int, FormatColor) override {}

    int SelectedFont() const { return m_font; }
    int Selections() const { return m_selections; }
    const std::vector<DrawnText>& Texts() const { return m_texts; }
    const std::vector<DrawnIcon>& Icons() const { return m_icons; }
    void ClearDrawn() {
        m_texts.clear();
        m_icons.clear();
    }

private:
    int m_dpi;
    int m_font = 0;
    int m_selections = 0;
    std::array<int, 256> m_advances;
    std::vector<DrawnText> m_texts;
    std::vector<DrawnIcon> m_icons;
};

} // namespace qla
