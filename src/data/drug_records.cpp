/*
 * Converts the catalogue's fixed-length records between file bytes and structs. Each Decode walks
 * a CFieldReader over the span in file order, and the matching Encode emits the same fields in the
 * same order. The order of the statements is therefore the layout itself: moving, adding or
 * dropping one shifts the fields after it and must be done on both sides, together with kSize. No
 * call reports a short record, so a caller that cares has to compare the span's length with kSize.
 */
#include "data/drug_records.h"

namespace qla {

namespace {

// Reads fields from a record's bytes; bytes beyond the end read as zero, so a short record
// decodes to a partly zero one instead of reading outside it.
class CFieldReader {
public:
    explicit CFieldReader(std::span<const char> bytes) : m_bytes(bytes) {}
    std::uint8_t U8() { return static_cast<std::uint8_t>(Byte(m_at++)); }
    std::uint16_t U16() {
        // Low byte first: the bytes 0x34 0x12 give 0x34 | 0x1200 = 0x1234.
        std::uint16_t v = static_cast<std::uint16_t>(Byte(m_at) | (Byte(m_at + 1) << 8));
        m_at += 2;
        return v;
    }
    std::uint32_t U32() {
        // The low half is read in its own statement because C++ leaves the evaluation order of the
        // operands of | open, and each U16 call moves m_at.
        std::uint32_t v = static_cast<std::uint32_t>(U16());
        return v | (static_cast<std::uint32_t>(U16()) << 16);
    }

private:
    unsigned Byte(std::size_t i) const {
        // Going through unsigned char stops sign extension: a byte 0xFF must count as 255, not set
        // all the higher bits.
        return i < m_bytes.size() ? static_cast<unsigned char>(m_bytes[i]) : 0u;
    }
    std::span<const char> m_bytes;
    std::size_t m_at = 0;
};

} // namespace

DrugRecord DrugRecord::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    DrugRecord d;
    d.monograph = r.U16();
    d.clinicalKey = r.U16();
    d.reserved = r.U16();
    d.strength = r.U16();
    d.name = r.U16();
    d.genericName = r.U16();
    d.form = r.U16();
    return d;
}

std::string DrugRecord::Encode() const {
    std::string out;
    for (std::uint16_t v : {monograph, clinicalKey, reserved, strength, name, genericName, form}) {
        PutU16(out, v);
    }
    return out;
}

ClinicalRecord ClinicalRecord::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    ClinicalRecord c;
    c.drugFoodMap = r.U16();
    // Three single bytes put dose at the odd offset 5; 2 + 3 + 2 gives the 7 bytes of kSize.
    for (auto& a : c.allergies) {
        a = r.U8();
    }
    c.dose = r.U16();
    return c;
}

std::string ClinicalRecord::Encode() const {
    std::string out;
    PutU16(out, drugFoodMap);
    for (std::uint8_t a : allergies) {
        out.push_back(static_cast<char>(a));
    }
    PutU16(out, dose);
    return out;
}

LabelList LabelList::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    LabelList l;
    for (auto& v : l.labels) {
        v = r.U8();
    }
    return l;
}

std::string LabelList::Encode() const {
    // The length is passed explicitly so that zero entries, which end the list early, stay in the
    // fixed-size record.
    return std::string(reinterpret_cast<const char*>(labels.data()), labels.size());
}

ClassList ClassList::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    ClassList l;
    for (auto& v : l.classes) {
        v = r.U8();
    }
    return l;
}

std::string ClassList::Encode() const {
    return std::string(reinterpret_cast<const char*>(classes.data()), classes.size());
}

SectionDirectory SectionDirectory::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    SectionDirectory s;
    for (auto& v : s.sections) {
        v = r.U16();
    }
    return s;
}

std::string SectionDirectory::Encode() const {
    std::string out;
    for (std::uint16_t v : sections) {
        PutU16(out, v);
    }
    return out;
}

DoseRecord DoseRecord::Decode(std::span<const char> bytes) {
    CFieldReader r(bytes);
    DoseRecord d;
    d.lowestDose = r.U32();
    d.highestDose = r.U32();
    d.lowestUnits = r.U32();
    d.highestUnits = r.U32();
    // Follows four 32-bit fields, so it sits at offset 16 and ends the 17-byte record.
    d.unitCode = r.U8();
    return d;
}

std::string DoseRecord::Encode() const {
    std::string out;
    PutU32(out, lowestDose);
    PutU32(out, highestDose);
    PutU32(out, lowestUnits);
    PutU32(out, highestUnits);
    out.push_back(static_cast<char>(unitCode));
    return out;
}

} // namespace qla
