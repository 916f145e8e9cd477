#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// The data set's own list of its files, written by the data compiler beside the tables, so the
// program can tell a damaged or incomplete copy of the data from a good one. A text file: a
// heading line, then one line per file: its name (relative to the data folder, '/'-separated),
// its size in bytes, its record count (0 when the file is not a table of counted records) and
// its CRC-32 in hexadecimal.
inline constexpr std::string_view kDataManifestName = "QLADATA.LST";
inline constexpr std::string_view kDataManifestHeading = "Quellora data set 1";

struct DataManifestEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t records = 0;
    std::uint32_t checksum = 0;
};

// CRC-32 (the common reflected polynomial 0xEDB88320), continued from crc over the bytes.
std::uint32_t Crc32(const void* data, std::size_t count, std::uint32_t crc = 0);
// CRC-32 of the whole file at path; none when it cannot be read to its end.
std::optional<std::uint32_t> FileCrc32(const std::string& path);

class CDataManifest {
public:
    // The manifest's text; none when it is not a manifest or any line is malformed (a name
    // with '..' parts, an absolute name, a number out of range), so a damaged manifest is never
    // half believed.
    static std::optional<CDataManifest> Parse(std::string_view text);
    std::string Write() const;

    void Add(DataManifestEntry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<DataManifestEntry>& Entries() const { return m_entries; }
    // The entry of name, compared ignoring ASCII case as data file names are; null when none.
    const DataManifestEntry* Find(std::string_view name) const;

private:
    std::vector<DataManifestEntry> m_entries;
};

// The manifest of every regular file in folder (not its subfolders, which hold samples and
// media rather than tables; the manifest itself left out), in name order. Record counts are given
// for indexed tables (from their .MDX) and for the fixed-length tables whose record length the data
// set fixes; 0 for the rest. None when a file cannot be read.
std::optional<CDataManifest> BuildDataManifest(const std::string& folder);

// What the manifest says of the files in a data folder.
enum class DataFileState {
    Unlisted, // not in the manifest (or there is no manifest): taken as it is
    Sound,    // size and checksum as listed
    Missing,  // listed but not there
    Damaged   // there, but its size or checksum differs
};

// A data folder checked against its manifest: sizes at once, checksums the first time a file is
// asked about (a file the program never reads costs nothing).
class CDataManifestCheck {
public:
    // Reads the manifest of folder (which ends with '/'). No manifest: every file is Unlisted.
    // A manifest that cannot be read: every file is Unlisted and IsManifestDamaged answers true.
    void Open(const std::string& folder);
    void Close();

    bool HasManifest() const { return m_manifest.has_value(); }
    bool IsManifestDamaged() const { return m_manifestDamaged; }

    // Missing or wrong size: known from Open without reading the file.
    DataFileState SizeState(std::string_view name) const;
    // The full state; reads the file once to compute its checksum when its size is right.
    DataFileState State(std::string_view name);
    // The listed files whose size is wrong or that are missing, in manifest order.
    std::vector<std::string> SizeProblems() const;
    // The listed files that are missing or damaged, checksums included (each file is read once).
    std::vector<std::string> DamagedFiles();

private:
    struct Known {
        DataFileState sizeState = DataFileState::Unlisted;
        std::optional<DataFileState> state;
    };
    Known* Lookup(std::string_view name);
    const Known* Lookup(std::string_view name) const;

    std::string m_folder;
    std::optional<CDataManifest> m_manifest;
    bool m_manifestDamaged = false;
    std::vector<Known> m_known; // one per manifest entry
};

} // namespace qla
