/*
 * Reads and writes files that hold several record tables behind one directory. Each reading
 * function opens its own reader, which checks the header and walks the directory to find an entry;
 * the entries store no data offsets, so a table's place is worked out from the directory's end and
 * the sizes of the tables before it. ReadTable builds an in-memory table from the bytes found that
 * way. Writing gathers the directory and all data in memory first, then passes them to the file
 * writer that replaces the target only on success.
 */
#include "lists/table_file.h"

#include "lists/safe_file_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <limits>

namespace qla {

namespace {

// Assembled byte by byte, so the result does not depend on the machine's byte order: C2 01 00 00
// is 450.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// The length is that of the directory entry itself, the step to the next one, not that of the
// table's data.
struct Entry {
    std::int64_t length = 0;
    CTableInfo info;
};

// Reads the parts of one table file with every offset checked against the file's size.
class CTableReader {
public:
    // A file that cannot be opened or measured keeps size 0, and the range check in Read then
    // refuses any real read.
    explicit CTableReader(const std::string& path) : m_in(path, std::ios::binary) {
        if (m_in) {
            m_in.seekg(0, std::ios::end);
            m_size = static_cast<std::int64_t>(m_in.tellg());
            if (m_size < 0) {
                m_size = 0;
            }
        }
    }

    bool Read(std::int64_t offset, void* buffer, std::int64_t count) {
        // The count is compared with what is left after the offset, since adding the two could
        // overflow.
        if (!m_in.is_open() || offset < 0 || count < 0 || offset > m_size ||
            count > m_size - offset) {
            return false;
        }
        // A failure left over from an earlier short read would make the seek and this read fail
        // too.
        m_in.clear();
        m_in.seekg(offset);
        m_in.read(static_cast<char*>(buffer), count);
        return m_in.gcount() == count;
    }

    // Header fields; false unless it is a table file.
    bool Header() {
        std::array<unsigned char, kTableHeaderSize> h{};
        if (!Read(0, h.data(), kTableHeaderSize) || U32(h.data()) != kTableFileMagic) {
            return false;
        }
        // The directory's place is taken from the file, not assumed to follow the header.
        m_directory = U32(h.data() + 4);
        m_version = static_cast<std::uint16_t>(U32(h.data() + 8) & 0xFFFF);
        m_tableCount = U32(h.data() + 12);
        return true;
    }

    // Fixed part: length at 0, fixed flag at 4, record length at 8, record count at 12, data size
    // at 16; the name fills the rest from byte 20.
    bool EntryAt(std::int64_t offset, Entry& entry) {
        std::array<unsigned char, 20> fixed{};
        if (!Read(offset, fixed.data(), 20)) {
            return false;
        }
        entry.length = U32(fixed.data());
        // The least length is the 20 fixed bytes and the name's NUL. This also bounds the name
        // buffer below by the file's size and keeps Locate's walk moving forward.
        if (entry.length < kTableEntryFixedSize || entry.length > m_size - offset) {
            return false;
        }
        // Sizes from 0x80000000 up turn negative here and are refused below.
        std::int32_t dataSize = static_cast<std::int32_t>(U32(fixed.data() + 16));
        std::uint32_t recordLength = U32(fixed.data() + 8);
        std::uint32_t count = U32(fixed.data() + 12);
        if (dataSize < 0 || recordLength > 0xFFFF ||
            count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
        std::vector<char> name(static_cast<std::size_t>(entry.length - 20));
        if (!Read(offset + 20, name.data(), static_cast<std::int64_t>(name.size()))) {
            return false;
        }
        entry.info.fixed = U32(fixed.data() + 4) != 0;
        entry.info.recordLength = static_cast<std::uint16_t>(recordLength);
        entry.info.count = static_cast<std::int32_t>(count);
        entry.info.dataSize = dataSize;
        // The name ends at its first NUL, or at the entry's end when it has none.
        entry.info.name.assign(name.begin(), std::find(name.begin(), name.end(), '\0'));
        entry.info.version = m_version;
        entry.info.needsConversion = VersionCallsForConversion(m_version);
        return true;
    }

    // The entry at index and, when wanted, the offset of its data; false for a bad directory.
    bool Locate(int index, Entry& entry, std::int64_t* dataOffset) {
        // Header must run first, as it fills in the table count and the directory offset used
        // below.
        if (!Header() || index < 0 || static_cast<std::uint32_t>(index) >= m_tableCount) {
            return false;
        }
        std::int64_t offset = m_directory;
        std::int64_t sizesBefore = 0;
        // Every entry of the directory is walked so the data area's start is known; each is at
        // least 21 bytes inside the file, so a damaged count ends the walk at the file's end.
        for (std::uint32_t i = 0; i < m_tableCount; ++i) {
            Entry e;
            if (!EntryAt(offset, e)) {
                return false;
            }
            if (i == static_cast<std::uint32_t>(index)) {
                entry = e;
                // A caller that wants only the entry is served here, so damage in later entries
                // does not matter to it.
                if (!dataOffset) {
                    return true;
                }
            } else if (i < static_cast<std::uint32_t>(index)) {
                // For two tables named "A" and "B", the 16-byte header and two 22-byte entries end
                // at 60; if the first holds 100 bytes, the second's data starts at 160.
                sizesBefore += e.info.dataSize;
            }
            offset += e.length;
        }
        *dataOffset = offset + sizesBefore;
        // An empty last table may start exactly at the file's end. Whether the data itself fits is
        // left to ReadData.
        return *dataOffset <= m_size;
    }

    std::int64_t Size() const { return m_size; }
    std::uint32_t TableCount() const { return m_tableCount; }
    std::uint16_t Version() const { return m_version; }

private:
    std::ifstream m_in;
    std::int64_t m_size = 0;
    std::uint32_t m_directory = 0;
    std::uint16_t m_version = 0;
    std::uint32_t m_tableCount = 0;
};

// The bytes a table holds, as they go into the file.
bool TableBytes(CRecordFile& table, std::vector<unsigned char>& out) {
    out.clear();
    // Fixed records are numbered from 1 and stored back to back without lengths, so one of another
    // size would shift all that follow; it fails the whole table.
    if (table.IsFixed()) {
        for (std::int32_t n = 1; n <= table.GetCount(); ++n) {
            auto record = table.GetRecordBytes(n);
            if (record.size() != table.GetRecordLength()) {
                return false;
            }
            out.insert(out.end(), record.begin(), record.end());
        }
        return true;
    }
    // Variable-length records are walked by byte offset, and each gets its length in front, low
    // byte first. The step of size + 2 counts that prefix.
    std::int32_t size = table.GetSize();
    for (std::int32_t offset = 0; offset >= 0 && offset < size;) {
        auto record = table.GetRecordBytesAt(offset);
        if (!record.data()) {
            return false;
        }
        out.push_back(static_cast<unsigned char>(record.size() & 0xFF));
        out.push_back(static_cast<unsigned char>(record.size() >> 8));
        out.insert(out.end(), record.begin(), record.end());
        offset += static_cast<std::int32_t>(record.size()) + 2;
    }
    return true;
}

} // namespace

bool VersionCallsForConversion(std::uint32_t version) {
    return (version >= 410 && version <= 449) || version > kTableFileVersion;
}

bool IsTableFile(const std::string& path) {
    CTableReader reader(path);
    std::array<unsigned char, 4> magic{};
    return reader.Read(0, magic.data(), 4) && U32(magic.data()) == kTableFileMagic;
}

std::int64_t GetTableCount(const std::string& path) {
    CTableReader reader(path);
    return reader.Header() ? static_cast<std::int64_t>(reader.TableCount()) : -1;
}

int GetTableFileVersion(const std::string& path) {
    CTableReader reader(path);
    return reader.Header() ? reader.Version() : -1;
}

bool GetTableInfo(const std::string& path, int index, CTableInfo& info) {
    CTableReader reader(path);
    Entry entry;
    if (!reader.Locate(index, entry, nullptr)) {
        return false;
    }
    info = entry.info;
    return true;
}

std::int64_t GetTableOffset(const std::string& path, int index) {
    CTableReader reader(path);
    Entry entry;
    std::int64_t offset = -1;
    // Locate may have stored an offset past the file's end before failing, so the failure value is
    // returned explicitly.
    if (!reader.Locate(index, entry, &offset)) {
        return -1;
    }
    return offset;
}

namespace {

std::optional<std::vector<char>> ReadData(const std::string& path, int index, CTableInfo* info) {
    CTableReader reader(path);
    Entry entry;
    std::int64_t offset = -1;
    // Checked before the buffer is made, so a damaged size cannot ask for more memory than the
    // file has bytes.
    if (!reader.Locate(index, entry, &offset) || entry.info.dataSize > reader.Size() - offset) {
        return std::nullopt;
    }
    std::vector<char> data(static_cast<std::size_t>(entry.info.dataSize));
    if (!reader.Read(offset, data.data(), entry.info.dataSize)) {
        return std::nullopt;
    }
    if (info) {
        *info = entry.info;
    }
    return data;
}

} // namespace

std::optional<std::vector<char>> ReadTableData(const std::string& path, int index) {
    return ReadData(path, index, nullptr);
}

std::unique_ptr<CMemRecordFile> ReadTable(const std::string& path, int index) {
    CTableInfo info;
    auto data = ReadData(path, index, &info);
    // Only fixed-length tables pass, since WriteTableFile stores record length 0 for the others.
    // The product is taken in 64 bits because 65535 times a large count exceeds 32; data longer
    // than the records need is accepted.
    if (!data || info.recordLength == 0 ||
        static_cast<std::int64_t>(info.recordLength) * info.count >
            static_cast<std::int64_t>(data->size())) {
        return nullptr;
    }
    auto table = std::make_unique<CMemRecordFile>();
    if (!table->Create(data->data(), info.recordLength, info.count)) {
        return nullptr;
    }
    return table;
}

bool ReadTables(const std::string& path, std::vector<std::unique_ptr<CMemRecordFile>>& tables,
                int count, const std::string& secondPath) {
    tables.clear();
    for (int i = 0; i < count; ++i) {
        // The second file is also asked for its table at position 2, not its first.
        const std::string& from = (i == 2 && !secondPath.empty()) ? secondPath : path;
        auto table = ReadTable(from, i);
        if (!table) {
            return false;
        }
        tables.push_back(std::move(table));
    }
    return true;
}

bool WriteTableFile(const std::string& path, std::span<CRecordFile* const> tables,
                    std::span<const char* const> names) {
    std::vector<unsigned char> header;
    PutU32(header, kTableFileMagic);
    PutU32(header, kTableHeaderSize);
    PutU32(header, kTableFileVersion);
    PutU32(header, static_cast<std::uint32_t>(tables.size()));
    // All tables are collected before the writer opens, because the directory needs their sizes
    // and a table that fails should not cost a temporary file.
    std::vector<std::vector<unsigned char>> data(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CRecordFile* table = tables[i];
        if (!table || !TableBytes(*table, data[i])) {
            return false;
        }
        // The names may be fewer than the tables; those left over get the default.
        const char* name = i < names.size() && names[i] ? names[i] : "Unknown";
        std::size_t nameLength = std::strlen(name);
        // The 21 already counts the NUL, which the insert below copies as the + 1: "Drugs" gives
        // 26.
        PutU32(header, static_cast<std::uint32_t>(kTableEntryFixedSize + nameLength));
        PutU32(header, table->IsFixed() ? 1 : 0);
        PutU32(header, table->IsFixed() ? table->GetRecordLength() : 0);
        PutU32(header, static_cast<std::uint32_t>(std::max(0, table->GetCount())));
        PutU32(header, static_cast<std::uint32_t>(data[i].size()));
        header.insert(header.end(), name, name + nameLength + 1);
    }
    CSafeFileWriter writer(path);
    if (!writer.Open() || !writer.Write(header.data(), header.size())) {
        return false;
    }
    // Table order without padding is what Locate relies on to compute offsets. An early return
    // leaves the temporary file to the writer's destructor.
    for (const auto& bytes : data) {
        if (!bytes.empty() && !writer.Write(bytes.data(), bytes.size())) {
            return false;
        }
    }
    return writer.Commit();
}

} // namespace qla
