/*
 * Runs the string command through the shell and compares its output with the string table linked
 * into the test. The exit status tells an id without a text (1) from a malformed command line (2).
 */
#include "base/string_table.h"

#include "core/cli/qla_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qla::test::QlaRun;

QlaRun RunQla(const std::string& args) {
    return qla::test::RunQlaCommandLine(args);
}

TEST(StringCommand, PrintsTheTextByteForByte) {
    // A message with a real line feed and a markup text with its backslash codes.
    for (int id : {48, 1066}) {
        SCOPED_TRACE(id);
        QlaRun run = RunQla("string " + std::to_string(id));
        EXPECT_EQ(run.status, 0) << run.err;
        // The fallback makes an id absent from the table fail here, where an empty text would
        // match a run that printed nothing.
        EXPECT_EQ(run.out, std::string(qla::LoadString(id).value_or("<missing>")));
    }
}

TEST(StringCommand, MissingOrMalformedIds) {
    QlaRun missing = RunQla("string 12345");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("no such string"), std::string::npos) << missing.err;

    for (const char* args : {"string", "string abc", "string 48 49"}) {
        SCOPED_TRACE(args);
        QlaRun run = RunQla(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
