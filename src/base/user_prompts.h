#pragma once

#include <string>
#include <string_view>

namespace qla {

// Buttons and icons of a message box, and the answers, as the program's messages use them.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptIcon { None, Stop, Exclamation, Question, Information };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

// How the core shows a message to the user. The ui answers with a real message box; tests record
// the calls and answer from a script.
class CUserPrompts {
public:
    virtual ~CUserPrompts() = default;

    // A message of the string table by its number.
    virtual PromptAnswer ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) = 0;
    // A message whose text is already formatted (a file name or a count put in).
    virtual PromptAnswer ShowText(std::string_view text, PromptButtons buttons,
                                  PromptIcon icon) = 0;
};

} // namespace qla
