#pragma once

// Runs the built qla binary with an argument vector (no shell, so markup with backslashes and
// quotes reaches it byte for byte) and collects its exit status, stdout and stderr.

#include "data/record_writer.h"
#include "support/core/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qla::test {

struct QlaRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string bytes;
    ReadFileBytes(path.string(), bytes);
    return bytes;
}

inline QlaRun RunQla(const std::vector<std::string>& args) {
    const CTempFolder dir("qla-run");
    std::string outPath = (dir / "out").string();
    std::string errPath = (dir / "err").string();
    QlaRun run;
    pid_t child = fork();
    if (child == 0) {
        if (!std::freopen(outPath.c_str(), "wb", stdout) ||
            !std::freopen(errPath.c_str(), "wb", stderr)) {
            _exit(127);
        }
        std::vector<char*> argv;
        std::string program = QLA_STAGE_BIN_DIR "/qla";
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (auto& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int raw = 0;
    if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw)) {
        run.status = WEXITSTATUS(raw);
    }
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

// The same through the shell, for tests that write their arguments as one command line (quote
// paths with single quotes).
inline QlaRun RunQlaCommandLine(const std::string& arguments) {
    const CTempFolder dir("qla-line");
    std::string command = "'" QLA_STAGE_BIN_DIR "/qla' " + arguments + " >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    QlaRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadWholeFile(dir / "out");
    run.err = ReadWholeFile(dir / "err");
    return run;
}

} // namespace qla::test
