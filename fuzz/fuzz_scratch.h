#pragma once

// A scratch folder for the files a fuzz target writes, in memory where the system has a RAM disk,
// one per process and removed when the run ends.

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qla::fuzz {

class CScratchFolder {
public:
    explicit CScratchFolder(const std::string& name) {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        m_path = base + "/qla-fuzz-" + name + "-" + std::to_string(::getpid());
        std::filesystem::create_directories(m_path);
        m_path += "/";
    }
    ~CScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    // The folder, ending with '/'.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace qla::fuzz
