/*
 * Makes a uniquely named folder in the constructor, keeps its path in one string, and lists or
 * removes the folder through that string. Removal reports failure through an error code, so the
 * destructor doesn't throw.
 */
#include "support/core/temp_folder.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace qla::test {

CTempFolder::CTempFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // With no system folder this gives /tmp/qla-test-XXXXXX for the default prefix; mkdtemp needs
    // the six X's at the end.
    std::string pattern =
        ((ec ? std::filesystem::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name into its argument, so it gets a writable copy and pattern
    // stays whole for the error message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder and picks its name in one step, so two tests never share one.
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    m_path = buffer.data();
}

CTempFolder::~CTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::vector<std::string> CTempFolder::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(m_path, ec)) {
        names.push_back(item.path().filename().string());
    }
    // Directory iteration has no set order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace qla::test
