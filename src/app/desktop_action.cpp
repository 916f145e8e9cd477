/*
 * Maps action names to command ids by exact, case-sensitive match; callers must handle the empty
 * result for any other name.
 */
#include "app/desktop_action.h"

#include "base/command_table.h"

namespace qla {

std::optional<int> DesktopActionCommand(std::string_view name) {
    if (name == "new-my-drugs") {
        return ID_NEW_MY_DRUGS;
    }
    if (name == "checker") {
        return ID_INTERACTIONS_CHECKER;
    }
    if (name == "search") {
        return ID_SEARCH;
    }
    return std::nullopt;
}

} // namespace qla
