/*
 * Checks that a dose limit's count of units, times what one unit holds, stays inside the limit's
 * amount. CheckDoseCount hands the strength text to PerUnit, which splits it with Words, reads the
 * figure with Number and converts it through the scale that the strength's measure and the dose's
 * measure share. When PerUnit finds no usable figure it returns an empty optional, which becomes
 * the strengthUnreadable answer. Nothing is kept between calls.
 */
#include "mkdata/dose_rule.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace qla::mkdata {

namespace {

// Dose unit codes as the source loader gives them: 1 gm, 2 mg, 3 mcg, 4 meq, 5 gtt, 6 unit,
// 7 ku. Kinds of units: 0 the form, 2 ml, 3 inhalation, 4 scoop, 5 applicatorful.
constexpr int kUnitsForm = 0;
constexpr int kUnitsMl = 2;
constexpr int kUnitsInhalation = 3;

// A measure and its size in a common base: milligrams, units or milliequivalents.
struct Measure {
    // Only measures of one family convert into each other, so a strength in units gives no answer
    // for a dose in mg.
    int family = 0; // 1 mass, 2 units, 3 meq, 4 drops
    double scale = 1;
};

std::optional<Measure> DoseMeasure(int doseUnit) {
    switch (doseUnit) {
    case 1:
        return Measure{1, 1000};
    case 2:
        return Measure{1, 1};
    case 3:
        return Measure{1, 0.001};
    case 4:
        return Measure{3, 1};
    case 5:
        // StrengthMeasure has no word for this family, so a limit counted in drops ends as an
        // unreadable strength.
        return Measure{4, 1};
    case 6:
        return Measure{2, 1};
    case 7:
        return Measure{2, 1000};
    default:
        return std::nullopt;
    }
}

std::optional<Measure> StrengthMeasure(std::string_view word) {
    // Case is folded first, so "MG" and "mg" match alike.
    std::string w;
    for (char c : word) {
        w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (w == "g" || w == "gm") {
        return Measure{1, 1000};
    }
    if (w == "mg") {
        return Measure{1, 1};
    }
    if (w == "mcg") {
        return Measure{1, 0.001};
    }
    if (w == "meq") {
        return Measure{3, 1};
    }
    if (w == "unit" || w == "units" || w == "iu") {
        return Measure{2, 1};
    }
    return std::nullopt;
}

const char* DoseUnitName(int doseUnit) {
    // Indexed by the dose unit code, so the order must follow the cases of DoseMeasure; 0 and
    // codes out of range give an empty name.
    static const char* const names[] = {"", "gm", "mg", "mcg", "meq", "gtt", "units", "ku"};
    return doseUnit >= 0 && doseUnit <= 7 ? names[doseUnit] : "";
}

// Words of a strength text: numbers and words, with "/" and "-" standing alone.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
        } else if (c == '/' || c == '-' || c == '%' || c == '(' || c == ')' || c == ',') {
            // A comma stands alone too: "1,000 units" becomes "1", ",", "000", "units", and
            // PerUnit turns it down because a comma is not a measure.
            words.emplace_back(1, c);
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::size_t j = i;
            while (j < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) {
                ++j;
            }
            words.emplace_back(text.substr(i, j - i));
            i = j;
        } else {
            std::size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) {
                ++j;
            }
            // No letter was found, so the character becomes a word by itself; j has to step past
            // it or the outer loop would not end.
            if (j == i) {
                words.emplace_back(1, c);
                ++j;
            } else {
                words.emplace_back(text.substr(i, j - i));
            }
            i = j;
        }
    }
    return words;
}

std::optional<double> Number(const std::string& word) {
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.')) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The whole word must be used, which refuses "1.2.3", and the value must be above zero, which
    // also keeps a zero from becoming the divisor in PerUnit.
    if (end != word.c_str() + word.size() || !(v > 0)) {
        return std::nullopt;
    }
    return v;
}

// What one counted unit holds, in the dose's unit: "10 mg" for a tablet, "15 mg/5 ml" for a
// millilitre of syrup, "50 mcg/spray" for one spray.
std::optional<double> PerUnit(const std::string& strength, int doseUnit, int unitsKind) {
    const auto dose = DoseMeasure(doseUnit);
    const auto words = Words(strength);
    if (!dose || words.size() < 2) {
        return std::nullopt;
    }
    const auto amount = Number(words[0]);
    const auto measure = StrengthMeasure(words[1]);
    if (!amount || !measure || measure->family != dose->family) {
        return std::nullopt;
    }
    // Goes through the common base: 50 mcg for a dose in mg is 50 * 0.001 / 1 = 0.05.
    const double inDoseUnits = *amount * measure->scale / dose->scale;
    // A bare "10 mg" tells what one form or inhalation holds but nothing about a millilitre, so a
    // count in ml gets no answer.
    if (words.size() == 2) {
        return unitsKind == kUnitsForm || unitsKind == kUnitsInhalation
                   ? std::optional<double>(inDoseUnits)
                   : std::nullopt;
    }
    // Combined strengths such as "5 mg-325 mg" stop here, since they give no single amount.
    if (words[2] != "/") {
        return std::nullopt;
    }
    std::size_t at = 3;
    double per = 1;
    if (at < words.size()) {
        // The number after the slash may be left out: "50 mcg/spray" keeps per at 1.
        if (const auto n = Number(words[at])) {
            per = *n;
            ++at;
        }
    }
    // Exactly one word, the unit, must be left. "15 mg/5 ml" has five words and at is 4 by now.
    if (at + 1 != words.size()) {
        return std::nullopt;
    }
    const std::string& unit = words[at];
    if (unit == "ml") {
        // For "15 mg/5 ml" and a dose in mg this gives 15 / 5 = 3 mg per ml.
        return unitsKind == kUnitsMl ? std::optional<double>(inDoseUnits / per) : std::nullopt;
    }
    const bool oneDose = unit == "puff" || unit == "spray" || unit == "actuation" ||
                         unit == "inhalation" || unit == "dose";
    if (oneDose && per == 1 && (unitsKind == kUnitsForm || unitsKind == kUnitsInhalation)) {
        return inDoseUnits;
    }
    return std::nullopt;
}

std::string Amount(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    // "%.4f" always writes a decimal point, which stops this loop: "10.0000" shrinks to "10." and
    // then to "10", while "0.5000" becomes "0.5".
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

} // namespace

DoseCountProblem CheckDoseCount(const SourceDose& dose, const std::string& strength,
                                const std::string& unitsName) {
    if (dose.highest == 0 || dose.highestUnits == 0) {
        return {};
    }
    const std::string unit = DoseUnitName(dose.doseUnit);
    const auto perUnit = PerUnit(strength, dose.doseUnit, dose.unitsKind);
    if (!perUnit) {
        return {"the strength '" + strength + "' does not say how much one " + unitsName +
                    " holds in " + unit + "; give dose_strength or a dose of its own",
                true};
    }
    // Amounts are whole thousandths; a tolerance keeps 0.5 x 0.125 mg from failing on rounding.
    constexpr double kSlack = 1e-9;
    // With "5 mg" tablets, a limit of 5-80 mg and 1-16 tablets gives most = 16 * 5 = 80 and least
    // = 1 * 5 = 5, so both ends agree. A top of 20 tablets would make 100 mg and be reported.
    const double most = static_cast<double>(dose.highestUnits) / 1000.0 * *perUnit;
    const double least = static_cast<double>(dose.lowestUnits) / 1000.0 * *perUnit;
    const double highest = static_cast<double>(dose.highest) / 1000.0;
    const double lowest = static_cast<double>(dose.lowest) / 1000.0;
    const std::string of = " " + unitsName + " of " + strength + " make ";
    if (most > highest * (1 + kSlack) + kSlack) {
        return {Amount(static_cast<double>(dose.highestUnits) / 1000.0) + of + Amount(most) + " " +
                unit + ", more than the most of " + Amount(highest) + " " + unit};
    }
    // A lowestUnits of zero means there is no lower count to compare, so only the upper end is
    // checked.
    if (dose.lowestUnits > 0 && least + kSlack < lowest * (1 - kSlack)) {
        return {Amount(static_cast<double>(dose.lowestUnits) / 1000.0) + of + Amount(least) + " " +
                unit + ", less than the least of " + Amount(lowest) + " " + unit};
    }
    return {};
}

} // namespace qla::mkdata
