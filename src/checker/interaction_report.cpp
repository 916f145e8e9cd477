#include "checker/interaction_report.h"

#include "base/progress_monitor.h"
#include "base/string_table.h"
#include "checker/interaction_checks.h"
#include "checker/interaction_tables.h"
#include "checker/report_text.h"
#include "data/drug_database.h"
#include "data/drug_records.h"

#include <array>

namespace qla {

namespace {

enum CheckIndex { kCombinations, kDisease, kDuplication, kFood, kCheckCount };

struct CheckResult {
    bool selected = false;
    int count = 0;
    std::string text;
};

using SeveralFn = int (*)(CProgressMonitor&, CInteractionTables&, std::span<const std::uint32_t>,
                          std::string&);
using SingleFn = int (*)(CProgressMonitor&, CInteractionTables&, std::uint32_t, std::string&);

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
                                       const CheckSelection& checks) {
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

    for (int c = 0; c < kCheckCount; ++c) {
        CheckResult& result = results[c];
        if (!result.selected || progress.IsCancelled()) {
            continue;
        }
        result.count = single ? form.single[c](progress, tables, drugs[0], result.text)
                              : form.several[c](progress, tables, drugs, result.text);
    }

    AppendString(report, report_id::kCheckedFor);
    bool anyFound = false;
    for (int c = 0; c < kCheckCount; ++c) {
        const CheckResult& result = results[c];
        anyFound = anyFound || result.count > 0;
        if (result.selected && !progress.IsCancelled()) {
            AppendFormatted(report, form.summaryIds[c], {std::to_string(result.count)});
        }
    }
    if (anyFound) {
        AppendString(report, report_id::kDetailsFollow);
    }
    for (const CheckResult& result : results) {
        if (result.selected && result.count > 0 && !progress.IsCancelled()) {
            report += result.text;
        }
    }
    if (single) {
        report += "\\m0\\f0\\r\\r";
    }
    if (progress.IsCancelled()) {
        return std::nullopt;
    }
    return report;
}

std::string ReportWindowTitle(std::string_view title) {
    if (title.empty()) {
        return "Drug Interactions";
    }
    return "Drug Interactions - " + std::string(title);
}

} // namespace qla
