// qla: the command-line face of the core. Global options come first, then a command and its
// arguments; each command lives in its own file and registers itself.
#include "cli/command.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace qla::cli {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

} // namespace qla::cli

namespace {

void PrintHelp() {
    std::printf("usage: qla [--data DIR] [--user-data DIR] [--media DIR] COMMAND [ARGS...]\n\n"
                "global options:\n"
                "  --data DIR       program-data folder (the drug database)\n"
                "  --user-data DIR  user-data folder (USER.DAT, My Drugs lists)\n"
                "  --media DIR      multimedia folder\n"
                "  --help           this text\n\ncommands:\n");
    auto commands = qla::cli::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& command : commands) {
        std::printf("  %s\n", command.usage.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write past it must fail like any other write, with a message,
    // instead of ending the program before it can say anything.
    std::signal(SIGXFSZ, SIG_IGN);
    qla::cli::Context context;
    int i = 1;
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        auto takeValue = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qla: %s needs a folder\n", arg);
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (std::strcmp(arg, "--data") == 0) {
            if (!takeValue(context.dataDir))
                return 2;
        } else if (std::strcmp(arg, "--user-data") == 0) {
            if (!takeValue(context.userDataDir))
                return 2;
        } else if (std::strcmp(arg, "--media") == 0) {
            if (!takeValue(context.mediaDir))
                return 2;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            PrintHelp();
            return 0;
        } else {
            break;
        }
    }
    if (i >= argc) {
        PrintHelp();
        return 2;
    }
    std::string name = argv[i++];
    for (; i < argc; ++i) {
        context.args.emplace_back(argv[i]);
    }
    for (const auto& command : qla::cli::Commands()) {
        if (command.name == name) {
            return command.run(context);
        }
    }
    std::fprintf(stderr, "qla: unknown command '%s' (see qla --help)\n", name.c_str());
    return 2;
}
