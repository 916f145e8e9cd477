/*
 * Collects drug interaction tables in memory and writes them out as a set of .MED data files, some
 * with a matching .MDX. The Set methods file a record under a number the caller chooses, and a
 * second call for that number replaces the first. The Add methods append and return the new
 * record's number, counted from 1, which can then be stored in other records, as SetTherapy does
 * with an ingredient record's number. Nothing reaches the disk until Write, which leaves the
 * collected tables unchanged.
 */
#include "checker/interaction_data_writer.h"

#include "data/drug_records.h"

#include <algorithm>

namespace qla {

namespace {

// Adds no end marker: SetIndications appends its own zero, while AddIngredients stores the codes
// as they are.
std::string U16List(std::span<const std::uint16_t> values) {
    std::string bytes;
    for (std::uint16_t v : values) {
        PutU16(bytes, v);
    }
    return bytes;
}

// The closing zero byte means that even an empty text gives a one-byte record, so Build does not
// take it for an unset number.
std::string Text(std::string_view text) {
    std::string bytes(text);
    bytes.push_back('\0');
    return bytes;
}

} // namespace

// The record width is computed from m_slots, so m_slots must be declared before m_ingredients in
// the class. With 0 slots the width is still 2 bytes, but the trailer keeps the 0 as given.
CInteractionDataWriter::CInteractionDataWriter(int ingredientSlots)
    : m_slots(std::max(ingredientSlots, 1)), m_trailerSlots(ingredientSlots),
      m_ingredients(CRecordWriter::Fixed(static_cast<std::uint16_t>(2 * m_slots))) {}

// Record n sits at index n - 1. Setting number 5 in an empty table makes five entries, with 1 to 4
// left empty; numbers below 1 are ignored.
void CInteractionDataWriter::Put(Keyed& table, int number, std::string bytes) {
    if (number < 1) {
        return;
    }
    if (table.size() < static_cast<size_t>(number)) {
        table.resize(number);
    }
    table[number - 1] = std::move(bytes);
}

CRecordWriter CInteractionDataWriter::Build(const Keyed& table) {
    CRecordWriter writer = CRecordWriter::Variable();
    for (const std::string& record : table) {
        // A number with nothing set gets an empty record: an empty list or text.
        writer.Add(record.empty() ? std::string(2, '\0') : record);
    }
    return writer;
}

void CInteractionDataWriter::SetInteractions(std::uint16_t clinicalKey,
                                             std::span<const Pair> pairs) {
    std::string bytes;
    for (const Pair& pair : pairs) {
        PutU16(bytes, pair.partnerKey);
        PutU16(bytes, pair.master);
    }
    // The end marker is a whole pair of zeros, so the record stays a multiple of four bytes. The
    // single pair {7, 2} is stored as the values 7, 2, 0, 0.
    PutU16(bytes, 0);
    PutU16(bytes, 0);
    Put(m_interactions, clinicalKey, std::move(bytes));
}

void CInteractionDataWriter::SetInteractions(std::uint16_t clinicalKey,
                                             std::initializer_list<Pair> pairs) {
    SetInteractions(clinicalKey, std::span<const Pair>(pairs.begin(), pairs.size()));
}

std::uint16_t CInteractionDataWriter::AddMaster(int monograph, std::string_view reference) {
    // The record is always 57 characters, padded with spaces: three digits at 0 to 2 and the
    // reference at 27 to 56, cut to 30 characters. Monograph 47 gives "047", and 1200 is clamped
    // to "999".
    std::string bytes(57, ' ');
    int number = std::clamp(monograph, 0, 999);
    bytes[0] = static_cast<char>('0' + number / 100);
    bytes[1] = static_cast<char>('0' + number / 10 % 10);
    bytes[2] = static_cast<char>('0' + number % 10);
    bytes.replace(27, std::min<size_t>(reference.size(), 30), reference.substr(0, 30));
    return AddRawMaster(bytes);
}

std::uint16_t CInteractionDataWriter::AddRawMaster(std::string_view bytes) {
    m_masters.AddText(bytes);
    return static_cast<std::uint16_t>(m_masters.Count());
}

void CInteractionDataWriter::SetDrugMonograph(int monograph, std::string_view text) {
    Put(m_drugMonographs, monograph, Text(text));
}

// Replaces the whole list for the key rather than adding to it. An entry of two zeros would look
// the same as the end marker.
void CInteractionDataWriter::SetContraindications(std::uint16_t clinicalKey,
                                                  std::initializer_list<Contra> list) {
    std::string bytes;
    for (const Contra& c : list) {
        PutU16(bytes, c.condition);
        PutU16(bytes, c.code);
    }
    PutU16(bytes, 0);
    PutU16(bytes, 0);
    Put(m_contraindications, clinicalKey, std::move(bytes));
}

void CInteractionDataWriter::SetIndications(std::uint16_t clinicalKey,
                                            std::initializer_list<std::uint16_t> list) {
    std::string bytes = U16List(std::span<const std::uint16_t>(list.begin(), list.size()));
    PutU16(bytes, 0);
    Put(m_indications, clinicalKey, std::move(bytes));
}

std::uint16_t CInteractionDataWriter::AddConditionName(std::string_view name) {
    m_conditionNames.AddText(name);
    return static_cast<std::uint16_t>(m_conditionNames.Count());
}

std::uint16_t CInteractionDataWriter::AddReference(std::string_view text) {
    m_references.AddText(text);
    return static_cast<std::uint16_t>(m_references.Count());
}

std::uint16_t CInteractionDataWriter::AddIngredients(std::initializer_list<std::uint16_t> codes) {
    return AddIngredients(std::span<const std::uint16_t>(codes.begin(), codes.size()));
}

std::uint16_t CInteractionDataWriter::AddIngredients(std::span<const std::uint16_t> codes) {
    m_ingredients.Add(U16List(codes));
    return static_cast<std::uint16_t>(m_ingredients.Count());
}

void CInteractionDataWriter::SetTherapy(std::uint16_t clinicalKey, std::uint8_t duplicationClass,
                                        std::uint16_t ingredients) {
    if (clinicalKey < 1) {
        return;
    }
    if (m_therapy.size() < clinicalKey) {
        // Keys skipped over get three zero bytes, so a record's position always matches its key.
        m_therapy.resize(clinicalKey, {0, 0, 0});
    }
    // The ingredient number is split low byte first: 0x0123 is stored as 0x23, then 0x01.
    m_therapy[clinicalKey - 1] = {duplicationClass, static_cast<std::uint8_t>(ingredients & 0xFF),
                                  static_cast<std::uint8_t>(ingredients >> 8)};
}

std::uint16_t CInteractionDataWriter::AddFoodMap(std::array<std::uint8_t, 5> monographs) {
    m_foodMaps.Add(std::string_view(reinterpret_cast<const char*>(monographs.data()), 5));
    return static_cast<std::uint16_t>(m_foodMaps.Count());
}

void CInteractionDataWriter::SetFoodMonograph(int monograph, std::string_view text) {
    Put(m_foodMonographs, monograph, Text(text));
}

std::uint16_t CInteractionDataWriter::AddClassTreeEntry(std::uint32_t entry) {
    m_classTree.AddU32(entry);
    return static_cast<std::uint16_t>(m_classTree.Count());
}

bool CInteractionDataWriter::Write(const std::string& folder) const {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') {
        base.push_back('/');
    }
    auto writeVariable = [&](const CRecordWriter& writer, const char* name) {
        return writer.Write(base + name + ".MED", base + name + ".MDX");
    };

    CRecordWriter therapy = CRecordWriter::Fixed(3);
    for (const auto& record : m_therapy) {
        therapy.Add(std::string_view(reinterpret_cast<const char*>(record.data()), 3));
    }
    // The trailer: how many ingredient codes every THERAPYS record holds.
    std::string trailer(1, '\0');
    PutU16(trailer, static_cast<std::uint16_t>(m_trailerSlots));
    // The trailer must come last and be three bytes like the other records, one zero byte plus a
    // 16-bit count. The file therefore holds one record more than m_therapy.
    therapy.Add(trailer);

    // The chain stops at the first write that fails, so a false result can leave some files
    // already written and the later ones untouched.
    return writeVariable(Build(m_interactions), "DRUGINTR") &&
           writeVariable(m_masters, "INTRMSTR") &&
           writeVariable(Build(m_drugMonographs), "INTRMONO") &&
           m_classTree.Write(base + "TCTREE.MED") &&
           writeVariable(Build(m_contraindications), "QLADDCM") &&
           writeVariable(Build(m_indications), "QLAINDM") &&
           writeVariable(m_conditionNames, "DDCMNAME") && writeVariable(m_references, "DDCMREFS") &&
           therapy.Write(base + "THERAPY.MED") && m_ingredients.Write(base + "THERAPYS.MED") &&
           m_foodMaps.Write(base + "DFMAP.MED") &&
           writeVariable(Build(m_foodMonographs), "DFLMONO");
}

} // namespace qla
