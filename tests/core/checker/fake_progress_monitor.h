#pragma once

#include "base/progress_monitor.h"

#include <string>
#include <vector>

namespace qla::test {

// Records what a check tells its progress dialog, and presses Cancel at a chosen poll.
class CFakeProgressMonitor : public CProgressMonitor {
public:
    // 0: never cancels; n: the n-th IsCancelled call (and every later one) answers true.
    explicit CFakeProgressMonitor(int cancelAtPoll = 0) : m_cancelAtPoll(cancelAtPoll) {}

    bool IsCancelled() override {
        ++m_polls;
        if (m_cancelAtPoll > 0 && m_polls >= m_cancelAtPoll) {
            m_cancelled = true;
        }
        return m_cancelled;
    }
    void Tick() override { ++m_ticks; }
    void SetTickRate(int ticksPerFrame) override { m_rates.push_back(ticksPerFrame); }
    void SetStatus(std::string_view text) override { m_status = std::string(text); }
    void AppendStatus(std::string_view text) override { m_status += text; }

    void Cancel() { m_cancelled = true; }

    int Polls() const { return m_polls; }
    int Ticks() const { return m_ticks; }
    const std::vector<int>& Rates() const { return m_rates; }
    const std::string& Status() const { return m_status; }

private:
    int m_cancelAtPoll;
    int m_polls = 0;
    int m_ticks = 0;
    bool m_cancelled = false;
    std::vector<int> m_rates;
    std::string m_status;
};

} // namespace qla::test
