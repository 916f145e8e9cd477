/*
 * Keeps the printing abort flag in one function-local static; once set, each later call stops
 * before the surface is pumped.
 */
#include "print/print_abort.h"

#include "print/print_surface.h"

namespace qla {

bool& PrintAbortFlag() {
    static bool flag = false;
    return flag;
}

bool RunPrintAbortProcedure(CPrintSurface& surface) {
    bool& abort = PrintAbortFlag();
    if (abort) {
        return false;
    }
    if (surface.Pump() != 0) {
        abort = true;
        return false;
    }
    return true;
}

} // namespace qla
