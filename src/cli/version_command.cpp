/*
 * Prints one fixed version line to stdout and reports success, ignoring any arguments.
 */
#include "cli/command.h"

#include <cstdio>

namespace {

int RunVersion(qla::cli::Context&) {
    std::printf("Quellora 4.5\n");
    return 0;
}

qla::cli::Registrar reg{
    {"version", "version                 print the program version", &RunVersion}};

} // namespace
