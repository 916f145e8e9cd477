#include "base/string_table.h"
#include "cli/cli_support.h"
#include "cli/command.h"

#include <cstdio>

namespace {

// Prints the text exactly as the table holds it, with no line end added, so scripts can compare
// it byte for byte (message texts carry real line breaks, markup texts their backslash codes).
int RunString(qla::cli::Context& context) {
    long long id = 0;
    if (context.args.size() != 1 || !qla::cli::ParseNumber(context.args[0], id)) {
        std::fprintf(stderr, "usage: qla string ID\n");
        return 2;
    }
    auto text = (id >= 0 && id <= 65535) ? qla::LoadString(static_cast<int>(id)) : std::nullopt;
    if (!text) {
        std::fprintf(stderr, "qla: no such string %lld\n", id);
        return 1;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

qla::cli::Registrar reg{
    {"string", "string ID               print string ID of the string table, byte for byte",
     &RunString}};

} // namespace
