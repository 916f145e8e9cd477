/*
 * Turns backslash markup into wrapped line records, then paints, prints, scrolls and selects from
 * those records. SetText stores the text and Layout calls RunLayout, which fills m_lines;
 * RecalcPageLines then works out how many lines make a page. Each record has parallel text and
 * attribute arrays: a character's slot holds its attribute word, while a gap or object byte's slot
 * holds a value. Selection and marks are bits in the attribute words, so a new layout loses them,
 * and ranges of text positions carry marks across. The font, colour, object and printing hooks
 * give plain answers that a derived class can replace.
 */
#include "format/format_control.h"

#include <cstring>
#include <new>

namespace qla {

namespace {

// Line records are allocated this many at a time and reused by later layouts.
constexpr int kLinesPerBlock = 64;
// Used when a device reports a font height of zero or less; a line of height 0 would make HitTest
// answer -1.
constexpr int kDefaultFontHeight = 16;
// The last column an object may go to: the record keeps one byte for the NUL.
constexpr int kLineCapacity = kFormatLineBytes - 1;

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
uint8_t Lower(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

// A range list as sorted, disjoint intervals: overlapping and touching ranges are merged.
std::vector<std::pair<uint32_t, uint32_t>> MergedRanges(std::span<const uint32_t> ranges) {
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    if (ranges.empty()) {
        return merged;
    }
    // ranges[0] states the number of pairs, and the smaller of it and the pairs really present is
    // used. The list {2, 5, 9, 20} claims two pairs, but (4 - 1) / 2 = 1, so just 5-9 is read.
    size_t count = std::min<size_t>(ranges[0], (ranges.size() - 1) / 2);
    merged.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t first = ranges[1 + 2 * i];
        uint32_t last = ranges[2 + 2 * i];
        if (first <= last) {
            merged.emplace_back(first, last);
        }
    }
    std::sort(merged.begin(), merged.end());
    size_t out = 0;
    // Compacts in place: out stays at or behind i, so no unread entry is overwritten. Sorting
    // first means a range needs comparing with the last one kept and no other. For example 1-4,
    // 3-8, 8-9, 12-15 becomes 1-9, 12-15.
    for (size_t i = 0; i < merged.size(); ++i) {
        if (out > 0 && merged[i].first <= merged[out - 1].second) {
            merged[out - 1].second = std::max(merged[out - 1].second, merged[i].second);
        } else {
            merged[out++] = merged[i];
        }
    }
    merged.resize(out);
    return merged;
}

} // namespace

// The window font is filled in at once because SelectScreenFont falls back on it. Its key comes
// from the same counter as the keys of the font sets, so a device that caches by key can tell them
// apart.
CFormatControl::CFormatControl(bool interactive)
    : m_interactive(interactive), m_colors(&FormatColors::Shared()) {
    m_windowFont.face = "Arial";
    m_windowFont.height = -11;
    m_windowFont.key = NewFontKeys(1);
}

// A non-zero key is kept, so it must belong to exactly this description. Existing lines keep their
// old measurements until the next layout.
void CFormatControl::SetWindowFont(const FontSpec& font) {
    m_windowFont = font;
    if (m_windowFont.key == 0) {
        m_windowFont.key = NewFontKeys(1);
    }
}

CFormatControl::~CFormatControl() = default;

// The pointer is kept, not the colours, so the object must live as long as the control uses it and
// changes to it show at the next paint. Null goes back to the shared set.
void CFormatControl::SetColors(const FormatColors* colors) {
    m_colors = colors ? colors : &FormatColors::Shared();
}

// ---- markup meaning of the plain control ----

const FontSpec* CFormatControl::GetFont(int, CTextDevice*) {
    return &m_windowFont;
}

// A non-zero kind swaps the two system colours, here and in GetTextColor. That is how the plain
// control shows a selection: SetSelected stores 1, and AttrToBack and AttrToText pass that 1 on as
// the kind.
FormatColor CFormatControl::GetBackColor(int kind) {
    return kind != 0 ? m_colors->windowText : m_colors->window;
}

FormatColor CFormatControl::GetTextColor(int kind) {
    return kind != 0 ? m_colors->window : m_colors->windowText;
}

// A line may be cut after one of these, and the word moves and DoubleClick stop at them. The NUL
// is included, so endLine counts one break for each line's terminator.
bool CFormatControl::IsBreakChar(uint8_t c) const {
    return c == 0 || c == 13 || c == ' ' || c == ',' || c == '-' || c == '.' || c == '/';
}

bool CFormatControl::IsObjectChar(uint8_t c) const {
    return c >= 0x82;
}
int CFormatControl::ObjectHeight(uint8_t) const {
    return 0;
}
int CFormatControl::ObjectWidth(uint8_t) const {
    return 0;
}
void CFormatControl::ActivateObject(uint8_t, uint16_t) {}
void CFormatControl::DrawObject(uint8_t, uint16_t, CTextDevice&, int, int) {}
bool CFormatControl::IsSelected(uint16_t attr) const {
    return attr != 0;
}
// Selection is the only thing the plain attribute records, so on is any non-zero word.
uint16_t CFormatControl::SetSelected(uint16_t, bool on) const {
    return on ? 1 : 0;
}
uint16_t CFormatControl::FontToAttr(int) const {
    return 0;
}
// Kinds other than 1 give no bits, and MarkRuns does nothing when it is handed 0.
uint16_t CFormatControl::BackToAttr(int kind) const {
    return kind == 1 ? 1 : 0;
}
uint16_t CFormatControl::TextToAttr(int kind) const {
    return kind == 1 ? 1 : 0;
}
// The whole word serves as the font number, so a selected character asks for font 1. GetFont
// answers the window font for each number, so selecting text does not change its width.
int CFormatControl::AttrToFont(uint16_t attr) const {
    return attr;
}
int CFormatControl::AttrToBack(uint16_t attr) const {
    return attr;
}
int CFormatControl::AttrToText(uint16_t attr) const {
    return attr;
}

// Zero consumed tells RunLayout that the code is unknown: it drops the backslash and lays out the
// letter as text. An override that knows the code answers the number of bytes used after the
// backslash, fills objectByte when the code leaves an object in the line, and gives that object's
// value, height and width.
void CFormatControl::ParseCode(const uint8_t*, int& height, int& width, int& consumed,
                               uint8_t& objectByte, uint16_t& value, int, int) {
    height = width = consumed = 0;
    objectByte = 0;
    value = 0;
}

int CFormatControl::CodeLength(const uint8_t*) const {
    return 0;
}

// ---- printing hooks of the plain control ----

const FontSpec* CFormatControl::GetPrintFont(int, CTextDevice&) {
    return &m_windowFont;
}
int CFormatControl::MapPrintFont(uint8_t, int font, int, int) {
    return font;
}
// PrintLine leaves the height of a line out of the page when this answers false.
bool CFormatControl::IsLinePrinted(int) {
    return true;
}

// Replaces the line records with ones measured in the print fonts and sets the available height to
// that of the page. m_width is left alone, so Relayout can bring the screen lines back afterwards.
bool CFormatControl::PrintLayout(int width, int pageHeight, CTextDevice& device) {
    if (m_text.empty() || width < 17) {
        return false;
    }
    if (!RunLayout(width, device, true)) {
        return false;
    }
    RecalcPageLines(pageHeight);
    return true;
}

int CFormatControl::ObjectPrintWidth(uint8_t, uint16_t, CTextDevice&) {
    return 0;
}
bool CFormatControl::PrintObject(uint8_t, uint16_t, CTextDevice&, int, int) {
    return true;
}

// m_lines holds raw pointers into m_blocks, so the list is emptied before the blocks go. Unlike
// SetText, this gives the memory of the records back.
void CFormatControl::Clear() {
    FreeLines();
    m_blocks.clear();
    m_usedInBlocks = 0;
    m_text.clear();
    m_text.shrink_to_fit();
    m_searchTerms.clear();
}

// ---- text ----

void CFormatControl::SetText(const char* markup) {
    // Null leaves the present text as it is, whereas an empty string clears it.
    if (markup == nullptr) {
        return;
    }
    SetText(std::string_view(markup));
}

// The text is cut at its first NUL, because RunLayout takes a NUL as the end and relies on
// m_text.size() being its index. The markup must not point into m_text, which is cleared before
// the copy. Search terms stay; the selection anchors are reset because they refer to the old
// lines.
void CFormatControl::SetText(std::string_view markup) {
    size_t end = markup.find('\0');
    if (end != std::string_view::npos) {
        markup = markup.substr(0, end);
    }
    FreeLines();
    m_text.clear();
    m_anchor1 = m_anchor2 = -1;
    m_anchorReset = true;
    if (markup.empty()) {
        return;
    }
    try {
        m_text.assign(markup);
    } catch (const std::bad_alloc&) {
        m_text.clear();
        return;
    }
    // Layout also answers false when no device is set or the width is under 17, and the text is
    // then dropped. Device and width therefore have to be in place before the text is set.
    if (!Layout(m_width)) {
        m_text.clear();
        FreeLines();
    }
    Host().Invalidate();
}

// The selection and the range marks do not survive, since RunLayout writes each attribute word
// afresh. A caller that wants to keep marks collects them as ranges first and marks them again
// afterwards.
void CFormatControl::Relayout() {
    if (m_text.empty()) {
        return;
    }
    Layout(m_width);
    RecalcPageLines(m_clientHeight);
    Host().Invalidate();
}

// The stored width is not worked out again here: new left and right margins enter it at the next
// Resize. Top and bottom count at once, through the RecalcPageLines call inside Layout.
void CFormatControl::SetMargins(int left, int right, int top, int bottom) {
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    if (!m_text.empty()) {
        Layout(m_width);
    }
}

void CFormatControl::StoreMargins(int left, int right, int top, int bottom) {
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

// The height is stored before Layout, because Layout itself calls RecalcPageLines with
// m_clientHeight. When the width is unchanged the lines stay, and with them the selection and
// marks.
void CFormatControl::Resize(int clientWidth, int clientHeight) {
    if (Host().SkipResize()) {
        return;
    }
    m_clientHeight = clientHeight;
    // A client width of 300 with side margins of 10 each leaves 300 - 10 - 10 - 16 = 264 for text.
    int width = clientWidth - m_right - m_left - 16;
    if (width != m_width) {
        m_width = width;
        Layout(m_width);
        RecalcPageLines(clientHeight);
        Host().Invalidate();
    } else {
        RecalcPageLines(clientHeight);
    }
}

// ---- lines ----

FormatLine* CFormatControl::AllocLine() {
    // Records are numbered straight through the blocks: with 129 in use, the next is block 129 /
    // 64 = 2, slot 129 % 64 = 1. Growing m_blocks moves the block pointers but not the records, so
    // the pointers in m_lines stay valid.
    size_t block = m_usedInBlocks / kLinesPerBlock;
    if (block >= m_blocks.size()) {
        m_blocks.push_back(std::make_unique<FormatLine[]>(kLinesPerBlock));
    }
    FormatLine* line = &m_blocks[block][m_usedInBlocks % kLinesPerBlock];
    ++m_usedInBlocks;
    // A reused record still holds text and attributes of an earlier layout. Columns from length on
    // are therefore leftovers and must not be read.
    line->selStart = line->selEnd = -1;
    line->height = line->indent = 0;
    line->sourceOffset = line->textPos = line->breakCount = 0;
    line->length = 0;
    line->text[0] = 0;
    line->next = nullptr;
    m_lines.push_back(line);
    if (m_lines.size() > 1) {
        m_lines[m_lines.size() - 2]->next = line;
    }
    return line;
}

void CFormatControl::FreeLines() {
    // Records stay allocated for the next layout; only the list is emptied.
    m_lines.clear();
    m_usedInBlocks = 0;
    // With no page lines, DrawLine, RedrawLines and PrintLine do nothing until RecalcPageLines has
    // run on the new lines.
    m_pageLines = 0;
}

const FormatLine* CFormatControl::GetLine(int number) const {
    if (number < 0 || number >= LineCount()) {
        return nullptr;
    }
    return m_lines[number];
}

// Widening the union to all bits switches off the early returns of CountMarkedRuns and CollectRuns
// until the next layout. Overload choice follows the constness of the control, so a non-const
// method lands here even when it keeps the result in a const pointer.
FormatLine* CFormatControl::GetLine(int number) {
    if (number < 0 || number >= LineCount()) {
        return nullptr;
    }
    // The caller may change attribute words: any mark may now be anywhere.
    m_attrUnion = 0xFFFF;
    return m_lines[number];
}

int CFormatControl::LineHeight(int number) const {
    const FormatLine* line = GetLine(number);
    return line ? line->height : 0;
}

// Answers 0 for a missing line and for an empty one as well as for a line of one column, so a
// caller that needs to know must look at the length.
int CFormatControl::LastColumn(int line) const {
    const FormatLine* l = GetLine(line);
    return l && l->length > 0 ? l->length - 1 : 0;
}

// Indent columns take no text position, so the column must not lie before the indent. With textPos
// 40 and indent 3, column 5 is position 42. A missing line gives 0, which is also the first real
// position.
uint32_t CFormatControl::TextPosition(int line, int column) const {
    const FormatLine* l = GetLine(line);
    if (!l) {
        return 0;
    }
    return l->textPos + static_cast<uint32_t>(column - l->indent);
}

// ---- layout ----

bool CFormatControl::SelectScreenFont(CTextDevice& device, int number) {
    // Tries the wanted font, then font 0, then the window font, so a derived class that cannot
    // supply one number still gets its text measured and drawn.
    const FontSpec* spec = GetFont(number, &device);
    if (spec && device.SelectFont(*spec)) {
        return true;
    }
    if (number != 0) {
        spec = GetFont(0, &device);
        if (spec && device.SelectFont(*spec)) {
            return true;
        }
    }
    return device.SelectFont(m_windowFont);
}

// A width of -1 means the current one; a width passed in is used for this layout and not stored.
// The early return comes before any line is freed, so the former lines stay when there is no text,
// no device or too little width.
bool CFormatControl::Layout(int width, CTextDevice* device) {
    if (width == -1) {
        width = m_width;
    }
    CTextDevice* dev = device ? device : m_device;
    if (m_text.empty() || width < 17 || dev == nullptr) {
        return false;
    }
    Host().SetWaitCursor(true);
    bool made = RunLayout(width, *dev, false);
    Host().SetWaitCursor(false);
    if (made) {
        RecalcPageLines(m_clientHeight);
    }
    return made;
}

// Makes all lines in one pass. A code changes the running state (font, colours, indent, no wrap),
// a character or object is appended to the current line, and a line without room is cut at its
// last break position. Until the loop at the end, textPos and breakCount hold figures for their
// own line alone. Failure, from a missing print font or lack of memory, leaves no lines.
bool CFormatControl::RunLayout(int width, CTextDevice& dev, bool forPrint) {
    FreeLines();
    m_attrUnion = 0;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(m_text.c_str());
    const size_t textEnd = m_text.size(); // text[textEnd] is the NUL

    int font = 0, backKind = 0, textKind = 0, indent = 0;
    bool noWrap = false;
    int x = 0;
    int count = 0;
    // Column and source byte of the last break are kept separately, since codes take up source
    // bytes without taking a column.
    int breakCol = -1;
    size_t breakIndex = 0;
    int lineIndex = 0;
    int fontHeight = kDefaultFontHeight;
    const std::array<int, 256>* adv = nullptr;
    uint16_t fillAttr = 0;
    // The character classes and the attribute word are asked once, not per character.
    std::array<bool, 256> breakChar;
    // What the tight run of ordinary characters needs to know of a byte, in one lookup.
    constexpr uint8_t kBreakClass = 1;
    constexpr uint8_t kStopClass = 2; // a code, the end, or the skipped byte 0x80
    std::array<uint8_t, 256> charClass;
    for (int c = 0; c < 256; ++c) {
        breakChar[c] = IsBreakChar(static_cast<uint8_t>(c));
        charClass[c] = breakChar[c] ? kBreakClass : 0;
    }
    charClass['\\'] |= kStopClass;
    charClass[0] |= kStopClass;
    charClass[0x80] |= kStopClass;
    // The running state starts at zeros, so -1 makes the first ordinary character compose
    // attrWord.
    int attrFont = -1, attrBack = -1, attrText = -1;
    uint16_t attrWord = 0;

    // Each font change must go through here, because the advances and the height belong to the
    // font the device holds now. A missing font fails the layout for printing but not for the
    // screen.
    auto selectFont = [&](int number) -> bool {
        if (forPrint) {
            const FontSpec* spec = GetPrintFont(number, dev);
            if (!spec || !dev.SelectFont(*spec)) {
                return false;
            }
        } else if (!SelectScreenFont(dev, number)) {
            // Nothing could be selected: measure with whatever the device holds.
        }
        adv = &dev.Advances();
        int h = dev.FontHeight();
        fontHeight = h > 0 ? h : kDefaultFontHeight;
        return true;
    };

    FormatLine* line = nullptr;
    try {
        line = AllocLine();
        if (!selectFont(0)) {
            FreeLines();
            return false;
        }
        fillAttr = static_cast<uint16_t>(FontToAttr(0) | BackToAttr(0) | TextToAttr(0));
        m_attrUnion |= fillAttr;

        // Break characters of the current line from its indent on, the NUL included; kept as the
        // line's own count until the running totals are made.
        int lineBreaks = 0;
        // Must run before AllocLine gives line a new record, because it closes the one that line
        // still points to.
        auto endLine = [&] {
            line->length = static_cast<int16_t>(count);
            line->text[count] = 0;
            line->breakCount = static_cast<uint32_t>(lineBreaks + (breakChar[0] ? 1 : 0));
            lineBreaks = 0;
        };
        // Closes the current line and opens the next with the present indent, answering the source
        // index to go on from. Starting at the font's height gives a line without text its room on
        // the page. No wrap and the break position belong to the closed line, so both are reset.
        auto newLine = [&](size_t start, bool softWrap) -> size_t {
            endLine();
            ++lineIndex;
            count = 0;
            noWrap = false;
            breakCol = -1;
            line = AllocLine();
            line->height = static_cast<int16_t>(fontHeight);
            line->indent = static_cast<int16_t>(indent);
            line->sourceOffset = static_cast<uint32_t>(start);
            x = 0;
            if (indent > 0) {
                for (int k = 0; k < indent; ++k) {
                    line->text[k] = ' ';
                    line->attrs[k] = fillAttr;
                }
                count = indent;
                x = indent * (*adv)[' '];
            }
            const size_t first = start;
            while (text[start] == ' ') {
                ++start;
            }
            // Spaces dropped at a wrap are laid out at a width where the line does not wrap
            // there, so they keep their text positions: marks stored by text position then stay
            // on the same characters at every width. Spaces after a hard break are dropped at
            // every width and take none. Held in textPos until the running totals are made.
            if (softWrap) {
                line->textPos = static_cast<uint32_t>(start - first);
            }
            return start;
        };

        auto raise = [&](int h) {
            if (h > line->height) {
                line->height = static_cast<int16_t>(std::min(h, 0x7FFF));
            }
        };

        // Cuts the line at its break position, or starts a new line at the item when there is
        // none; answers where the scan goes on.
        auto breakLine = [&](size_t item) -> size_t {
            // Without a break position the whole item moves down: its own index is answered, and
            // the caller scans it again on the new line.
            if (breakCol < 0) {
                return newLine(item, true);
            }
            int col = breakCol;
            // The break character stays at the end of its line. In "take two" cut at column 4, the
            // space closes the first line and the scan goes on at byte 5.
            size_t resume = breakIndex + 1;
            // What follows the break is scanned a second time, so font and colours must go back to
            // what they were there. They are read from the attribute at the break; an object's
            // slot holds a value instead, so the column before it is asked.
            uint16_t attr = line->attrs[col];
            if (IsNonTextByte(line->text[col]) && col > 0) {
                attr = line->attrs[col - 1];
            }
            // Break characters behind the cut will be counted again on the next line, so they are
            // taken off this one.
            for (int k = col + 1; k < count; ++k) {
                lineBreaks -= breakChar[line->text[k]];
            }
            count = col + 1;
            int newFont = AttrToFont(attr);
            backKind = AttrToBack(attr);
            textKind = AttrToText(attr);
            if (newFont != font) {
                font = newFont;
                if (!selectFont(font)) {
                    // SIZE_MAX cannot be a text index; the callers take it as a font failure and
                    // give up the layout.
                    return SIZE_MAX;
                }
            }
            return newLine(resume, true);
        };

        size_t i = 0;
        for (;;) {
            uint8_t c = text[i];
            if (c == 0x80) {
                ++i;
                continue;
            }
            if (c == 0) {
                break;
            }
            size_t item = i; // where the item starts: a line that has no room takes it again
            size_t next = i + 1;
            if (c == '\\') {
                uint8_t letter = Lower(text[i + 1]);
                // The letter is tested first: when the backslash is the last byte, text[i + 1] is
                // the terminator and text[i + 2] would lie outside the string.
                uint8_t arg = letter != 0 ? text[i + 2] : 0;
                bool digit = IsDigit(arg);
                // The character after the letter is always used up, but never the terminator.
                size_t afterArg = i + 2 + (arg != 0 ? 1 : 0);
                switch (letter) {
                // An escaped backslash leaves the switch as an ordinary character that used two
                // source bytes, hence next = i + 2.
                case '\\':
                    c = '\\';
                    next = i + 2;
                    break; // an ordinary character, below
                case 'f':
                    // Without a digit the font stays, yet the character after the letter is still
                    // used up: "\fxy" shows just "y". The indent and colour codes work the same
                    // way.
                    if (digit) {
                        font = arg - '0';
                        if (!selectFont(font)) {
                            FreeLines();
                            return false;
                        }
                    }
                    i = afterArg;
                    continue;
                case 'm':
                    if (digit) {
                        indent = arg - '0';
                    }
                    i = afterArg;
                    continue;
                case 'b':
                    if (digit) {
                        backKind = arg - '0';
                    }
                    i = afterArg;
                    continue;
                case 'c':
                    if (digit) {
                        textKind = arg - '0';
                    }
                    i = afterArg;
                    continue;
                case 't':
                    if (digit) {
                        // A full record sends the code to the next line: breakLine answers where
                        // to go on, and the gap is met again there.
                        if (count >= kLineCapacity) {
                            i = breakLine(item);
                            if (i == SIZE_MAX) {
                                FreeLines();
                                return false;
                            }
                            continue;
                        }
                        int n = arg - '0';
                        line->text[count] = kGapByte;
                        lineBreaks += breakChar[kGapByte];
                        line->attrs[count] = static_cast<uint16_t>(n);
                        ++count;
                        // A gap is eight pixels per unit, so "\t4" moves 32. PaintLine, CaretPoint
                        // and HitTest use the same factor, and all four must change together.
                        x += n * 8;
                    }
                    i = afterArg;
                    continue;
                case 'w':
                    // Holds until the line ends, because newLine resets it. The record's own limit
                    // still cuts an overlong line.
                    noWrap = true;
                    i += 2;
                    continue;
                case 'r':
                    i = newLine(i + 2, false);
                    continue;
                case 0:
                    // A backslash at the very end shows nothing.
                    i += 1;
                    continue;
                default: {
                    int height = 0, w = 0, consumed = 0;
                    uint8_t objectByte = 0;
                    uint16_t value = 0;
                    ParseCode(text + i + 1, height, w, consumed, objectByte, value, lineIndex,
                              count);
                    // An unknown code: see ParseCode for what zero means. Stepping over the
                    // backslash alone makes progress, so the scan cannot stick here.
                    if (consumed <= 0) {
                        // Not a code: the backslash goes and the letter is text.
                        i += 1;
                        continue;
                    }
                    // Never beyond the terminator, whatever a derived class answers.
                    size_t last = std::min(i + static_cast<size_t>(consumed), textEnd - 1);
                    if (objectByte != 0) {
                        if (count >= kLineCapacity) {
                            i = breakLine(item);
                            if (i == SIZE_MAX) {
                                FreeLines();
                                return false;
                            }
                            continue;
                        }
                        raise(height);
                        if (forPrint) {
                            // The width from ParseCode is replaced, since PaintLine moves on by
                            // ObjectPrintWidth when printing.
                            w = ObjectPrintWidth(objectByte, value, dev);
                            // Measuring the object may have selected another font.
                            if (!selectFont(font)) {
                                FreeLines();
                                return false;
                            }
                        }
                        x += w;
                        line->text[count] = objectByte;
                        lineBreaks += breakChar[objectByte];
                        line->attrs[count] = value;
                        ++count;
                    }
                    // The line may be cut after a known code, whether or not it left an object.
                    // breakIndex is the last byte of the code, so the scan resumes behind it and
                    // the code is not run twice. On an empty line there is no column to cut at.
                    if (count > 0) {
                        breakCol = count - 1;
                        breakIndex = last;
                    }
                    i = last + 1;
                    continue;
                }
                }
            }

            // An ordinary character. Characters that fit are taken in one tight run, the way
            // nearly all text goes; the full rules below take the rest.
            if (font != attrFont || backKind != attrBack || textKind != attrText) {
                attrFont = font;
                attrBack = backKind;
                attrText = textKind;
                attrWord = static_cast<uint16_t>(TextToAttr(textKind) | BackToAttr(backKind) |
                                                 FontToAttr(font));
                // m_attrUnion has to cover the bits of each attribute word in the text, because
                // CountMarkedRuns and CollectRuns trust it to skip the walk. Too many bits just
                // cost time; a missing one hides marks.
                m_attrUnion |= attrWord;
            }
            // An escaped backslash goes round the tight run: its byte is in the stop class, and it
            // takes two source bytes for one column.
            if (c != '\\') {
                const int* advances = adv->data();
                uint8_t* lineText = line->text;
                uint16_t* lineAttrs = line->attrs;
                const uint16_t word = attrWord;
                // Locals the lambdas do not see, so the byte stores below cannot alias them.
                const uint8_t* const src = text;
                const int limitWidth = width;
                const bool wrapOff = noWrap;
                const uint8_t* const classes = charClass.data();
                // The line may take characters while it holds fewer than this many, before
                // the width is looked at; and never more than the line limit.
                const int freeUpTo = wrapOff ? kFormatLineLimit : 20;
                int lx = x;
                int nb = 0;
                int lc = count;
                const int lc0 = count;
                int bc = -1;
                size_t j = i;
                for (;;) {
                    uint8_t ch = src[j];
                    uint8_t cls = classes[ch];
                    if (cls & kStopClass) {
                        break;
                    }
                    // The width is tested before a character is added, so the last one may reach
                    // past it. With width 100, a character of advance 7 at x = 98 is still taken
                    // and the next one is refused.
                    if (lc >= freeUpTo && (lc >= kFormatLineLimit || lx >= limitWidth)) {
                        break;
                    }
                    lx += advances[ch];
                    if (cls & kBreakClass) {
                        bc = lc;
                        ++nb;
                    }
                    lineText[lc] = ch;
                    ++lc;
                    ++j;
                }
                if (j > i) {
                    // Font and colours cannot change inside a run, as a code would have ended it,
                    // so a single word fills all its attribute slots.
                    std::fill(lineAttrs + lc0, lineAttrs + lc, word);
                    lineBreaks += nb;
                    x = lx;
                    count = lc;
                    if (bc >= 0) {
                        breakCol = bc;
                        // Inside a run one column is one source byte. If the run began at byte 12
                        // and column 10, a break at column 14 is byte 16.
                        breakIndex = i + static_cast<size_t>(bc - lc0);
                    }
                    raise(fontHeight);
                    i = j;
                    continue;
                }
            }
            // The first 20 columns are taken whatever the width. Without that, a narrow width
            // could refuse the same character on each new line and the scan would not move on.
            bool room = (noWrap && count < kFormatLineLimit) ||
                        (x < width && count < kFormatLineLimit) || count < 20;
            if (!room) {
                // x is a sum of single advances. Before the line is cut the device measures the
                // text as one string, and if that is shorter, x takes the smaller value and the
                // line is tried again.
                int extent = dev.TextExtent(
                    std::string_view(reinterpret_cast<const char*>(line->text), count));
                if (extent < x) {
                    x = extent;
                    room = (noWrap && count < kFormatLineLimit) ||
                           (x < width && count < kFormatLineLimit) || count < 20;
                }
            }
            if (!room) {
                i = breakLine(item);
                if (i == SIZE_MAX) {
                    FreeLines();
                    return false;
                }
                continue;
            }
            x += (*adv)[c];
            raise(fontHeight);
            if (breakChar[c]) {
                breakCol = count;
                // The last byte of the item, which for an escaped backslash is the second one.
                breakIndex = next - 1;
            }
            lineBreaks += breakChar[c];
            line->text[count] = c;
            line->attrs[count] = attrWord;
            ++count;
            i = next;
        }
        endLine();
    } catch (const std::bad_alloc&) {
        FreeLines();
        return false;
    }

    uint32_t pos = 0;
    uint32_t breaks = 0;
    for (FormatLine* l : m_lines) {
        uint32_t own = l->breakCount;
        pos += l->textPos; // the spaces dropped at its start
        l->textPos = pos;
        l->breakCount = breaks;
        pos += static_cast<uint32_t>(l->length - l->indent);
        breaks += own;
    }
    return true;
}

// ---- page lines and scrolling ----

void CFormatControl::RecalcPageLines(int clientHeight) {
    // A height of -1 reuses the available height of the last call.
    int avail = clientHeight == -1 ? m_availHeight : clientHeight - m_top - m_bottom;
    m_availHeight = avail;
    int n = 0;
    long long sum = 0;
    const int lines = LineCount();
    // Counts from the first line of the text rather than from m_topLine, so the page size does not
    // change while scrolling. The line that reaches the edge is taken off again: 100 pixels and
    // lines of 16 give 7 lines at 112, so 6. A single line too tall for the page still counts as
    // one.
    while (n < lines && sum < avail) {
        sum += m_lines[n]->height;
        ++n;
    }
    m_pageLines = n;
    if (sum >= avail && n > 1) {
        --m_pageLines;
    }
    // Pulls the top line back so that the last page is filled: with 10 lines and a page of 6, a
    // top line of 7 becomes 4.
    if (m_topLine + m_pageLines > lines) {
        m_topLine = std::max(0, lines - m_pageLines);
    }
}

// PlaceCaret hides the caret and shows it again just when its line is on the page, so one call
// suits both cases after a scroll.
void CFormatControl::ScrollKeepCaret() {
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::LineUp() {
    if (m_lines.empty()) {
        return;
    }
    // The caret goes first, so that its image is not moved along with the scrolled contents.
    Host().HideCaret();
    if (m_topLine > 0) {
        // The contents move down by the height of the line coming in, so this is read before
        // m_topLine changes. LineDown moves up by the height of the line leaving.
        Host().ScrollContents(LineHeight(m_topLine - 1));
        --m_topLine;
        RedrawLine(m_topLine);
    }
    ScrollKeepCaret();
}

void CFormatControl::LineDown() {
    if (m_lines.empty()) {
        return;
    }
    Host().HideCaret();
    if (m_topLine < LineCount() - m_pageLines) {
        Host().ScrollContents(-LineHeight(m_topLine));
        ++m_topLine;
        // The row uncovered at the bottom is the line just after the page, which may be partly
        // visible; RedrawLines ignores it when there is no such line.
        RedrawLine(m_topLine + m_pageLines);
    }
    ScrollKeepCaret();
}

void CFormatControl::PageUp() {
    if (m_lines.empty()) {
        return;
    }
    Host().HideCaret();
    m_topLine = std::max(0, m_topLine - m_pageLines);
    Host().Invalidate();
    ScrollKeepCaret();
}

void CFormatControl::PageDown() {
    if (m_lines.empty()) {
        return;
    }
    Host().HideCaret();
    m_topLine = std::min(m_topLine + m_pageLines, ScrollLimit());
    Host().Invalidate();
    ScrollKeepCaret();
}

void CFormatControl::ScrollTo(int line) {
    if (m_lines.empty()) {
        return;
    }
    Host().HideCaret();
    m_topLine = std::clamp(line, 0, ScrollLimit());
    Host().Invalidate();
    ScrollKeepCaret();
}

// A line out of range is ignored, not clamped. Nothing is repainted and the caret stays, so this
// suits a caller that draws or prints afterwards itself.
void CFormatControl::SetTopLine(int line) {
    if (line >= 0 && line <= LineCount() - m_pageLines) {
        m_topLine = line;
    }
}

// ---- painting ----

int CFormatControl::LineTopY(int line) const {
    int y = m_top;
    if (line >= m_topLine) {
        for (int l = m_topLine; l < line && l < LineCount(); ++l) {
            y += m_lines[l]->height;
        }
    } else {
        for (int l = line; l < m_topLine; ++l) {
            y -= LineHeight(l);
        }
    }
    return y;
}

void CFormatControl::DrawLines(CTextDevice& device) {
    if (m_lines.empty()) {
        return;
    }
    // One line more than m_pageLines is drawn, since the page count leaves out the line cut by the
    // bottom edge.
    int last = std::min(LineCount() - 1, m_topLine + m_pageLines);
    for (int l = m_topLine; l <= last; ++l) {
        DrawLine(device, l);
    }
}

void CFormatControl::EraseBackground(CTextDevice& device, int left, int top, int right,
                                     int bottom) {
    device.FillRect(left, top, right, bottom, GetBackColor(0));
}

void CFormatControl::DrawLine(CTextDevice& device, int lineNo) {
    const FormatLine* line = GetLine(lineNo);
    if (m_pageLines == 0 || line == nullptr || lineNo < m_topLine) {
        return;
    }
    // The baseline handed on is the bottom edge of the line, so fonts of different sizes in one
    // line stand on the same level.
    PaintLine(device, *line, LineTopY(lineNo) + line->height, false, nullptr);
}

// Walks the columns from left to right, with x moving on by what each item takes. Neighbouring
// characters with the same attribute word go out in one DrawText; a gap just moves x, and objects
// go to the drawing or printing hook. False means that a print font or an object failed.
bool CFormatControl::PaintLine(CTextDevice& device, const FormatLine& line, int baselineY,
                               bool forPrint, const bool* abort) {
    int x = m_left;
    const int y = baselineY;
    FormatColor textColor = m_colors->windowText;
    FormatColor backColor = m_colors->window;
    // The screen takes font and colours from each attribute; the printer draws without colours,
    // in the print font of the attribute and of the object just passed (a note number's digits
    // are raised), and gives up when that font cannot be had.
    auto selectFor = [&](uint8_t passedObject, uint16_t a) -> bool {
        if (!forPrint) {
            SelectScreenFont(device, AttrToFont(a));
            backColor = GetBackColor(AttrToBack(a));
            FormatColor tc = GetTextColor(AttrToText(a));
            // A kind without a text colour of its own keeps the colour used before it.
            if (tc != kNoFormatColor) {
                textColor = tc;
            }
            return true;
        }
        int f = MapPrintFont(passedObject, AttrToFont(a), AttrToText(a), AttrToBack(a));
        const FontSpec* spec = GetPrintFont(f, device);
        return spec && device.SelectFont(*spec);
    };
    const int length = line.length;
    if (length > 0 && !selectFor(0, line.attrs[0])) {
        return false;
    }
    int k = 0;
    while (k < length) {
        // An abort leaves the loop and still answers true, so the caller has to look at its own
        // flag to tell a stopped line from a finished one.
        if (abort && *abort) {
            break;
        }
        uint8_t c = line.text[k];
        uint8_t passed = 0;
        if (c == kGapByte) {
            x += line.attrs[k] * 8;
            ++k;
        } else if (IsObjectByte(c)) {
            if (forPrint) {
                if (!PrintObject(c, line.attrs[k], device, x, y)) {
                    return false;
                }
                x += ObjectPrintWidth(c, line.attrs[k], device);
                passed = c;
            } else {
                DrawObject(c, line.attrs[k], device, x, y);
                x += ObjectWidth(c);
            }
            ++k;
        } else {
            uint16_t a = line.attrs[k];
            int end = k + 1;
            while (end < length && line.attrs[end] == a && !IsNonTextByte(line.text[end])) {
                ++end;
            }
            std::string_view run(reinterpret_cast<const char*>(line.text + k), end - k);
            if (forPrint) {
                device.DrawText(x, y, run, TextAlign::Baseline, kNoFormatColor, false, 0);
            } else {
                device.DrawText(x, y, run, TextAlign::Baseline, textColor, true, backColor);
            }
            // Measured while the font of this run is still selected; the selection for the next
            // item comes after it.
            x += device.TextExtent(run);
            k = end;
        }
        // The printer selects only for text; the screen follows every attribute.
        if (k < length && (!forPrint || !IsNonTextByte(line.text[k])) &&
            !selectFor(passed, line.attrs[k])) {
            return false;
        }
    }
    return true;
}

void CFormatControl::RedrawAll() {
    if (!m_lines.empty()) {
        RedrawLines(m_topLine, m_topLine + m_pageLines);
    }
}

void CFormatControl::RedrawLine(int line) {
    RedrawLines(line, line);
}

void CFormatControl::RedrawLines(int first, int last) {
    if (m_lines.empty() || m_pageLines == 0) {
        return;
    }
    // Either order is accepted. The range is then cut to the lines in view, the partly visible one
    // below the page included, and nothing is asked of the host when no line is left.
    if (first > last) {
        std::swap(first, last);
    }
    first = std::max(first, m_topLine);
    last = std::min({last, m_topLine + m_pageLines, LineCount() - 1});
    if (first > last) {
        return;
    }
    int top = LineTopY(first);
    int bottom = LineTopY(last) + LineHeight(last);
    Host().RepaintRows(top, bottom);
}

// ---- selection ----

bool CFormatControl::HasSelection(uint16_t* flags) const {
    // Goes by selStart and does not look at the attribute bits. The first line with a selection
    // decides, and flags receives two masked bits of its first selected character; when the answer
    // is false, flags is not written.
    for (const FormatLine* l : m_lines) {
        if (l->selStart >= 0 && l->selStart < l->length) {
            if (flags) {
                *flags = l->attrs[l->selStart] & 0x42;
            }
            return true;
        }
    }
    return false;
}

// Lines without selStart or selEnd are passed over. Code that sets selected bits must therefore
// set these too, or the bits would stay behind, out of reach here and in SelectionText.
void CFormatControl::ClearSelectionKeepAnchors() {
    for (FormatLine* l : m_lines) {
        if (l->selStart < 0 && l->selEnd < 0) {
            continue;
        }
        for (int k = l->indent; k < l->length; ++k) {
            if (!IsNonTextByte(l->text[k]) && IsSelected(l->attrs[k])) {
                l->attrs[k] = SetSelected(l->attrs[k], false);
            }
        }
        l->selStart = l->selEnd = -1;
    }
}

// Forgetting the anchors as well makes the next shifted key start a new selection instead of
// extending this one.
void CFormatControl::ClearSelection() {
    ClearSelectionKeepAnchors();
    m_anchor1 = m_anchor2 = -1;
    m_anchorReset = true;
}

void CFormatControl::MarkSelection(PackedPos from, PackedPos to) {
    if (m_lines.empty() || from == -1 || to == -1) {
        return;
    }
    int firstLine = PackedLine(from);
    int lastLine = std::min(PackedLine(to), LineCount() - 1);
    if (firstLine > lastLine) {
        return;
    }
    for (int ln = firstLine; ln <= lastLine; ++ln) {
        FormatLine* l = m_lines[ln];
        int first = l->indent;
        if (ln == firstLine && PackedColumn(from) >= l->indent) {
            first = PackedColumn(from);
        }
        int last = l->length - 1;
        if (ln == PackedLine(to)) {
            last = std::min(PackedColumn(to), l->length - 1);
        }
        // An empty line inside the range, or an end before the indent, has nothing to mark and
        // must not look selected.
        if (last < first) {
            l->selStart = l->selEnd = -1;
            continue;
        }
        l->selStart = static_cast<int16_t>(first);
        l->selEnd = static_cast<int16_t>(last);
        // Any code that adds bits to attribute words has to widen the union too, or the mark
        // searches could return early without finding them.
        m_attrUnion |= SetSelected(0, true);
        for (int k = first; k <= last; ++k) {
            if (!IsNonTextByte(l->text[k])) {
                l->attrs[k] = SetSelected(l->attrs[k], true);
            }
        }
    }
}

// Lines are joined with nothing between them. At a wrap the break character is still the last of
// its line, which keeps the words apart. Indent columns, gaps and objects are left out.
std::string CFormatControl::SelectionText() const {
    std::string out;
    for (const FormatLine* l : m_lines) {
        if (l->selStart < 0) {
            continue;
        }
        for (int k = l->indent; k < l->length; ++k) {
            uint8_t c = l->text[k];
            if (!IsNonTextByte(c) && IsSelected(l->attrs[k])) {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out;
}

// Counts one place beyond the text, so it answers 1 when nothing is selected; HasSelection is the
// test for that.
int CFormatControl::SelectionLength() const {
    return static_cast<int>(SelectionText().size()) + 1;
}

void CFormatControl::CopySelection() {
    if (!HasSelection()) {
        return;
    }
    // The text is taken before ClearSelection removes the bits that SelectionText goes by.
    Host().SetClipboardText(SelectionText());
    ClearSelection();
    Host().Invalidate();
}

void CFormatControl::AddSelectionMark(uint16_t bits) {
    m_attrUnion |= bits;
    for (FormatLine* l : m_lines) {
        if (l->selStart < 0) {
            continue;
        }
        for (int k = l->indent; k < l->length; ++k) {
            if (!IsNonTextByte(l->text[k]) && IsSelected(l->attrs[k])) {
                l->attrs[k] |= bits;
            }
        }
    }
}

// The union is left as wide as it was: another character may still carry these bits, and a union
// that is too wide merely costs a walk.
void CFormatControl::RemoveSelectionMark(uint16_t bits) {
    for (FormatLine* l : m_lines) {
        if (l->selStart < 0) {
            continue;
        }
        for (int k = l->indent; k < l->length; ++k) {
            if (!IsNonTextByte(l->text[k]) && IsSelected(l->attrs[k])) {
                l->attrs[k] &= static_cast<uint16_t>(~bits);
            }
        }
    }
}

// ---- mark ranges ----

// Object bytes carry a value, not an attribute, in their slot: they neither make nor end a run.
namespace {

// Neighbouring characters mostly share their attribute word: decode each new word once.
template <typename Decode>
class AttrMemo {
public:
    // The decoder must depend on the word alone, since an answer is reused until the word changes.
    // m_valid is needed because 0, the initial m_attr, is also a real attribute word.
    explicit AttrMemo(Decode decode) : m_decode(decode) {}
    int operator()(uint16_t attr) {
        if (!m_valid || attr != m_attr) {
            m_attr = attr;
            m_value = m_decode(attr);
            m_valid = true;
        }
        return m_value;
    }

private:
    Decode m_decode;
    bool m_valid = false;
    uint16_t m_attr = 0;
    int m_value = 0;
};

} // namespace

int CFormatControl::CountMarkedRuns(int kind) const {
    // The early return holds as long as AttrToBack passes bits through, so that the decoded union
    // covers what each single word decodes to. An override has to keep to that.
    if ((AttrToBack(m_attrUnion) & kind) == 0) {
        return 0;
    }
    // The run state is carried over line ends and past objects, so a marked phrase that wraps, or
    // that has an object inside it, counts once.
    int runs = 0;
    bool inRun = false;
    AttrMemo back([this](uint16_t a) { return AttrToBack(a); });
    for (const FormatLine* l : m_lines) {
        for (int k = l->indent; k < l->length; ++k) {
            if (IsNonTextByte(l->text[k])) {
                continue;
            }
            bool marked = (back(l->attrs[k]) & kind) != 0;
            if (marked && !inRun) {
                ++runs;
            }
            inRun = marked;
        }
    }
    return runs;
}

void CFormatControl::CollectMarkedRuns(std::vector<uint32_t>& ranges, int kind) const {
    std::vector<uint32_t>* out[1] = {&ranges};
    int kinds[1] = {kind};
    CollectRuns(out, kinds);
}

// Collects up to four kinds in one walk, one list for each. A list is the number of runs followed
// by the first and last text position of each run, both included: marks on 5 to 9 and on 20 give
// {2, 5, 9, 20, 20}. MergedRanges reads the same form.
void CFormatControl::CollectRuns(std::span<std::vector<uint32_t>*> out,
                                 std::span<const int> kinds) const {
    const size_t n = std::min(out.size(), kinds.size());
    bool inRun[4] = {};
    uint32_t counts[4] = {};
    int wanted = 0;
    for (size_t i = 0; i < n; ++i) {
        // A count of 0 is already a valid empty list, so the early return below leaves usable
        // results.
        out[i]->assign(1, 0);
        wanted |= kinds[i];
    }
    // No attribute word of the text carries these kinds: nothing to walk.
    if ((AttrToBack(m_attrUnion) & wanted) == 0) {
        return;
    }
    uint16_t lastAttr = 0;
    int lastBack = AttrToBack(0);
    int allKinds = 0;
    for (size_t i = 0; i < n; ++i) {
        allKinds |= kinds[i];
    }
    bool anyRun = false;
    for (const FormatLine* l : m_lines) {
        const uint8_t* t = l->text;
        const uint16_t* a = l->attrs;
        const int length = l->length;
        // May wrap below zero when the indent exceeds textPos. Unsigned arithmetic puts that right
        // once a column is added: textPos 0 and indent 3, plus column 3, is 0 again.
        const uint32_t base = l->textPos - static_cast<uint32_t>(l->indent);
        for (int k = l->indent; k < length; ++k) {
            // Skipping is allowed just while no run is open, because it leaves inRun untouched. It
            // stops at the first text character with a different word.
            if (!anyRun && (lastBack & allKinds) == 0) {
                // Unmarked text goes by in a tight loop.
                while (k < length && (a[k] == lastAttr || IsNonTextByte(t[k]))) {
                    ++k;
                }
                if (k >= length) {
                    break;
                }
            }
            if (IsNonTextByte(t[k])) {
                continue;
            }
            if (a[k] != lastAttr) {
                lastAttr = a[k];
                lastBack = AttrToBack(lastAttr);
            }
            anyRun = false;
            for (size_t i = 0; i < n && i < 4; ++i) {
                bool marked = (lastBack & kinds[i]) != 0;
                if (marked) {
                    uint32_t pos = base + static_cast<uint32_t>(k);
                    // A new run starts as a single position, stored as both its first and its
                    // last; each further character overwrites the last.
                    if (!inRun[i]) {
                        out[i]->push_back(pos);
                        out[i]->push_back(pos);
                        ++counts[i];
                    } else {
                        out[i]->back() = pos;
                    }
                }
                inRun[i] = marked;
                anyRun = anyRun || marked;
            }
        }
    }
    for (size_t i = 0; i < n && i < 4; ++i) {
        (*out[i])[0] = counts[i];
    }
}

// Sets the bits on the characters at these text positions and leaves other bits alone. Lines and
// merged ranges both ascend, so one forward pass over the two is enough.
void CFormatControl::MarkRuns(std::span<const uint32_t> ranges, uint16_t bits) {
    if (bits == 0) {
        return;
    }
    const auto merged = MergedRanges(ranges);
    if (!merged.empty()) {
        m_attrUnion |= bits;
    }
    size_t next = 0;
    for (FormatLine* l : m_lines) {
        if (next >= merged.size()) {
            break;
        }
        // A line without text would have its last position one before its first, and at textPos 0
        // that wraps to the largest value.
        if (l->length <= l->indent) {
            continue;
        }
        const uint32_t base = l->textPos - static_cast<uint32_t>(l->indent);
        const uint32_t first = l->textPos;
        const uint32_t last = base + static_cast<uint32_t>(l->length - 1);
        // Ranges that end before this line cannot touch a later one. A range that runs on into the
        // next line is not passed over, which is why the loop below uses an index of its own.
        while (next < merged.size() && merged[next].second < first) {
            ++next;
        }
        for (size_t r = next; r < merged.size() && merged[r].first <= last; ++r) {
            // Cuts the range to the line and turns positions into columns. With textPos 40 and
            // indent 3, base is 37, so the range 38-45 covers columns 40 - 37 = 3 to 45 - 37 = 8
            // if the line is long enough.
            int from = static_cast<int>(std::max(merged[r].first, first) - base);
            int to = static_cast<int>(std::min(merged[r].second, last) - base);
            for (int k = from; k <= to; ++k) {
                if (!IsNonTextByte(l->text[k])) {
                    l->attrs[k] |= bits;
                }
            }
        }
    }
}

void CFormatControl::MarkRunsBack(std::span<const uint32_t> ranges, int kind) {
    MarkRuns(ranges, BackToAttr(kind));
}

void CFormatControl::MarkRunsText(std::span<const uint32_t> ranges, int kind) {
    MarkRuns(ranges, TextToAttr(kind));
}

// The kind is tested against the font, background and text numbers together, so one mask finds a
// mark in any of the three. Indent columns are looked at too.
bool CFormatControl::LineHasMark(int line, int kind) const {
    const FormatLine* l = GetLine(line);
    if (!l) {
        return false;
    }
    for (int k = 0; k < l->length; ++k) {
        if (IsNonTextByte(l->text[k])) {
            continue;
        }
        uint16_t a = l->attrs[k];
        if (((AttrToFont(a) | AttrToBack(a) | AttrToText(a)) & kind) != 0) {
            return true;
        }
    }
    return false;
}

// Terms pile up across texts: SetText keeps them, and Clear removes them.
void CFormatControl::AddSearchTerm(std::string term, uint16_t sectionMask) {
    m_searchTerms.push_back({std::move(term), sectionMask});
}

// ---- caret ----

void CFormatControl::PlaceCaret(int line, int column) {
    // The position is stored even when the caret cannot be shown, so that scrolling or gaining the
    // focus can bring it back later. The clamped column replaces the wanted one, so passing
    // through a short line shortens it for the lines after.
    if (!m_interactive || m_lines.empty()) {
        return;
    }
    line = std::clamp(line, 0, LineCount() - 1);
    column = std::clamp(column, 0, LastColumn(line));
    m_caretLine = line;
    m_caretColumn = column;
    // Hidden first, so a caret that is off the page or without focus stays hidden. The host hears
    // of the new line just when the caret is shown.
    Host().HideCaret();
    if (line >= m_topLine && line < m_topLine + m_pageLines && Host().HasFocus()) {
        auto [x, y] = CaretPoint(line, column);
        Host().ShowCaret(x, y, std::max(0, LineHeight(line) - 2));
        Host().CaretLineChanged(line);
    }
}

void CFormatControl::MoveCaretToLine(int line) {
    PlaceCaret(line, m_caretColumn);
}

std::pair<int, int> CFormatControl::CaretPoint(int line, int column, CTextDevice* device) {
    int y = LineTopY(line) + 3;
    int x = m_left;
    const FormatLine* l = GetLine(line);
    CTextDevice* dev = device ? device : m_device;
    if (!l) {
        return {x, y};
    }
    // A column past the end gives the x of the line's end.
    int end = std::min<int>(column, l->length);
    int k = 0;
    while (k < end) {
        uint8_t c = l->text[k];
        if (c == kGapByte) {
            x += l->attrs[k] * 8;
            ++k;
        } else if (IsObjectByte(c)) {
            x += ObjectWidth(c);
            ++k;
        } else {
            // Runs are split by font alone, since colours do not change the width. If no font can
            // be selected, the run adds nothing to x.
            int f = AttrToFont(l->attrs[k]);
            int runEnd = k + 1;
            while (runEnd < end && !IsNonTextByte(l->text[runEnd]) &&
                   AttrToFont(l->attrs[runEnd]) == f) {
                ++runEnd;
            }
            if (dev && SelectScreenFont(*dev, f)) {
                const auto& adv = dev->Advances();
                for (int j = k; j < runEnd; ++j) {
                    x += adv[l->text[j]];
                }
            }
            k = runEnd;
        }
    }
    return {x, y};
}

PackedPos CFormatControl::HitTest(int x, int y, CTextDevice* device) {
    if (m_lines.empty()) {
        return -1;
    }
    // Takes the first line from the top line on whose bottom edge reaches y. A point above the
    // text lands on the top line, and one below the last line finds none and gives -1.
    int sum = m_top;
    int ln = m_topLine;
    for (; ln < LineCount(); ++ln) {
        sum += m_lines[ln]->height;
        if (sum >= y) {
            break;
        }
    }
    const FormatLine* l = GetLine(ln);
    if (!l || l->height == 0) {
        return -1;
    }
    CTextDevice* dev = device ? device : m_device;
    int cx = m_left;
    int k = 0;
    while (k < l->length && cx < x) {
        uint8_t c = l->text[k];
        if (c == kGapByte) {
            cx += l->attrs[k] * 8;
            ++k;
        } else if (IsObjectByte(c)) {
            cx += ObjectWidth(c);
            ++k;
        } else {
            int f = AttrToFont(l->attrs[k]);
            int runStart = k;
            int runStartX = cx;
            bool measured = dev && SelectScreenFont(*dev, f);
            while (k < l->length && !IsNonTextByte(l->text[k]) && AttrToFont(l->attrs[k]) == f &&
                   cx < x) {
                ++k;
                if (measured) {
                    // The run is measured again from its start after each character, because
                    // PaintLine moves on by the extent of whole runs and the hit has to match what
                    // was drawn.
                    cx = runStartX +
                         dev->TextExtent(std::string_view(
                             reinterpret_cast<const char*>(l->text + runStart), k - runStart));
                } else {
                    ++cx;
                }
            }
        }
    }
    // The walk stops once cx has reached x, so the column hit is the one before k. With characters
    // 8 wide and no margin, x = 20 stops at k = 3, cx = 24, and gives column 2. A point left of
    // the text gives column 0.
    return PackPos(ln, std::max(0, k - 1));
}

void CFormatControl::FocusChanged(bool hasFocus) {
    if (!m_interactive) {
        return;
    }
    if (hasFocus) {
        // PlaceCaret does nothing without lines, so this first call is what gives an empty control
        // its caret.
        Host().ShowCaret(m_left, m_top, 12);
        PlaceCaret(m_caretLine, m_caretColumn);
    } else {
        Host().HideCaret();
    }
}

// ---- caret movement ----

void CFormatControl::WordLeft() {
    // Scrolling can leave the caret off the page. It is brought back into view before it moves,
    // and the host is told, since ScrollTo does not report the new scroll position.
    if (m_caretLine < m_topLine || m_caretLine >= m_topLine + m_pageLines) {
        ScrollTo(m_caretLine);
        Host().UpdateScrollPos(m_topLine);
    }
    const FormatLine* l = GetLine(m_caretLine);
    if (l && m_caretColumn > 0) {
        int col = std::min<int>(m_caretColumn, l->length);
        // Moves at least one column and stops on a break character or at column 0, within the
        // line. In "take two", column 7 goes to the space at column 4.
        do {
            --col;
        } while (col > 0 && !IsBreakChar(l->text[col]));
        m_caretColumn = col;
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::WordRight() {
    if (m_caretLine < m_topLine || m_caretLine >= m_topLine + m_pageLines) {
        ScrollTo(m_caretLine);
        Host().UpdateScrollPos(m_topLine);
    }
    const FormatLine* l = GetLine(m_caretLine);
    int last = LastColumn(m_caretLine);
    if (l && m_caretColumn < last) {
        // Starts one column on, so a caret already on a break character gets past it; without
        // another one it stops at the last column.
        int col = m_caretColumn + 1;
        while (col < last && !IsBreakChar(l->text[col])) {
            ++col;
        }
        m_caretColumn = col;
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::GoTop() {
    ScrollTo(0);
    m_caretLine = 0;
    m_caretColumn = 0;
    PlaceCaret(0, 0);
    Host().UpdateScrollPos(m_topLine);
}

void CFormatControl::GoBottom() {
    // ScrollTo clamps the value to ScrollLimit. The scroll comes before PlaceCaret, which shows
    // the caret just when its line is on the page.
    ScrollTo(LineCount() - m_pageLines + 1);
    Host().UpdateScrollPos(m_topLine);
    m_caretLine = std::max(0, LineCount() - 1);
    m_caretColumn = LastColumn(m_caretLine);
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretPageUp() {
    if (m_caretLine > 0) {
        m_caretLine = std::max(0, m_caretLine - m_pageLines);
        PageUp();
        Host().UpdateScrollPos(m_topLine);
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretPageDown() {
    if (m_caretLine < LineCount() - 1) {
        m_caretLine = std::min(LineCount() - 1, m_caretLine + m_pageLines);
        PageDown();
        Host().UpdateScrollPos(m_topLine);
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretLineUp() {
    if (m_caretLine > 0) {
        --m_caretLine;
        // Scrolls just when the caret leaves the page, by a single line; CaretLineDown does the
        // same at the lower edge.
        if (m_caretLine < m_topLine) {
            LineUp();
            Host().UpdateScrollPos(m_topLine);
        }
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretLineDown() {
    if (m_caretLine < LineCount() - 1) {
        ++m_caretLine;
        if (m_caretLine > m_topLine + m_pageLines - 1) {
            LineDown();
            Host().UpdateScrollPos(m_topLine);
        }
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretLeft() {
    if (m_caretColumn > 0) {
        --m_caretColumn;
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretRight() {
    if (m_caretColumn < LastColumn(m_caretLine)) {
        ++m_caretColumn;
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretHome() {
    if (m_caretColumn > 0) {
        m_caretColumn = 0;
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

void CFormatControl::CaretEnd() {
    if (m_caretColumn < LastColumn(m_caretLine)) {
        m_caretColumn = LastColumn(m_caretLine);
    }
    PlaceCaret(m_caretLine, m_caretColumn);
}

// Does nothing in the plain control, though KeyDown still reports the key as handled.
void CFormatControl::TabNext() {}

void CFormatControl::ActivateAtCaret() {
    const FormatLine* l = GetLine(m_caretLine);
    if (l && m_caretColumn < l->length && IsObjectByte(l->text[m_caretColumn])) {
        ActivateObject(l->text[m_caretColumn], l->attrs[m_caretColumn]);
    }
}

// ---- keyboard and mouse ----

void CFormatControl::MoveAnchorsTo(PackedPos pos, PackedPos before) {
    // Moves one end of the selection to pos and marks the text between the two anchors again.
    // Anchors that are not yet set begin at before, the place the movement started from.
    PackedPos old1 = m_anchor1;
    PackedPos old2 = m_anchor2;
    if (m_anchor1 == -1) {
        m_anchor1 = before;
    }
    if (m_anchor2 == -1) {
        m_anchor2 = before;
    }
    if (PackedAbove(pos, m_anchor1)) {
        m_anchor2 = pos;
    } else {
        m_anchor1 = pos;
    }
    // Small mouse movements mostly stay on one character; leaving here saves a repaint for each.
    if (m_anchor1 == old1 && m_anchor2 == old2) {
        return;
    }
    ClearSelectionKeepAnchors();
    MarkSelection(m_anchor1, m_anchor2);
    int firstLine = PackedLine(m_anchor1);
    if (old1 != -1) {
        firstLine = std::min(firstLine, PackedLine(old1));
    }
    int lastLine = PackedLine(m_anchor2);
    if (old2 != -1) {
        lastLine = std::max(lastLine, PackedLine(old2));
    }
    RedrawLines(firstLine, lastLine);
}

// Answers whether the key was used. The position is noted before the key moves the caret, because
// a selection that starts with this key begins there. Enter and Shift return early and leave the
// anchors as they are, so pressing Shift by itself does not end a selection.
bool CFormatControl::KeyDown(Key key, bool shift, bool ctrl) {
    int beforeLine = m_caretLine;
    int beforeColumn = std::min(m_caretColumn, LastColumn(m_caretLine));
    if (ctrl) {
        switch (key) {
        case Key::End:
            GoBottom();
            break;
        case Key::Home:
            GoTop();
            break;
        case Key::Left:
            WordLeft();
            break;
        case Key::Right:
            WordRight();
            break;
        default:
            return false;
        }
    } else {
        switch (key) {
        case Key::End:
            CaretEnd();
            break;
        case Key::Home:
            CaretHome();
            break;
        case Key::Left:
            CaretLeft();
            break;
        case Key::Up:
            CaretLineUp();
            break;
        case Key::Right:
            CaretRight();
            break;
        case Key::Down:
            CaretLineDown();
            break;
        case Key::PageUp:
            CaretPageUp();
            break;
        case Key::PageDown:
            CaretPageDown();
            break;
        case Key::Tab:
            TabNext();
            break;
        case Key::Enter:
            ActivateAtCaret();
            return true;
        case Key::Shift:
            return true;
        default:
            return false;
        }
    }
    // The marked text stays visible, but the next shifted key will start a new selection.
    if (!shift) {
        m_anchorReset = true;
        return true;
    }
    // First shifted move after a reset: the old selection goes, and the unset anchors make
    // MoveAnchorsTo start from the noted position.
    if (m_anchorReset) {
        m_anchorReset = false;
        if (HasSelection()) {
            ClearSelectionKeepAnchors();
            RedrawAll();
        }
        m_anchor1 = m_anchor2 = -1;
    }
    MoveAnchorsTo(PackPos(m_caretLine, m_caretColumn), PackPos(beforeLine, beforeColumn));
    return true;
}

// The point itself is not used: the anchors stay unset until the first MouseMove, which passes its
// own position as the start.
void CFormatControl::MouseDown(int, int) {
    if (!m_interactive) {
        return;
    }
    if (!Host().HasFocus()) {
        Host().TakeFocus();
    }
    if (m_lines.empty()) {
        return;
    }
    if (HasSelection()) {
        ClearSelectionKeepAnchors();
        Host().Invalidate();
    }
    m_anchor1 = m_anchor2 = -1;
    Host().HideCaret();
    m_dragging = true;
}

void CFormatControl::MouseMove(int x, int y) {
    if (!m_dragging) {
        return;
    }
    PackedPos pos = HitTest(x, y);
    if (pos == -1) {
        return;
    }
    // Makes a shifted key after the drag start afresh instead of extending the dragged selection.
    m_anchorReset = true;
    MoveAnchorsTo(pos, pos);
}

void CFormatControl::MouseUp(int x, int y) {
    // The drag ends even in a control that is not interactive. The marked text stays; what is
    // forgotten is the anchors.
    if (m_dragging) {
        m_dragging = false;
        m_anchor1 = m_anchor2 = -1;
        m_anchorReset = true;
    }
    if (!m_interactive) {
        return;
    }
    PackedPos pos = HitTest(x, y);
    if (pos != -1) {
        PlaceCaret(PackedLine(pos), PackedColumn(pos));
    }
}

// Activates the object under the pointer or selects the word there. In "take two" with the hit on
// column 6, the walk back stops at the space in column 4, so start is 5 and columns 5 to 7 are
// selected. A hit on a break character selects the word after it.
void CFormatControl::DoubleClick(int x, int y) {
    if (!m_interactive) {
        return;
    }
    if (!Host().HasFocus()) {
        Host().TakeFocus();
    }
    if (m_lines.empty()) {
        return;
    }
    PackedPos pos = HitTest(x, y);
    if (pos == -1) {
        return;
    }
    int ln = PackedLine(pos);
    FormatLine* l = m_lines[ln];
    int col = PackedColumn(pos);
    // HitTest answers column 0 for an empty line too, where there is no character to look at.
    if (col >= l->length) {
        return;
    }
    if (IsObjectByte(l->text[col])) {
        ActivateObject(l->text[col], l->attrs[col]);
        return;
    }
    while (col > l->indent && !IsBreakChar(l->text[col])) {
        --col;
    }
    int start = IsBreakChar(l->text[col]) ? col + 1 : col;
    ClearSelectionKeepAnchors();
    m_attrUnion |= SetSelected(0, true);
    int k = start;
    while (k < l->length && !IsNonTextByte(l->text[k]) && !IsBreakChar(l->text[k])) {
        l->attrs[k] = SetSelected(l->attrs[k], true);
        ++k;
    }
    l->selStart = static_cast<int16_t>(start);
    l->selEnd = static_cast<int16_t>(k - 1);
    if (k == start) {
        // Nothing selected: the line keeps no selection.
        l->selStart = l->selEnd = -1;
    }
    RedrawLine(ln);
}

// ---- printing a line ----

bool CFormatControl::PrintLine(CTextDevice& device, int lineNo, const bool* abort) {
    // Needs lines and a page height, so PrintLayout comes first, and m_topLine must be the first
    // line of the page. Whether lineNo itself is to be printed is not checked here; IsLinePrinted
    // just decides which lines add height.
    const FormatLine* line = GetLine(lineNo);
    if (m_pageLines == 0 || line == nullptr) {
        return false;
    }
    // The baseline counts the printed lines from the page's first line down to this one.
    int y = m_top;
    for (int l = m_topLine; l <= lineNo && l < LineCount(); ++l) {
        if (IsLinePrinted(l)) {
            y += m_lines[l]->height;
        }
    }
    return PaintLine(device, *line, y, true, abort);
}

} // namespace qla
