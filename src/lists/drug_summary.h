#pragma once

#include "data/drug_records.h"

#include <cstdint>
#include <string>

namespace qla {

class CDrugDatabase;

// The short text the preview pane shows for a drug: its label, generic name, availability and the
// start of its Uses section, in format markup.
class CDrugSummary {
public:
    explicit CDrugSummary(CDrugDatabase& database) : m_database(database) {}

    // Copies the record of the identifier's drug number; true when it has a monograph.
    bool HasMonograph(std::uint32_t identifier);
    // As HasMonograph, and keeps the number as the summary's drug.
    bool SetDrug(std::uint32_t identifier);
    // Appends the summary; false (nothing appended) when the drug has no section directory.
    bool BuildSummary(std::string& text);
    std::uint16_t Drug() const { return m_drug; }

private:
    CDrugDatabase& m_database;
    DrugRecord m_record;
    std::uint16_t m_drug = 0;
};

} // namespace qla
