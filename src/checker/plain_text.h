#pragma once

#include <string>
#include <string_view>

namespace qla {

// The report as a text file holds it: format codes removed, line breaks as CR LF, a doubled
// backslash as one backslash. Section and indent codes leave nothing behind.
std::string MarkupToPlainText(std::string_view markup);

} // namespace qla
