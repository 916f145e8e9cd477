#pragma once

#include "mkdata/source_model.h"

#include <string>

namespace qla::mkdata {

// A daily dose limit names both an amount ("5-80 mg") and a count of units ("1-16 Tablet"); the
// drug text shows them side by side, so the count times what one unit holds must stay inside the
// amount. strength is what one unit holds (the product's dose_strength, else its strength);
// unitsName is how the count is shown ("Tablet", "ml"). The text is empty when the count agrees
// with the amount or when the limit gives only one of them, else it says what is wrong.
struct DoseCountProblem {
    std::string text;
    bool strengthUnreadable = false; // the strength does not give an amount per unit
};
DoseCountProblem CheckDoseCount(const SourceDose& dose, const std::string& strength,
                                const std::string& unitsName);

} // namespace qla::mkdata
