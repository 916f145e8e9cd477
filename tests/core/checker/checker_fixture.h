#pragma once

#include "checker/interaction_data_writer.h"
#include "checker/interaction_tables.h"
#include "data/data_folder_writer.h"
#include "data/drug_database.h"
#include "support/core/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qla::test {

// A small data folder for the checks: a catalogue of named drugs and the interaction tables,
// written by the same writers as the data compiler into a temporary folder of its own.
class CCheckerData {
public:
    CCheckerData();
    ~CCheckerData();

    // A new clinical key; foodMap is the DFMAP record its clinical record points to.
    std::uint16_t AddClinicalKey(std::uint16_t foodMap = 0);
    // A drug with the given names (generic may equal name), strength (may be empty) and form text
    // ("%" splits short and full form; empty: no form). Answers the drug number.
    std::uint16_t AddDrug(std::string_view name, std::string_view generic,
                          std::string_view strength, std::string_view form,
                          std::uint16_t clinicalKey);
    // The drug in the class tree (kind 4, under its drug name, or 3 under its generic name).
    void AddToClassTree(std::uint16_t drug, unsigned kind = 4);
    void AddClassHeading(std::uint16_t cls = 1);

    CInteractionDataWriter& Interactions() { return m_interactions; }
    CDataFolderWriter& Catalogue() { return m_catalogue; }

    // Writes both and opens the database; false when either fails.
    bool Open();
    // Removes a table file after Open (to show a missing table).
    void RemoveFile(const std::string& name);
    // Replaces a table file's bytes after Open.
    void WriteFile(const std::string& name, std::string_view bytes);

    CDrugDatabase& Database() { return m_database; }
    CInteractionTables& Tables() { return *m_tables; }
    const std::string& Folder() const { return m_folder; }

private:
    std::uint16_t Name(std::string_view text);
    std::uint16_t Form(std::string_view text);

    CTempFolder m_temp{"qla-checker"};
    std::string m_folder;
    CDataFolderWriter m_catalogue;
    CInteractionDataWriter m_interactions;
    std::map<std::string, std::uint16_t, std::less<>> m_names;
    std::map<std::string, std::uint16_t, std::less<>> m_strengths;
    std::map<std::string, std::uint16_t, std::less<>> m_forms;
    CDrugDatabase m_database;
    std::unique_ptr<CInteractionTables> m_tables;
};

} // namespace qla::test
