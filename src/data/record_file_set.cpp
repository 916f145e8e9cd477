/*
 * Joins several record files into one table by translating record numbers and offsets. The opening
 * calls go through AddPart, which opens a fresh part and appends it only on success, so the order
 * of opening fixes the numbering. A record access first finds its part with FindRecord or
 * FindOffset, which reduce the caller's number or offset to that part's own, and then repeats the
 * call on that part.
 */
#include "data/record_file_set.h"

#include <limits>

namespace qla {

CRecordFileSet::~CRecordFileSet() = default;

// An override can supply parts of a derived type; a null result makes the opening call fail.
std::unique_ptr<CRecordFile> CRecordFileSet::CreatePart() {
    return std::make_unique<CRecordFile>();
}

// Runs one opening step on a new part. If it fails, the part is destroyed on return, and neither
// m_parts nor m_last has changed.
template <typename OpenFn>
bool CRecordFileSet::AddPart(OpenFn open) {
    std::unique_ptr<CRecordFile> part = CreatePart();
    if (!part || !open(*part)) {
        return false;
    }
    // Taken before the move, which leaves part null. The object itself stays at its address even
    // when the vector grows.
    m_last = part.get();
    m_parts.push_back(std::move(part));
    return true;
}

bool CRecordFileSet::AdoptPart(std::unique_ptr<CRecordFile> part) {
    if (!part || !part->IsOpen()) {
        return false;
    }
    m_last = part.get();
    m_parts.push_back(std::move(part));
    return true;
}

bool CRecordFileSet::Load(const std::string& dataPath, const std::string& indexPath,
                          std::uint32_t skip) {
    return AddPart([&](CRecordFile& f) { return f.Load(dataPath, indexPath, skip); });
}

bool CRecordFileSet::LoadVariable(const std::string& dataPath, bool buildIndex,
                                  std::uint32_t skip) {
    return AddPart([&](CRecordFile& f) { return f.LoadVariable(dataPath, buildIndex, skip); });
}

bool CRecordFileSet::LoadFixed(const std::string& dataPath, std::uint16_t recordLength,
                               std::uint32_t skip) {
    return AddPart([&](CRecordFile& f) { return f.LoadFixed(dataPath, recordLength, skip); });
}

bool CRecordFileSet::OpenOnDemand(const std::string& dataPath, const std::string& indexPath) {
    return AddPart([&](CRecordFile& f) { return f.OpenOnDemand(dataPath, indexPath); });
}

bool CRecordFileSet::OpenVariable(const std::string& dataPath, bool buildIndex) {
    return AddPart([&](CRecordFile& f) { return f.OpenVariable(dataPath, buildIndex); });
}

bool CRecordFileSet::OpenFixed(const std::string& dataPath, std::uint16_t recordLength) {
    return AddPart([&](CRecordFile& f) { return f.OpenFixed(dataPath, recordLength); });
}

bool CRecordFileSet::OpenWithLoadedIndex(const std::string& dataPath,
                                         const std::string& indexPath) {
    return AddPart([&](CRecordFile& f) { return f.OpenWithLoadedIndex(dataPath, indexPath); });
}

bool CRecordFileSet::SetBufferSize(std::uint16_t bytes) {
    return m_last != nullptr && m_last->SetBufferSize(bytes);
}

// Summed in 64 bits and capped at the 32-bit maximum, so a long chain does not wrap to a negative
// size.
std::int32_t CRecordFileSet::GetSize() const {
    std::int64_t total = 0;
    for (const auto& part : m_parts) {
        if (part->GetSize() > 0) {
            total += part->GetSize();
        }
    }
    return total > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(total);
}

std::int32_t CRecordFileSet::GetCount() const {
    std::int64_t total = 0;
    for (const auto& part : m_parts) {
        total += part->GetCount();
    }
    return total > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(total);
}

// Takes each passed part's count off n until a part accepts it: with parts of 10 and 5 records, 12
// becomes record 2 of the second. n may be changed even when nothing is found, so it means nothing
// to the caller after a null result.
CRecordFile* CRecordFileSet::FindRecord(std::int32_t& n, std::int64_t* before) const {
    std::int64_t sizes = 0;
    for (const auto& part : m_parts) {
        if (!part->IsOpen()) {
            continue;
        }
        if (part->IsValidRecord(n)) {
            if (before) {
                *before = sizes;
            }
            return part.get();
        }
        n -= part->GetCount();
        // A variable part opened without an index has a count of 0 but may hold data, so its size
        // must still shift the offsets of later parts.
        sizes += part->GetSize() > 0 ? part->GetSize() : 0;
    }
    return nullptr;
}

// The same walk over data sizes: after a first part of 500 bytes, 499 stays in it and 500 becomes
// offset 0 of the second.
CRecordFile* CRecordFileSet::FindOffset(std::int32_t& offset) const {
    for (const auto& part : m_parts) {
        if (!part->IsOpen()) {
            continue;
        }
        if (part->IsValidOffset(offset)) {
            return part.get();
        }
        offset -= part->GetSize() > 0 ? part->GetSize() : 0;
    }
    return nullptr;
}

// For an on-demand part the pointer lasts until that part's next read; reads of other parts use
// their own buffers and leave it alone.
const char* CRecordFileSet::GetRecord(std::int32_t n) {
    CRecordFile* part = FindRecord(n);
    return part ? part->GetRecord(n) : nullptr;
}

bool CRecordFileSet::CopyRecord(std::int32_t n, void* buffer, std::size_t capacity) {
    CRecordFile* part = FindRecord(n);
    return part && part->CopyRecord(n, buffer, capacity);
}

const char* CRecordFileSet::GetRecordAt(std::int32_t offset) {
    CRecordFile* part = FindOffset(offset);
    return part ? part->GetRecordAt(offset) : nullptr;
}

bool CRecordFileSet::CopyRecordAt(std::int32_t offset, void* buffer, std::size_t capacity) {
    CRecordFile* part = FindOffset(offset);
    return part && part->CopyRecordAt(offset, buffer, capacity);
}

// The reverse of FindOffset: offset 20 in a part that follows 500 bytes of data becomes 520, which
// GetRecordAt leads back to the same place. A sum past the 32-bit maximum gives -1.
std::int32_t CRecordFileSet::GetOffset(std::int32_t n) {
    std::int64_t before = 0;
    CRecordFile* part = FindRecord(n, &before);
    if (!part) {
        return -1;
    }
    std::int32_t offset = part->GetOffset(n);
    if (offset < 0) {
        return -1;
    }
    std::int64_t total = before + offset;
    return total > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(total);
}

std::span<const char> CRecordFileSet::GetRecordBytes(std::int32_t n) {
    CRecordFile* part = FindRecord(n);
    return part ? part->GetRecordBytes(n) : std::span<const char>();
}

std::span<const char> CRecordFileSet::GetRecordBytesAt(std::int32_t offset) {
    CRecordFile* part = FindOffset(offset);
    return part ? part->GetRecordBytesAt(offset) : std::span<const char>();
}

bool CRecordFileSet::ReadLong(std::int32_t n, std::uint32_t& value) {
    CRecordFile* part = FindRecord(n);
    return part && part->ReadLong(n, value);
}

bool CRecordFileSet::ReadShort(std::int32_t n, std::uint16_t& value) {
    CRecordFile* part = FindRecord(n);
    return part && part->ReadShort(n, value);
}

// Succeeds only where the part's data is in memory; a part read on demand answers false.
bool CRecordFileSet::WriteLong(std::int32_t n, std::uint32_t value) {
    CRecordFile* part = FindRecord(n);
    return part && part->WriteLong(n, value);
}

bool CRecordFileSet::WriteShort(std::int32_t n, std::uint16_t value) {
    CRecordFile* part = FindRecord(n);
    return part && part->WriteShort(n, value);
}

// The set keeps ownership, so the pointer must not be deleted and dies with the set.
CRecordFile* CRecordFileSet::GetPart(std::size_t index) const {
    return index < m_parts.size() ? m_parts[index].get() : nullptr;
}

} // namespace qla
