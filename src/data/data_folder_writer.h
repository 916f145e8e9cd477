#pragma once

#include "data/drug_records.h"
#include "data/record_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// Builds a complete drug catalogue in memory, table by table, and writes it into a folder with the
// file names and layouts the database opens. Each Add answers the new record's number. Tables
// are also reachable as writers for anything the helpers do not cover.
class CDataFolderWriter {
public:
    CDataFolderWriter();

    std::uint16_t AddName(std::string_view text);     // "GBNAMES.MED"
    std::uint16_t AddStrength(std::string_view text); // "STRENGTH.MED"
    std::uint16_t AddForm(std::string_view text);     // "FORMS.MED", "%" splits short and full
    std::uint16_t AddClass(std::string_view name,
                           std::string_view overview = {}); // "TCNAMES.MED", "TCPVIEW.MED"
    std::uint16_t AddSection(std::string_view markup);      // "SECTION.MED"
    std::uint16_t AddSectionDirectory(const SectionDirectory& directory); // "LGMONO.MED"
    std::uint16_t AddAllergy(std::string_view text);                      // "DAA.MED"
    std::uint16_t AddLabel(std::string_view text);                        // "LBL.MED"
    std::uint16_t AddDose(const DoseRecord& dose);                        // "MMAD.MED"
    // A clinical key: its clinical record ("CDPLUS.MED") and label list ("GCNLBL.MED").
    std::uint16_t AddClinical(const ClinicalRecord& clinical, const LabelList& labels = {});
    // A drug: "CDP.MED", "CL.MED" (availability byte), "CDPTC.MED", "MI.MED" and "NDC.MED".
    // insightCode is 6 digits and ndc 11 digits ("0..." when none).
    std::uint16_t AddDrug(const DrugRecord& drug, char availability = 'F',
                          const ClassList& classes = {}, std::string_view insightCode = "000000",
                          std::string_view ndc = "00000000000");
    // "RELATED.MED" record genericName: entries are "GBTREE.MED" record numbers. Records up to
    // genericName are created (empty lists) as needed.
    void SetRelated(std::uint16_t genericName, std::span<const std::uint16_t> treeRecords);
    std::uint16_t AddTreeEntry(std::uint32_t drugId); // "GBTREE.MED"
    // Find tables: first array then second array, after the 4-byte header.
    void SetNameFind(std::span<const std::uint16_t> first, std::span<const std::uint16_t> second);
    void SetClassFind(std::span<const std::uint16_t> first, std::span<const std::uint16_t> second);

    // Writes every table into folder (which must exist). False when a file cannot be written.
    bool Write(const std::string& folder) const;

    CRecordWriter& Names() { return m_names; }
    CRecordWriter& Strengths() { return m_strengths; }
    CRecordWriter& Forms() { return m_forms; }
    CRecordWriter& ClassNames() { return m_classNames; }
    CRecordWriter& ClassOverviews() { return m_classOverviews; }
    CRecordWriter& Sections() { return m_sections; }
    CRecordWriter& SectionDirectories() { return m_directories; }
    CRecordWriter& Allergies() { return m_allergies; }
    CRecordWriter& Labels() { return m_labels; }
    CRecordWriter& LabelLists() { return m_labelLists; }
    CRecordWriter& Doses() { return m_doses; }
    CRecordWriter& Clinical() { return m_clinical; }
    CRecordWriter& Drugs() { return m_drugs; }
    CRecordWriter& ClassLists() { return m_classLists; }
    CRecordWriter& NameTree() { return m_nameTree; }
    std::string& AvailabilityBytes() { return m_availability; }
    std::string& InsightCodes() { return m_insight; }
    std::string& NdcCodes() { return m_ndc; }

private:
    CRecordWriter m_names;
    CRecordWriter m_strengths;
    CRecordWriter m_forms;
    CRecordWriter m_classNames;
    CRecordWriter m_classOverviews;
    CRecordWriter m_sections;
    CRecordWriter m_directories;
    CRecordWriter m_allergies;
    CRecordWriter m_labels;
    CRecordWriter m_labelLists;
    CRecordWriter m_doses;
    CRecordWriter m_clinical;
    CRecordWriter m_drugs;
    CRecordWriter m_classLists;
    CRecordWriter m_nameTree;
    std::vector<std::vector<std::uint16_t>> m_related;
    std::string m_availability;
    std::string m_insight;
    std::string m_ndc;
    std::string m_nameFind;
    std::string m_classFind;
};

} // namespace qla
