/*
 * Supplies the drug-text rules that the base format control works by: reading section, note and
 * icon codes, packing font and colour kinds into a 16-bit attribute, and choosing fonts and
 * colours for screen and print. ParseCode stores the line of each section code in m_sections;
 * scrolling, tabbing and the printed-line test all read that table, so their answers are only as
 * current as the last parse. Screen and print layouts both run inside KeepMarksAround, which saves
 * highlights and search hits beforehand and paints them back afterwards. The print hooks depend on
 * the font set, section mask and note switch set through the header.
 */
#include "format/format_drug_control.h"

#include "base/command_table.h"

#include <new>
#include <string>

namespace qla {

namespace {

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
uint8_t Lower(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

// Eleven digits reach at most 99,999,999,999, which fits a long long, so the accumulation in
// ReadNumber cannot overflow.
constexpr int kMaxCodeDigits = 11;

// Reads the digits of a code argument: at most 11, the value capped far above any use.
int ReadNumber(const uint8_t* p, long long& value) {
    // Returns the number of digits read, which callers add to the length of the code. Reading
    // stops at the first non-digit, so a terminating NUL ends it too; a twelfth digit is left
    // unread.
    int n = 0;
    value = 0;
    while (n < kMaxCodeDigits && IsDigit(p[n])) {
        value = value * 10 + (p[n] - '0');
        ++n;
    }
    return n;
}

// One bit per kind 0, 1, 2, 4, 8, 16, starting at the given bit.
uint16_t KindBit(int kind, int firstBit) {
    int index;
    switch (kind) {
    case 1:
        index = 1;
        break;
    case 2:
        index = 2;
        break;
    case 4:
        index = 3;
        break;
    case 8:
        index = 4;
        break;
    case 16:
        index = 5;
        break;
    // Kind 0 and every unlisted value share the first bit. A combined kind such as 6 also lands
    // here, so combinations have to be built by OR-ing the bits of single kinds.
    default:
        index = 0;
        break;
    }
    return static_cast<uint16_t>(1u << (firstBit + index));
}

// Reverses KindBit, but adds up all the kinds present. With firstBit 4, attribute 0xC0 has bits 6
// and 7 set, giving 2 + 4 = 6. The bit of kind 0 is skipped because it would add nothing.
int KindSum(uint16_t attr, int firstBit) {
    static constexpr int kKinds[5] = {1, 2, 4, 8, 16};
    int sum = 0;
    for (int k = 0; k < 5; ++k) {
        if (attr & (1u << (firstBit + 1 + k))) {
            sum += kKinds[k];
        }
    }
    return sum;
}

// Results are never themselves remapped, so applying this twice changes nothing more. All results
// stay within 0-15, the range the attribute's font bits can hold.
int Italicised(int font) {
    switch (font) {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 6;
    case 4:
        return 7;
    case 8:
        return 11;
    case 9:
        return 13;
    case 10:
        return 14;
    case 12:
        return 15;
    default:
        return font;
    }
}

// Combines with Italicised in either order: font 0 goes 0, 3, 6 when italicised first and 0, 2, 6
// when underlined first. A new font number must keep both tables consistent in this way.
int Underlined(int font) {
    switch (font) {
    case 0:
        return 2;
    case 1:
        return 4;
    case 3:
        return 6;
    case 5:
        return 7;
    case 8:
        return 10;
    case 9:
        return 12;
    case 11:
        return 14;
    case 13:
        return 15;
    default:
        return font;
    }
}

} // namespace

// The font set is held by plain pointer and not freed here, so a caller's set must outlive the
// control. m_fonts is never null after construction, which GetFont relies on.
CFormatDrugControl::CFormatDrugControl(bool interactive, CFontSet* fonts)
    : CFormatControl(interactive), m_fonts(fonts ? fonts : &CFontSet::Shared()) {}

CFormatDrugControl::~CFormatDrugControl() = default;

// ---- attributes ----

bool CFormatDrugControl::IsSelected(uint16_t attr) const {
    // Both bits must be set; kind 1 in only the background or only the text does not count as
    // selected.
    return (attr & kSelectedBits) == kSelectedBits;
}

uint16_t CFormatDrugControl::SetSelected(uint16_t attr, bool on) const {
    // Only the two kind 1 bits change, so a highlight or search hit under the selection shows
    // again once it is removed.
    return on ? static_cast<uint16_t>(attr | kSelectedBits)
              : static_cast<uint16_t>(attr & ~kSelectedBits);
}

uint16_t CFormatDrugControl::FontToAttr(int font) const {
    // Numbers outside 1-15 become font 0 instead of spilling into the background bits; font 16,
    // for example, would otherwise set bit 4.
    return (font >= 1 && font <= 15) ? static_cast<uint16_t>(font) : 0;
}

uint16_t CFormatDrugControl::BackToAttr(int kind) const {
    // Background kinds start at bit 4 and text kinds at bit 10, so kind 4 becomes 0x80 here and
    // 0x2000 in TextToAttr. AttrToBack and AttrToText must use the same starting bits.
    return KindBit(kind, 4);
}
uint16_t CFormatDrugControl::TextToAttr(int kind) const {
    return KindBit(kind, 10);
}
int CFormatDrugControl::AttrToFont(uint16_t attr) const {
    return attr & 0x0F;
}
int CFormatDrugControl::AttrToBack(uint16_t attr) const {
    return KindSum(attr, 4);
}
int CFormatDrugControl::AttrToText(uint16_t attr) const {
    return KindSum(attr, 10);
}

// ---- fonts, colours, objects ----

const FontSpec* CFormatDrugControl::GetFont(int number, CTextDevice* device) {
    // Without a device the font is requested at 72 dots per inch.
    return &m_fonts->Font(number, device ? device->DpiY() : 72);
}

FormatColor CFormatDrugControl::GetBackColor(int kind) {
    const FormatColors& c = Colors();
    // The order of the tests is the precedence when kinds combine: selection, then search hit,
    // then highlight. Kind 6 therefore shows the search colour. GetTextColor must test in the same
    // order, or text and background would come from different pairs.
    if (kind & 1) {
        return c.windowText;
    }
    if (kind & 4) {
        return c.search;
    }
    if (kind & 2) {
        return c.hilite;
    }
    return c.window;
}

FormatColor CFormatDrugControl::GetTextColor(int kind) {
    const FormatColors& c = Colors();
    if (kind & 1) {
        return c.window;
    }
    if (kind & 4) {
        return c.fsearch;
    }
    if (kind & 2) {
        return c.fhilite;
    }
    return c.fontColor;
}

bool CFormatDrugControl::IsObjectChar(uint8_t c) const {
    return c == kNoteByte;
}

int CFormatDrugControl::ObjectHeight(uint8_t objectByte) const {
    return objectByte == kNoteByte ? 12 : objectByte == kIconByte ? 14 : 0;
}

int CFormatDrugControl::ObjectWidth(uint8_t objectByte) const {
    return objectByte == kNoteByte ? 12 : objectByte == kIconByte ? 18 : 0;
}

void CFormatDrugControl::DrawObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                                    int baselineY) {
    // Only icons 1 to kIconCount are drawn; a note marker takes up its 12 by 12 space but draws
    // nothing here. The 14 subtracted from the baseline is the icon height from ObjectHeight, and
    // the two must change together.
    if (objectByte == kIconByte && value >= 1 && value <= kIconCount) {
        device.DrawIcon(value, x, baselineY - 14);
    }
}

// ---- codes ----

void CFormatDrugControl::ParseCode(const uint8_t* codeText, int& height, int& width, int& consumed,
                                   uint8_t& objectByte, uint16_t& value, int line, int) {
    // Outputs are reset first, so an unknown letter reports consumed 0 and no object. A section
    // code only records its line and leaves objectByte 0.
    height = width = consumed = 0;
    objectByte = 0;
    value = 0;
    uint8_t letter = Lower(codeText[0]);
    long long n = 0;
    if (letter == 's') {
        if (IsDigit(codeText[1])) {
            int digits = ReadNumber(codeText + 1, n);
            // Numbers past the table mark nothing.
            if (n < kSectionCount) {
                m_sections[static_cast<size_t>(n)] = line;
            }
            consumed = 1 + digits;
        } else if (IsLetter(codeText[1])) {
            // Letters and numbers address the same table: "sb" and "s1" both set entry 1, and "sz"
            // sets the last entry, 25.
            m_sections[Lower(codeText[1]) - 'a'] = line;
            consumed = 2;
        } else {
            consumed = 1;
        }
    } else if (letter == 'n' || letter == 'i') {
        if (IsDigit(codeText[1])) {
            int digits = ReadNumber(codeText + 1, n);
            objectByte = letter == 'n' ? kNoteByte : kIconByte;
            // A value that does not fit its 16-bit slot names nothing.
            value = n <= 0xFFFF ? static_cast<uint16_t>(n) : 0;
            height = ObjectHeight(objectByte);
            width = ObjectWidth(objectByte);
            consumed = 1 + digits;
        } else {
            consumed = 1;
        }
    }
}

// Must return what ParseCode reports as consumed for the same text, but without touching the
// section table. For "n12x" both give 3.
int CFormatDrugControl::CodeLength(const uint8_t* codeText) const {
    uint8_t letter = Lower(codeText[0]);
    long long n = 0;
    if (letter == 's') {
        if (IsDigit(codeText[1])) {
            return 1 + ReadNumber(codeText + 1, n);
        }
        return IsLetter(codeText[1]) ? 2 : 1;
    }
    if (letter == 'n' || letter == 'i') {
        return IsDigit(codeText[1]) ? 1 + ReadNumber(codeText + 1, n) : 1;
    }
    return 0;
}

// ---- layout keeping the marks ----

bool CFormatDrugControl::KeepMarksAround(const std::function<bool()>& layout) {
    std::vector<uint32_t> highlights;
    std::vector<uint32_t> hits;
    try {
        std::vector<uint32_t>* out[2] = {&highlights, &hits};
        const int kinds[2] = {2, 4};
        // Kind 2 runs go to highlights and kind 4 runs to hits. This has to happen before layout()
        // replaces the lines that carry the marks. If memory runs out here, the layout is not
        // started at all.
        CollectRuns(out, kinds);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!layout()) {
        return false;
    }
    MarkRunsBack(highlights, 2);
    MarkRunsText(highlights, 2);
    // Each kind is restored to both background and text, since the two are stored in separate
    // attribute bits.
    MarkRunsBack(hits, 4);
    MarkRunsText(hits, 4);
    return true;
}

bool CFormatDrugControl::Layout(int width, CTextDevice* device) {
    int w = width == -1 ? LayoutWidth() : width;
    // A width of -1 stands for the current layout width. Empty text or a width under 17 is refused
    // before any marks are collected, leaving the existing layout alone.
    if (Text().empty() || w < 17) {
        return false;
    }
    return KeepMarksAround([&] { return CFormatControl::Layout(w, device); });
}

bool CFormatDrugControl::PrintLayout(int width, int pageHeight, CTextDevice& device) {
    return KeepMarksAround([&] { return CFormatControl::PrintLayout(width, pageHeight, device); });
}

// ---- printing hooks ----

const FontSpec* CFormatDrugControl::GetPrintFont(int number, CTextDevice& device) {
    if (!m_printFonts) {
        return CFormatControl::GetPrintFont(number, device);
    }
    return &m_printFonts->Font(number, device.DpiY());
}

int CFormatDrugControl::MapPrintFont(uint8_t objectByte, int font, int, int backKind) {
    // Note markers keep their font. For other characters the screen colours are expressed through
    // the font: search hits by the first table, highlights by the second, and both when backKind
    // is 6.
    if (objectByte == kNoteByte) {
        return font;
    }
    if (backKind & 4) {
        font = Italicised(font);
    }
    if (backKind & 2) {
        font = Underlined(font);
    }
    return font;
}

bool CFormatDrugControl::IsLinePrinted(int line) {
    int s = SectionOfLine(line);
    // The mask has 16 bits, so lines in sections 16-25 never print. A mask of 0x0005 prints
    // sections 0 and 2 only.
    return s <= 15 && ((m_printSections >> s) & 1) != 0;
}

int CFormatDrugControl::ObjectPrintWidth(uint8_t objectByte, uint16_t value, CTextDevice& device) {
    if (objectByte != kNoteByte || !m_printNotes) {
        return 0;
    }
    // Uses the same font number and the same digits as PrintObject, so the width reserved matches
    // what is drawn. The font stays selected in the device afterwards.
    const FontSpec* spec = GetPrintFont(16, device);
    if (!spec || !device.SelectFont(*spec)) {
        return 0;
    }
    return device.TextExtent(std::to_string(value));
}

bool CFormatDrugControl::PrintObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                                     int baselineY) {
    if (objectByte != kNoteByte || !m_printNotes) {
        // Having nothing to print counts as success; false is returned only when the font cannot
        // be obtained or selected.
        return true;
    }
    const FontSpec* spec = GetPrintFont(16, device);
    if (!spec || !device.SelectFont(*spec)) {
        return false;
    }
    int h = device.FontHeight();
    // Lifts the number like a superscript by 0.6 of the font height, truncated: a height of 16
    // gives 9 pixels. A height of zero or less gives no lift.
    int raise = static_cast<int>(0.6 * (h > 0 ? h : 0));
    device.DrawText(x, baselineY - raise, std::to_string(value), TextAlign::Top, kNoFormatColor,
                    false, 0);
    return true;
}

void CFormatDrugControl::Clear() {
    if (m_saver) {
        m_saver(*this);
    }
    CFormatControl::Clear();
}

// ---- sections ----

int CFormatDrugControl::SectionOfLine(int line) const {
    for (int k = kSectionCount - 1; k >= 1; --k) {
        if (m_sections[k] != 0 && m_sections[k] <= line) {
            return k;
        }
    }
    return 0;
}

bool CFormatDrugControl::SectionExists(int number) const {
    if (number == 0) {
        return true;
    }
    // Sections 16-25 are reported as missing even when the table holds a line for them, so TabNext
    // never stops at one.
    return number >= 1 && number <= 15 && m_sections[number] != 0;
}

int CFormatDrugControl::ScrollToSection(int number) {
    int line = (number >= 0 && number < kSectionCount) ? m_sections[number] : 0;
    // An entry left by an earlier, longer text points past the end.
    line = std::clamp(line, 0, std::max(0, LineCount() - 1));
    // Near the end of the text the top line stops at the scroll limit, while the caret still goes
    // to the section's own line.
    SetTopLine(std::min(line, ScrollLimit()));
    Host().HideCaret();
    MoveCaretToLine(line);
    Host().Invalidate();
    return line;
}

void CFormatDrugControl::TabNext() {
    if (LineCount() == 0) {
        return;
    }
    if (SearchTerms().empty()) {
        int s = SectionOfLine(CaretLine());
        int next = s >= kSectionCount - 1 ? 0 : s + 1;
        // Wraps past the last number to 0, and always ends because section 0 counts as existing.
        while (!SectionExists(next)) {
            next = next >= kSectionCount - 1 ? 0 : next + 1;
        }
        int line = ScrollToSection(next);
        while (line < LineCount() - 1 && SectionOfLine(line) < next) {
            ++line;
        }
        while (line > 0 && SectionOfLine(line) > next) {
            --line;
        }
        MoveCaretToLine(line);
        Host().UpdateScrollPos(TopLine());
        return;
    }
    const int count = LineCount();
    for (int step = 1; step < count; ++step) {
        int line = (CaretLine() + step) % count;
        if (LineHasMark(line, 4)) {
            SetTopLine(std::min(line, ScrollLimit()));
            Host().HideCaret();
            MoveCaretToLine(line);
            Host().Invalidate();
            Host().UpdateScrollPos(TopLine());
            return;
        }
    }
}

int CFormatDrugControl::SectionCommandFor(char letter) {
    switch (Lower(static_cast<uint8_t>(letter))) {
    case 't':
        return ID_GO_TO_SECTION_0;
    case 'u':
        return ID_GO_TO_SECTION_1;
    case 's':
        return ID_GO_TO_SECTION_2;
    case 'i':
        return ID_GO_TO_SECTION_3;
    case 'c':
        return ID_GO_TO_SECTION_4;
    case 'r':
        return ID_GO_TO_SECTION_5;
    case 'p':
        return ID_GO_TO_SECTION_6;
    case 'm':
        return ID_GO_TO_SECTION_7;
    case 'g':
        return ID_GO_TO_SECTION_8;
    case 'l':
        return ID_GO_TO_SECTION_9;
    case 'n':
        return ID_GO_TO_RELATED_DRUGS;
    default:
        return 0;
    }
}

bool CFormatDrugControl::SysKeyUp(char letter, bool alt) {
    if (!alt) {
        return false;
    }
    // Unmapped letters return false with nothing posted, so the caller can tell that the key was
    // not used.
    int command = SectionCommandFor(letter);
    if (command == 0) {
        return false;
    }
    Host().PostCommand(command);
    return true;
}

} // namespace qla
