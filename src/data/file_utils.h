#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qla {

// A file handle is a POSIX file descriptor; -1 is the invalid handle.
using FileHandle = int;
inline constexpr FileHandle kInvalidHandle = -1;

// Opens an existing file for reading only (others may read it too); kInvalidHandle on failure.
FileHandle OpenForReading(const std::string& path);
// Closes the handle when it is valid and sets it to kInvalidHandle.
void CloseHandle(FileHandle& handle);

// Owns one file descriptor and closes it on destruction.
class CFileHandle {
public:
    CFileHandle() = default;
    explicit CFileHandle(FileHandle handle) : m_handle(handle) {}
    ~CFileHandle() { CloseHandle(m_handle); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    CFileHandle(CFileHandle&& other) noexcept : m_handle(other.Release()) {}
    CFileHandle& operator=(CFileHandle&& other) noexcept;

    bool IsValid() const { return m_handle != kInvalidHandle; }
    FileHandle Get() const { return m_handle; }
    FileHandle Release();
    void Reset(FileHandle handle = kInvalidHandle);

private:
    FileHandle m_handle = kInvalidHandle;
};

// One read or write of count bytes at the handle's position; the number of bytes done, 0 on
// failure. Interrupted and partial transfers are continued, so a short result means end of file
// (read) or an error.
std::size_t ReadBlock(FileHandle handle, void* buffer, std::size_t count);
std::size_t WriteBlock(FileHandle handle, const void* buffer, std::size_t count);

// Size in bytes of the regular file at path (not opened), or -1 when there is none.
std::int64_t GetFileSizeByName(const std::string& path);

// True when the free space of the file system holding path, plus the current size of the file
// at path when it exists, is at least needed bytes. False also when the file system cannot be
// asked. A path that does not exist yet is measured on its nearest existing folder.
bool HasFreeSpace(const std::string& path, std::uint64_t needed);
// The same on the file system of the first path, adding the sizes of all three files.
bool HasFreeSpaceFor(const std::string& first, const std::string& second, const std::string& third,
                     std::uint64_t needed);

// True when the folder of path (everything up to and including its last '/') accepts a new
// file, probed with "TEMPFILE.$$$". A file at path whose owner may not write it is then made
// writable for its owner; failing to do so gives false. An empty path gives false.
bool CanWriteFile(const std::string& path);

// True when the handle's position is at or beyond the file's size.
bool AtEndOfFile(FileHandle handle);

// The folder part of a path: everything up to and including the last '/', or empty.
std::string FolderOf(const std::string& path);

// Syncs the folder holding path (the current folder when path has none): a file created,
// renamed or removed there only survives a crash once its folder is on disk too.
bool SyncFolderOf(const std::string& path);

// The path of name inside folder: the exact name when it exists, otherwise the first entry of
// folder whose name matches ignoring ASCII case (data copied from systems that ignore case),
// otherwise the exact name (which then does not exist). name may hold '/'-separated parts; each
// part is matched the same way. folder may or may not end with '/'.
std::string ResolveFileName(const std::string& folder, const std::string& name);

} // namespace qla
