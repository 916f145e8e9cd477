#include "app/ui/ui_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitQuelloraResources() {
    Q_INIT_RESOURCE(quellora);
}

namespace qla {

void InitUiResources() {
    static const bool done = (InitQuelloraResources(), true);
    (void)done;
}

} // namespace qla
