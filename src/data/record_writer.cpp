/*
 * Builds a record file in one growing byte string and notes where each record begins, then saves
 * that string and, for the indexed layout, a second file of the offsets. The typed add methods
 * encode their values and hand the bytes to Add, the one place that applies the layout and stores
 * an offset. The index is generated from those offsets on request, so it covers whatever has been
 * added so far.
 */
#include "data/record_writer.h"

#include "data/drug_records.h"
#include "data/file_utils.h"

#include <fstream>

namespace qla {

namespace {
// The length prefix is an unsigned 16-bit value, but bodies stop at the largest signed one, so a
// prefix reads the same either way.
constexpr std::size_t kMaxVariableRecord = 32767;
}

CRecordWriter CRecordWriter::Fixed(std::uint16_t recordLength) {
    return CRecordWriter(RecordLayout::Fixed, recordLength);
}

CRecordWriter CRecordWriter::Variable(bool withIndex) {
    return CRecordWriter(withIndex ? RecordLayout::Variable : RecordLayout::VariableNoIndex, 0);
}

std::uint32_t CRecordWriter::Add(std::string_view bytes) {
    auto offset = static_cast<std::uint32_t>(m_data.size());
    if (m_layout == RecordLayout::Fixed) {
        std::string record(bytes.substr(0, m_recordLength));
        record.resize(m_recordLength, '\0');
        m_data += record;
    } else {
        std::string_view body = bytes.substr(0, kMaxVariableRecord);
        PutU16(m_data, static_cast<std::uint16_t>(body.size()));
        m_data.append(body);
    }
    m_offsets.push_back(offset);
    return offset;
}

// In a variable layout the text is cut one byte short of the limit so that Add cannot cut off the
// NUL. The text "abc" gives a body of 4 bytes.
std::uint32_t CRecordWriter::AddText(std::string_view text, bool emptyAsZero) {
    if (text.empty() && emptyAsZero) {
        return Add({});
    }
    std::string record(text.substr(0, kMaxVariableRecord - 1));
    record.push_back('\0');
    return Add(record);
}

std::uint32_t CRecordWriter::AddU16(std::initializer_list<std::uint16_t> values) {
    return AddU16(std::span<const std::uint16_t>(values.begin(), values.size()));
}

std::uint32_t CRecordWriter::AddU16(std::span<const std::uint16_t> values) {
    std::string record;
    for (std::uint16_t v : values) {
        PutU16(record, v);
    }
    return Add(record);
}

std::uint32_t CRecordWriter::AddU32(std::uint32_t value) {
    std::string record;
    PutU32(record, value);
    return Add(record);
}

void CRecordWriter::AddRaw(std::string_view bytes) {
    m_data.append(bytes);
}

// Record 1 also starts at offset 0 when nothing precedes it, so compare n with Count before taking
// 0 to mean absent.
std::uint32_t CRecordWriter::OffsetOf(std::int32_t n) const {
    if (n < 1 || n > Count()) {
        return 0;
    }
    return m_offsets[static_cast<std::size_t>(n - 1)];
}

std::string CRecordWriter::Index() const {
    std::string index;
    if (m_layout != RecordLayout::Variable) {
        return index;
    }
    index.reserve(m_offsets.size() * 4);
    for (std::uint32_t offset : m_offsets) {
        PutU32(index, offset);
    }
    return index;
}

bool CRecordWriter::Write(const std::string& dataPath, const std::string& indexPath) const {
    if (!WriteFileBytes(dataPath, m_data)) {
        return false;
    }
    if (!indexPath.empty() && m_layout == RecordLayout::Variable) {
        return WriteFileBytes(indexPath, Index());
    }
    return true;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so it has to come before the state test for a late write
    // error to show in the result.
    out.close();
    return static_cast<bool>(out);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::int64_t size = GetFileSizeByName(path);
    if (size < 0) {
        return false;
    }
    CFileHandle file(OpenForReading(path));
    if (!file.IsValid()) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // A short read gives false but leaves the bytes that did arrive in the caller's string.
    std::size_t got = ReadBlock(file.Get(), bytes.data(), bytes.size());
    bytes.resize(got);
    return got == static_cast<std::size_t>(size);
}

} // namespace qla
