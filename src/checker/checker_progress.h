#pragma once

#include "base/busy_animation.h"
#include "base/progress_monitor.h"

#include <string>
#include <string_view>

namespace qla {

// What the checker's progress dialog does for the checks, apart from the window itself: the
// cancel flag, the status text and the busy icon's frames. The dialog derives from it and
// supplies the three platform hooks.
class CCheckerProgress : public CProgressMonitor {
public:
    // Handles every waiting event (the Cancel button among them), then answers the cancel flag.
    bool IsCancelled() override;
    // Redraws the busy icon only when the frame changes.
    void Tick() override;
    void SetTickRate(int ticksPerFrame) override;
    void SetStatus(std::string_view text) override;
    void AppendStatus(std::string_view text) override;

    // The Cancel button.
    void Cancel() { m_cancelled = true; }
    bool CancelRequested() const { return m_cancelled; }
    const std::string& Status() const { return m_status; }
    const CBusyAnimation& Animation() const { return m_animation; }

protected:
    virtual void PumpEvents() = 0;
    virtual void DrawFrame(int frame) = 0;
    virtual void ShowStatus(const std::string& text) = 0;

private:
    bool m_cancelled = false;
    std::string m_status;
    CBusyAnimation m_animation;
};

} // namespace qla
