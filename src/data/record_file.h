#pragma once

#include "data/file_utils.h"
#include "data/read_ahead.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qla {

// One record file: a .MED data file of fixed-length records, or of records with a 16-bit
// little-endian length prefix, optionally indexed by a .MDX file of 32-bit offsets. Records are
// numbered from 1, offsets from 0. The file is either read whole into memory (Load*) or kept open
// and read record by record (Open*).
//
// Pointers from an on-demand file point into its one record buffer and stay valid only until the
// next read from the same file; a pointer into a loaded image stays valid while the file is open.
// Text records are always NUL-terminated when handed out, whatever the file holds.
class CRecordFile {
public:
    CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    // Opening. Each answers true on success; on failure the object is left closed. skip is the
    // number of leading bytes of the data file that are not part of the records.
    bool Load(const std::string& dataPath, const std::string& indexPath, std::uint32_t skip = 0);
    bool LoadVariable(const std::string& dataPath, bool buildIndex, std::uint32_t skip = 0);
    bool LoadFixed(const std::string& dataPath, std::uint16_t recordLength, std::uint32_t skip = 0);
    bool OpenOnDemand(const std::string& dataPath, const std::string& indexPath);
    bool OpenVariable(const std::string& dataPath, bool buildIndex);
    bool OpenFixed(const std::string& dataPath, std::uint16_t recordLength);
    bool OpenWithLoadedIndex(const std::string& dataPath, const std::string& indexPath);
    // Frees the buffer and owned images, closes the handles and resets counts, flags and sizes.
    void Close();

    // Virtual operations, in this order.
    virtual bool IsValidRecord(std::int32_t n) const;
    virtual bool IsValidOffset(std::int32_t offset) const;
    virtual const char* GetRecord(std::int32_t n);
    // Copies record n into buffer: L bytes (fixed) or the terminated text (variable), never more
    // than capacity bytes (a text cut short stays terminated). False when there is no record.
    virtual bool CopyRecord(std::int32_t n, void* buffer, std::size_t capacity);
    // The record that starts at offset: L bytes (fixed) or its text after the prefix (variable).
    virtual const char* GetRecordAt(std::int32_t offset);
    virtual bool CopyRecordAt(std::int32_t offset, void* buffer, std::size_t capacity);
    // Offset of record n, or -1 when the file has no record n.
    virtual std::int32_t GetOffset(std::int32_t n);
    virtual ~CRecordFile();

    // The bytes of a record: L bytes (fixed) or the counted bytes after the prefix (variable,
    // cut at the end of the file). Null data and size 0 when there is no record. Same validity
    // as GetRecord.
    std::span<const char> GetRecordBytes(std::int32_t n);
    std::span<const char> GetRecordBytesAt(std::int32_t offset);

    // The first 32-/16-bit little-endian value of record n; false when there is no record n (or
    // it is shorter than the value).
    bool ReadLong(std::int32_t n, std::uint32_t& value);
    bool ReadShort(std::int32_t n, std::uint16_t& value);
    // Overwrite the first 16-/32-bit value of record n in the loaded image (never the file);
    // false when there is no record n in memory.
    bool WriteShort(std::int32_t n, std::uint16_t value);
    bool WriteLong(std::int32_t n, std::uint32_t value);

    // Replaces the record buffer by one of bytes bytes; false when memory runs out.
    bool SetBufferSize(std::uint16_t bytes);

    std::int32_t GetCount() const { return m_count; }
    // Data size in bytes after any skipped leading bytes; -1 while nothing was ever opened.
    std::int32_t GetSize() const { return m_dataSize; }
    bool IsFixed() const { return m_fixed; }
    std::uint16_t GetRecordLength() const { return m_recordLength; }
    bool IsOpen() const { return m_dataImage != nullptr || m_dataHandle != kInvalidHandle; }
    bool IsDataOnDemand() const { return m_dataOnDemand; }
    bool IsIndexOnDemand() const { return m_indexOnDemand; }
    bool IsIndexBuilt() const { return m_indexBuilt; }
    std::size_t GetBufferSize() const { return m_bufferCapacity; }
    const std::string& GetDataPath() const { return m_dataPath; }
    const std::string& GetIndexPath() const { return m_indexPath; }

protected:
    // For CMemRecordFile: adopt a private fixed-length image of count records.
    void AdoptFixedImage(char* image, std::int32_t size, std::uint16_t recordLength,
                         std::int32_t count);
    const char* DataImage() const { return m_dataImage; }

private:
    bool LoadWhole(const std::string& path, std::uint32_t skip, char*& image, std::int32_t& size);
    bool LoadIndexFile(const std::string& indexPath);
    bool OpenDataOnDemand(const std::string& dataPath);
    bool BuildIndex(const char* image, std::int32_t size);
    bool EnsureBuffer(std::size_t bytes);
    // Overwrites the first width bytes of record n in the loaded image, little-endian.
    bool WriteLeading(std::int32_t n, std::uint32_t value, std::size_t width);
    std::int32_t IndexEntry(std::int32_t n);
    std::span<const char> ReadOnDemand(std::int32_t offset);
    void FailClosed();

    std::int32_t m_count = 0;
    bool m_fixed = false;
    std::uint16_t m_recordLength = 0;

    FileHandle m_dataHandle = kInvalidHandle;
    std::int32_t m_dataSize = -1;
    char* m_dataImage = nullptr;
    bool m_dataOwned = false;

    // The on-demand reads of the data and the index files.
    CReadAhead m_dataReads;
    CReadAhead m_indexReads;

    FileHandle m_indexHandle = kInvalidHandle;
    std::int32_t m_indexSize = -1;
    char* m_indexImage = nullptr;
    bool m_indexOwned = false;

    char* m_buffer = nullptr;
    std::size_t m_bufferCapacity = 0;

    std::string m_dataPath;
    std::string m_indexPath;

    bool m_dataOnDemand = false;
    bool m_indexOnDemand = false;
    bool m_indexBuilt = false;
};

} // namespace qla
