#pragma once

#include "data/data_manifest.h"
#include "data/drug_records.h"
#include "data/record_file.h"
#include "data/record_file_set.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CUserPrompts;

// Message shown when a required table cannot be opened, and its text.
inline constexpr std::string_view kMsgDataFileMissingText =
    "Couldn't find or load one of the program's data files.";
// Shown once after an open that succeeded although files the data set lists are missing or
// damaged; the names are put in. The parts of the program that read them say so when used.
inline constexpr std::string_view kDataFilesDamagedText =
    "Some of the program's data files are missing or damaged: %s.\n\nThe program can start, "
    "but the parts that use these files will report that they could not be read. Reinstall the "
    "program's data to repair them.";

// The tables of the catalogue, in the order they are opened.
enum class CatalogueTable : int {
    ClassOverviews,     // "TCPVIEW.MED" + .MDX, on demand with the index in memory; optional
    SectionDirectories, // "LGMONO.MED", on demand, 22 bytes
    SectionTexts,       // "SECTION.MED" + .MDX, on demand with the index in memory
    DrugRecords,        // "CDP.MED", loaded, 14 bytes
    Availability,       // "CL.MED", loaded, 1 byte; optional
    ClinicalRecords,    // "CDPLUS.MED", loaded, 7 bytes
    DoseRecords,        // "MMAD.MED", loaded, 17 bytes
    AllergyTexts,       // "DAA.MED" + .MDX, loaded
    InsightCodes,       // "MI.MED", read whole (6 digits per drug)
    LabelLists,         // "GCNLBL.MED", on demand, 5 bytes
    LabelTexts,         // "LBL.MED" + .MDX, loaded
    NameTree,           // "GBTREE.MED", on demand, 4 bytes; optional
    RelatedLists,       // "RELATED.MED", on demand, index built by scanning
    Names,              // "GBNAMES.MED" + .MDX, loaded
    Strengths,          // "STRENGTH.MED" + .MDX, loaded
    Forms,              // "FORMS.MED", loaded, index built by scanning; optional
    ClassLists,         // "CDPTC.MED", on demand, 3 bytes
    ClassNames,         // "TCNAMES.MED", loaded, index built by scanning; optional
    NameFind,           // "GBFIND.MED", loaded, 2 bytes
    ClassFind,          // "TCFIND.MED", loaded, 2 bytes
    Count
};

// How one catalogue table is kept.
struct CatalogueEntry {
    CatalogueTable table;
    std::string_view dataFile;
    std::string_view indexFile; // empty when the table has no .MDX
    bool required;
};

// The catalogue in opening order.
std::span<const CatalogueEntry> Catalogue();

// A find table: after a 4-byte header (whose first u16 is the first array's entry count) come two
// arrays of u16, the first of that count, the second the rest of the file. Counts never reach
// past the file.
class CFindTable {
public:
    bool Load(const std::string& path);
    void Close();
    bool IsLoaded() const { return m_set != nullptr; }
    std::uint32_t FirstCount() const { return m_firstCount; }
    std::uint32_t SecondCount() const { return m_secondCount; }
    // Entry i (from 0) of the first or second array; 0 outside.
    std::uint16_t First(std::uint32_t i) const;
    std::uint16_t Second(std::uint32_t i) const;
    const CRecordFileSet* Set() const { return m_set.get(); }
    const std::string& FileName() const { return m_fileName; }

private:
    std::unique_ptr<CRecordFileSet> m_set;
    const char* m_first = nullptr;
    std::uint32_t m_firstCount = 0;
    const char* m_second = nullptr;
    std::uint32_t m_secondCount = 0;
    std::string m_fileName;
};

// The drug database: every table of drug data, open from start-up to shutdown, and every lookup
// on drugs. The application holds one instance.
//
// Lookups answer "none" (null, false, 0 or an empty text) for a missing table or a number outside
// it. Text pointers point into a loaded image (valid while the database is open) or into an
// on-demand table's record buffer (valid until that table's next read: section texts, section
// directories, related lists, class lists, label lists, the name tree and class overviews).
class CDrugDatabase {
public:
    static constexpr int kIconSlots = 45;

    CDrugDatabase();
    ~CDrugDatabase();
    CDrugDatabase(const CDrugDatabase&) = delete;
    CDrugDatabase& operator=(const CDrugDatabase&) = delete;

    // Opens every table from dataFolder (a trailing '/' is added when missing) in catalogue order.
    // When a required table, or either find table's header, is missing, shows message 173 once
    // through prompts (when given) with a stop icon and answers false. Tables already open are
    // closed first.
    // When the folder holds the data set's list of its files, every listed file is checked
    // (size, then checksum): a required table whose files are missing or damaged counts as
    // missing; an optional table whose files are so is left closed; every other missing or
    // damaged file is named in one warning (kDataFilesDamagedText, exclamation icon) after an
    // open that succeeded.
    bool Open(const std::string& dataFolder, CUserPrompts* prompts);
    // Destroys every table in catalogue order.
    void Close();
    const std::string& GetDataFolder() const { return m_dataFolder; }

    // False when the data set's list of its files says the data file (a name in the data
    // folder) is missing or damaged; the checksum is computed on the first question. True for a
    // file the list does not name and for a data set without a list.
    bool IsDataFileSound(std::string_view fileName);
    // The state of a data file by the list, as IsDataFileSound decides it.
    DataFileState GetDataFileState(std::string_view fileName);
    const CDataManifestCheck& GetManifestCheck() const { return m_manifest; }

    // The table of the catalogue, or null when it is missing. InsightCodes is not a set (null).
    CRecordFileSet* GetTable(CatalogueTable table) const;
    CRecordFile* GetClassOverviewFile() const { return m_classOverviews.get(); }
    const CFindTable& GetNameFind() const { return m_nameFind; }
    const CFindTable& GetClassFind() const { return m_classFind; }

    // Icons: the resource number of slot index (0-44), 0 for an empty slot or index outside.
    void LoadIcons();
    int GetIcon(int index) const;

    // The bookmark list: drug numbers in the order they were bookmarked. Loading and saving it
    // to the settings is done by the annotations code.
    std::vector<std::uint16_t>& GetBookmarks() { return m_bookmarks; }
    const std::vector<std::uint16_t>& GetBookmarks() const { return m_bookmarks; }

    // Drug records ("CDP.MED"). GetDrugRecord leaves record as it was when there is none.
    bool GetDrugRecord(std::uint16_t drug, DrugRecord& record);
    std::int32_t GetDrugCount() const;

    // Texts of at most 200 characters: copied out; empty when there is no such record.
    std::string GetNameText(std::uint16_t name);
    std::string GetStrengthText(std::uint16_t strength);
    // The short form (text before the '%') or the full form ('%' replaced by one blank).
    std::string GetFormText(std::uint16_t form, bool shortForm);
    std::string GetClassName(std::uint16_t cls);

    const char* GetNameRecord(std::uint16_t name);
    std::int32_t GetNameCount() const;

    bool GetClassList(std::uint16_t drug, ClassList& list);
    // 'F' prescription, 'O' over the counter, another byte when not given, '*' when the table is
    // missing or has no such record.
    char GetAvailability(std::uint16_t drug);

    bool GetClinicalRecord(std::uint16_t clinicalKey, ClinicalRecord& record);
    bool GetLabelList(std::uint16_t clinicalKey, LabelList& list);
    const char* GetLabelText(std::uint16_t label);
    std::int32_t GetLabelCount() const;
    const char* GetAllergyText(std::uint16_t allergy);
    std::int32_t GetAllergyCount() const;
    bool GetDoseRecord(std::uint16_t dose, DoseRecord& record);
    std::int32_t GetDoseCount() const;

    bool GetSectionDirectory(std::uint16_t monograph, SectionDirectory& directory);
    const char* GetSectionText(std::uint16_t sectionRecord);
    std::int32_t GetSectionCount() const;

    // The entries of a related list: record numbers in "GBTREE.MED". Empty when there is none;
    // an entry count that claims more than the record holds is cut to what it holds.
    std::vector<std::uint16_t> GetRelatedList(std::uint16_t genericName);
    std::int32_t GetRelatedCount() const;

    // The 32-bit entry of "GBTREE.MED" record treeRecord.
    bool GetTreeEntry(std::int32_t treeRecord, std::uint32_t& entry);
    const char* GetClassOverview(std::uint16_t cls);

    // The drug-food text table is never filled; it answers none and 0.
    const char* GetDrugFoodText(std::uint16_t map) const;
    std::int32_t GetDrugFoodCount() const;

    // Six-digit slide-show topic code, "000000" when none.
    std::string GetInsightCode(std::uint16_t drug) const;
    // Eleven-digit NDC, read from "NDC.MED" per call; "00000000000" when none.
    std::string GetNdc(std::uint16_t drug) const;
    // Full path of the drug picture for an NDC under mediaFolder's "PILLS/", or empty.
    static std::string GetPicturePath(const std::string& ndc, const std::string& mediaFolder);

    std::string FormatDrugName(std::uint16_t drug, bool alwaysSecond, bool secondLast);
    std::string FormatDrugLabel(std::uint16_t drug);
    // The text of a tree entry (a drug identifier).
    std::string GetEntryText(std::uint32_t drugId);

    // Size of "MI.MED" as read (0 when missing), and whether it was read.
    std::size_t GetInsightCodeBytes() const { return m_insightCodes.size(); }
    bool HasInsightCodes() const { return m_hasInsightCodes; }

private:
    bool OpenTable(const CatalogueEntry& entry);
    std::string DataPath(std::string_view file) const;
    std::string CopyText(CRecordFileSet* set, std::uint16_t n);
    template <typename T>
    bool CopyFixed(CatalogueTable table, std::int32_t n, T& out);

    std::vector<std::uint16_t> m_bookmarks;
    CFindTable m_nameFind;
    CFindTable m_classFind;
    std::array<std::unique_ptr<CRecordFileSet>, static_cast<int>(CatalogueTable::Count)> m_tables;
    std::unique_ptr<CRecordFile> m_classOverviews;
    std::string m_insightCodes;
    bool m_hasInsightCodes = false;
    std::array<int, kIconSlots> m_icons = {};
    std::string m_dataFolder;
    CDataManifestCheck m_manifest;
};

} // namespace qla
