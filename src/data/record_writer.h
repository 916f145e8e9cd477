#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// The layouts a record file can have on disk.
enum class RecordLayout {
    Fixed,           // records of one fixed length, no index
    Variable,        // 16-bit length prefix + bytes, with a .MDX index of offsets
    VariableNoIndex, // 16-bit length prefix + bytes; reached by offset or an index built by
                     // scanning
};

// Collects records in memory and writes them as a record file (and its index). Used by the data
// compiler and by test fixtures, so both produce exactly what the readers read.
class CRecordWriter {
public:
    // A fixed-length writer of recordLength-byte records.
    static CRecordWriter Fixed(std::uint16_t recordLength);
    // A variable-length writer, with or without a .MDX index.
    static CRecordWriter Variable(bool withIndex = true);

    RecordLayout Layout() const { return m_layout; }
    std::uint16_t RecordLength() const { return m_recordLength; }

    // Appends one record and answers its offset in the data file. Fixed: the bytes are cut or
    // padded with zeros to the record length. Variable: the bytes are written as given after a
    // prefix of their length (at most 32767 bytes; longer is cut).
    std::uint32_t Add(std::string_view bytes);
    // Variable: a text record, the text followed by its NUL (prefix = length + 1). An empty text
    // is written as a single NUL unless emptyAsZero, which writes a zero prefix and no bytes.
    std::uint32_t AddText(std::string_view text, bool emptyAsZero = false);
    // A record of little-endian u16 values (fixed: padded to the length).
    std::uint32_t AddU16(std::initializer_list<std::uint16_t> values);
    std::uint32_t AddU16(std::span<const std::uint16_t> values);
    // Fixed: one record of a little-endian u32.
    std::uint32_t AddU32(std::uint32_t value);
    // Appends raw bytes to the data outside any record (e.g. a header or a broken tail).
    void AddRaw(std::string_view bytes);

    // Number of records added and their start offsets.
    std::int32_t Count() const { return static_cast<std::int32_t>(m_offsets.size()); }
    const std::vector<std::uint32_t>& Offsets() const { return m_offsets; }
    std::uint32_t OffsetOf(std::int32_t n) const; // record n from 1; 0 outside

    // The data file's bytes, and the index file's bytes (empty without an index).
    const std::string& Data() const { return m_data; }
    std::string Index() const;

    // Writes the data file, and the index file when indexPath is not empty and the layout has
    // an index. False when a file cannot be written.
    bool Write(const std::string& dataPath, const std::string& indexPath = {}) const;

private:
    CRecordWriter(RecordLayout layout, std::uint16_t recordLength)
        : m_layout(layout), m_recordLength(recordLength) {}

    RecordLayout m_layout;
    std::uint16_t m_recordLength;
    std::string m_data;
    std::vector<std::uint32_t> m_offsets;
};

// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, std::string_view bytes);
// Reads a whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

} // namespace qla
