#pragma once

#include "data/record_writer.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// Builds the interaction tables and the class tree in memory and writes them into a data folder
// with the names and layouts the checks open. Records keyed by clinical key are placed at that
// record number; the records before it are made empty. For the data compiler, test fixtures and
// benchmarks.
class CInteractionDataWriter {
public:
    struct Pair {
        std::uint16_t partnerKey;
        std::uint16_t master;
    };
    struct Contra {
        std::uint16_t condition;
        std::uint16_t code; // severity class x 10000 + reference number
    };

    explicit CInteractionDataWriter(int ingredientSlots = 4);

    // "DRUGINTR": the clinical key's pairs (a zero pair ends the list).
    void SetInteractions(std::uint16_t clinicalKey, std::span<const Pair> pairs);
    void SetInteractions(std::uint16_t clinicalKey, std::initializer_list<Pair> pairs);
    // "INTRMSTR": a master record with a three-digit monograph number (0-999) and a page
    // reference of at most 30 characters (empty: none). Answers its record number.
    std::uint16_t AddMaster(int monograph, std::string_view reference = {});
    // A master record of any bytes, for damaged data.
    std::uint16_t AddRawMaster(std::string_view bytes);
    // "INTRMONO": monograph text of drug-drug monograph number (1-999).
    void SetDrugMonograph(int monograph, std::string_view text);

    // "QLADDCM" and "QLAINDM" of a clinical key (a zero entry ends each list).
    void SetContraindications(std::uint16_t clinicalKey, std::initializer_list<Contra> list);
    void SetIndications(std::uint16_t clinicalKey, std::initializer_list<std::uint16_t> list);
    // "DDCMNAME" and "DDCMREFS": answer the record number.
    std::uint16_t AddConditionName(std::string_view name);
    std::uint16_t AddReference(std::string_view text);

    // "THERAPYS": a record of ingredient codes (cut or padded to the slot count).
    std::uint16_t AddIngredients(std::initializer_list<std::uint16_t> codes);
    std::uint16_t AddIngredients(std::span<const std::uint16_t> codes);
    // "THERAPY.MED": the clinical key's duplication class and ingredient record.
    void SetTherapy(std::uint16_t clinicalKey, std::uint8_t duplicationClass,
                    std::uint16_t ingredients);
    // The number written into the trailer (normally the slot count).
    void SetTrailerSlots(int slots) { m_trailerSlots = slots; }

    // "DFMAP.MED": five drug-food monograph numbers, 0 for empty slots. Answers the record number
    // (what a clinical record's drug-food map field holds).
    std::uint16_t AddFoodMap(std::array<std::uint8_t, 5> monographs);
    // "DFLMONO": drug-food monograph text (1-255).
    void SetFoodMonograph(int monograph, std::string_view text);

    // "TCTREE.MED": one 32-bit entry.
    std::uint16_t AddClassTreeEntry(std::uint32_t entry);

    // Writes every table into folder. False when a file cannot be written.
    bool Write(const std::string& folder) const;

    // Raw access for anything the helpers do not cover (damaged data in tests).
    CRecordWriter& Masters() { return m_masters; }

private:
    // Keyed variable tables, one record per number from 1.
    using Keyed = std::vector<std::string>;
    static void Put(Keyed& table, int number, std::string bytes);
    static CRecordWriter Build(const Keyed& table);

    int m_slots;
    int m_trailerSlots;
    Keyed m_interactions;
    CRecordWriter m_masters = CRecordWriter::Variable();
    Keyed m_drugMonographs;
    Keyed m_contraindications;
    Keyed m_indications;
    CRecordWriter m_conditionNames = CRecordWriter::Variable();
    CRecordWriter m_references = CRecordWriter::Variable();
    CRecordWriter m_ingredients;
    std::vector<std::array<std::uint8_t, 3>> m_therapy;
    CRecordWriter m_foodMaps = CRecordWriter::Fixed(5);
    Keyed m_foodMonographs;
    CRecordWriter m_classTree = CRecordWriter::Fixed(4);
};

} // namespace qla
