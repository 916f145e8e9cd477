/*
 * Keeps the cancel flag and the growing status text of a run, and leaves the window work to the
 * hooks of a derived class.
 */
#include "checker/checker_progress.h"

namespace qla {

bool CCheckerProgress::IsCancelled() {
    // Pumped before the flag is read, so a waiting Cancel click counts in this answer.
    PumpEvents();
    return m_cancelled;
}

void CCheckerProgress::Tick() {
    if (m_animation.Tick()) {
        DrawFrame(m_animation.Frame());
    }
}

void CCheckerProgress::SetTickRate(int ticksPerFrame) {
    m_animation.SetTickRate(ticksPerFrame);
}

void CCheckerProgress::SetStatus(std::string_view text) {
    m_status = std::string(text);
    ShowStatus(m_status);
}

void CCheckerProgress::AppendStatus(std::string_view text) {
    m_status += text;
    ShowStatus(m_status);
}

} // namespace qla
