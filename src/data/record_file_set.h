#pragma once

#include "data/record_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qla {

// A chain of record files read as one table. Record numbers run on across the parts (the second
// part's records follow the first's), and so do offsets (the second part's offsets start at the
// first part's data size). Each opening call adds one part on success and leaves the chain as it
// was on failure. The set owns its parts.
class CRecordFileSet {
public:
    CRecordFileSet() = default;
    CRecordFileSet(const CRecordFileSet&) = delete;
    CRecordFileSet& operator=(const CRecordFileSet&) = delete;

    bool Load(const std::string& dataPath, const std::string& indexPath, std::uint32_t skip = 0);
    bool LoadVariable(const std::string& dataPath, bool buildIndex, std::uint32_t skip = 0);
    bool LoadFixed(const std::string& dataPath, std::uint16_t recordLength, std::uint32_t skip = 0);
    bool OpenOnDemand(const std::string& dataPath, const std::string& indexPath);
    bool OpenVariable(const std::string& dataPath, bool buildIndex);
    bool OpenFixed(const std::string& dataPath, std::uint16_t recordLength);
    bool OpenWithLoadedIndex(const std::string& dataPath, const std::string& indexPath);
    // Adds a part that is open already (a table built in memory); false for a closed one.
    bool AdoptPart(std::unique_ptr<CRecordFile> part);

    // SetBufferSize on the part opened last; false when there is none.
    bool SetBufferSize(std::uint16_t bytes);

    // Virtual operations, in this order.
    virtual std::int32_t GetSize() const;  // sum of the parts' data sizes
    virtual std::int32_t GetCount() const; // sum of the parts' record counts
    virtual const char* GetRecord(std::int32_t n);
    virtual bool CopyRecord(std::int32_t n, void* buffer, std::size_t capacity);
    virtual const char* GetRecordAt(std::int32_t offset);
    virtual bool CopyRecordAt(std::int32_t offset, void* buffer, std::size_t capacity);
    virtual std::int32_t GetOffset(std::int32_t n);
    // Makes the part object that an opening call then opens.
    virtual std::unique_ptr<CRecordFile> CreatePart();
    virtual ~CRecordFileSet();

    // Record bytes over the whole chain (see CRecordFile::GetRecordBytes).
    std::span<const char> GetRecordBytes(std::int32_t n);
    std::span<const char> GetRecordBytesAt(std::int32_t offset);

    bool ReadLong(std::int32_t n, std::uint32_t& value);
    bool ReadShort(std::int32_t n, std::uint16_t& value);
    // Overwrite the first 32-/16-bit value of record n in memory.
    bool WriteLong(std::int32_t n, std::uint32_t value);
    bool WriteShort(std::int32_t n, std::uint16_t value);

    std::size_t GetPartCount() const { return m_parts.size(); }
    CRecordFile* GetPart(std::size_t index) const;
    CRecordFile* GetLastPart() const { return m_last; }

private:
    template <typename OpenFn>
    bool AddPart(OpenFn open);
    // The part holding record n, with n reduced to that part's number and the data sizes of
    // the parts before it; null when none holds it.
    CRecordFile* FindRecord(std::int32_t& n, std::int64_t* before = nullptr) const;
    CRecordFile* FindOffset(std::int32_t& offset) const;

    std::vector<std::unique_ptr<CRecordFile>> m_parts;
    CRecordFile* m_last = nullptr;
};

} // namespace qla
