/*
 * Tests the progress side of the checker and the wrapper that runs it. The first test drives
 * CCheckerProgress through a subclass that records its hooks, showing how polls, ticks and status
 * text reach the dialog. The second calls RunChecker four times on one opened data folder, with
 * monitors that let it finish, cancel it or throw at a chosen poll, and compares the outcome, the
 * report and the messages shown.
 */
#include "checker/checker_progress.h"
#include "checker/checker_run.h"

#include "base/user_prompts.h"
#include "checker_fixture.h"
#include "fake_progress_monitor.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace qla {
namespace {

// The dialog's hooks, recorded; the Cancel button is pressed during a chosen pump.
class CRecordingProgress : public CCheckerProgress {
public:
    int pumps = 0;
    int pressCancelAtPump = 0;
    std::vector<int> frames;
    std::vector<std::string> shown;

protected:
    void PumpEvents() override {
        // Pumps count from 1, so the default of 0 never presses Cancel.
        if (++pumps == pressCancelAtPump) {
            Cancel();
        }
    }
    void DrawFrame(int frame) override { frames.push_back(frame); }
    void ShowStatus(const std::string& text) override { shown.push_back(text); }
};

TEST(CheckerProgress, PumpsBeforeAnsweringAndRedrawsOnlyNewFrames) {
    CRecordingProgress progress;
    progress.pressCancelAtPump = 2;
    EXPECT_FALSE(progress.IsCancelled());
    // The cancel pressed while events are handled is seen by the same poll.
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(progress.pumps, 2);

    progress.SetTickRate(CProgressMonitor::kTickRateFast);
    for (int i = 0; i < 16; ++i) {
        progress.Tick();
    }
    // Sixteen ticks draw four frames, one for every fourth tick, and the number wraps from 3 to 0.
    // The twelve ticks between draw nothing.
    EXPECT_EQ(progress.frames, (std::vector<int>{1, 2, 3, 0}));

    progress.SetStatus("Checking for...");
    progress.AppendStatus("\n    Drug Combinations");
    // Each hook call gets the whole text so far, not just the part appended.
    EXPECT_EQ(progress.shown, (std::vector<std::string>{"Checking for...",
                                                        "Checking for...\n    Drug Combinations"}));
}

class CRecordingPrompts : public CUserPrompts {
public:
    std::vector<int> messages;
    std::vector<PromptIcon> icons;
    PromptAnswer ShowMessage(int id, PromptButtons, PromptIcon icon) override {
        messages.push_back(id);
        icons.push_back(icon);
        return PromptAnswer::Ok;
    }
    PromptAnswer ShowText(std::string_view, PromptButtons, PromptIcon) override {
        return PromptAnswer::Ok;
    }
};

// Fails at its n-th poll with the given exception.
template <typename Exception>
class CFailingProgress : public test::CFakeProgressMonitor {
public:
    explicit CFailingProgress(int failAt) : m_failAt(failAt) {}
    bool IsCancelled() override {
        // The base class counts a poll inside its own IsCancelled, so the poll now starting is
        // Polls() + 1. With failAt 5, four polls pass and the fifth throws.
        if (Polls() + 1 == m_failAt) {
            throw Exception();
        }
        return CFakeProgressMonitor::IsCancelled();
    }

private:
    int m_failAt;
};

// An exception other than bad_alloc, to reach the second failure message.
struct BadThing : std::exception {};

TEST(RunChecker, ReportCancelAndFailures) {
    test::CCheckerData data;
    std::uint16_t key = data.AddClinicalKey();
    std::uint16_t a = data.AddDrug("Alphamab", "Alphamab", "", "Tablet", key);
    ASSERT_TRUE(data.Open());
    std::vector<std::uint32_t> drugs = {a, a};
    const CheckSelection all{true, true, true, true};

    {
        CRecordingPrompts prompts;
        test::CFakeProgressMonitor progress;
        CheckerRunResult run = RunChecker(progress, prompts, data.Tables(), drugs, all);
        EXPECT_EQ(run.outcome, CheckerRunOutcome::Report);
        EXPECT_NE(run.report.find("Alphamab Tablet"), std::string::npos);
        EXPECT_TRUE(prompts.messages.empty());
    }
    {
        CRecordingPrompts prompts;
        // The fourth poll answers true: the report comes back empty and no message appears, as
        // this is not a failure.
        test::CFakeProgressMonitor progress(4);
        CheckerRunResult run = RunChecker(progress, prompts, data.Tables(), drugs, all);
        EXPECT_EQ(run.outcome, CheckerRunOutcome::Cancelled);
        EXPECT_EQ(run.report, "");
        EXPECT_TRUE(prompts.messages.empty());
    }
    {
        CRecordingPrompts prompts;
        CFailingProgress<std::bad_alloc> progress(5);
        CheckerRunResult run = RunChecker(progress, prompts, data.Tables(), drugs, all);
        EXPECT_EQ(run.outcome, CheckerRunOutcome::Failed);
        // Running out of memory has a message of its own; BadThing below leads to 186 instead.
        EXPECT_EQ(prompts.messages, std::vector<int>{171});
        EXPECT_EQ(prompts.icons, std::vector<PromptIcon>{PromptIcon::Stop});
        // The group the check had opened is closed again on the way out.
        EXPECT_FALSE(data.Tables().IsOpen(TableGroup::Interactions));
    }
    {
        CRecordingPrompts prompts;
        CFailingProgress<BadThing> progress(3);
        CheckerRunResult run = RunChecker(progress, prompts, data.Tables(), drugs, all);
        EXPECT_EQ(run.outcome, CheckerRunOutcome::Failed);
        EXPECT_EQ(prompts.messages, std::vector<int>{186});
    }
}

} // namespace
} // namespace qla
