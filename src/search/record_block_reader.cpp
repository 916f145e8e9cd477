/*
 * Maps a record number of the whole set to a part and a number within it, then gets the bytes from
 * the part's own file object or from a block cached here. One block serves all on-demand parts, so
 * moving to another such part discards it. Returned spans may point straight into that block, and
 * the next read can overwrite or reallocate it. Null data means the record could not be had, while
 * an empty span with a data pointer is an empty record.
 */
#include "search/record_block_reader.h"

#include "data/record_file.h"
#include "data/record_file_set.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace qla {

// Numbers the records through all parts, leaving out null and empty ones. Parts of 100, 0 and 50
// records give two entries, starting at 1 and 101, and a count of 150.
CRecordBlockReader::CRecordBlockReader(CRecordFileSet* set) : m_set(set) {
    if (!set) {
        return;
    }
    std::int32_t first = 1;
    for (std::size_t i = 0; i < set->GetPartCount(); ++i) {
        CRecordFile* file = set->GetPart(i);
        if (!file) {
            continue;
        }
        Part part{file, first, file->GetCount()};
        if (part.count > 0) {
            m_parts.push_back(part);
            first += part.count;
        }
    }
    m_count = first - 1;
}

std::span<const char> CRecordBlockReader::GetRecordBytes(std::int32_t n) {
    if (n < 1 || n > m_count || m_parts.empty()) {
        return {};
    }
    // Walks go forward, so the part of the last call is nearly always the right one.
    if (m_current >= m_parts.size() || n < m_parts[m_current].first) {
        // The loop below only moves forward, so a step back starts over at the first part.
        m_current = 0;
    }
    while (m_current + 1 < m_parts.size() &&
           n >= m_parts[m_current].first + m_parts[m_current].count) {
        ++m_current;
    }
    const Part& part = m_parts[m_current];
    // In a part that starts at 101, record 130 of the set is local record 30.
    std::int32_t local = n - part.first + 1;
    if (local < 1 || local > part.count) {
        return {};
    }
    if (!part.file->IsDataOnDemand()) {
        return part.file->GetRecordBytes(local);
    }
    return ReadBlocked(part, local);
}

std::string_view CRecordBlockReader::GetText(std::int32_t n) {
    std::span<const char> bytes = GetRecordBytes(n);
    if (!bytes.data()) {
        return {};
    }
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
    return {bytes.data(), length};
}

// Loads the block from offset on, at least kBlockSize bytes where the file has them. Reaching the
// end of the file early still counts as success with a shorter m_blockLength, so callers test
// again whether their bytes arrived.
bool CRecordBlockReader::Fill(std::int64_t offset, std::size_t needed) {
    std::size_t size = needed > kBlockSize ? needed : kBlockSize;
    if (m_block.size() < size) {
        m_block.resize(size);
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(m_handle.Get(), m_block.data() + done, size - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_blockLength = 0;
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    m_blockStart = offset;
    m_blockLength = done;
    return true;
}

std::span<const char> CRecordBlockReader::ReadBlocked(const Part& part, std::int32_t local) {
    if (m_blockFile != part.file) {
        m_handle.Reset(OpenForReading(part.file->GetDataPath()));
        m_blockFile = part.file;
        // Block positions are offsets within one file, so the old block must not answer for the
        // new one.
        m_blockLength = 0;
        m_fileSize = GetFileSizeByName(part.file->GetDataPath());
    }
    if (!m_handle.IsValid()) {
        // The file cannot be read in blocks: fall back on the record file's own reads.
        return part.file->GetRecordBytes(local);
    }
    std::int32_t offset32 = part.file->GetOffset(local);
    if (offset32 < 0) {
        return {};
    }
    // Widened so that the sums with lengths below cannot overflow 32 bits.
    auto offset = static_cast<std::int64_t>(offset32);
    auto inBlock = [&](std::int64_t from, std::size_t count) {
        return from >= m_blockStart && from + static_cast<std::int64_t>(count) <=
                                           m_blockStart + static_cast<std::int64_t>(m_blockLength);
    };
    if (part.file->IsFixed()) {
        const std::size_t length = part.file->GetRecordLength();
        if (offset + static_cast<std::int64_t>(length) > m_fileSize) {
            return {};
        }
        if (!inBlock(offset, length) && (!Fill(offset, length) || !inBlock(offset, length))) {
            return {};
        }
        return {m_block.data() + (offset - m_blockStart), length};
    }
    if (offset + 2 > m_fileSize) {
        return {};
    }
    if (!inBlock(offset, 2) && (!Fill(offset, 2) || !inBlock(offset, 2))) {
        return {};
    }
    const char* prefix = m_block.data() + (offset - m_blockStart);
    // The length prefix is stored low byte first: bytes 0x2C 0x01 give 300. The text follows at
    // offset + 2.
    std::size_t length = static_cast<unsigned char>(prefix[0]) |
                         (static_cast<std::size_t>(static_cast<unsigned char>(prefix[1])) << 8);
    // A record that runs past the end of the file reads as empty, as the record file's own
    // on-demand read gives it.
    std::int64_t available = m_fileSize - offset - 2;
    if (static_cast<std::int64_t>(length) > available) {
        return {prefix, 0};
    }
    // The prefix can lie in the block while the text runs past its end. With a block over bytes 0
    // to 1048575, a 300-byte record at 1048570 reloads the block from 1048570. The result is
    // computed anew from m_blockStart because prefix no longer points at this record then.
    if (!inBlock(offset, 2 + length)) {
        if (!Fill(offset, 2 + length) || !inBlock(offset, 2 + length)) {
            return {};
        }
    }
    return {m_block.data() + (offset - m_blockStart) + 2, length};
}

} // namespace qla
