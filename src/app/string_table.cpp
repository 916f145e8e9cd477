#include "app/string_table.h"

namespace qla {

// Filled from res/strings by the build; until the table is generated no id is known.
std::optional<std::string_view> LoadString(int) {
    return std::nullopt;
}

std::string LoadStringOr(int id, std::string_view fallback) {
    auto text = LoadString(id);
    return std::string(text ? *text : fallback);
}

} // namespace qla
