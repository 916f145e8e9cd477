/*
 * Saves the main window's rectangle and show state into a fresh in-memory store and checks what
 * comes back. Writing takes the window's four edges and two flags; reading turns the edges into a
 * position and size, with a show value and flags that say whether to move or maximise. A write or
 * read may also name an arrangement of screens, and then that arrangement's own saved values count
 * before the last ones written.
 */
#include "app/window_placement.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(WindowPlacement, EachArrangementOfScreensKeepsItsOwnPlace) {
    CMemorySettingsStore store;
    const std::string laptop = "1366x768_0_0";
    const std::string desk = "1366x768_0_0+1920x1080_1366_0";
    // The four numbers are the left, top, right and bottom edges, so 10 and 610 read back as a
    // width of 600, and 1400 and 2600 as 1200.
    WriteMainWindowPlacement(store, laptop, 10, 20, 610, 420, false, false);
    WriteMainWindowPlacement(store, desk, 1400, 30, 2600, 930, false, false);
    auto onLaptop = ReadMainWindowPlacement(store, 1, laptop);
    EXPECT_EQ(onLaptop.left, 10);
    EXPECT_EQ(onLaptop.width, 600);
    auto onDesk = ReadMainWindowPlacement(store, 1, desk);
    EXPECT_EQ(onDesk.left, 1400);
    EXPECT_EQ(onDesk.width, 1200);
    // An arrangement not seen before takes the last placement saved, as does the plain reader.
    auto elsewhere = ReadMainWindowPlacement(store, 1, "2560x1440_0_0");
    EXPECT_EQ(elsewhere.left, 1400);
    EXPECT_EQ(ReadMainWindowPlacement(store, 1).left, 1400);
    // Maximised on the laptop alone stays the laptop's.
    WriteMainWindowPlacement(store, laptop, 10, 20, 610, 420, false, true);
    EXPECT_EQ(ReadMainWindowPlacement(store, 1, laptop).show, 3);
    // The show state is kept for each arrangement along with the rectangle: the desk still reads 5
    // from its own write, although the laptop's write of 3 came later.
    EXPECT_EQ(ReadMainWindowPlacement(store, 1, desk).show, 5);
}

TEST(WindowPlacement, NoSavedRectangleMaximises) {
    CMemorySettingsStore store;
    // With no rectangle there is nowhere to move the window, so the result asks for maximising
    // instead. The 1 passed in is the start-up show state.
    auto placement = ReadMainWindowPlacement(store, 1);
    EXPECT_TRUE(placement.maximise);
    EXPECT_FALSE(placement.move);
}

TEST(WindowPlacement, ShowStateDecidesWhetherTheRectangleIsUsed) {
    // An empty show leaves the key out of the store, which is not the same as storing 0. States 2
    // and 3 leave the rectangle unused, so its numbers are checked only where move is expected.
    struct Case {
        std::optional<int> show;
        bool move;
        int expectedShow;
    } cases[] = {
        {5, true, 5},
        {1, true, 1},
        {0, true, 0},
        {8, true, 8},
        {3, false, 3},
        {2, false, 2},
        {std::nullopt, true, 1}, // missing: the start-up state
    };
    for (const auto& c : cases) {
        // The -99 only labels the missing case in a failure message; it is never stored.
        SCOPED_TRACE(c.show.value_or(-99));
        CMemorySettingsStore store;
        store.WriteProfileInt("MAINWIN", "top", 50);
        store.WriteProfileInt("MAINWIN", "bottom", 800);
        store.WriteProfileInt("MAINWIN", "left", 20);
        store.WriteProfileInt("MAINWIN", "right", 1120);
        if (c.show) {
            store.WriteProfileInt("MAINWIN", "show", *c.show);
        }
        auto placement = ReadMainWindowPlacement(store, 1);
        EXPECT_FALSE(placement.maximise);
        EXPECT_EQ(placement.move, c.move);
        EXPECT_EQ(placement.show, c.expectedShow);
        if (c.move) {
            EXPECT_EQ(placement.left, 20);
            EXPECT_EQ(placement.top, 50);
            // 1120 - 20 gives the width and 800 - 50 the height.
            EXPECT_EQ(placement.width, 1100);
            EXPECT_EQ(placement.height, 750);
        }
    }
}

TEST(WindowPlacement, WrittenPlacementReadsBack) {
    CMemorySettingsStore store;
    WriteMainWindowPlacement(store, 10, 20, 610, 420, false, false);
    auto placement = ReadMainWindowPlacement(store, 1);
    EXPECT_TRUE(placement.move);
    EXPECT_EQ(placement.show, 5);
    EXPECT_EQ(placement.width, 600);
    EXPECT_EQ(placement.height, 400);
    WriteMainWindowPlacement(store, 10, 20, 610, 420, false, true);
    // The last flag stores 3 and the one before it stores 2; with neither set the state read back
    // above is 5.
    EXPECT_EQ(store.GetProfileInt("MAINWIN", "show", 0), 3);
    WriteMainWindowPlacement(store, 10, 20, 610, 420, true, false);
    EXPECT_EQ(store.GetProfileInt("MAINWIN", "show", 0), 2);
}

} // namespace
} // namespace qla
