#pragma once

#include "data/mem_record_file.h"
#include "data/record_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qla {

// A table file: a container of record tables. Header (little-endian u32): magic, directory
// offset (16), version, table count; then one directory entry per table (entry length = 21 +
// name length, fixed flag, record length, record count, data size, NUL-terminated name); then
// the tables' data in table order, without gaps. Tables are found by position.
inline constexpr std::uint32_t kTableFileMagic = 0xA027EE49u;
inline constexpr std::uint32_t kTableFileVersion = 450;
inline constexpr std::uint32_t kTableHeaderSize = 16;
inline constexpr std::uint32_t kTableEntryFixedSize = 21;

struct CTableInfo {
    bool fixed = false;
    std::uint16_t recordLength = 0;
    std::int32_t count = 0;
    std::int32_t dataSize = 0;
    std::string name;
    // The file's version (its low 16 bits) and whether that version calls for conversion.
    std::uint16_t version = 0;
    bool needsConversion = false;
};

// Versions 410 to 449 and those above 450 were made for other data and are converted; 450 and
// versions below 410 are read as they are.
bool VersionCallsForConversion(std::uint32_t version);

// True when the file opens and starts with the magic.
bool IsTableFile(const std::string& path);
// The table count of a table file, or -1 when the file is not one.
std::int64_t GetTableCount(const std::string& path);
// The version of a table file (its low 16 bits), or -1 when the file is not one.
int GetTableFileVersion(const std::string& path);
// The directory entry at index, with the file's version; false when the file cannot be read,
// is not a table file, the index is not below the table count or the directory is damaged.
bool GetTableInfo(const std::string& path, int index, CTableInfo& info);
// File offset of the table's data, or -1.
std::int64_t GetTableOffset(const std::string& path, int index);
// The table's data bytes, or none (also when the data runs past the end of the file).
std::optional<std::vector<char>> ReadTableData(const std::string& path, int index);
// An in-memory table of the table's fixed-length records, or null.
std::unique_ptr<CMemRecordFile> ReadTable(const std::string& path, int index);
// Tables 0..count-1 into tables (cleared first); with a nonempty secondPath, table 2 is read
// from there. False at the first table that cannot be read; the tables read so far stay.
bool ReadTables(const std::string& path, std::vector<std::unique_ptr<CMemRecordFile>>& tables,
                int count, const std::string& secondPath = {});

// Writes a table file of version 450 from record tables. An empty names span, or a null name,
// writes "Unknown". The file at path is replaced only when the new one is completely on disk; on
// any failure the old file stays as it was and no partial file is left.
bool WriteTableFile(const std::string& path, std::span<CRecordFile* const> tables,
                    std::span<const char* const> names = {});

} // namespace qla
