#pragma once

#include "data/drug_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;
class CSettingsStore;

// Telephone numbers of the emergency identification sentence at the end of Precautions. They are
// a setting so that a changed service number needs no new program; the defaults are the toll-free
// numbers of the medical identification service that the sentence names, in the United States and
// in Canada.
struct EmergencyPhones {
    static constexpr std::string_view kSection = "EMERGENCY";
    static constexpr std::string_view kHomeKey = "phone";
    static constexpr std::string_view kCanadaKey = "canada_phone";
    static constexpr std::string_view kHomeDefault = "1-800-432-5378";
    static constexpr std::string_view kCanadaDefault = "1-800-668-1507";

    std::string home{kHomeDefault};
    std::string canada{kCanadaDefault};

    // Reads both numbers; a key stored empty keeps its default, so the sentence always names a
    // number.
    static EmergencyPhones Load(CSettingsStore& store);
};

// A dose value in thousandths as a decimal number: three decimals with trailing zeros and then a
// bare point dropped, and a zero before the point below 1 (250 gives "0.25", 1000 gives "1").
std::string FormatDose(std::int32_t value);

// What one drug's information text is built from. Made for one drug, loaded, used to build the
// text once and then dropped.
class CDrugInfo {
public:
    // Emergency identification sentence, between its words the two telephone numbers.
    static constexpr std::string_view kEmergencyStart =
        "\\f3For information on Medic Alert(TM) call ";
    static constexpr std::string_view kEmergencyCanada = ". In Canada call ";

    explicit CDrugInfo(CDrugDatabase& database, EmergencyPhones phones = {});
    virtual ~CDrugInfo() = default;

    // Fills the record, clinical record, drug number and related list of the drug; true when the
    // drug has a monograph and a related list that is not empty.
    bool LoadDrugInfo(std::uint16_t drugNumber);
    // Appends the drug's full markup to out; false, with nothing appended, when the section
    // directory cannot be had or the related list is empty.
    bool BuildDrugText(std::string& out);

    const DrugRecord& Record() const { return m_drug; }
    const ClinicalRecord& Clinical() const { return m_clinical; }
    std::uint16_t DrugNumber() const { return m_drugNumber; }
    const std::vector<std::uint16_t>& RelatedList() const { return m_related; }
    const LabelList& Labels() const { return m_labels; }

    // The section headings by directory position (position 9 is not used by the builder).
    static std::string_view Heading(int position);

private:
    std::string DrugLabel();
    void AppendNames(std::string& out);
    void AppendEmergency(std::string& out) const;
    void AppendAllergies(std::string& out);
    void AppendLabelWarnings(std::string& out);
    void AppendDose(std::string& out);
    void AppendRelated(std::string& out);
    void AppendSectionText(std::string& out, std::uint16_t sectionRecord);
    std::string UnitText(unsigned code, bool second);

    CDrugDatabase& m_db;
    EmergencyPhones m_phones;
    DrugRecord m_drug;
    ClinicalRecord m_clinical;
    std::uint16_t m_drugNumber = 0;
    std::vector<std::uint16_t> m_related;
    LabelList m_labels;
    std::uint32_t m_reserved = 0;
};

} // namespace qla
