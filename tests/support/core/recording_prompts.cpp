/*
 * Answers prompts without showing anything: both show calls end in Record, which chooses the
 * answer, logs the message and then runs the hook.
 */
#include "support/core/recording_prompts.h"

#include "base/string_table.h"

namespace qla {

PromptAnswer CRecordingPrompts::FirstButton(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
        return PromptAnswer::Retry;
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
        break;
    }
    return PromptAnswer::Ok;
}

PromptAnswer CRecordingPrompts::Record(int stringId, std::string text, PromptButtons buttons,
                                       PromptIcon icon) {
    PromptAnswer answer = m_default.value_or(FirstButton(buttons));
    // A queued answer wins over the default and is used up by this one message.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // Logged before the hook runs, so onShow already finds this message in Calls. An answer queued
    // from the hook serves a later message, as this one's is settled.
    m_calls.push_back({stringId, std::move(text), buttons, icon, answer});
    if (onShow) {
        onShow();
    }
    return answer;
}

PromptAnswer CRecordingPrompts::ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) {
    return Record(stringId, LoadStringOr(stringId), buttons, icon);
}

PromptAnswer CRecordingPrompts::ShowText(std::string_view text, PromptButtons buttons,
                                         PromptIcon icon) {
    return Record(0, std::string(text), buttons, icon);
}

} // namespace qla
