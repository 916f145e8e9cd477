/*
 * Wraps POSIX file calls for opening, whole-block transfer, size and free-space checks, folder
 * syncing and name lookup that ignores case. Failures come back as return values: an invalid
 * handle, 0, -1 or false. CFileHandle does its closing through CloseHandle, and both free-space
 * checks build on FreeBytesFor and ExistingSize. FolderOf keeps the trailing slash, so a file name
 * can be appended to its result directly, even when that result is empty.
 */
#include "data/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qla {

namespace fs = std::filesystem;

FileHandle OpenForReading(const std::string& path) {
    if (path.empty()) {
        return kInvalidHandle;
    }
    int fd;
    do {
        // A signal arriving during open is no failure, hence the retry on EINTR. O_CLOEXEC keeps
        // the descriptor from being inherited by a program started with exec.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kInvalidHandle : fd;
}

void CloseHandle(FileHandle& handle) {
    if (handle != kInvalidHandle) {
        ::close(handle);
        // The system may give the same number to a later open, so a second close of a stale value
        // could hit an unrelated file.
        handle = kInvalidHandle;
    }
}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
    if (this != &other) {
        // Release empties other before Reset stores the descriptor here, so two objects never own
        // it at once.
        Reset(other.Release());
    }
    return *this;
}

FileHandle CFileHandle::Release() {
    FileHandle handle = m_handle;
    m_handle = kInvalidHandle;
    return handle;
}

void CFileHandle::Reset(FileHandle handle) {
    // The old descriptor is closed before the new one is stored, so handle must not be the one
    // already owned.
    CloseHandle(m_handle);
    m_handle = handle;
}

std::size_t ReadBlock(FileHandle handle, void* buffer, std::size_t count) {
    if (handle == kInvalidHandle || (buffer == nullptr && count > 0)) {
        return 0;
    }
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Each pass asks only for the rest: with count 100 and a first read of 60, the next asks
        // for 40 at p + 60.
        ssize_t got = ::read(handle, p + done, count - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Earlier passes may already have filled part of the buffer and moved the file
            // position, although the result is 0.
            return 0;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t WriteBlock(FileHandle handle, const void* buffer, std::size_t count) {
    if (handle == kInvalidHandle || (buffer == nullptr && count > 0)) {
        return 0;
    }
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(handle, p + done, count - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        // Without this exit a write that makes no progress would loop forever; the short count
        // tells the caller.
        if (put == 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    return done;
}

std::int64_t GetFileSizeByName(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while folders and devices
    // give -1.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

namespace {

// Free bytes of the file system holding path, measured on the nearest existing folder when the
// path itself does not exist yet; false when it cannot be asked.
bool FreeBytesFor(const std::string& path, std::uint64_t& freeBytes) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    // A relative path such as "new.dat" has no folder part to climb to; the absolute form has
    // parents up to the root.
    fs::path probe = fs::absolute(fs::path(path), ec);
    if (ec) {
        return false;
    }
    // For /data/a/b.dat with only /data present, this probes the file, then /data/a, then stops at
    // /data. The root is its own parent, which the inner check uses to end the climb.
    while (!fs::exists(probe, ec)) {
        if (!probe.has_parent_path() || probe.parent_path() == probe) {
            return false;
        }
        probe = probe.parent_path();
    }
    struct statvfs vfs;
    if (::statvfs(probe.c_str(), &vfs) != 0) {
        return false;
    }
    // f_bavail leaves out blocks reserved for privileged users, and f_frsize is the unit it is
    // counted in. Both are widened before multiplying so the product is formed in 64 bits.
    freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    return true;
}

std::uint64_t ExistingSize(const std::string& path) {
    std::int64_t size = GetFileSizeByName(path);
    // The -1 for a missing file must become 0 here, since converted to unsigned it would be a huge
    // size.
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

} // namespace

bool HasFreeSpace(const std::string& path, std::uint64_t needed) {
    std::uint64_t freeBytes = 0;
    if (!FreeBytesFor(path, freeBytes)) {
        return false;
    }
    // The file's present size counts as room, which fits a caller that replaces it: 300 free plus
    // 200 existing satisfies 500.
    return freeBytes + ExistingSize(path) >= needed;
}

bool HasFreeSpaceFor(const std::string& first, const std::string& second, const std::string& third,
                     std::uint64_t needed) {
    std::uint64_t freeBytes = 0;
    if (!FreeBytesFor(first, freeBytes)) {
        return false;
    }
    // Only the first path's file system is asked, so the sum means something only when all three
    // files lie on it.
    return freeBytes + ExistingSize(first) + ExistingSize(second) + ExistingSize(third) >= needed;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool CanWriteFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::string probe = FolderOf(path) + "TEMPFILE.$$$";
    // Creating a real file tests folder permissions and a read-only mount in one step.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());

    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        // The mask drops the file-type bits and keeps the mode bits: 0100444 becomes 0444, then
        // 0644 with owner write added.
        if (::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
            return false;
        }
    }
    return true;
}

bool AtEndOfFile(FileHandle handle) {
    if (handle == kInvalidHandle) {
        return true;
    }
    // Seeking by 0 reports the position without moving it. It fails on a pipe, which then counts
    // as being at the end.
    off_t position = ::lseek(handle, 0, SEEK_CUR);
    struct stat st;
    if (position < 0 || ::fstat(handle, &st) != 0) {
        return true;
    }
    return position >= st.st_size;
}

bool SyncFolderOf(const std::string& path) {
    std::string folder = FolderOf(path);
    // fsync needs a descriptor, so the folder itself is opened; an empty path would make open
    // fail, hence ".".
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   // Folds only A to Z, independent of the locale; other bytes must match exactly.
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

} // namespace

std::string ResolveFileName(const std::string& folder, const std::string& name) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') {
        base.push_back('/');
    }
    std::string exact = base + name;
    std::error_code ec;
    if (fs::exists(exact, ec)) {
        return exact;
    }
    // Walk the parts, keeping the exact part where it exists and taking the first entry that
    // matches ignoring case otherwise.
    std::string current = base;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool last = slash == std::string::npos;
        if (!part.empty()) {
            std::string candidate = current + part;
            if (!fs::exists(candidate, ec)) {
                // The smallest matching name, so the choice does not depend on directory order.
                std::string found;
                fs::directory_iterator it(current.empty() ? fs::path(".") : fs::path(current), ec);
                for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
                    std::string entry = it->path().filename().string();
                    // Names compare by byte value, so with both "LBL.MED" and "lbl.med" present
                    // the upper-case one is chosen.
                    if (EqualsNoCase(entry, part) && (found.empty() || entry < found)) {
                        found = entry;
                    }
                }
                if (found.empty()) {
                    // Also reached when the folder cannot be listed, because ec ends the loop. The
                    // parts matched so far are dropped and the caller gets the name as it was
                    // asked for.
                    return exact;
                }
                candidate = current + found;
            }
            current = candidate;
        }
        if (last) {
            break;
        }
        current.push_back('/');
        start = slash + 1;
    }
    return current;
}

} // namespace qla
