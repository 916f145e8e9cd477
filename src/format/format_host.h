#pragma once

#include <string_view>

namespace qla {

// What a format control asks of the window that shows it and of the view that hosts it. The
// widget implements it; every operation has a do-nothing default so tests override only what they
// watch.
class CFormatHost {
public:
    virtual ~CFormatHost() = default;

    // The hosting view.
    virtual void UpdateScrollPos(int topLine) {}
    virtual void CaretLineChanged(int line) {}
    // Asked on every resize; true while the host wants no relayout (its frame is minimized).
    virtual bool SkipResize() { return false; }
    virtual void PostCommand(int command) {}

    // The control's own window.
    virtual void Invalidate() {}
    // Repaints at once the pixel rows [top, bottom) of the client area.
    virtual void RepaintRows(int top, int bottom) {}
    // Moves the client contents by dy pixels (positive: down).
    virtual void ScrollContents(int dy) {}
    virtual bool HasFocus() const { return false; }
    virtual void TakeFocus() {}
    virtual void ShowCaret(int x, int y, int height) {}
    virtual void HideCaret() {}
    virtual void SetClipboardText(std::string_view text) {}
    virtual void SetWaitCursor(bool on) {}
};

} // namespace qla
