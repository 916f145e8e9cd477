/*
 * Turns one drug's database record into marked-up preview text. SetDrug loads the record and keeps
 * the drug number, and BuildSummary then reads both, so SetDrug must come first; calling
 * HasMonograph alone in between swaps the record but leaves the old number for the availability
 * lookup.
 */
#include "lists/drug_summary.h"

#include "data/drug_database.h"
#include "lists/tree_entry.h"

namespace qla {

bool CDrugSummary::HasMonograph(std::uint32_t identifier) {
    // Emptied first, so a lookup that fills nothing leaves monograph at 0 and not at the previous
    // drug's value.
    m_record = DrugRecord{};
    m_database.GetDrugRecord(tree_entry::Number(identifier), m_record);
    return m_record.monograph != 0;
}

bool CDrugSummary::SetDrug(std::uint32_t identifier) {
    bool has = HasMonograph(identifier);
    m_drug = tree_entry::Number(identifier);
    return has;
}

bool CDrugSummary::BuildSummary(std::string& text) {
    SectionDirectory directory;
    if (!m_database.GetSectionDirectory(m_record.monograph, directory)) {
        return false;
    }
    std::string out = "\\f1Drug Name:     \\f0" + m_database.GetNameText(m_record.name) + " ";
    if (m_record.strength != 0) {
        std::string strength = m_database.GetStrengthText(m_record.strength);
        if (!strength.empty()) {
            out += strength + " ";
        }
    }
    out += m_database.GetFormText(m_record.form, true);
    out += "\\r\\f1Generic Name: \\f0" + m_database.GetNameText(m_record.genericName);
    // A parenthesised ending of the generic name is left out; the blank before it stays.
    if (!out.empty() && out.back() == ')') {
        std::size_t open = out.rfind('(');
        if (open != std::string::npos) {
            out.erase(open);
        }
    }
    char availability = m_database.GetAvailability(m_drug);
    if (availability == 'F') {
        out += "\\r\\r\\f1Availability:      \\f0Prescription";
    } else if (availability == 'O') {
        out += "\\r\\r\\f1Availability:      \\f0Over the counter";
    }
    out += "\\r\\r";
    const char* uses = m_database.GetSectionText(directory.sections[kSectionUses]);
    // A section text that is null, empty or starts with a blank counts as no text, and the Summary
    // heading is dropped with it.
    if (uses && uses[0] != '\0' && uses[0] != ' ') {
        out += "\\f1Summary:\\f0\\r";
        out += uses;
        out += "\\r\\r";
    }
    text += out;
    return true;
}

} // namespace qla
