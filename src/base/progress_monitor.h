#pragma once

#include <string_view>

namespace qla {

// How long work (the interaction checks, the search collection, printing) talks to its modal
// progress dialog. IsCancelled lets the dialog handle waiting events before it answers, so the
// Cancel button works between steps.
class CProgressMonitor {
public:
    // Ticks per animation frame of the busy icon.
    static constexpr int kTickRateSlow = 128;
    static constexpr int kTickRateMedium = 16;
    static constexpr int kTickRateFast = 4;

    virtual ~CProgressMonitor() = default;

    virtual bool IsCancelled() = 0;
    virtual void Tick() = 0;
    virtual void SetTickRate(int ticksPerFrame) = 0;
    virtual void SetStatus(std::string_view text) = 0;
    virtual void AppendStatus(std::string_view text) = 0;
    // The search dialog's second text field ("Searching in:"); a dialog without one ignores it.
    virtual void SetSecondStatus(std::string_view text) {}
};

// For work run where nobody can press Cancel (qla, benchmarks, fuzzing): it runs to its end and
// shows nothing.
class CNullProgressMonitor : public CProgressMonitor {
public:
    bool IsCancelled() override { return false; }
    void Tick() override {}
    void SetTickRate(int) override {}
    void SetStatus(std::string_view) override {}
    void AppendStatus(std::string_view) override {}
};

} // namespace qla
