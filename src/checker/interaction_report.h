#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qla {

class CInteractionTables;
class CProgressMonitor;

// The checks the user ticked on the checker sheet.
struct CheckSelection {
    bool duplication = false;
    bool disease = false;
    bool combinations = false;
    bool food = false;
};

// Runs the selected checks over the drugs (drug identifiers) and builds the interaction report
// in format markup: the single-drug report (the drug against the whole database) for exactly one
// drug, otherwise the several-drugs report. None when the run was cancelled: a cancelled run
// shows no report at all.
std::optional<std::string> BuildReport(CProgressMonitor& progress, CInteractionTables& tables,
                                       std::span<const std::uint32_t> drugs,
                                       const CheckSelection& checks);

// The report window's title: "Drug Interactions - " and the report title (the tested list's name,
// or the drug's name for a single drug); just "Drug Interactions" when the title is empty.
std::string ReportWindowTitle(std::string_view title);

} // namespace qla
