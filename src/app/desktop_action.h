#pragma once

#include <optional>
#include <string_view>

namespace qla {

// The actions the desktop entry offers ("quellora --command NAME"): the command each one runs, or
// none for a name the program does not know (nothing else may be run from outside).
std::optional<int> DesktopActionCommand(std::string_view name);

} // namespace qla
