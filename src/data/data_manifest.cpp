/*
 * Describes a data folder as a list of names, sizes, record counts and CRC-32 checksums, and
 * compares files on disk with such a list. BuildDataManifest makes the list from a folder, and
 * CDataManifest turns it into text and back. CDataManifestCheck works in two stages: Open compares
 * only the sizes, and State reads a file for its checksum when first asked about it, then keeps
 * the answer. Its m_known runs parallel to the manifest's entries, so the two have to be filled
 * and cleared together.
 */
#include "data/data_manifest.h"

#include "data/file_utils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qla {

namespace {

// Eight tables, so the checksum takes eight bytes per step: the whole data set is checked at
// every open, and this keeps that to a small part of the open's time.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 is the usual byte-at-a-time CRC-32 table. Table t holds the effect of a byte that is
// followed by t zero bytes, which lets Crc32 look up eight bytes independently and combine them
// with XOR.
constexpr CrcTables MakeCrcTables() {
    CrcTables tables = {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        tables[0][i] = c;
    }
    // Needs the whole of table 0, since the low byte of an earlier value can pick any of its
    // entries. Each table is then derived from the one before it, so t has to count upwards.
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int t = 1; t < 8; ++t) {
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
        }
    }
    return tables;
}

// Being constexpr, the tables are worked out at compile time and cost nothing at start.
constexpr CrcTables kCrc = MakeCrcTables();

// Folds only the letters a to z, whatever the locale; other bytes, including those of accented
// letters, must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// A name stays inside the data folder: relative, no empty, "." or ".." parts, no control bytes.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') {
        return false;
    }
    size_t start = 0;
    // Walks the parts between slashes. For "a//b" the second part is empty and the name is
    // refused. After the last part, start is one past the size, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

template <typename T>
bool ParseField(std::string_view text, T& value, int base) {
    // The whole field must be a number that fits T: "12x" stops early and fails, and a value too
    // large for the type fails as well. Base 16 takes bare digits, without a 0x prefix.
    if (text.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        // Runs of spaces count as one separator, so columns may be padded.
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        // False only when the line ends in spaces, where the rest is empty and must not count as a
        // field.
        if (end > at) {
            fields.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return fields;
}

// The fixed record lengths of the tables that have no index.
struct FixedTable {
    std::string_view name;
    std::uint32_t length;
};
// The names must be in upper case here, because BuildDataManifest compares them with an
// upper-cased file name.
constexpr std::array<FixedTable, 12> kFixedTables = {{{"LGMONO.MED", 22},
                                                      {"CDP.MED", 14},
                                                      {"CL.MED", 1},
                                                      {"CDPLUS.MED", 7},
                                                      {"MMAD.MED", 17},
                                                      {"GCNLBL.MED", 5},
                                                      {"GBTREE.MED", 4},
                                                      {"CDPTC.MED", 3},
                                                      {"TCTREE.MED", 4},
                                                      {"TCTREE.$ED", 4},
                                                      {"THERAPY.MED", 3},
                                                      {"DFMAP.MED", 5}}};

// The same a to z folding as in EqualsIgnoringCase, for tests on name endings and the table
// lookup.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

// Lists the regular files directly in the folder, without going into subfolders. A file that
// cannot be measured or read makes the whole result empty, so a manifest is never partial.
std::optional<CDataManifest> BuildDataManifest(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        std::string name = it->path().lexically_relative(folder).generic_string();
        // The manifest cannot list itself, since writing it would change its own size and
        // checksum.
        if (EqualsIgnoringCase(name, kDataManifestName)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    if (ec) {
        return std::nullopt;
    }
    // Directory order is not defined; sorting gives the same list for the same files each time.
    std::sort(names.begin(), names.end());
    std::string base = folder;
    if (!base.empty() && base.back() != '/') {
        base.push_back('/');
    }
    CDataManifest manifest;
    for (const std::string& name : names) {
        DataManifestEntry entry;
        entry.name = name;
        std::int64_t size = GetFileSizeByName(base + name);
        std::optional<std::uint32_t> crc = FileCrc32(base + name);
        if (size < 0 || !crc) {
            return std::nullopt;
        }
        entry.size = static_cast<std::uint64_t>(size);
        entry.checksum = *crc;
        std::string upper = UpperCase(name);
        // The stem keeps its own case and only the ending is replaced; ResolveFileName then looks
        // for the index in the folder.
        std::string index = upper.size() > 4 && upper.ends_with(".MED")
                                ? name.substr(0, name.size() - 4) + ".MDX"
                                : std::string();
        // The record count comes from the first source that fits: an index file has 4 bytes per
        // record, a table with an index takes the count from that, and a table without one divides
        // its size by its fixed length. An index of 400 bytes means 100 records, as does a CDP.MED
        // of 1400 bytes. Other files keep the entry's initial count.
        if (upper.ends_with(".MDX")) {
            entry.records = static_cast<std::uint32_t>(entry.size / 4);
        } else if (!index.empty() && GetFileSizeByName(ResolveFileName(base, index)) >= 0) {
            entry.records =
                static_cast<std::uint32_t>(GetFileSizeByName(ResolveFileName(base, index)) / 4);
        } else {
            for (const FixedTable& table : kFixedTables) {
                if (upper == table.name) {
                    entry.records = static_cast<std::uint32_t>(entry.size / table.length);
                }
            }
        }
        manifest.Add(std::move(entry));
    }
    return manifest;
}

std::uint32_t Crc32(const void* data, std::size_t count, std::uint32_t crc) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The inversion here undoes the one at the return, so a result can be passed back in to
    // continue over the next block. Starting from 0, the text "123456789" gives cbf43926, and no
    // bytes at all give 0.
    crc = ~crc;
    while (count >= 8) {
        // The running value is 32 bits wide and so mixes with the first four bytes only. They are
        // put together by shifts, lowest first, which gives the same result on any byte order.
        std::uint32_t low = crc ^ (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                   std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
        // The table number is how many bytes of the group still follow: seven after the first
        // byte, none after the last.
        crc = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^
              kCrc[4][low >> 24] ^ kCrc[3][bytes[4]] ^ kCrc[2][bytes[5]] ^ kCrc[1][bytes[6]] ^
              kCrc[0][bytes[7]];
        bytes += 8;
        count -= 8;
    }
    // Handles the last 0 to 7 bytes one at a time, with table 0 alone.
    for (std::size_t i = 0; i < count; ++i) {
        crc = kCrc[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::optional<std::uint32_t> FileCrc32(const std::string& path) {
    CFileHandle file(OpenForReading(path));
    if (!file.IsValid()) {
        return std::nullopt;
    }
    // Reads in blocks of 65536 bytes, so memory use does not grow with the file. A file of 100000
    // bytes takes a full block and one of 34464.
    std::vector<char> buffer(1 << 16);
    std::uint32_t crc = 0;
    for (;;) {
        std::size_t got = ReadBlock(file.Get(), buffer.data(), buffer.size());
        // Done before the test for a short block, so the last part counts too. If the file ends
        // exactly on a block, the next read gives 0 bytes and leaves the value as it was.
        crc = Crc32(buffer.data(), got, crc);
        if (got < buffer.size()) {
            // A short block is the end of the file, or an error: only the end counts.
            if (!AtEndOfFile(file.Get())) {
                return std::nullopt;
            }
            return crc;
        }
    }
}

// All or nothing: a single bad line makes the whole manifest invalid instead of leaving a file
// unlisted. Blank lines and lines starting with # are skipped, but only after the heading, which
// must be the very first line.
std::optional<CDataManifest> CDataManifest::Parse(std::string_view text) {
    CDataManifest manifest;
    bool headed = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Taken off before the heading is compared, so a file with CR LF line ends is accepted as
        // well.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!headed) {
            if (line != kDataManifestHeading) {
                return std::nullopt;
            }
            headed = true;
            continue;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> fields = SplitFields(line);
        DataManifestEntry entry;
        if (fields.size() != 4 || !IsSafeName(fields[0]) ||
            !ParseField(fields[1], entry.size, 10) || !ParseField(fields[2], entry.records, 10) ||
            !ParseField(fields[3], entry.checksum, 16)) {
            return std::nullopt;
        }
        entry.name = std::string(fields[0]);
        manifest.Add(std::move(entry));
    }
    // Reached without a heading only when the text is empty. CDataManifestCheck::Open relies on
    // this to report a manifest it could not read.
    if (!headed) {
        return std::nullopt;
    }
    return manifest;
}

// Produces what Parse accepts: the heading, a comment line, then four fields per file, such as
// "CDP.MED 1400 100 00001a2b". The checksum is in hexadecimal, filled to 8 digits, without a
// prefix.
std::string CDataManifest::Write() const {
    std::string text(kDataManifestHeading);
    text += "\n# name size records crc32\n";
    for (const DataManifestEntry& entry : m_entries) {
        char checksum[16];
        std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(entry.checksum));
        text += entry.name + " " + std::to_string(entry.size) + " " +
                std::to_string(entry.records) + " " + checksum + "\n";
    }
    return text;
}

// Gives the first entry that matches. The pointer leads into the entry list, and Lookup depends on
// that to work out its position.
const DataManifestEntry* CDataManifest::Find(std::string_view name) const {
    for (const DataManifestEntry& entry : m_entries) {
        if (EqualsIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

void CDataManifestCheck::Open(const std::string& folder) {
    // Drops the results of the previous folder first, so each early return below leaves a clean
    // state.
    Close();
    m_folder = folder;
    const std::string path = ResolveFileName(folder, std::string(kDataManifestName));
    std::int64_t size = GetFileSizeByName(path);
    // A folder without a manifest is not an error: the damaged flag stays off, and each file
    // counts as Unlisted.
    if (size < 0) {
        return;
    }
    std::string text;
    CFileHandle file(OpenForReading(path));
    // A manifest is a few lines per file: anything much bigger is not one.
    constexpr std::int64_t kMostBytes = 4 << 20;
    // A file that is too big, cannot be opened or is read short leaves the text empty. Parse then
    // refuses it, so all these cases end in the damaged flag below.
    if (file.IsValid() && size <= kMostBytes) {
        text.resize(static_cast<std::size_t>(size));
        if (ReadBlock(file.Get(), text.data(), text.size()) != text.size()) {
            text.clear();
        }
    }
    m_manifest = CDataManifest::Parse(text);
    if (!m_manifest) {
        m_manifestDamaged = true;
        return;
    }
    m_known.resize(m_manifest->Entries().size());
    for (size_t i = 0; i < m_known.size(); ++i) {
        const DataManifestEntry& entry = m_manifest->Entries()[i];
        std::int64_t actual = GetFileSizeByName(ResolveFileName(folder, entry.name));
        if (actual < 0) {
            m_known[i].sizeState = DataFileState::Missing;
        } else if (static_cast<std::uint64_t>(actual) != entry.size) {
            m_known[i].sizeState = DataFileState::Damaged;
        } else {
            m_known[i].sizeState = DataFileState::Sound;
        }
        // A missing file or a wrong size already settles the matter, so State never needs to read
        // that file. For a matching size the state stays open until someone asks.
        if (m_known[i].sizeState != DataFileState::Sound) {
            m_known[i].state = m_known[i].sizeState;
        }
    }
}

void CDataManifestCheck::Close() {
    m_folder.clear();
    m_manifest.reset();
    m_manifestDamaged = false;
    m_known.clear();
}

CDataManifestCheck::Known* CDataManifestCheck::Lookup(std::string_view name) {
    // The const version does the search; removing const again is valid because this object is not
    // const here.
    return const_cast<Known*>(static_cast<const CDataManifestCheck*>(this)->Lookup(name));
}

const CDataManifestCheck::Known* CDataManifestCheck::Lookup(std::string_view name) const {
    if (!m_manifest) {
        return nullptr;
    }
    const DataManifestEntry* entry = m_manifest->Find(name);
    if (!entry) {
        return nullptr;
    }
    // The entry's distance from the start of the list is its index in m_known, which Open sized to
    // match.
    return &m_known[static_cast<size_t>(entry - m_manifest->Entries().data())];
}

// Answers from what Open found, without touching the disk. Sound here means only that the size
// matches.
DataFileState CDataManifestCheck::SizeState(std::string_view name) const {
    const Known* known = Lookup(name);
    return known ? known->sizeState : DataFileState::Unlisted;
}

DataFileState CDataManifestCheck::State(std::string_view name) {
    Known* known = Lookup(name);
    if (!known) {
        return DataFileState::Unlisted;
    }
    // Computed once and kept until Open or Close, so a later change to the file goes unnoticed. A
    // file that cannot be read by now counts as Damaged, not Missing.
    if (!known->state) {
        const DataManifestEntry* entry = m_manifest->Find(name);
        std::optional<std::uint32_t> crc = FileCrc32(ResolveFileName(m_folder, entry->name));
        known->state =
            crc && *crc == entry->checksum ? DataFileState::Sound : DataFileState::Damaged;
    }
    return *known->state;
}

// Includes missing files as well. The first call may read every listed file of matching size in
// full; later calls use the kept answers.
std::vector<std::string> CDataManifestCheck::DamagedFiles() {
    std::vector<std::string> names;
    if (!m_manifest) {
        return names;
    }
    for (const DataManifestEntry& entry : m_manifest->Entries()) {
        if (State(entry.name) != DataFileState::Sound) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// The quick counterpart to DamagedFiles: it uses only the sizes compared in Open, so a file
// changed without a change in length is not listed.
std::vector<std::string> CDataManifestCheck::SizeProblems() const {
    std::vector<std::string> names;
    if (!m_manifest) {
        return names;
    }
    for (size_t i = 0; i < m_known.size(); ++i) {
        if (m_known[i].sizeState != DataFileState::Sound) {
            names.push_back(m_manifest->Entries()[i].name);
        }
    }
    return names;
}

} // namespace qla
