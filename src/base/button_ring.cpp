/*
 * Finds the next usable button by trying one neighbour at a time, at most once round the row.
 */
#include "base/button_ring.h"

namespace qla {

int NextInRing(std::span<const bool> usable, int current, int step) {
    const int count = static_cast<int>(usable.size());
    if (count == 0) {
        return -1;
    }
    const int direction = step < 0 ? -1 : 1;
    // With no valid current button the search starts one step outside the row: of 3 buttons,
    // forward starts at 2 and tries 0 first.
    int index = current < 0 || current >= count ? (direction > 0 ? count - 1 : 0) : current;
    for (int moved = 0; moved < count; ++moved) {
        index = (index + direction + count) % count;
        if (usable[static_cast<size_t>(index)]) {
            return index;
        }
    }
    return current >= 0 && current < count ? current : -1;
}

} // namespace qla
