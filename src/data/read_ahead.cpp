/*
 * Serves small reads at explicit offsets from one buffered block. Read copies from the block on a
 * hit; on a miss it sends a large request straight to the file, or has Fill reload the block from
 * the requested offset. The hit test does not look at the handle, so a filled block must not serve
 * another file.
 */
#include "data/read_ahead.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <unistd.h>

namespace qla {

namespace {

bool ReadFully(FileHandle handle, std::int64_t offset, char* buffer, std::size_t count,
               std::size_t& done) {
    done = 0;
    while (done < count) {
        // pread leaves the descriptor's own position untouched.
        ssize_t got = ::pread(handle, buffer + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            // End of file still counts as success; callers judge by done.
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool CReadAhead::Fill(FileHandle handle, std::int64_t offset) {
    if (!m_block) {
        // Not zero-filled: every byte handed out was read into it first.
        m_block.reset(new (std::nothrow) char[kBlockSize]);
        if (!m_block) {
            return false;
        }
    }
    // Cleared first, since a failed read may have overwritten part of the old block.
    m_length = 0;
    std::size_t done = 0;
    if (!ReadFully(handle, offset, m_block.get(), kBlockSize, done)) {
        return false;
    }
    m_start = offset;
    m_length = done;
    return true;
}

bool CReadAhead::Read(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    if (offset < 0) {
        return false;
    }
    auto inBlock = [&] {
        return m_block && offset >= m_start &&
               offset + static_cast<std::int64_t>(count) <=
                   m_start + static_cast<std::int64_t>(m_length);
    };
    if (!inBlock()) {
        // Large reads bypass the block and leave its contents for later small ones.
        if (count > kBlockSize / 2) {
            std::size_t done = 0;
            return ReadFully(handle, offset, static_cast<char*>(buffer), count, done) &&
                   done == count;
        }
        // The second test catches a file that ends before offset + count.
        if (!Fill(handle, offset) || !inBlock()) {
            return false;
        }
    }
    if (count > 0) {
        std::memcpy(buffer, m_block.get() + (offset - m_start), count);
    }
    return true;
}

} // namespace qla
