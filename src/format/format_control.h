#pragma once

#include "format/font_set.h"
#include "format/format_colors.h"
#include "format/format_host.h"
#include "format/format_line.h"
#include "format/text_device.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qla {

// A search term of the shown text with the sections it applies to (bit k = section k).
struct FormatSearchTerm {
    std::string term;
    uint16_t sectionMask = 0;
};

// The read-only multi-font text model behind every reading window: it keeps a markup text, lays it
// out into lines at a width, paints them through a text device, scrolls, and keeps the caret, the
// selection and the per-character marks (highlights, search hits). The window that shows it turns
// its events into calls on it and answers its requests through CFormatHost.
//
// Markup meaning, fonts, colours and objects are virtual operations; this class gives the plain
// behaviour and CFormatDrugControl the drug-text one.
class CFormatControl {
public:
    enum class Key { End, Home, Left, Up, Right, Down, PageUp, PageDown, Tab, Enter, Shift, Other };

    explicit CFormatControl(bool interactive = false);
    virtual ~CFormatControl();
    CFormatControl(const CFormatControl&) = delete;
    CFormatControl& operator=(const CFormatControl&) = delete;

    // Wiring: the window and host, the screen device used when an operation is given none, the
    // colours, and the window's own font (what every font number gives in this class).
    void SetHost(CFormatHost* host) { m_host = host ? host : &m_noHost; }
    void SetDevice(CTextDevice* device) { m_device = device; }
    CTextDevice* Device() const { return m_device; }
    void SetColors(const FormatColors* colors);
    const FormatColors& Colors() const { return *m_colors; }
    void SetWindowFont(const FontSpec& font);
    bool IsInteractive() const { return m_interactive; }

    // Caret movement; each ends by placing the caret.
    virtual void WordLeft();
    virtual void WordRight();
    virtual void GoTop();
    virtual void GoBottom();
    virtual void CaretPageUp();
    virtual void CaretPageDown();
    virtual void CaretLineUp();
    virtual void CaretLineDown();
    virtual void CaretLeft();
    virtual void CaretRight();
    virtual void CaretHome();
    virtual void CaretEnd();
    virtual void TabNext();
    virtual void ActivateAtCaret();

    // Markup meaning.
    virtual const FontSpec* GetFont(int number, CTextDevice* device);
    virtual FormatColor GetBackColor(int kind);
    virtual FormatColor GetTextColor(int kind);
    virtual bool IsBreakChar(uint8_t c) const;
    virtual bool IsObjectChar(uint8_t c) const;
    // Lays the text out at width (-1: the stored width) on device (null: the screen device).
    // False when no lines were made.
    virtual bool Layout(int width, CTextDevice* device = nullptr);
    virtual int ObjectHeight(uint8_t objectByte) const;
    virtual int ObjectWidth(uint8_t objectByte) const;
    virtual void ActivateObject(uint8_t objectByte, uint16_t value);
    virtual void DrawObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                            int baselineY);
    virtual bool IsSelected(uint16_t attr) const;
    virtual uint16_t SetSelected(uint16_t attr, bool on) const;
    virtual uint16_t FontToAttr(int font) const;
    virtual uint16_t BackToAttr(int kind) const;
    virtual uint16_t TextToAttr(int kind) const;
    virtual int AttrToFont(uint16_t attr) const;
    virtual int AttrToBack(uint16_t attr) const;
    virtual int AttrToText(uint16_t attr) const;
    // A code that this class does not know: codeText starts at its letter and is NUL-terminated.
    // Sets consumed to the bytes used (0: the letter is shown as text) and, for an object, its
    // byte, value, width and height.
    virtual void ParseCode(const uint8_t* codeText, int& height, int& width, int& consumed,
                           uint8_t& objectByte, uint16_t& value, int line, int column);
    virtual int CodeLength(const uint8_t* codeText) const;

    // What printing needs of the engine: the text is laid out again on the printer device with the
    // print fonts and print object widths, and drawn line by line.
    virtual const FontSpec* GetPrintFont(int number, CTextDevice& device);
    virtual int MapPrintFont(uint8_t objectByte, int font, int textKind, int backKind);
    virtual bool IsLinePrinted(int line);
    virtual bool PrintLayout(int width, int pageHeight, CTextDevice& device);
    virtual int ObjectPrintWidth(uint8_t objectByte, uint16_t value, CTextDevice& device);
    virtual bool PrintObject(uint8_t objectByte, uint16_t value, CTextDevice& device, int x,
                             int baselineY);
    virtual void Clear();

    // Text. A null pointer changes nothing; the text ends at its first NUL.
    void SetText(const char* markup);
    void SetText(std::string_view markup);
    const std::string& Text() const { return m_text; }
    bool HasText() const { return !m_lines.empty(); }
    void Relayout();
    void SetMargins(int left, int right, int top, int bottom);
    // The margins alone, with no new layout: printing sets its own for a pass and puts the
    // screen's back afterwards.
    void StoreMargins(int left, int right, int top, int bottom);
    int LeftMargin() const { return m_left; }
    int RightMargin() const { return m_right; }
    int TopMargin() const { return m_top; }
    int BottomMargin() const { return m_bottom; }
    // A size change of the window (client area in pixels).
    void Resize(int clientWidth, int clientHeight);
    void SetLayoutWidth(int width) { m_width = width; }
    int LayoutWidth() const { return m_width; }

    // Lines and scrolling.
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    int PageLines() const { return m_pageLines; }
    int TopLine() const { return m_topLine; }
    // Number of lines minus page lines: the host's scroll range.
    int ScrollLimit() const { return std::max(0, LineCount() - m_pageLines); }
    const FormatLine* GetLine(int number) const;
    FormatLine* GetLine(int number);
    int LineHeight(int number) const;
    void RecalcPageLines(int clientHeight);
    void FreeLines();
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void ScrollTo(int line);
    void SetTopLine(int line);
    // The first line a page is printed from; any line of the text.
    void SetPrintTopLine(int line) { m_topLine = std::clamp(line, 0, std::max(0, LineCount())); }
    // Text position of a column of a line: column - indent + the line's text position.
    uint32_t TextPosition(int line, int column) const;

    // Painting: the visible lines, one line, the background.
    void DrawLines(CTextDevice& device);
    void DrawLine(CTextDevice& device, int line);
    void EraseBackground(CTextDevice& device, int left, int top, int right, int bottom);
    void RedrawAll();
    void RedrawLine(int line);
    void RedrawLines(int first, int last);
    // Pixel row where a line's box begins, counted from the top line (may be negative).
    int LineTopY(int line) const;

    // Selection.
    bool HasSelection(uint16_t* flags = nullptr) const;
    void ClearSelection();
    void ClearSelectionKeepAnchors();
    void MarkSelection(PackedPos from, PackedPos to);
    void CopySelection();
    std::string SelectionText() const;
    int SelectionLength() const;
    void AddSelectionMark(uint16_t bits);
    void RemoveSelectionMark(uint16_t bits);

    // Mark ranges: a range list is the number of ranges followed by first and last text position
    // (inclusive) of each.
    int CountMarkedRuns(int kind) const;
    void CollectMarkedRuns(std::vector<uint32_t>& ranges, int kind) const;
    void MarkRunsBack(std::span<const uint32_t> ranges, int kind);
    void MarkRunsText(std::span<const uint32_t> ranges, int kind);
    bool LineHasMark(int line, int kind) const;

    void AddSearchTerm(std::string term, uint16_t sectionMask);
    const std::vector<FormatSearchTerm>& SearchTerms() const { return m_searchTerms; }

    // Caret and hit testing.
    void PlaceCaret(int line, int column);
    void MoveCaretToLine(int line);
    std::pair<int, int> CaretPoint(int line, int column, CTextDevice* device = nullptr);
    PackedPos HitTest(int x, int y, CTextDevice* device = nullptr);
    int CaretLine() const { return m_caretLine; }
    int CaretColumn() const { return m_caretColumn; }
    int LastColumn(int line) const;
    PackedPos FirstAnchor() const { return m_anchor1; }
    PackedPos SecondAnchor() const { return m_anchor2; }
    bool AnchorReset() const { return m_anchorReset; }
    bool Dragging() const { return m_dragging; }

    // Events from the window. KeyDown answers false for keys that go to default processing.
    bool KeyDown(Key key, bool shift, bool ctrl);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void DoubleClick(int x, int y);
    void FocusChanged(bool hasFocus);

    // Draws one laid-out line of the page that begins at the top line on a printer device (no
    // colours, fonts through MapPrintFont); abort is polled between items. False when a font
    // cannot be had or an object fails.
    bool PrintLine(CTextDevice& device, int line, const bool* abort = nullptr);

protected:
    CFormatHost& Host() { return *m_host; }
    // Shared by Layout and PrintLayout.
    bool RunLayout(int width, CTextDevice& device, bool forPrint);
    // Selects font number for layout or drawing with the fall-backs to font 0 and the window font.
    bool SelectScreenFont(CTextDevice& device, int number);
    void MarkRuns(std::span<const uint32_t> ranges, uint16_t bits);
    // CollectMarkedRuns for up to four kinds in one pass over the lines.
    void CollectRuns(std::span<std::vector<uint32_t>*> out, std::span<const int> kinds) const;
    void MoveAnchorsTo(PackedPos pos, PackedPos before);
    // The wait cursor, screen layout, the range test of scrolling.
    int m_topLine = 0;
    int m_pageLines = 0;

private:
    // The one painter of a laid-out line, for the screen and for the printer.
    bool PaintLine(CTextDevice& device, const FormatLine& line, int baselineY, bool forPrint,
                   const bool* abort);
    FormatLine* AllocLine();
    void ScrollKeepCaret();

    bool m_interactive;
    CFormatHost m_noHost;
    CFormatHost* m_host = &m_noHost;
    CTextDevice* m_device = nullptr;
    const FormatColors* m_colors;
    FontSpec m_windowFont;

    std::string m_text;
    std::vector<FormatLine*> m_lines;
    std::vector<std::unique_ptr<FormatLine[]>> m_blocks;
    size_t m_usedInBlocks = 0;

    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    int m_width = 0;
    int m_availHeight = -1;
    int m_clientHeight = -1;

    PackedPos m_anchor1 = -1;
    PackedPos m_anchor2 = -1;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    bool m_dragging = false;
    bool m_anchorReset = true;

    std::vector<FormatSearchTerm> m_searchTerms;
    // Every bit that any attribute word of the lines may carry. Attribute decoders read bits
    // independently, so a kind missing from the decoded union is on no character.
    uint16_t m_attrUnion = 0;
};

} // namespace qla
