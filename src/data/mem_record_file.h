#pragma once

#include "data/record_file.h"

namespace qla {

// A fixed-length table held in memory with no file behind it: its image is a private copy of a
// block. Used for in-memory tables of list flags, which WriteShort/WriteLong then change.
class CMemRecordFile : public CRecordFile {
public:
    CMemRecordFile() = default;
    ~CMemRecordFile() override;

    // Copies recordLength x count bytes from block (may be null when count is 0: a zeroed table
    // is made when block is null) and sets the count. Replaces any earlier image.
    bool Create(const void* block, std::uint16_t recordLength, std::int32_t count);

    const char* GetRecordAt(std::int32_t offset) override;
    std::int32_t GetOffset(std::int32_t n) override;

    // Writable access to record n of the image, or null.
    char* GetMutableRecord(std::int32_t n);
};

} // namespace qla
