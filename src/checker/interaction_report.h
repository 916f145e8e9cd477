#pragma once

#include "checker/interaction_tables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CProgressMonitor;

// The checks the user ticked on the checker sheet.
struct CheckSelection {
    bool duplication = false;
    bool disease = false;
    bool combinations = false;
    bool food = false;
};

// A selected check that could not be made because its data did not open.
struct CheckNotMadeInfo {
    std::string checkName; // as the report names the check, e.g. "Drug Combinations"
    TableProblem problem;
};

// The four kinds of check, in the order the report gives them.
enum class CheckKind { Combinations, Disease, Duplication, Food };
inline constexpr int kCheckKindCount = 4;

// What became of one kind of check in a run. NotChecked is a check whose data could not be read:
// it found nothing because it looked at nothing, which must never read as "none found".
enum class CheckState { NotSelected, Found, NoneFound, NotChecked };

struct CheckOutcome {
    CheckKind kind = CheckKind::Combinations;
    CheckState state = CheckState::NotSelected;
    int count = 0;
    // NotChecked: which data file is missing or damaged ("The data file X is missing."); empty
    // when not known (a report restored from the desktop).
    std::string problem;
};
using CheckOutcomes = std::array<CheckOutcome, kCheckKindCount>;

// Runs the selected checks over the drugs (drug identifiers) and builds the interaction report
// in format markup: the single-drug report (the drug against the whole database) for exactly one
// drug, otherwise the several-drugs report. None when the run was cancelled: a cancelled run
// shows no report at all. A check that could not be made says so in the summary, with a warning
// line before it, and in its own section, and is added to notMade when given. outcomes, when
// given, receives what each kind of check came to.
std::optional<std::string> BuildReport(CProgressMonitor& progress, CInteractionTables& tables,
                                       std::span<const std::uint32_t> drugs,
                                       const CheckSelection& checks,
                                       std::vector<CheckNotMadeInfo>* notMade = nullptr,
                                       CheckOutcomes* outcomes = nullptr);

// One plain line for a window or a terminal naming the checks that could not be made, e.g.
// "Not checked: Drug Combinations (the data file DRUGINTR.MED is missing)."; empty when none.
std::string NotMadeSummary(const std::vector<CheckNotMadeInfo>& notMade);

// The report window's title: "Drug Interactions - " and the report title (the tested list's name,
// or the drug's name for a single drug); just "Drug Interactions" when the title is empty.
std::string ReportWindowTitle(std::string_view title);

} // namespace qla
