#pragma once

#include "format/format_control.h"

#include <array>
#include <functional>

namespace qla {

// The format control of every reading window: the drug-text font set, the colour kinds, the
// section, icon and note-marker codes, the attribute encoding, and highlights and search hits
// kept across every re-layout.
//
// Attribute word: bits 0-3 font, bits 4-9 background kinds 0,1,2,4,8,16 (one bit each), bits
// 10-15 text-colour kinds 0,1,2,4,8,16. Selected characters carry kind 1 in both.
class CFormatDrugControl : public CFormatControl {
public:
    static constexpr int kSectionCount = 26;
    static constexpr int kIconCount = 45;
    static constexpr uint16_t kSelectedBits = 0x20 | 0x800;

    // fonts: the font set to take fonts from; null gives the application's shared set.
    explicit CFormatDrugControl(bool interactive = false, CFontSet* fonts = nullptr);
    ~CFormatDrugControl() override;

    void TabNext() override;
    const FontSpec* GetFont(int number, CTextDevice* device) override;
    FormatColor GetBackColor(int kind) override;
    FormatColor GetTextColor(int kind) override;
    bool IsObjectChar(uint8_t c) const override;
    bool Layout(int width, CTextDevice* device = nullptr) override;
    int ObjectHeight(uint8_t objectByte) const override;
    int ObjectWidth(uint8_t objectByte) const override;
    void DrawObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                    int baselineY) override;
    bool IsSelected(uint16_t attr) const override;
    uint16_t SetSelected(uint16_t attr, bool on) const override;
    uint16_t FontToAttr(int font) const override;
    uint16_t BackToAttr(int kind) const override;
    uint16_t TextToAttr(int kind) const override;
    int AttrToFont(uint16_t attr) const override;
    int AttrToBack(uint16_t attr) const override;
    int AttrToText(uint16_t attr) const override;
    void ParseCode(const uint8_t* codeText, int& height, int& width, int& consumed,
                   uint8_t& objectByte, uint16_t& value, int line, int column) override;
    int CodeLength(const uint8_t* codeText) const override;

    const FontSpec* GetPrintFont(int number, CTextDevice& device) override;
    int MapPrintFont(uint8_t objectByte, int font, int textKind, int backKind) override;
    bool IsLinePrinted(int line) override;
    bool PrintLayout(int width, int pageHeight, CTextDevice& device) override;
    int ObjectPrintWidth(uint8_t objectByte, uint16_t value, CTextDevice& device) override;
    bool PrintObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                     int baselineY) override;
    void Clear() override;

    // Sections: the table of first lines (0: no such section, except section 0).
    const std::array<int, kSectionCount>& SectionTable() const { return m_sections; }
    int SectionOfLine(int line) const;
    bool SectionExists(int number) const;
    int ScrollToSection(int number);

    // A letter key released with Alt held; answers true when a section command was posted.
    bool SysKeyUp(char letter, bool alt);
    // The section command of an Alt+letter, 0 for other letters.
    static int SectionCommandFor(char letter);

    int DrugNumber() const { return m_drugNumber; }
    void SetDrugNumber(int number) { m_drugNumber = number; }
    // Called by Clear before the text goes, so the shown drug's annotations can be stored.
    void SetAnnotationSaver(std::function<void(CFormatDrugControl&)> saver) {
        m_saver = std::move(saver);
    }
    const char* Separator() const { return " "; }

    // Printing state: the print font set (made for the printer), the sections to print (bit k =
    // section k) and whether note markers print as numbers.
    void SetPrintFontSet(CFontSet* fonts) { m_printFonts = fonts; }
    void SetPrintSections(uint16_t sections) { m_printSections = sections; }
    void SetPrintNotes(bool on) { m_printNotes = on; }

private:
    bool KeepMarksAround(const std::function<bool()>& layout);

    CFontSet* m_fonts;
    CFontSet* m_printFonts = nullptr;
    uint16_t m_printSections = 0xFFFF;
    bool m_printNotes = false;
    std::array<int, kSectionCount> m_sections{};
    int m_drugNumber = -1;
    std::function<void(CFormatDrugControl&)> m_saver;
};

} // namespace qla
