#include "app/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct QlaRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

QlaRun RunQla(const std::string& args) {
    namespace fs = std::filesystem;
    static int runs = 0;
    fs::path dir =
        fs::temp_directory_path() /
        ("qla-string-command-test-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
    fs::create_directories(dir);
    std::string command = "'" QLA_STAGE_BIN_DIR "/qla' " + args + " >'" + (dir / "out").string() +
                          "' 2>'" + (dir / "err").string() + "'";
    QlaRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir / "out");
    run.err = ReadAll(dir / "err");
    fs::remove_all(dir);
    return run;
}

TEST(StringCommand, PrintsTheTextByteForByte) {
    // A message with a real line feed and a markup text with its backslash codes.
    for (int id : {48, 1066}) {
        SCOPED_TRACE(id);
        QlaRun run = RunQla("string " + std::to_string(id));
        EXPECT_EQ(run.status, 0) << run.err;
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
