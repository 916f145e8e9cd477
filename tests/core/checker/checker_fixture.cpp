/*
 * Collects the checker tests' data in memory and puts it on disk. The Add methods fill one writer
 * with drugs and clinical keys and the other with class tree entries; Open then writes both, opens
 * the database and creates the tables over it. Whatever a test wants in the files must be added
 * before Open, while RemoveFile and WriteFile change the files afterwards.
 */
#include "checker_fixture.h"

#include "data/record_writer.h"

#include <gtest/gtest.h>

namespace qla::test {

CCheckerData::CCheckerData() : m_folder(m_temp.Folder()) {}

// The tables are built over the database, so they go before it is closed.
CCheckerData::~CCheckerData() {
    m_tables.reset();
    m_database.Close();
}

// Answers the same number for the same text: a drug whose generic name equals its name stores one
// name record and uses its number twice.
std::uint16_t CCheckerData::Name(std::string_view text) {
    auto it = m_names.find(text);
    if (it != m_names.end()) {
        return it->second;
    }
    std::uint16_t number = m_catalogue.AddName(text);
    m_names.emplace(std::string(text), number);
    return number;
}

std::uint16_t CCheckerData::Form(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    auto it = m_forms.find(text);
    if (it != m_forms.end()) {
        return it->second;
    }
    std::uint16_t number = m_catalogue.AddForm(text);
    m_forms.emplace(std::string(text), number);
    return number;
}

std::uint16_t CCheckerData::AddClinicalKey(std::uint16_t foodMap) {
    ClinicalRecord clinical;
    clinical.drugFoodMap = foodMap;
    return m_catalogue.AddClinical(clinical);
}

std::uint16_t CCheckerData::AddDrug(std::string_view name, std::string_view generic,
                                    std::string_view strength, std::string_view form,
                                    std::uint16_t clinicalKey) {
    DrugRecord record;
    record.clinicalKey = clinicalKey;
    record.name = Name(name);
    record.genericName = Name(generic);
    record.form = Form(form);
    if (!strength.empty()) {
        auto it = m_strengths.find(strength);
        if (it == m_strengths.end()) {
            it =
                m_strengths.emplace(std::string(strength), m_catalogue.AddStrength(strength)).first;
        }
        record.strength = it->second;
    }
    return m_catalogue.AddDrug(record);
}

void CCheckerData::AddToClassTree(std::uint16_t drug, unsigned kind) {
    m_interactions.AddClassTreeEntry(MakeDrugId(kind, drug) | (1u << 25));
}

void CCheckerData::AddClassHeading(std::uint16_t cls) {
    m_interactions.AddClassTreeEntry(MakeDrugId(kKindClass, cls) | (1u << 28) | (1u << 30));
}

// Tables() dereferences m_tables, which stays null until this has succeeded.
bool CCheckerData::Open() {
    if (!m_catalogue.Write(m_folder) || !m_interactions.Write(m_folder)) {
        return false;
    }
    if (!m_database.Open(m_folder, nullptr)) {
        return false;
    }
    m_tables = std::make_unique<CInteractionTables>(m_database);
    return true;
}

void CCheckerData::RemoveFile(const std::string& name) {
    // remove does not throw for a file that is not there, so the name has to match exactly to have
    // an effect.
    std::filesystem::remove(m_folder + name);
}

void CCheckerData::WriteFile(const std::string& name, std::string_view bytes) {
    WriteFileBytes(m_folder + name, bytes);
}

} // namespace qla::test
