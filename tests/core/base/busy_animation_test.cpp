/*
 * Steps a four-frame animation by ticks, at one of three speeds. A counter goes up by one on each
 * tick and is masked so that it wraps after a full cycle; two of its bits, picked by a frame mask
 * and a shift, give the frame. Tick reports true only when that frame changes.
 */
#include "base/busy_animation.h"

#include "base/progress_monitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace qla {
namespace {

// The mask is the cycle length less one. At the slow rate a frame lasts 128 ticks and a cycle 512,
// so the mask is 511; 384 keeps the top two bits and a shift of 7 turns them into 0 to 3.
struct RateCase {
    const char* name;
    int rate;
    int mask;
    int frameMask;
    int shift;
};

class BusyAnimationRate : public ::testing::TestWithParam<RateCase> {};

// Each rate shows each of the four frames for `rate` ticks, in order, and wraps to frame 0.
TEST_P(BusyAnimationRate, StepsThroughFourFramesAtItsRate) {
    const RateCase& c = GetParam();
    CBusyAnimation animation;
    animation.SetTickRate(c.rate);
    EXPECT_EQ(animation.Mask(), c.mask);
    EXPECT_EQ(animation.FrameMask(), c.frameMask);
    EXPECT_EQ(animation.Shift(), c.shift);

    std::vector<int> changesAt;
    std::vector<int> frames;
    // Exactly one cycle, so the last tick brings the counter back to 0.
    for (int tick = 1; tick <= 4 * c.rate; ++tick) {
        if (animation.Tick()) {
            changesAt.push_back(tick);
            frames.push_back(animation.Frame());
        }
    }
    EXPECT_EQ(changesAt, (std::vector<int>{c.rate, 2 * c.rate, 3 * c.rate, 4 * c.rate}));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(animation.Counter(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, BusyAnimationRate,
    ::testing::Values(RateCase{"slow", CProgressMonitor::kTickRateSlow, 511, 384, 7},
                      RateCase{"medium", CProgressMonitor::kTickRateMedium, 63, 48, 4},
                      RateCase{"fast", CProgressMonitor::kTickRateFast, 15, 12, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BusyAnimation, UnknownRateKeepsTheCurrentOne) {
    CBusyAnimation animation;
    animation.SetTickRate(CProgressMonitor::kTickRateFast);
    animation.SetTickRate(7);
    EXPECT_EQ(animation.Mask(), 15);
    EXPECT_EQ(animation.Shift(), 2);
}

// Switching from fast to slow in mid-cycle keeps the counter, masked by the new rate.
TEST(BusyAnimation, RateChangeKeepsTheCounter) {
    CBusyAnimation animation;
    animation.SetTickRate(CProgressMonitor::kTickRateFast);
    for (int i = 0; i < 9; ++i) {
        animation.Tick();
    }
    // Nine ticks at the fast rate: 9 & 12 is 8, and 8 >> 2 is frame 2.
    EXPECT_EQ(animation.Frame(), 2);
    animation.SetTickRate(CProgressMonitor::kTickRateSlow);
    EXPECT_TRUE(animation.Tick()); // counter 10 is in slow frame 0
    // The drop from frame 2 to 0 counts as a change, though the counter moved on by only one.
    EXPECT_EQ(animation.Frame(), 0);
    EXPECT_EQ(animation.Counter(), 10);
}

} // namespace
} // namespace qla
