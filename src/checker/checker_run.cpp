/*
 * Runs the report builder and turns its three endings, a report, no report and an exception, into
 * one result value. The handlers only pick a message number, and the shared path after them shows
 * it.
 */
#include "checker/checker_run.h"

#include "base/string_ids.h"
#include "base/user_prompts.h"

#include <exception>
#include <new>

namespace qla {

CheckerRunResult RunChecker(CProgressMonitor& progress, CUserPrompts& prompts,
                            CInteractionTables& tables, std::span<const std::uint32_t> drugs,
                            const CheckSelection& checks) {
    CheckerRunResult result;
    int message = 0;
    try {
        std::optional<std::string> report =
            BuildReport(progress, tables, drugs, checks, &result.notMade, &result.outcomes);
        if (!report) {
            // A build that returns no report without throwing was cancelled, so no message is
            // shown.
            result.outcome = CheckerRunOutcome::Cancelled;
            return result;
        }
        result.outcome = CheckerRunOutcome::Report;
        result.report = std::move(*report);
        return result;
    } catch (const std::bad_alloc&) {
        message = kStrCheckerOutOfMemory;
    } catch (...) {
        message = kStrCheckerFailed;
    }
    // Shown outside the handler: the box itself may need the memory that ran out.
    result = {};
    // The reset above also puts the outcome back to Failed, its default, and drops whatever the
    // builder had already stored.
    prompts.ShowMessage(message, PromptButtons::Ok, PromptIcon::Stop);
    return result;
}

} // namespace qla
