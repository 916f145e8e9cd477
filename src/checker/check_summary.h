#pragma once

#include "checker/interaction_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// How much one line of the summary asks of the reader. The window shows each with an icon and
// its word, so the meaning never rests on a colour.
enum class SummarySeverity {
    Warning,    // a combination or a condition to ask a doctor or pharmacist about
    Caution,    // a duplication or a food to know about
    NoneFound,  // the check ran and found nothing in this data set
    NotChecked, // the check could not read its data: nothing is known
    Note        // the data set the checks read
};

struct SummaryLine {
    SummarySeverity severity = SummarySeverity::Note;
    std::string text;
};

// What the summary above a report is made from; kept with the report window so a restored
// window shows the same summary.
struct CheckSummaryFacts {
    CheckOutcomes outcomes{};
    bool singleDrug = false;
    std::string dateStamp; // "CONFIG"/"date stamp" of the data set; empty when unknown
};

// The severity's word, shown beside its icon ("Warning", "Caution", "None found", "Not checked",
// "Data").
std::string_view SeverityWord(SummarySeverity severity);

// One line for each kind of check that was run, in report order, then the line naming the data
// set. A check that found nothing says so and that a finding missing from this data set is not
// proof of safety; a check that could not read its data says that it could not be made.
std::vector<SummaryLine> BuildCheckSummary(const CheckSummaryFacts& facts);

// The facts as one line of text for the saved desktop, and back (without the problems of checks
// that could not be made: the report's own text names them). Decoding takes any text: what it
// cannot read gives none.
std::string EncodeSummaryFacts(const CheckSummaryFacts& facts);
std::optional<CheckSummaryFacts> DecodeSummaryFacts(std::string_view text);

} // namespace qla
