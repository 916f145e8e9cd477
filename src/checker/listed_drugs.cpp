/*
 * Turns the positions 0 to count - 1 into one drug identifier per drug number, in order of first
 * appearance; a count of zero or less gives an empty answer.
 */
#include "checker/listed_drugs.h"

#include "data/drug_records.h"

#include <unordered_set>

namespace qla {

std::vector<std::uint32_t> CollectListedDrugs(int count,
                                              const std::function<std::uint32_t(int)>& drugAt) {
    std::vector<std::uint32_t> drugs;
    std::unordered_set<std::uint16_t> seen;
    for (int position = 0; position < count; ++position) {
        std::uint32_t entry = drugAt(position);
        unsigned kind = DrugIdKindOf(entry);
        if (kind != kKindDrugByGeneric && kind != kKindDrugByName) {
            continue;
        }
        std::uint16_t number = DrugIdNumber(entry);
        // Both accepted kinds share one set of numbers, so a generic entry and a name entry with
        // number 12 give one identifier.
        if (number == 0 || !seen.insert(number).second) {
            continue;
        }
        drugs.push_back(MakeDrugId(kKindDrugByName, number));
    }
    return drugs;
}

} // namespace qla
