// qla paths: the three data folders qla (and so the program) works on, one per line.
#include "cli/cli_support.h"
#include "cli/command.h"

#include <cstdio>

namespace {

int RunPaths(qla::cli::Context& context) {
    if (!context.args.empty()) {
        std::fprintf(stderr, "usage: qla paths\n");
        return 2;
    }
    std::printf("program_data=%s\n", qla::cli::ProgramDataDir(context).c_str());
    std::printf("user_data=%s\n", qla::cli::UserDataDir(context).c_str());
    std::printf("multi_data=%s\n", qla::cli::MediaDir(context).c_str());
    return 0;
}

qla::cli::Registrar reg{
    {"paths", "paths                   print the program-data, user-data and multimedia folders",
     &RunPaths}};

} // namespace
