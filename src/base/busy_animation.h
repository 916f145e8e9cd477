#pragma once

namespace qla {

// The frame arithmetic of a progress dialog's busy icon. The dialog owns one, feeds it every
// Tick and redraws the icon only when Tick reports a new frame, so fast work does not repaint
// on every step.
class CBusyAnimation {
public:
    static constexpr int kFrameCount = 4;

    // Takes one of the monitor's tick rates (ticks per frame); any other value leaves the
    // animation as it is.
    void SetTickRate(int ticksPerFrame);

    // Advances by one tick; true when the frame changed and the icon must be redrawn.
    bool Tick();

    int Frame() const { return m_frame; }
    int Counter() const { return m_counter; }
    int Mask() const { return m_mask; }
    int FrameMask() const { return m_frameMask; }
    int Shift() const { return m_shift; }

private:
    // Starts slow: the dialog shows its first frame before any check has set a rate.
    int m_counter = 0;
    int m_mask = 511;
    int m_frameMask = 384;
    int m_shift = 7;
    int m_frame = 0;
};

} // namespace qla
