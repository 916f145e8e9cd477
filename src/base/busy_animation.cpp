#include "base/busy_animation.h"

#include "base/progress_monitor.h"

namespace qla {

void CBusyAnimation::SetTickRate(int ticksPerFrame) {
    // Four frames per cycle: the mask spans four frames, the frame mask picks the frame bits.
    switch (ticksPerFrame) {
    case CProgressMonitor::kTickRateSlow:
        m_mask = 511;
        m_frameMask = 384;
        m_shift = 7;
        break;
    case CProgressMonitor::kTickRateMedium:
        m_mask = 63;
        m_frameMask = 48;
        m_shift = 4;
        break;
    case CProgressMonitor::kTickRateFast:
        m_mask = 15;
        m_frameMask = 12;
        m_shift = 2;
        break;
    default:
        break;
    }
}

bool CBusyAnimation::Tick() {
    m_counter = (m_counter + 1) & m_mask;
    int frame = (m_counter & m_frameMask) >> m_shift;
    if (frame == m_frame) {
        return false;
    }
    m_frame = frame;
    return true;
}

} // namespace qla
