#pragma once

namespace qla {

// What printing asks of the window around the control it prints. Every operation has a
// do-nothing default, so qla and tests print without a window.
class CPrintHost {
public:
    virtual ~CPrintHost() = default;

    // The control shows nothing while its line list holds printer lines.
    virtual void SetRedraw(bool on) {}
    // The main window has no menu bar while printing, so no command can start another print.
    virtual void SetMenuShown(bool on) {}
    virtual void SetWaitCursor(bool on) {}
    // The status dialog's Cancel button; off while a document is being ended.
    virtual void SetCancelEnabled(bool on) {}
    // Invalidates, erases and repaints the control at once.
    virtual void RedrawNow() {}
};

} // namespace qla
