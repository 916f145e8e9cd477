/*
 * Replaces a file by way of a temporary one. The calls run Open, any number of Writes, then
 * Commit; the descriptor and the temporary path record what still has to be released. A failed
 * Write is remembered, so that Commit gives up instead of installing an incomplete file, and the
 * destructor cleans up after an early return.
 */
#include "lists/safe_file_writer.h"

#include "data/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qla {

namespace {

// One hook shared by all writers, built on first use.
CSafeFileWriter::FaultHook& Hook() {
    static CSafeFileWriter::FaultHook hook;
    return hook;
}

std::string NamePart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

void CSafeFileWriter::SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

CSafeFileWriter::CSafeFileWriter(std::string targetPath) : m_target(std::move(targetPath)) {}

CSafeFileWriter::~CSafeFileWriter() {
    Discard();
}

bool CSafeFileWriter::Open() {
    Discard();
    if (m_target.empty() || m_target.back() == '/') {
        return false;
    }
    // A hidden name beside the target, so the rename stays within one file system.
    std::string pattern = FolderOf(m_target) + "." + NamePart(m_target) + ".XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    m_fd = fd;
    m_tempPath.assign(name.data());
    m_failed = false;
    m_written = 0;
    return true;
}

bool CSafeFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || m_failed) {
        return false;
    }
    if (Hook() && !Hook()(m_written, size)) {
        m_failed = true;
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(m_fd, bytes + done, size - done);
        // An interrupted call is repeated, and a partial write goes on with the remaining bytes.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    m_written += size;
    return true;
}

bool CSafeFileWriter::Commit() {
    if (m_fd < 0 || m_failed) {
        Discard();
        return false;
    }
    struct stat old {};
    // mkstemp creates the file for its owner only, so the permissions must be set before it takes
    // the target's name.
    mode_t mode = ::stat(m_target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    // The contents must be on disk before the rename, or a crash could leave the target's name on
    // incomplete data.
    bool ok = ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
    // The close stands on the left so that it runs even after an earlier failure.
    ok = (::close(m_fd) == 0) && ok;
    // Cleared whether or not the close succeeded, so that Discard does not close the descriptor
    // again.
    m_fd = -1;
    if (!ok || std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    // The rename itself must reach the disk too, or a crash could bring back the old name.
    SyncFolderOf(m_target);
    return true;
}

// Each member is reset as it is released, so a repeated call, or the destructor after a Commit,
// does nothing.
void CSafeFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool WriteFileSafely(const std::string& path, const void* data, std::size_t size) {
    CSafeFileWriter writer(path);
    return writer.Open() && writer.Write(data, size) && writer.Commit();
}

} // namespace qla
