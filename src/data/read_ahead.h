#pragma once

#include "data/file_utils.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qla {

// Reads of an open file that is not written while it is open, served from one block read ahead:
// walks over the records of a table kept on disk then cost one system call per block instead of
// one or two per record. The block is made on the first read.
class CReadAhead {
public:
    static constexpr std::size_t kBlockSize = 16 * 1024;

    // The count bytes at offset; false when the file ends before them or cannot be read.
    bool Read(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count);
    // Forgets the block (the file was closed).
    void Reset() {
        m_block.reset();
        m_start = 0;
        m_length = 0;
    }

private:
    bool Fill(FileHandle handle, std::int64_t offset);

    std::unique_ptr<char[]> m_block;
    std::int64_t m_start = 0;
    std::size_t m_length = 0;
};

} // namespace qla
