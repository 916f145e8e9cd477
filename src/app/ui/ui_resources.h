#pragma once

namespace qla {

// Registers the icons compiled into the ui library. A static library's resources are not
// registered by themselves; call this before the first icon is loaded. Calling it again is
// harmless.
void InitUiResources();

} // namespace qla
