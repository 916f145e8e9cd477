#pragma once

#include "checker/interaction_report.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qla {

class CInteractionTables;
class CProgressMonitor;
class CUserPrompts;

// Messages of a run that could not finish.

enum class CheckerRunOutcome {
    Report,    // the dialog closes with OK and the report window opens
    Cancelled, // the dialog closes with Cancel; no report
    Failed     // a message was shown; no report
};

struct CheckerRunResult {
    CheckerRunOutcome outcome = CheckerRunOutcome::Failed;
    std::string report;
    // The checks that could not be made (their data is missing or damaged). The report says so
    // in its text; a window showing it must also say so outside the text (NotMadeSummary).
    std::vector<CheckNotMadeInfo> notMade;
    // What each kind of check came to (for the summary above the report).
    CheckOutcomes outcomes{};
};

// The progress dialog's run: builds the report; running out of memory shows message 171 and any
// other failure message 186, both as error boxes, and neither opens a report.
CheckerRunResult RunChecker(CProgressMonitor& progress, CUserPrompts& prompts,
                            CInteractionTables& tables, std::span<const std::uint32_t> drugs,
                            const CheckSelection& checks);

} // namespace qla
