// The data set's list of its files: any bytes must parse or be refused without a fault, and a
// list that parses must write back to one that parses to the same entries.
#include "data/data_manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<qla::CDataManifest> manifest = qla::CDataManifest::Parse(text);
    (void)qla::Crc32(data, size);
    if (!manifest) {
        return 0;
    }
    std::optional<qla::CDataManifest> again = qla::CDataManifest::Parse(manifest->Write());
    if (!again || again->Entries().size() != manifest->Entries().size()) {
        std::abort();
    }
    for (size_t i = 0; i < manifest->Entries().size(); ++i) {
        const auto& a = manifest->Entries()[i];
        const auto& b = again->Entries()[i];
        if (a.name != b.name || a.size != b.size || a.records != b.records ||
            a.checksum != b.checksum || a.name.find("..") == 0 || a.name.front() == '/') {
            std::abort();
        }
        (void)manifest->Find(a.name);
    }
    return 0;
}
