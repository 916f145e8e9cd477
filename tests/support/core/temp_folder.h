#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qla::test {

// The one way tests get a scratch folder: a fresh, private folder under the system's temporary
// folder, made when the object is and removed with everything in it when it goes. Each object
// has its own, so tests running side by side never meet. Throws when no folder can be made,
// which fails the test at once instead of letting it write somewhere else.
class CTempFolder {
public:
    // The prefix shows in the folder's name, for finding what a test left behind while it runs.
    explicit CTempFolder(std::string_view prefix = "qla-test");
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The folder, without a trailing '/'.
    const std::string& Path() const { return m_path; }
    // The folder with a trailing '/', as the program keeps its folder strings.
    std::string Folder() const { return m_path + "/"; }
    // A file or folder inside it.
    std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return std::filesystem::path(m_path) / name;
    }
    // The names of what the folder holds, sorted.
    std::vector<std::string> Names() const;

private:
    std::string m_path;
};

} // namespace qla::test
