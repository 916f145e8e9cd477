// The small models behind the start-up screen, the tip of the day, the About box and the credits.
#include "app/about_text.h"
#include "app/credits_scroll.h"
#include "app/splash_timing.h"
#include "app/tip_model.h"
#include "base/app_options.h"
#include "base/string_table.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace qla {
namespace {

// The start options are read after the two keys are stored, so the returned options carry the
// given counter and flag.
CAppOptions OptionsWith(CMemorySettingsStore& store, int wcount, bool welcome) {
    store.WriteProfileInt("OPTIONS", "wcount", wcount);
    store.WriteProfileInt("OPTIONS", "welcome", welcome ? 1 : 0);
    CAppOptions options(store, 0);
    options.ReadStartOptions();
    return options;
}

TEST(TipModel, TipsCycleThroughAllSeventyThree) {
    CMemorySettingsStore store;
    // NextTip raises the counter first and then gives string 1999 + counter: a stored 0 becomes 1
    // and string 2000, a stored 72 becomes 73 and string 2072.
    CTipModel tips(OptionsWith(store, 0, true));
    EXPECT_EQ(tips.NextTip(), 2000);
    EXPECT_EQ(LoadStringOr(2000).substr(0, 40), "You can find helpful program operation h");
    EXPECT_EQ(tips.NextTip(), 2001);
    CTipModel last(OptionsWith(store, 72, true));
    EXPECT_EQ(last.NextTip(), 2072);
    // At 73 the counter wraps to 1: the first tip again.
    EXPECT_EQ(last.NextTip(), 2000);
    EXPECT_EQ(last.Counter(), 1);
}

TEST(TipModel, EveryTipHasAText) {
    for (int id = 2000; id <= 2072; ++id) {
        EXPECT_GT(LoadStringOr(id).size(), 20u) << id;
    }
}

TEST(TipModel, ADamagedCounterShowsTheFirstTipUntilItClimbsBack) {
    CMemorySettingsStore store;
    // A counter below 1 gives the first tip, while it is still raised by one on each call.
    CTipModel tips(OptionsWith(store, -2, true));
    EXPECT_EQ(tips.NextTip(), 2000); // -1
    EXPECT_EQ(tips.NextTip(), 2000); // 0
    EXPECT_EQ(tips.NextTip(), 2000); // 1
    EXPECT_EQ(tips.NextTip(), 2001);
}

TEST(TipModel, OnlyOkWritesTheCounterAndTheFlag) {
    CMemorySettingsStore store;
    CAppOptions options = OptionsWith(store, 5, true);
    {
        // The block ends the model without Ok, as cancelling would; its two steps to 7 must leave
        // the stored 5 alone.
        CTipModel cancelled(options);
        cancelled.NextTip();
        cancelled.NextTip();
    }
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", -1), 5);
    CTipModel tips(options);
    tips.NextTip();
    tips.SetWelcome(false);
    tips.Ok(options);
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", -1), 6);
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "welcome", -1), 0);
    EXPECT_EQ(options.WCount(), 6);
    EXPECT_FALSE(options.Welcome());
    // A refused write leaves the application's values as they were.
    store.SetWritable(false);
    // With the store refusing writes, the model reaches 7 with the flag on, yet options keeps 6
    // and off.
    CTipModel refused(options);
    refused.NextTip();
    refused.SetWelcome(true);
    refused.Ok(options);
    EXPECT_EQ(options.WCount(), 6);
    EXPECT_FALSE(options.Welcome());
}

TEST(SplashTiming, StaysTheMinimumTimeUnlessCleared) {
    CSplashTiming timing;
    EXPECT_EQ(timing.Remaining(1000), 0u); // never shown
    timing.Start(1000);
    // The minimum is 1500 ms from Start: at 2000, 1000 ms have passed and 500 are left. Later
    // times give 0, not a wrapped value.
    EXPECT_EQ(timing.Remaining(1000), 1500u);
    EXPECT_EQ(timing.Remaining(2000), 500u);
    EXPECT_EQ(timing.Remaining(2500), 0u);
    EXPECT_EQ(timing.Remaining(90000), 0u);
    // The tick count wraps round: the time passed is still 100 ms.
    timing.Start(0xFFFFFFC0u);
    // 0xFFFFFFC0 lies 64 below the wrap and 0x24 is 36 past it, so the unsigned difference is 64 +
    // 36 = 100 and 1500 - 100 = 1400.
    EXPECT_EQ(timing.Remaining(0x24u), 1400u);
    // A message to show clears the start: no wait.
    timing.Clear();
    EXPECT_EQ(timing.Remaining(0x24u), 0u);
}

using Band = CCreditsScroll::SBand;

TEST(CreditsScroll, MovesTwoRowsAndWrapsWithoutAGap) {
    CCreditsScroll scroll(100, 30);
    // Tick returns the bands for the current offset and then moves on by two rows. A band gives
    // the first text row, the number of rows and the row in the window.
    EXPECT_EQ(scroll.Tick(), (std::vector<Band>{{0, 30, 0}}));
    EXPECT_EQ(scroll.Offset(), 2);
    for (int i = 0; i < 34; ++i) {
        scroll.Tick();
    }
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{70, 30, 0}}));
    scroll.Tick();
    EXPECT_EQ(scroll.Offset(), 72);
    // The end of the text, then its top directly below.
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{72, 28, 0}, {0, 2, 28}}));
    scroll.Tick();
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{74, 26, 0}, {0, 4, 26}}));
    // The offset grows by 2, so this loop ends because the height of 100 is even; an odd height
    // would be stepped over.
    while (scroll.Offset() != 100) {
        scroll.Tick();
    }
    // An offset equal to the height is allowed and shows the same picture as the top.
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{0, 30, 0}}));
    scroll.Tick(); // past the end: back to the top
    EXPECT_EQ(scroll.Offset(), 0);
}

TEST(CreditsScroll, ATextShorterThanItsWindowRepeats) {
    CCreditsScroll scroll(12, 30);
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{0, 12, 0}, {0, 12, 12}, {0, 6, 24}}));
    for (int i = 0; i < 5; ++i) {
        scroll.Tick();
    }
    // At offset 10 two rows of the text are left, then further copies follow until the window is
    // full: 2 + 12 + 12 + 4 = 30.
    EXPECT_EQ(scroll.Bands(), (std::vector<Band>{{10, 2, 0}, {0, 12, 2}, {0, 12, 14}, {0, 4, 26}}));
    scroll.Tick();
    EXPECT_EQ(scroll.Offset(), 12);
    scroll.Tick();
    EXPECT_EQ(scroll.Offset(), 0);
    EXPECT_TRUE(CCreditsScroll(0, 30).Bands().empty());
}

TEST(AboutText, TitleAndDataLines) {
    EXPECT_EQ(about::TitleLine("Quellora \xAE 4.5", "May 22 2000"),
              "Quellora \xAE 4.5 (May 22 2000)");
    CMemorySettingsStore store;
    // DataLine adds the closing bracket itself, so without a stamp the bracket stands alone.
    EXPECT_EQ(about::DataLine(store), ")");
    store.WriteProfileString("CONFIG", "date stamp", "2026-11");
    EXPECT_EQ(about::DataLine(store), "2026-11)");
    // "May 22 2000" or "Dec 8 2026": one blank before a one-digit day.
    EXPECT_TRUE(
        std::regex_match(about::BuildDate(), std::regex("[A-Z][a-z]{2} [1-9][0-9]? [0-9]{4}")))
        << about::BuildDate();
    EXPECT_EQ(about::CreditsText().substr(0, 3), "\n\n\n");
}

} // namespace
} // namespace qla
