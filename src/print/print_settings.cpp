/*
 * Turns margins into whole pixels: 1.25 inches at 150 is 187.
 */
#include "print/print_settings.h"

namespace qla {

int PrintSettings::MarginPixels(double inches, int pixelsPerInch) {
    return static_cast<int>(inches * pixelsPerInch);
}

} // namespace qla
