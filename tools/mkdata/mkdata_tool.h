#pragma once

#include <string>
#include <vector>

namespace qla::mkdata {

// The data compiler's command line, shared by `mkdata` and `qla mkdata`:
//   SRC OUT [--media DIR]
//   --synthetic N [--seed S] OUT [--media DIR]
// Answers the exit code; messages go to stderr, the summary to stdout.
int RunMkdata(const std::vector<std::string>& args);

} // namespace qla::mkdata
