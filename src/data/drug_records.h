#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qla {

// The fixed-length records of the drug catalogue. All fields are little-endian and unaligned;
// Decode reads a record's bytes (missing bytes read as zero) and Encode gives the bytes as the
// data files hold them. Numbers are 1-based record numbers of the table named; 0 means none.

// "CDP.MED", record number = drug number.
struct DrugRecord {
    static constexpr std::size_t kSize = 14;
    std::uint16_t monograph = 0;   // "LGMONO.MED"
    std::uint16_t clinicalKey = 0; // "CDPLUS.MED", "GCNLBL.MED", the interaction tables
    std::uint16_t reserved = 0;    // kept as the file holds it
    std::uint16_t strength = 0;    // "STRENGTH.MED"; 0 = no strength
    std::uint16_t name = 0;        // "GBNAMES.MED"; 0 = an empty record (no drug)
    std::uint16_t genericName = 0; // "GBNAMES.MED"; also the record number in "RELATED.MED"
    std::uint16_t form = 0;        // "FORMS.MED"

    static DrugRecord Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// "CDPLUS.MED", record number = clinical key.
struct ClinicalRecord {
    static constexpr std::size_t kSize = 7;
    std::uint16_t drugFoodMap = 0;              // "DFMAP.MED"; 0 = none
    std::array<std::uint8_t, 3> allergies = {}; // "DAA.MED", filled from the first, 0 ends
    std::uint16_t dose = 0;                     // "MMAD.MED"; 0 = no dose limits

    static ClinicalRecord Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// "GCNLBL.MED", record number = clinical key: label numbers of "LBL.MED", 0 ends the list.
struct LabelList {
    static constexpr std::size_t kSize = 5;
    std::array<std::uint8_t, 5> labels = {};

    static LabelList Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// "CDPTC.MED", record number = drug number: class numbers of "TCNAMES.MED", 0 ends the list.
struct ClassList {
    static constexpr std::size_t kSize = 3;
    std::array<std::uint8_t, 3> classes = {};

    static ClassList Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// Sections of a drug's information, the entries of a section directory.
enum DrugSection : int {
    kSectionNames = 0,
    kSectionUses = 1,
    kSectionHowToUse = 2,
    kSectionSideEffects = 3,
    kSectionPrecautions = 4,
    kSectionInteractions = 5,
    kSectionLabelWarnings = 6,
    kSectionDosage = 7,
    kSectionStorage = 8,
    kSectionMedicalAlert = 9, // adds the medical-alert note to Precautions
    kSectionImportantNote = 10,
    kSectionDirectoryEntries = 11
};

// "LGMONO.MED", record number = monograph number: one "SECTION.MED" record per section.
struct SectionDirectory {
    static constexpr std::size_t kSize = 22;
    std::array<std::uint16_t, kSectionDirectoryEntries> sections = {};

    static SectionDirectory Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// "MMAD.MED", record number = dose number: adult daily dose limits. Doses and units are
// fixed-point with three implied decimals (12500 is 12.5).
struct DoseRecord {
    static constexpr std::size_t kSize = 17;
    std::uint32_t lowestDose = 0;
    std::uint32_t highestDose = 0;
    std::uint32_t lowestUnits = 0;
    std::uint32_t highestUnits = 0;
    std::uint8_t unitCode = 0; // bits 0-3 the dose unit, bits 4-7 the units kind

    unsigned DoseUnit() const { return unitCode & 0x0Fu; }
    unsigned UnitsKind() const { return (unitCode >> 4) & 0x0Fu; }

    static DoseRecord Decode(std::span<const char> bytes);
    std::string Encode() const;
};

// Kinds of a drug identifier (a 32-bit entry of the drug and class trees).
enum DrugIdKind : unsigned {
    kKindName0 = 0,
    kKindName = 1,
    kKindClass = 2,
    kKindDrugByGeneric = 3, // a drug listed under its generic name
    kKindDrugByName = 4,    // a drug listed under its drug name
    kKindNoDrugs = 5,       // "No drugs in list."
    kKindNoInformation = 6  // "No information located."
};

// The one reading of a drug identifier's bits, for the data, the trees, the lists and the windows.
// Bits 0-15 of a drug identifier: a name, class or drug number depending on the kind.
inline constexpr std::uint16_t DrugIdNumber(std::uint32_t id) {
    return static_cast<std::uint16_t>(id & 0xFFFFu);
}
// Bits 16-19 of a drug identifier.
inline constexpr unsigned DrugIdKindOf(std::uint32_t id) {
    return (id >> 16) & 0x0Fu;
}
inline constexpr int DrugIdKind(std::uint32_t id) {
    return static_cast<int>(DrugIdKindOf(id));
}
inline constexpr std::uint32_t MakeDrugId(unsigned kind, std::uint16_t number) {
    return (static_cast<std::uint32_t>(kind & 0x0Fu) << 16) | number;
}

// Little-endian helpers for unaligned bytes.
inline std::uint16_t GetU16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint32_t GetU32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
inline void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace qla
