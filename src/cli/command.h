#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qla::cli {

// What every qla command receives: the global folder options and its own arguments (the words
// after the command name).
struct Context {
    std::optional<std::string> dataDir;     // --data
    std::optional<std::string> userDataDir; // --user-data
    std::optional<std::string> mediaDir;    // --media
    std::vector<std::string> args;
};

using CommandFn = std::function<int(Context&)>;

struct Command {
    std::string name;
    std::string usage; // one line for --help
    CommandFn run;
};

std::vector<Command>& Commands();

// A command file registers its commands at static-initialisation time:
//   static qla::cli::Registrar reg{{"info", "info: ...", &RunInfo}};
struct Registrar {
    explicit Registrar(Command command) { Commands().push_back(std::move(command)); }
};

} // namespace qla::cli
