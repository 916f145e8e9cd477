/*
 * Replaces the data set's list of files with a fresh one. The old list is removed, the new text is
 * built from what the folder then holds, and it is written under a temporary name and renamed into
 * place, so a half-written list does not carry the final name.
 */
#include "mkdata/data_manifest_writer.h"

#include "data/data_manifest.h"
#include "data/file_utils.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qla::mkdata {

bool WriteDataManifest(const std::string& folder, std::string& error) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') {
        base.push_back('/');
    }
    const std::string path = base + std::string(kDataManifestName);
    // A list left by an earlier compile must not describe itself or stale files.
    ::unlink(path.c_str());
    std::optional<CDataManifest> manifest = BuildDataManifest(base);
    if (!manifest) {
        error = "cannot read the files of " + folder + " to list them";
        return false;
    }
    const std::string text = manifest->Write();
    const std::string temp = path + ".tmp";
    CFileHandle out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // The order matters: the text must be whole and synced before the rename below gives it the
    // final name.
    bool ok = out.IsValid() && WriteBlock(out.Get(), text.data(), text.size()) == text.size() &&
              ::fsync(out.Get()) == 0;
    out.Reset();
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace qla::mkdata
