#pragma once

#include <span>

namespace qla {

// Moves through a row of buttons kept in a fixed cyclic order: from `current`, `step` places on
// (+1 next, -1 previous), wrapping at either end and skipping the buttons that cannot take the
// focus (hidden or disabled, false in `usable`). Answers `current` when no other button can take
// it, and -1 for an empty row.
int NextInRing(std::span<const bool> usable, int current, int step);

} // namespace qla
