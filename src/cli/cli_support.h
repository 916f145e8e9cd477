#pragma once

#include "base/user_prompts.h"
#include "cli/command.h"

#include <string>

namespace qla::cli {

// The folders a command works on, each ending with '/': the global option when given, otherwise
// the folders the windowed program uses ("PATHS" in its settings file, else the install layout
// beside bin/). A "PATHS" key stored empty gives an empty folder, the current one, as it does in
// the program.
std::string ProgramDataDir(const Context& context);
std::string UserDataDir(const Context& context);
std::string MediaDir(const Context& context);

// Messages go to stderr; questions take their safe answer (Cancel or No), since qla never waits
// for a person.
class CCliPrompts : public CUserPrompts {
public:
    PromptAnswer ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) override;
    PromptAnswer ShowText(std::string_view text, PromptButtons buttons, PromptIcon icon) override;
    int MessageCount() const { return m_count; }

private:
    int m_count = 0;
};

// Parses a decimal or 0x-hex number; false when the text is not wholly a number.
bool ParseNumber(const std::string& text, long long& value);

} // namespace qla::cli
