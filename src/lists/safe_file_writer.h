#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qla {

// Writes a file so that the old file at the target path survives any failure: the bytes go to a
// temporary file in the same folder, which is flushed to disk and only then renamed over the
// target. A writer that is not committed removes its temporary file and leaves the target as it
// was.
class CSafeFileWriter {
public:
    explicit CSafeFileWriter(std::string targetPath);
    ~CSafeFileWriter();
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Creates the temporary file; false when the folder takes no new file.
    bool Open();
    // Appends bytes; false on a short or failed write (and every later Write and Commit fail).
    bool Write(const void* data, std::size_t size);
    // Flushes, renames the temporary file over the target and flushes the folder. The new file
    // keeps the old file's permissions, or the usual ones for a new file.
    bool Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& GetTempPath() const { return m_tempPath; }
    std::size_t GetWritten() const { return m_written; }

    // For tests: asked before each write with the bytes written so far and the size of the
    // write; answering false makes that write fail as a full disk would. An empty hook is none.
    using FaultHook = std::function<bool(std::size_t written, std::size_t size)>;
    static void SetFaultHook(FaultHook hook);

private:
    std::string m_target;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    std::size_t m_written = 0;
};

// Writes a whole file through CSafeFileWriter; true when it is in place.
bool WriteFileSafely(const std::string& path, const void* data, std::size_t size);

} // namespace qla
