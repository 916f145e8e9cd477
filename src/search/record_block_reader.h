#pragma once

#include "data/file_utils.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qla {

class CRecordFile;
class CRecordFileSet;

// Reads the records of a record file set for a search. A part kept in memory is read from its
// image; a part read on demand is read in large blocks, so a walk over every record costs a
// handful of reads instead of one or two per record.
class CRecordBlockReader {
public:
    static constexpr std::size_t kBlockSize = 1 << 20;

    explicit CRecordBlockReader(CRecordFileSet* set);
    CRecordBlockReader(const CRecordBlockReader&) = delete;
    CRecordBlockReader& operator=(const CRecordBlockReader&) = delete;

    std::int32_t GetCount() const { return m_count; }
    // The bytes of record n (1-based over the whole set), cut at the end of the file; null data
    // when there is no such record. Valid until the next call.
    std::span<const char> GetRecordBytes(std::int32_t n);
    // The text of record n: its bytes up to the first NUL.
    std::string_view GetText(std::int32_t n);

private:
    struct Part {
        CRecordFile* file = nullptr;
        std::int32_t first = 1; // record number of its first record in the set
        std::int32_t count = 0;
    };

    std::span<const char> ReadBlocked(const Part& part, std::int32_t local);
    bool Fill(std::int64_t offset, std::size_t needed);

    CRecordFileSet* m_set = nullptr;
    std::vector<Part> m_parts;
    std::size_t m_current = 0;
    std::int32_t m_count = 0;

    // The block of the on-demand part being read.
    CFileHandle m_handle;
    const CRecordFile* m_blockFile = nullptr;
    std::int64_t m_fileSize = 0;
    std::vector<char> m_block;
    std::int64_t m_blockStart = 0;
    std::size_t m_blockLength = 0;
};

} // namespace qla
