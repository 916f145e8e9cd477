/*
 * Runs the selected interaction checks over a list of drugs and joins their results into one
 * marked-up report. BuildReport writes the heading, runs the checks into an array of results, then
 * goes over that array again for the warning, the summary, the details and the outcomes. Arrays in
 * CheckIndex order tie a result to its function, name and table group. The reason for a failed
 * check is fetched from CInteractionTables after the check has returned, so it has to outlast the
 * closing of the tables. NotMadeSummary turns the same reasons into one plain line.
 */
#include "checker/interaction_report.h"

#include "base/progress_monitor.h"
#include "base/string_table.h"
#include "checker/interaction_checks.h"
#include "checker/interaction_tables.h"
#include "checker/report_text.h"
#include "data/drug_database.h"
#include "data/drug_records.h"

#include <algorithm>
#include <array>

namespace qla {

namespace {

// The order must match CheckKind, because BuildReport casts the index to it. The arrays below are
// filled in this order too, so moving or adding a check means changing them all together.
enum CheckIndex { kCombinations, kDisease, kDuplication, kFood, kCheckCount };

constexpr std::array<TableGroup, kCheckCount> kGroups = {
    TableGroup::Interactions, TableGroup::Conditions, TableGroup::Therapy, TableGroup::Food};
constexpr std::array<const char*, kCheckCount> kNames = {kCheckNameCombinations, kCheckNameDiseases,
                                                         kCheckNameDuplication, kCheckNameFood};

// A count of 0 stands both for a check that found nothing and for one that never ran; only
// selected tells them apart.
struct CheckResult {
    bool selected = false;
    int count = 0;
    std::string text;
};

using SeveralFn = int (*)(CProgressMonitor&, CInteractionTables&, std::span<const std::uint32_t>,
                          std::string&);
using SingleFn = int (*)(CProgressMonitor&, CInteractionTables&, std::uint32_t, std::string&);

// Each form fills one of the two function arrays and leaves null pointers in the other, so the
// form and the array called must be chosen by the same flag.
struct ReportForm {
    std::array<SeveralFn, kCheckCount> several;
    std::array<SingleFn, kCheckCount> single;
    std::array<int, kCheckCount> summaryIds;
};

constexpr ReportForm kSeveralForm = {
    {&CheckCombinations, &CheckDiseases, &CheckDuplication, &CheckFood},
    {},
    {report_id::kSummaryCombinationPairs, report_id::kSummaryDiseaseDrugs,
     report_id::kSummaryDuplication, report_id::kSummaryFoodDrugs}};

constexpr ReportForm kSingleForm = {
    {},
    {&CheckCombinationsFor, &CheckDiseasesFor, &CheckDuplicationFor, &CheckFoodFor},
    {report_id::kSummaryCombinationDrugs, report_id::kSummaryDiseaseConditions,
     report_id::kSummaryDuplication, report_id::kSummaryFoodInteractions}};

} // namespace

std::optional<std::string> BuildReport(CProgressMonitor& progress, CInteractionTables& tables,
                                       std::span<const std::uint32_t> drugs,
                                       const CheckSelection& checks,
                                       std::vector<CheckNotMadeInfo>* notMade,
                                       CheckOutcomes* outcomes) {
    CDrugDatabase& database = tables.Database();
    const bool single = drugs.size() == 1;
    const ReportForm& form = single ? kSingleForm : kSeveralForm;
    std::string report;

    AppendStrings(report, {report_id::kHeaderGeneral, report_id::kHeaderDisclaimer,
                           report_id::kHeaderSituation, report_id::kHeaderConsult});
    report += "\\m0\\r";
    if (single) {
        report += database.FormatDrugName(DrugIdNumber(drugs[0]), false, false);
        report += "\\r";
        if (checks.duplication || checks.combinations) {
            AppendString(report, report_id::kAllDrugs);
        }
    } else {
        // A drug with an empty label gets no line here, but its identifier still goes to the
        // checks.
        for (std::uint32_t id : drugs) {
            std::string name = database.FormatDrugLabel(DrugIdNumber(id));
            if (!name.empty()) {
                report += name;
                report += "\\r";
            }
        }
    }
    progress.SetStatus(LoadStringOr(report_id::kCheckingFor));

    std::array<CheckResult, kCheckCount> results;
    results[kCombinations].selected = checks.combinations;
    results[kDisease].selected = checks.disease;
    results[kDuplication].selected = checks.duplication;
    results[kFood].selected = checks.food;

    // Cancelling is tested before each check, so the remaining ones are skipped and keep a count
    // of 0. That count is never reported, because a cancelled run returns no report.
    for (int c = 0; c < kCheckCount; ++c) {
        CheckResult& result = results[c];
        if (!result.selected || progress.IsCancelled()) {
            continue;
        }
        result.count = single ? form.single[c](progress, tables, drugs[0], result.text)
                              : form.several[c](progress, tables, drugs, result.text);
    }

    // This needs a pass of its own: the warning stands above the summary, so all results must be
    // known before the first summary line is written.
    bool anyNotMade = false;
    for (int c = 0; c < kCheckCount; ++c) {
        if (results[c].selected && results[c].count == kCheckNotMade) {
            anyNotMade = true;
            if (notMade) {
                notMade->push_back(
                    {kNames[c], tables.GetProblem(kGroups[c]).value_or(TableProblem{})});
            }
        }
    }
    if (anyNotMade) {
        report += "\\m0\\r\\r\\f1WARNING: Not every check could be made. A check marked NOT "
                  "CHECKED below found nothing because it could not look.\\f0";
    }
    AppendString(report, report_id::kCheckedFor);
    bool anyFound = false;
    for (int c = 0; c < kCheckCount; ++c) {
        const CheckResult& result = results[c];
        if (!result.selected || progress.IsCancelled()) {
            continue;
        }
        // Tested before the count is formatted, so that the marker value is never printed as a
        // number of findings.
        if (result.count == kCheckNotMade) {
            report += "\\m0\\r\\f0";
            report += kNames[c];
            report += ":  \\f3NOT CHECKED: ";
            report += TableProblemText(tables.GetProblem(kGroups[c]).value_or(TableProblem{}));
            continue;
        }
        anyFound = anyFound || result.count > 0;
        AppendFormatted(report, form.summaryIds[c], {std::to_string(result.count)});
    }
    if (anyFound) {
        AppendString(report, report_id::kDetailsFollow);
    }
    for (const CheckResult& result : results) {
        // Comparing with 0 rather than asking for a positive count keeps the section of a check
        // that could not be made.
        if (result.selected && result.count != 0 && !progress.IsCancelled()) {
            report += result.text;
        }
    }
    if (single) {
        report += "\\m0\\f0\\r\\r";
    }
    if (progress.IsCancelled()) {
        return std::nullopt;
    }
    // Reached only by a run that was not cancelled, so outcomes stays untouched otherwise. notMade
    // is filled earlier and may already hold entries when a cancelled run returns none.
    if (outcomes) {
        for (int c = 0; c < kCheckCount; ++c) {
            const CheckResult& result = results[c];
            CheckOutcome& outcome = (*outcomes)[c];
            outcome.kind = static_cast<CheckKind>(c);
            // The count never goes below 0 here; the state alone separates a check that was not
            // made from one that found nothing.
            outcome.count = std::max(result.count, 0);
            outcome.state = !result.selected                ? CheckState::NotSelected
                            : result.count == kCheckNotMade ? CheckState::NotChecked
                            : result.count > 0              ? CheckState::Found
                                                            : CheckState::NoneFound;
            outcome.problem =
                outcome.state == CheckState::NotChecked
                    ? TableProblemText(tables.GetProblem(kGroups[c]).value_or(TableProblem{}))
                    : std::string();
        }
    }
    return report;
}

std::string NotMadeSummary(const std::vector<CheckNotMadeInfo>& notMade) {
    std::string line;
    for (const CheckNotMadeInfo& info : notMade) {
        std::string reason = TableProblemText(info.problem);
        // "The data file X is missing." reads as "(the data file X is missing)" inside the line.
        if (!reason.empty()) {
            // Plain ASCII arithmetic that holds only for a capital A to Z: 'T' is 84, and 84 - 65
            // + 97 gives 116, 't'. The last character is then dropped as the sentence's full stop,
            // since the finished line adds its own.
            reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
            reason.pop_back();
        }
        line += line.empty() ? "Not checked: " : "; ";
        line += info.checkName + " (" + reason + ")";
    }
    if (!line.empty()) {
        line += ".";
    }
    return line;
}

std::string ReportWindowTitle(std::string_view title) {
    if (title.empty()) {
        return "Drug Interactions";
    }
    return "Drug Interactions - " + std::string(title);
}

} // namespace qla
