/*
 * Adds the mkdata command when QLA_HAVE_MKDATA is defined, passing the words after the command
 * name to RunMkdata and returning its result.
 */
#ifdef QLA_HAVE_MKDATA

#include "cli/command.h"
#include "mkdata/mkdata_tool.h"

namespace {

int RunMkdataCommand(qla::cli::Context& context) {
    return qla::mkdata::RunMkdata(context.args);
}

qla::cli::Registrar reg{{"mkdata",
                         "mkdata SRC OUT [--media DIR] | mkdata --synthetic N [--seed S] OUT "
                         "[--media DIR]   compile a data set",
                         &RunMkdataCommand}};

} // namespace

#endif
