#pragma once

#include "base/user_prompts.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qla {

// A stand-in for the message boxes in tests: it records every message shown and answers from a
// queue of scripted answers, then with the default answer. Without a default set, a message is
// answered with its first button (Ok, Yes or Retry), as pressing Enter on it would.
class CRecordingPrompts : public CUserPrompts {
public:
    struct SCall {
        int stringId = 0; // 0 for a message shown by its text
        std::string text; // the text shown; for a string id, the string table's text
        PromptButtons buttons = PromptButtons::Ok;
        PromptIcon icon = PromptIcon::None;
        PromptAnswer answer = PromptAnswer::Ok;
    };

    PromptAnswer ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) override;
    PromptAnswer ShowText(std::string_view text, PromptButtons buttons, PromptIcon icon) override;

    void QueueAnswer(PromptAnswer answer) { m_answers.push_back(answer); }
    void SetDefaultAnswer(PromptAnswer answer) { m_default = answer; }

    const std::vector<SCall>& Calls() const { return m_calls; }
    std::size_t Count() const { return m_calls.size(); }
    // Answers queued and not yet used.
    std::size_t PendingAnswers() const { return m_answers.size(); }
    void Clear() { m_calls.clear(); }

    // Called as each message is shown, to look at what else is on screen at that moment.
    std::function<void()> onShow;

    // The answer pressing Enter gives on a box with these buttons.
    static PromptAnswer FirstButton(PromptButtons buttons);

private:
    PromptAnswer Record(int stringId, std::string text, PromptButtons buttons, PromptIcon icon);

    std::vector<SCall> m_calls;
    std::deque<PromptAnswer> m_answers;
    std::optional<PromptAnswer> m_default;
};

} // namespace qla
