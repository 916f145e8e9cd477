#pragma once

#include "base/settings_store.h"

#include <string>
#include <string_view>

namespace qla {

// The About box's two lines and the Credits text.
namespace about {

// The date this program was built, as "Dec 18 2026".
std::string BuildDate();
// The title line: the dialog's own text, a blank and the build date in parentheses.
std::string TitleLine(std::string_view templateText, std::string_view buildDate);
// What follows "(Drug Information  -": the data's date stamp ("CONFIG"/"date stamp") and ")".
std::string DataLine(CSettingsStore& store);
// The scrolling text of the Credits dialog: headings and names separated by blank lines,
// starting with three blank lines.
std::string_view CreditsText();
// The lines of legal notices under the About box's etched line.
std::string_view LegalNotices();

} // namespace about

} // namespace qla
