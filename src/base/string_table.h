#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qla {

// The program's numbered texts (messages, report texts, tooltips, unit names), compiled from
// res/strings. Message texts hold real line-feed and carriage-return characters; markup texts keep
// their backslash codes as two characters.
std::optional<std::string_view> LoadString(int id);

// The text of a string, or the fallback (empty unless given) when the table has no such id.
std::string LoadStringOr(int id, std::string_view fallback = {});

} // namespace qla
