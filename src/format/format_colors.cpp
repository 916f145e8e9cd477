/*
 * Holds the one shared colour set, built on first use.
 */
#include "format/format_colors.h"

namespace qla {

FormatColors& FormatColors::Shared() {
    static FormatColors colors;
    return colors;
}

} // namespace qla
