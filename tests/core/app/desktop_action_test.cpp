/*
 * Pins the names that a desktop entry may pass as actions: three exact, case-sensitive words give
 * a command id, and other text, digits included, gives nullopt.
 */
#include "app/desktop_action.h"
#include "base/command_table.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopAction, OnlyTheEntrysActionsAreKnown) {
    EXPECT_EQ(qla::DesktopActionCommand("new-my-drugs"), qla::ID_NEW_MY_DRUGS);
    EXPECT_EQ(qla::DesktopActionCommand("checker"), qla::ID_INTERACTIONS_CHECKER);
    EXPECT_EQ(qla::DesktopActionCommand("search"), qla::ID_SEARCH);
    for (const char* other : {"", "exit", "Search", "search ", "6012"}) {
        EXPECT_EQ(qla::DesktopActionCommand(other), std::nullopt) << other;
    }
}

} // namespace
