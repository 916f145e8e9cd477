/*
 * Runs a table of marked-up strings through the function that turns markup into plain file text,
 * one named test per row. The rows fix how many characters each backslash code swallows, which
 * decides where the visible text resumes.
 */
#include "print/print_text_file.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

struct PlainCase {
    const char* name;
    std::string markup;
    std::string plain;
};

class MarkupFileTextCodes : public ::testing::TestWithParam<PlainCase> {};

TEST_P(MarkupFileTextCodes, RemovesCodes) {
    EXPECT_EQ(MarkupFileText(GetParam().markup), GetParam().plain);
}

// Font codes take exactly one character, so "\f12x" leaves "2x". Codes with a number take up to
// three digits, so "\i1234x" leaves "4x"; without a digit they take one character, so "\sAB"
// leaves "B". Row names become test names and must stay unique, with only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, MarkupFileTextCodes,
    ::testing::Values(PlainCase{"plain_bytes_copied", "Take with food.", "Take with food."},
                      PlainCase{"line_break_both_cases", "a\\rb\\Rc", "a\r\nb\r\nc"},
                      PlainCase{"font_takes_one_character", "\\f1Bold\\F0 text\\f9", "Bold text"},
                      PlainCase{"font_code_letter_is_not_a_digit_run", "\\f12x", "2x"},
                      PlainCase{"no_wrap_alone", "\\wkeep\\W", "keep"},
                      PlainCase{"doubled_backslash", "C:\\\\DATA", "C:\\DATA"},
                      PlainCase{"indent_and_section_digits", "\\m8\\s1Head\\m0\\r", "Head\r\n"},
                      PlainCase{"at_most_three_digits", "\\i1234x", "4x"},
                      PlainCase{"other_code_without_digits_takes_one", "\\sAB", "B"},
                      PlainCase{"byte_0x80_dropped", std::string("a\x80z"), "az"},
                      PlainCase{"trailing_backslash", "end\\", "end"},
                      PlainCase{"trailing_font_code", "end\\f", "end"},
                      PlainCase{
                          "report_heading",
                          "\\m0\\r\\f9\\s1Drug Combinations\\f0\\r\\f1Are these drugs safe?\\f0\\r",
                          "\r\nDrug Combinations\r\nAre these drugs safe?\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qla
