#include "app/window_placement.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(WindowPlacement, NoSavedRectangleMaximises) {
    CMemorySettingsStore store;
    auto placement = ReadMainWindowPlacement(store, 1);
    EXPECT_TRUE(placement.maximise);
    EXPECT_FALSE(placement.move);
}

TEST(WindowPlacement, ShowStateDecidesWhetherTheRectangleIsUsed) {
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
    EXPECT_EQ(store.GetProfileInt("MAINWIN", "show", 0), 3);
    WriteMainWindowPlacement(store, 10, 20, 610, 420, true, false);
    EXPECT_EQ(store.GetProfileInt("MAINWIN", "show", 0), 2);
}

} // namespace
} // namespace qla
