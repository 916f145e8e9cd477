/*
 * Builds and reads a record table that lives only in memory. Create makes a private image and
 * hands it to the base class through AdoptFixedImage; the accessors then work from the image, size
 * and record length the base reports.
 */
#include "data/mem_record_file.h"

#include <cstring>
#include <limits>
#include <new>

namespace qla {

CMemRecordFile::~CMemRecordFile() = default;

bool CMemRecordFile::Create(const void* block, std::uint16_t recordLength, std::int32_t count) {
    if (recordLength == 0 || count < 0) {
        return false;
    }
    // Multiplied in 64 bits because 65535 x 100000 = 6553500000 would overflow 32 before the limit
    // check.
    std::int64_t size = static_cast<std::int64_t>(recordLength) * count;
    if (size > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    // The extra byte holds the terminator and is not counted in the size passed on.
    char* image = new (std::nothrow) char[static_cast<std::size_t>(size) + 1];
    if (!image) {
        return false;
    }
    if (block && size > 0) {
        std::memcpy(image, block, static_cast<std::size_t>(size));
    } else {
        std::memset(image, 0, static_cast<std::size_t>(size));
    }
    image[size] = '\0';
    AdoptFixedImage(image, static_cast<std::int32_t>(size), recordLength, count);
    return true;
}

const char* CMemRecordFile::GetRecordAt(std::int32_t offset) {
    const char* image = DataImage();
    // The whole record must fit: with size 30 and length 10, offset 20 passes and 21 does not.
    if (!image || offset < 0 || static_cast<std::int64_t>(offset) + GetRecordLength() > GetSize()) {
        return nullptr;
    }
    return image + offset;
}

std::int32_t CMemRecordFile::GetOffset(std::int32_t n) {
    if (!IsValidRecord(n)) {
        return -1;
    }
    // Records count from 1, so record 3 of length 10 starts at 20.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(n - 1) * GetRecordLength());
}

char* CMemRecordFile::GetMutableRecord(std::int32_t n) {
    const char* record = GetRecord(n);
    return const_cast<char*>(record);
}

} // namespace qla
