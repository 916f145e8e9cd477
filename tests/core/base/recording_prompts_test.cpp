/*
 * Exercises the prompt recorder that answers message boxes without a user. Queued answers are
 * handed out first; once they run out, the answer comes from the buttons shown, until a test sets
 * a default of its own. Prompts given as text and prompts given by string id go into one log, in
 * the order they were shown.
 */
#include "support/core/recording_prompts.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(RecordingPrompts, AnswersFromTheQueueThenTheDefault) {
    CRecordingPrompts prompts;
    prompts.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(prompts.ShowText("Are you sure?", PromptButtons::YesNo, PromptIcon::Question),
              PromptAnswer::No);
    // Queue used up: the first button, as Enter would press it.
    EXPECT_EQ(prompts.ShowText("Again?", PromptButtons::YesNoCancel, PromptIcon::Question),
              PromptAnswer::Yes);
    EXPECT_EQ(prompts.ShowMessage(150, PromptButtons::Ok, PromptIcon::Stop), PromptAnswer::Ok);
    // Cancel is not the first button of RetryCancel, so the answer below can only come from this
    // default.
    prompts.SetDefaultAnswer(PromptAnswer::Cancel);
    EXPECT_EQ(prompts.ShowMessage(49, PromptButtons::RetryCancel, PromptIcon::Stop),
              PromptAnswer::Cancel);

    // Fatal on a wrong count, because the indexing below relies on the log holding these entries.
    ASSERT_EQ(prompts.Count(), 4u);
    const auto& first = prompts.Calls()[0];
    // A prompt shown as plain text is logged with string id 0.
    EXPECT_EQ(first.stringId, 0);
    EXPECT_EQ(first.text, "Are you sure?");
    EXPECT_EQ(first.buttons, PromptButtons::YesNo);
    EXPECT_EQ(first.icon, PromptIcon::Question);
    EXPECT_EQ(first.answer, PromptAnswer::No);
    EXPECT_EQ(prompts.Calls()[2].stringId, 150);
    EXPECT_EQ(prompts.Calls()[2].icon, PromptIcon::Stop);
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

} // namespace
} // namespace qla
