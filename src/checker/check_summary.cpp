/*
 * Turns the outcomes of the checks into the lines shown above a report, and packs the same facts
 * into one line of text that can be read back. The lines are built afresh from the facts each
 * time, so the wording can change without touching saved text. The packed form stores no kind: an
 * outcome's position stands for it, so outcomes must stay in the order of the CheckKind values.
 * The letters written by StateCode and read by StateOf must be changed together.
 */
#include "checker/check_summary.h"

#include <charconv>

namespace qla {

namespace {

// The leading space matters, since this is joined straight onto a finished sentence.
constexpr std::string_view kNoProof =
    " A finding missing from this data set is not proof of safety.";

// Only 1 takes the singular, so 0 and negative numbers read as plurals.
std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string_view KindName(CheckKind kind) {
    switch (kind) {
    case CheckKind::Combinations:
        return "Drug combinations";
    case CheckKind::Disease:
        return "Drugs and medical conditions";
    case CheckKind::Duplication:
        return "Drugs that do the same thing";
    case CheckKind::Food:
        return "Drugs and food";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// The finding of a check that found something, in the words of its form of report.
std::string Finding(const CheckOutcome& o, bool single) {
    // Each kind has two wordings, because the single-drug form counts what was found for one drug
    // and the several-drugs form counts pairs or drugs of the list. With 1 combination these read
    // "1 drug was found" and "1 pair of these drugs".
    const int n = o.count;
    switch (o.kind) {
    case CheckKind::Combinations:
        return single ? Count(n, "drug", "drugs") + (n == 1 ? " was" : " were") +
                            " found that may interact with this drug."
                      : Count(n, "pair", "pairs") + " of these drugs may interact.";
    case CheckKind::Disease:
        return single ? Count(n, "medical condition was", "medical conditions were") +
                            " found that this drug may not be safe with."
                      : Count(n, "drug", "drugs") +
                            " may not be safe with a condition another of these drugs treats.";
    case CheckKind::Duplication:
        // The drug itself is among the single-drug check's findings.
        return single ? Count(n, "drug", "drugs") +
                            " with the same therapy as this drug were found, this drug among them."
                      : Count(n, "drug", "drugs") +
                            " may do the same thing as another of these drugs.";
    case CheckKind::Food:
        // Both forms of "of these drugs" are the same on purpose of grammar: "1 of these drugs"
        // and "3 of these drugs" both read correctly.
        return single ? Count(n, "food interaction was", "food interactions were") +
                            " found for this drug."
                      : Count(n, "of these drugs", "of these drugs") + " may interact with food.";
    }
    return {};
}

constexpr char StateCode(CheckState state) {
    switch (state) {
    case CheckState::NotSelected:
        return '-';
    case CheckState::Found:
        return 'F';
    case CheckState::NoneFound:
        return 'N';
    case CheckState::NotChecked:
        return 'X';
    }
    return '?';
}

// An unknown letter gives none instead of a default state, so damaged text cannot pass for a check
// that found nothing.
std::optional<CheckState> StateOf(char code) {
    switch (code) {
    case '-':
        return CheckState::NotSelected;
    case 'F':
        return CheckState::Found;
    case 'N':
        return CheckState::NoneFound;
    case 'X':
        return CheckState::NotChecked;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string_view SeverityWord(SummarySeverity severity) {
    switch (severity) {
    case SummarySeverity::Warning:
        return "Warning";
    case SummarySeverity::Caution:
        return "Caution";
    case SummarySeverity::NoneFound:
        return "None found";
    case SummarySeverity::NotChecked:
        return "Not checked";
    case SummarySeverity::Note:
        return "Data";
    }
    return "";
}

std::vector<SummaryLine> BuildCheckSummary(const CheckSummaryFacts& facts) {
    std::vector<SummaryLine> lines;
    for (const CheckOutcome& o : facts.outcomes) {
        std::string text = std::string(KindName(o.kind)) + ": ";
        switch (o.state) {
        case CheckState::NotSelected:
            // This continues the loop over outcomes, not the switch, so a kind that was not run
            // leaves no line at all.
            continue;
        case CheckState::Found: {
            const bool warning = o.kind == CheckKind::Combinations || o.kind == CheckKind::Disease;
            lines.push_back({warning ? SummarySeverity::Warning : SummarySeverity::Caution,
                             text + Finding(o, facts.singleDrug) + " See the details below."});
            break;
        }
        case CheckState::NoneFound:
            lines.push_back(
                {SummarySeverity::NoneFound, text + "nothing was found." + std::string(kNoProof)});
            break;
        case CheckState::NotChecked:
            text += "this check could not be made, because its data could not be read.";
            // The reason is optional: decoded facts carry none, and the line still reads as whole
            // sentences without it.
            if (!o.problem.empty()) {
                text += " " + o.problem;
            }
            lines.push_back({SummarySeverity::NotChecked,
                             text + " Nothing is known about it from this report."});
            break;
        }
    }
    // Added whatever the outcomes are, so the result is never empty even when no check was
    // selected.
    lines.push_back({SummarySeverity::Note,
                     (facts.dateStamp.empty()
                          ? std::string("Checked against the installed drug data (its date is not "
                                        "known).")
                          : "Checked against the drug data dated " + facts.dateStamp + ".") +
                         " Ask your doctor or pharmacist about anything in this report."});
    return lines;
}

// "S" or "M" for the form, then a state code and a count per kind, then '|' and the date stamp:
// "MF2 N0 X0 -0|12/01/25".
std::string EncodeSummaryFacts(const CheckSummaryFacts& facts) {
    std::string out(1, facts.singleDrug ? 'S' : 'M');
    for (std::size_t i = 0; i < facts.outcomes.size(); ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += StateCode(facts.outcomes[i].state);
        out += std::to_string(facts.outcomes[i].count);
    }
    out += '|';
    out += facts.dateStamp;
    return out;
}

// Strict reading: one wrong letter, separator or number rejects the whole text. For "MF2 N0 X0
// -0|12/01/25" the form is 'M', the date stamp is what follows the bar, and "F2 N0 X0 -0" is left
// to be read entry by entry.
std::optional<CheckSummaryFacts> DecodeSummaryFacts(std::string_view text) {
    CheckSummaryFacts facts;
    if (text.empty() || (text[0] != 'S' && text[0] != 'M')) {
        return std::nullopt;
    }
    facts.singleDrug = text[0] == 'S';
    // The first bar ends the entries, so a date stamp that itself holds a bar is kept whole.
    std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        return std::nullopt;
    }
    facts.dateStamp = std::string(text.substr(bar + 1));
    // The bar cannot be at position 0, which holds the form letter, so bar - 1 does not wrap below
    // zero.
    std::string_view rest = text.substr(1, bar - 1);
    for (int i = 0; i < kCheckKindCount; ++i) {
        if (i > 0) {
            if (rest.empty() || rest[0] != ' ') {
                return std::nullopt;
            }
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            return std::nullopt;
        }
        std::optional<CheckState> state = StateOf(rest[0]);
        rest.remove_prefix(1);
        int count = 0;
        // A missing number or one too large for int sets ec. A minus sign is accepted by
        // from_chars, hence the separate test for a negative count below.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
        if (!state || ec != std::errc() || count < 0) {
            return std::nullopt;
        }
        // Moves to the first character after the digits, which must be a space before the next
        // entry or the end after the last.
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        facts.outcomes[i] = {static_cast<CheckKind>(i), *state, count};
    }
    // Text left over, such as an extra entry or a trailing space, means this is not a line the
    // encoder wrote.
    if (!rest.empty()) {
        return std::nullopt;
    }
    return facts;
}

} // namespace qla
