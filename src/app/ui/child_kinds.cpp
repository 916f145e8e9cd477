#include "app/ui/qla_app.h"

// Every window kind the program has, one line each. A kind's owner provides the function that
// registers its makers; a kind missing here has no windows and the commands that open them
// stay disabled, so a new window kind adds its line (and a missing header breaks the build).
#include "druginfo/ui/info_window_kinds.h"
#include "lists/ui/list_window_kinds.h"
#include "print/ui/print_commands.h"

namespace qla {

void InstallChildKinds(CQlaApp& app) {
    RegisterListWindowKinds(app, app, ListPrintingFor(app));
    RegisterInfoWindowKinds(app, app, InfoPrintingFor(app));
}

} // namespace qla
