/*
 * Runs the layout command on short marked-up texts and compares the printed lines and section
 * table with fixed results. The arguments are passed as separate strings, so backslashes and
 * spaces reach the command without shell quoting. A second test checks that incomplete requests
 * are refused.
 */
#include "core/cli/qla_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qla::test::RunQla;

// The name is used only to label a failure; args holds the whole command, starting with its verb.
struct LayoutCase {
    const char* name;
    std::vector<std::string> args;
    const char* expected;
};

// On the fixed device every character is 7 pixels wide, fonts 0-7 are 13 pixels high and 8-17
// are 16, so the expected lines can be worked out by hand.
const LayoutCase kLayoutCases[] = {
    {"hard break, wrap at the last space, font height and section line",
     {"layout", "--width", "100", "Hello world\\rSecond line that wraps around here\\s1\\f8Head"},
     "0\t0\t0\t13\tHello world\n"
     "1\t0\t11\t13\tSecond line that \n"
     "2\t0\t28\t16\twraps around here\n"
     "3\t0\t45\t16\tHead\n"
     "sections\t1=2\n"},
    {"objects shown by their byte and value, literal backslash kept",
     {"layout", "--width", "200", "\\m2\\i5 Indented\\n3 x\\t20y\\\\z"},
     "0\t0\t0\t14\t<84:5> Indented<83:3> x<81:2>0y\\z\n"
     "sections\t\n"},
    {"a width below the smallest layout gives no lines",
     {"layout", "--width", "10", "abc"},
     "sections\t\n"},
};

TEST(LayoutCommand, PrintsLinesAndSections) {
    for (const auto& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        auto run = RunQla(c.args);
        // A width too small for any line still counts as success, with just the sections row
        // printed.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST(LayoutCommand, RefusesMissingArguments) {
    // In turn: no arguments, an option without its value, and a width that isn't a number.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"layout"}, {"layout", "--width"}, {"layout", "--width", "abc", "x"}}) {
        auto run = RunQla(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage"), std::string::npos);
    }
}

} // namespace
