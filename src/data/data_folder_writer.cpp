/*
 * Collects the tables of a drug catalogue in memory and writes them out as one set of files.
 * Records refer to each other by number, so a caller adds names, sections or labels first and puts
 * the numbers it gets back into the records that use them. Several Add methods append to more than
 * one table at once, which keeps those tables in step under a shared number. Nothing reaches the
 * disk until Write, which leaves the collected data unchanged.
 */
#include "data/data_folder_writer.h"

namespace qla {

namespace {

// Lays out both counts first, then both arrays, so a reader can tell where the second array
// starts. With {1, 2} and {5} the values are 2, 1, 1, 2, 5, which is 10 bytes.
std::string FindTableBytes(std::span<const std::uint16_t> first,
                           std::span<const std::uint16_t> second) {
    std::string bytes;
    PutU16(bytes, static_cast<std::uint16_t>(first.size()));
    PutU16(bytes, static_cast<std::uint16_t>(second.size()));
    for (std::uint16_t v : first) {
        PutU16(bytes, v);
    }
    for (std::uint16_t v : second) {
        PutU16(bytes, v);
    }
    return bytes;
}

// Call it after the append: the count then equals the number of the record just added, so
// numbering starts at 1 and leaves 0 free to mean none.
std::uint16_t Number(const CRecordWriter& writer) {
    return static_cast<std::uint16_t>(writer.Count());
}

// Exactly width characters: cut, or padded with '0'.
std::string Digits(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    // The zeros go on the right: "123" at width 6 becomes "123000", while "1234567" was already
    // cut to "123456" above.
    out.resize(width, '0');
    return out;
}

} // namespace

// The kinds chosen here must agree with Write: the tables made with Variable(true) are the ones
// written there with an .MDX index, and the others get none. Both find tables start as a bare
// header with two zero counts, so their files are well formed even if they are never set.
CDataFolderWriter::CDataFolderWriter()
    : m_names(CRecordWriter::Variable(true)), m_strengths(CRecordWriter::Variable(true)),
      m_forms(CRecordWriter::Variable(false)), m_classNames(CRecordWriter::Variable(false)),
      m_classOverviews(CRecordWriter::Variable(true)), m_sections(CRecordWriter::Variable(true)),
      m_directories(CRecordWriter::Fixed(SectionDirectory::kSize)),
      m_allergies(CRecordWriter::Variable(true)), m_labels(CRecordWriter::Variable(true)),
      m_labelLists(CRecordWriter::Fixed(LabelList::kSize)),
      m_doses(CRecordWriter::Fixed(DoseRecord::kSize)),
      m_clinical(CRecordWriter::Fixed(ClinicalRecord::kSize)),
      m_drugs(CRecordWriter::Fixed(DrugRecord::kSize)),
      m_classLists(CRecordWriter::Fixed(ClassList::kSize)), m_nameTree(CRecordWriter::Fixed(4)),
      m_nameFind(FindTableBytes({}, {})), m_classFind(FindTableBytes({}, {})) {}

std::uint16_t CDataFolderWriter::AddName(std::string_view text) {
    m_names.AddText(text);
    return Number(m_names);
}

std::uint16_t CDataFolderWriter::AddStrength(std::string_view text) {
    m_strengths.AddText(text);
    return Number(m_strengths);
}

std::uint16_t CDataFolderWriter::AddForm(std::string_view text) {
    m_forms.AddText(text);
    return Number(m_forms);
}

std::uint16_t CDataFolderWriter::AddClass(std::string_view name, std::string_view overview) {
    m_classNames.AddText(name);
    // Added even when the overview is empty, because name and overview share one number. Skipping
    // it would shift the overviews of all later classes.
    m_classOverviews.AddText(overview);
    return Number(m_classNames);
}

std::uint16_t CDataFolderWriter::AddSection(std::string_view markup) {
    m_sections.AddText(markup);
    return Number(m_sections);
}

std::uint16_t CDataFolderWriter::AddSectionDirectory(const SectionDirectory& directory) {
    m_directories.Add(directory.Encode());
    return Number(m_directories);
}

std::uint16_t CDataFolderWriter::AddAllergy(std::string_view text) {
    m_allergies.AddText(text);
    return Number(m_allergies);
}

std::uint16_t CDataFolderWriter::AddLabel(std::string_view text) {
    m_labels.AddText(text);
    return Number(m_labels);
}

std::uint16_t CDataFolderWriter::AddDose(const DoseRecord& dose) {
    m_doses.Add(dose.Encode());
    return Number(m_doses);
}

std::uint16_t CDataFolderWriter::AddClinical(const ClinicalRecord& clinical,
                                             const LabelList& labels) {
    m_clinical.Add(clinical.Encode());
    // The label list takes the same number as the clinical record, so an empty list is stored too.
    m_labelLists.Add(labels.Encode());
    return Number(m_clinical);
}

std::uint16_t CDataFolderWriter::AddDrug(const DrugRecord& drug, char availability,
                                         const ClassList& classes, std::string_view insightCode,
                                         std::string_view ndc) {
    // One drug adds one record to each of five tables, and a reader finds them all by the same
    // number. The three text tables have no index and depend on fixed widths: drug 3 has its
    // availability at byte 2, its insight code at byte 12 and its NDC at byte 22.
    m_drugs.Add(drug.Encode());
    m_availability.push_back(availability);
    m_classLists.Add(classes.Encode());
    m_insight += Digits(insightCode, 6);
    m_ndc += Digits(ndc, 11);
    return Number(m_drugs);
}

void CDataFolderWriter::SetRelated(std::uint16_t genericName,
                                   std::span<const std::uint16_t> treeRecords) {
    // Number 0 is no record, and it would make the index below wrap around.
    if (genericName == 0) {
        return;
    }
    // Grows but never shrinks, so names may come in any order. Setting name 3 first creates empty
    // lists for 1 and 2.
    if (m_related.size() < genericName) {
        m_related.resize(genericName);
    }
    // Replaces the list, so a second call for the same name does not add to the first.
    m_related[genericName - 1].assign(treeRecords.begin(), treeRecords.end());
}

std::uint16_t CDataFolderWriter::AddTreeEntry(std::uint32_t drugId) {
    m_nameTree.AddU32(drugId);
    return Number(m_nameTree);
}

void CDataFolderWriter::SetNameFind(std::span<const std::uint16_t> first,
                                    std::span<const std::uint16_t> second) {
    m_nameFind = FindTableBytes(first, second);
}

void CDataFolderWriter::SetClassFind(std::span<const std::uint16_t> first,
                                     std::span<const std::uint16_t> second) {
    m_classFind = FindTableBytes(first, second);
}

bool CDataFolderWriter::Write(const std::string& folder) const {
    std::string base = folder;
    // An empty folder stays empty, which makes the paths relative to the current directory.
    if (!base.empty() && base.back() != '/') {
        base.push_back('/');
    }
    auto table = [&](const CRecordWriter& writer, const char* data, const char* index) {
        return writer.Write(base + data, index ? base + index : std::string());
    };
    CRecordWriter related = CRecordWriter::Variable(false);
    for (const auto& list : m_related) {
        std::vector<std::uint16_t> values;
        // Each record starts with its count: the list 7, 9 is stored as 2, 7, 9, and an empty list
        // as a single 0.
        values.push_back(static_cast<std::uint16_t>(list.size()));
        values.insert(values.end(), list.begin(), list.end());
        related.AddU16(values);
    }
    // The chain stops at the first file that fails, so after a false result the folder may hold
    // some of the new files and lack the rest.
    return table(m_classOverviews, "TCPVIEW.MED", "TCPVIEW.MDX") &&
           table(m_directories, "LGMONO.MED", nullptr) &&
           table(m_sections, "SECTION.MED", "SECTION.MDX") && table(m_drugs, "CDP.MED", nullptr) &&
           WriteFileBytes(base + "CL.MED", m_availability) &&
           table(m_clinical, "CDPLUS.MED", nullptr) && table(m_doses, "MMAD.MED", nullptr) &&
           table(m_allergies, "DAA.MED", "DAA.MDX") && WriteFileBytes(base + "MI.MED", m_insight) &&
           table(m_labelLists, "GCNLBL.MED", nullptr) && table(m_labels, "LBL.MED", "LBL.MDX") &&
           table(m_nameTree, "GBTREE.MED", nullptr) && related.Write(base + "RELATED.MED") &&
           table(m_names, "GBNAMES.MED", "GBNAMES.MDX") &&
           table(m_strengths, "STRENGTH.MED", "STRENGTH.MDX") &&
           table(m_forms, "FORMS.MED", nullptr) && table(m_classLists, "CDPTC.MED", nullptr) &&
           table(m_classNames, "TCNAMES.MED", nullptr) &&
           WriteFileBytes(base + "GBFIND.MED", m_nameFind) &&
           WriteFileBytes(base + "TCFIND.MED", m_classFind) &&
           WriteFileBytes(base + "NDC.MED", m_ndc);
}

} // namespace qla
