#pragma once

#include <cstdint>

namespace qla {

// When the start-up screen may go: it stays at least kMinimumMs from the moment it was shown,
// unless the start time was cleared because a message must be seen at once. Tick counts are
// milliseconds that wrap around, so the time passed is an unsigned difference.
class CSplashTiming {
public:
    static constexpr std::uint32_t kMinimumMs = 1500;

    void Start(std::uint32_t now) {
        m_start = now;
        m_started = true;
    }
    // A message is about to show: no more waiting.
    void Clear() {
        m_started = false;
        m_start = 0;
    }
    bool Started() const { return m_started; }
    // Milliseconds still to wait at tick count now; 0 when the screen may go.
    std::uint32_t Remaining(std::uint32_t now) const;

private:
    std::uint32_t m_start = 0;
    bool m_started = false;
};

} // namespace qla
