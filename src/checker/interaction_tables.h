#pragma once

#include "data/record_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;

// The tables each check opens when it starts and closes before it returns, so every run reads
// the data afresh. A group opens all of its files or none.
enum class TableGroup : int {
    Interactions, // "DRUGINTR", "INTRMSTR", "INTRMONO", "TCTREE.MED"
    Conditions,   // "QLADDCM", "QLAINDM", "DDCMNAME", "DDCMREFS"
    Therapy,      // "THERAPY.MED", "THERAPYS.MED"
    Food,         // "DFMAP.MED", "DFLMONO"
    Count
};

// One pair of a drug's interaction list: the partner's clinical key and the master record.
struct InteractionPair {
    std::uint16_t partnerKey = 0;
    std::uint16_t master = 0;
};

// One entry of a drug's contraindication list.
struct Contraindication {
    std::uint16_t condition = 0;
    std::uint16_t code = 0; // severity class x 10000 + reference number

    int SeverityClass() const { return code / 10000; }
    std::uint16_t Reference() const { return static_cast<std::uint16_t>(code % 10000); }
};

// A drug's duplication class and ingredient codes.
struct TherapyRecord {
    std::uint8_t duplicationClass = 0;
    std::vector<std::uint16_t> ingredients; // N codes, 0 for an empty slot
};

// Drug-drug monographs are numbered 1-499: the checks' per-monograph tables have 500 slots.
inline constexpr int kMonographSlots = 500;
// Drug-food monographs are numbered 1-255.
inline constexpr int kFoodMonographSlots = 256;

// Why a group of tables could not be opened: the first of its files that is missing, or that is
// there but cannot be read as its table (empty, cut short, or unlike what the data set lists).
struct TableProblem {
    std::string fileName; // as the data set names it, e.g. "DRUGINTR.MED"
    bool missing = false; // true: not there; false: there but damaged
};

// The interaction data in the program-data folder, and the drug catalogue it refers to. Every
// number taken from the data is checked against its table before it is used: a number outside a
// table yields no record.
class CInteractionTables {
public:
    explicit CInteractionTables(CDrugDatabase& database);
    // The tables are read from dataFolder instead of the database's folder.
    CInteractionTables(CDrugDatabase& database, std::string dataFolder);
    ~CInteractionTables();
    CInteractionTables(const CInteractionTables&) = delete;
    CInteractionTables& operator=(const CInteractionTables&) = delete;

    CDrugDatabase& Database() { return m_database; }

    bool Open(TableGroup group);
    void Close(TableGroup group);
    bool IsOpen(TableGroup group) const;
    // Why the last Open of the group failed; none after a successful Open.
    const std::optional<TableProblem>& GetProblem(TableGroup group) const {
        return m_problems[static_cast<int>(group)];
    }

    // Interaction tables.
    // The drug's pairs up to the first zero partner key; empty when there is no record.
    std::vector<InteractionPair> GetInteractionPairs(std::uint16_t clinicalKey);
    // The drug-drug monograph number of master record m: 0 when there is none or the record
    // cannot be read.
    int GetMonographNumber(std::uint16_t master);
    // The master record's page reference with trailing spaces dropped; empty when it has none.
    std::string GetPageReference(std::uint16_t master);
    std::optional<std::string> GetDrugMonograph(int monograph);
    std::int32_t GetTreeCount() const;
    std::uint32_t GetTreeEntry(std::int32_t n); // 0 outside the tree

    // Condition tables.
    std::vector<Contraindication> GetContraindications(std::uint16_t clinicalKey);
    std::vector<std::uint16_t> GetIndications(std::uint16_t clinicalKey);
    std::optional<std::string> GetConditionName(std::uint16_t condition);
    std::optional<std::string> GetReferenceText(std::uint16_t reference);

    // Therapy tables.
    // Ingredient codes per therapy record (from the trailer of "THERAPY.MED").
    int GetIngredientSlots() const { return m_ingredientSlots; }
    std::optional<TherapyRecord> GetTherapy(std::uint16_t clinicalKey);

    // Food tables.
    // The five monograph bytes of drug-food map record map; none when there is no such record.
    std::optional<std::array<std::uint8_t, 5>> GetFoodMap(std::uint16_t map);
    std::optional<std::string> GetFoodMonograph(int monograph);

private:
    std::string PathOf(std::string_view fileName) const;
    // Notes a problem with the group's file when none is noted yet; always false.
    bool Fail(TableGroup group, std::string_view fileName);
    // Checks the files before a table opens: each must be there, not empty, and sound by the
    // data set's own list of its files when there is one.
    bool Usable(TableGroup group, std::string_view dataFile, std::string_view indexFile = {});

    CDrugDatabase& m_database;
    std::string m_dataFolder;
    std::array<bool, static_cast<int>(TableGroup::Count)> m_open = {};
    std::array<std::optional<TableProblem>, static_cast<int>(TableGroup::Count)> m_problems;

    CRecordFile m_drugInteractions; // DRUGINTR, on demand
    CRecordFile m_masters;          // INTRMSTR, loaded
    CRecordFile m_drugMonographs;   // INTRMONO, on demand
    CRecordFile m_classTree;        // TCTREE.MED, loaded, 4 bytes

    CRecordFile m_contraindications; // QLADDCM
    CRecordFile m_indications;       // QLAINDM
    CRecordFile m_conditionNames;    // DDCMNAME
    CRecordFile m_references;        // DDCMREFS

    CRecordFile m_therapy;     // THERAPY.MED, 3 bytes, trailer last
    CRecordFile m_ingredients; // THERAPYS.MED, 2 x N bytes
    int m_ingredientSlots = 0;

    CRecordFile m_foodMaps;       // DFMAP.MED, 5 bytes
    CRecordFile m_foodMonographs; // DFLMONO
};

// Opens a group for the length of one check and closes it on every way out.
class CTableGroupScope {
public:
    CTableGroupScope(CInteractionTables& tables, TableGroup group)
        : m_tables(tables), m_group(group), m_open(tables.Open(group)) {}
    ~CTableGroupScope() {
        if (m_open) {
            m_tables.Close(m_group);
        }
    }
    CTableGroupScope(const CTableGroupScope&) = delete;
    CTableGroupScope& operator=(const CTableGroupScope&) = delete;

    bool IsOpen() const { return m_open; }

private:
    CInteractionTables& m_tables;
    TableGroup m_group;
    bool m_open;
};

} // namespace qla
