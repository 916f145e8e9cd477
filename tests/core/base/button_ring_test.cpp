/*
 * Finds the next usable button in a row that wraps round at both ends. The search starts at an
 * index, moves by a step of 1 or -1 and passes over unusable entries; if no other button is usable
 * the starting index comes back.
 */
#include "base/button_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace qla {
namespace {

// The sheets' button row: OK, Cancel, Apply, Help.
struct RingCase {
    const char* name;
    std::array<bool, 4> usable;
    int from;
    int step;
    int expected;
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const RingCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(ButtonRing, MovesToTheNextUsableButton) {
    const RingCase& c = GetParam();
    EXPECT_EQ(NextInRing(c.usable, c.from, c.step), c.expected);
}

constexpr std::array<bool, 4> kAll{true, true, true, true};
// Index 2 is out, so a step right from 1 lands on 3 and a step left from 3 lands on 1.
constexpr std::array<bool, 4> kApplyHidden{true, true, false, true};

// A start outside the row acts as a place just before the first button going right, or just past
// the last going left, so 9 with step -1 gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonRing,
    ::testing::Values(RingCase{"right_from_ok_is_cancel", kAll, 0, 1, 1},
                      RingCase{"right_from_help_wraps_to_ok", kAll, 3, 1, 0},
                      RingCase{"left_from_ok_wraps_to_help", kAll, 0, -1, 3},
                      RingCase{"left_from_help_is_apply", kAll, 3, -1, 2},
                      RingCase{"right_skips_hidden_apply", kApplyHidden, 1, 1, 3},
                      RingCase{"left_skips_hidden_apply", kApplyHidden, 3, -1, 1},
                      RingCase{"skips_several_in_a_row", {true, false, false, true}, 0, 1, 3},
                      RingCase{"only_button_stays", {false, true, false, false}, 1, 1, 1},
                      RingCase{"none_usable_stays", {false, false, false, false}, 2, -1, 2},
                      RingCase{"from_outside_the_row_starts_at_first", kApplyHidden, -1, 1, 0},
                      RingCase{"from_outside_backwards_starts_at_last", kApplyHidden, 9, -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonRing, EmptyRowHasNoButton) {
    // With no entries even the starting index would be invalid, hence -1 and not 0.
    EXPECT_EQ(NextInRing({}, 0, 1), -1);
}

} // namespace
} // namespace qla
