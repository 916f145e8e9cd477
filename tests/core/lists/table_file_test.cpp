/*
 * Builds small table files in a temporary folder, then checks both their exact bytes and what the
 * reading functions report about them. The common path is to pack literals into in-memory tables,
 * write them with WriteSample, and compare offsets, names, counts and data. Other tests load the
 * written bytes, patch a header or directory field at a known offset and write the result back
 * before reading. The last test makes the writer fail through a hook shared by the whole process,
 * so its fixture has to clear that hook afterwards.
 */
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "list_fixture.h"
#include "lists/safe_file_writer.h"
#include "lists/table_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qla::test {
namespace {

namespace fs = std::filesystem;

// The record count comes from an integer division: six bytes at length 2 give three records, and
// an empty view gives none. Bytes beyond a whole number of records would be left out. EXPECT is
// used because ASSERT cannot stand in a function that returns a value.
std::unique_ptr<CMemRecordFile> Table(std::string_view bytes, std::uint16_t length) {
    auto table = std::make_unique<CMemRecordFile>();
    EXPECT_TRUE(
        table->Create(bytes.data(), length, static_cast<std::int32_t>(bytes.size() / length)));
    return table;
}

// Three tables: "Drug tree" of three u16, an empty table with an empty name, and two bytes
// without a name.
bool WriteSample(const std::string& path, std::string_view thirdData = "\x07\x08") {
    // The length 6 is spelled out because the literal contains zero bytes; measured as a C string
    // it would end after the first byte.
    auto a = Table(std::string_view("\x01\x00\x02\x00\x03\x00", 6), 2);
    auto b = Table({}, 4);
    auto c = Table(thirdData, 1);
    // These are borrowed pointers: a, b and c own the tables and must live until WriteTableFile
    // returns.
    CRecordFile* tables[] = {a.get(), b.get(), c.get()};
    const char* names[] = {"Drug tree", "", nullptr};
    return WriteTableFile(path, tables, names);
}

// Overwrites four bytes in place, lowest byte first, so 450 (0x1C2) becomes C2 01 00 00. The
// string is not enlarged, so offset + 4 must lie within it.
void SetU32(std::string& bytes, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>(v >> (8 * i));
    }
}

TEST(TableFileTest, WritesHeaderDirectoryAndDataWithoutGaps) {
    CTempFolder folder;
    std::string path = folder.File("three.QLA");
    ASSERT_TRUE(WriteSample(path));
    std::string bytes = ReadBytes(path);
    // A directory entry is five 32-bit fields plus the name and its closing zero: 20 + 10, 20 + 1
    // and 20 + 8 bytes. With the 16-byte header the data starts at 95, and the file ends at 103.
    ASSERT_EQ(bytes.size(), 16u + 30 + 21 + 28 + 6 + 0 + 2);
    EXPECT_EQ(U32At(bytes, 0), kTableFileMagic);
    EXPECT_EQ(U32At(bytes, 4), 16u);
    EXPECT_EQ(U32At(bytes, 8), 450u);
    EXPECT_EQ(U32At(bytes, 12), 3u);
    // "Drug tree": length, fixed, record length, count, size, name.
    EXPECT_EQ(U32At(bytes, 16), 30u);
    EXPECT_EQ(U32At(bytes, 20), 1u);
    EXPECT_EQ(U32At(bytes, 24), 2u);
    EXPECT_EQ(U32At(bytes, 28), 3u);
    EXPECT_EQ(U32At(bytes, 32), 6u);
    EXPECT_EQ(bytes.substr(36, 10), std::string("Drug tree\0", 10));
    EXPECT_EQ(U32At(bytes, 46), 21u); // empty name
    // The third entry starts at 46 + 21 = 67, and its name follows 20 bytes of fields. A null name
    // is stored as "Unknown", while an empty one stays empty.
    EXPECT_EQ(bytes.substr(67 + 20, 8), std::string("Unknown\0", 8));

    struct Case {
        int index;
        std::int64_t offset;
        const char* name;
        std::int32_t count;
        std::string data;
    };
    // The empty table writes no data: the next table starts at the same offset.
    const Case cases[] = {
        {0, 95, "Drug tree", 3, std::string("\x01\x00\x02\x00\x03\x00", 6)},
        {1, 101, "", 0, ""},
        {2, 101, "Unknown", 2, "\x07\x08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetTableOffset(path, c.index), c.offset);
        CTableInfo info;
        ASSERT_TRUE(GetTableInfo(path, c.index, info));
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.count, c.count);
        EXPECT_EQ(info.version, 450);
        EXPECT_FALSE(info.needsConversion);
        auto data = ReadTableData(path, c.index);
        ASSERT_TRUE(data);
        EXPECT_EQ(std::string(data->begin(), data->end()), c.data);
        auto table = ReadTable(path, c.index);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->GetCount(), c.count);
    }
    // Indexes start at 0, so 3 is the first one past the end.
    EXPECT_EQ(GetTableOffset(path, 3), -1);
    CTableInfo info;
    EXPECT_FALSE(GetTableInfo(path, 3, info));
    EXPECT_EQ(GetTableCount(path), 3);
}

TEST(TableFileTest, AFileOfNoTablesIsSixteenBytesAndValid) {
    CTempFolder folder;
    std::string path = folder.File("none.QLA");
    ASSERT_TRUE(WriteTableFile(path, {}));
    EXPECT_EQ(ReadBytes(path).size(), 16u);
    EXPECT_TRUE(IsTableFile(path));
    EXPECT_EQ(GetTableCount(path), 0);
    EXPECT_EQ(GetTableOffset(path, 0), -1);
}

TEST(TableFileTest, ReadTablesTakesTableTwoFromTheSecondPath) {
    CTempFolder folder;
    ASSERT_TRUE(WriteSample(folder.File("first.QLA"), "\x07\x08"));
    ASSERT_TRUE(WriteSample(folder.File("second.QLA"), "\x09\x0A\x0B"));
    std::vector<std::unique_ptr<CMemRecordFile>> tables;
    ASSERT_TRUE(ReadTables(folder.File("first.QLA"), tables, 3, folder.File("second.QLA")));
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0]->GetCount(), 3);
    EXPECT_EQ(tables[2]->GetCount(), 3);
    // Records are counted from 1, so record 3 is the last of the three bytes. The first path's
    // table 2 has just two records, which tells the sources apart.
    EXPECT_EQ(tables[2]->GetRecord(3)[0], '\x0B');
    // A table that cannot be read stops the reading; what was read stays.
    EXPECT_FALSE(ReadTables(folder.File("first.QLA"), tables, 4));
    // The vector held three tables before this call, so a size of 3 also shows that the new ones
    // were not appended to the old.
    EXPECT_EQ(tables.size(), 3u);
}

TEST(TableFileTest, VersionsOfOtherDataCallForConversion) {
    CTempFolder folder;
    std::string path = folder.File("v.QLA");
    ASSERT_TRUE(WriteSample(path));
    std::string bytes = ReadBytes(path);
    struct Case {
        std::uint32_t version;
        bool converted;
    };
    // The version is read as 16 bits.
    const Case cases[] = {{0, false},   {409, false}, {410, true},           {449, true},
                          {450, false}, {451, true},  {0x10000 + 450, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SetU32(bytes, 8, c.version);
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        CTableInfo info;
        ASSERT_TRUE(GetTableInfo(path, 0, info));
        // The last case, 0x10000 + 450, keeps only its low 16 bits and so counts as version 450,
        // which needs no conversion.
        EXPECT_EQ(info.version, c.version & 0xFFFF);
        EXPECT_EQ(info.needsConversion, c.converted);
        EXPECT_EQ(VersionCallsForConversion(c.version & 0xFFFF), c.converted);
    }
}

TEST(TableFileTest, DamagedFilesAreRefusedAndLeftAsTheyWere) {
    CTempFolder folder;
    std::string good = folder.File("good.QLA");
    ASSERT_TRUE(WriteSample(good));
    const std::string sample = ReadBytes(good);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // The expected answer of IsTableFile, which depends on the magic here: even a file cut to
        // ten bytes still counts as a table file.
        bool tableFile;
        bool infoOfFirst; // the first entry alone still reads
    };
    // The patched offsets are 4 for the directory's place, 12 for the table count, and 16, 28 and
    // 32 for the first entry's length, record count and data size. That entry ends at 46, so a cut
    // at 60 leaves it readable but removes its data at 95. 0xFFFFFFF0 is -16 when read as signed.
    const Case cases[] = {
        {"other magic", [](std::string& b) { b[0] = 'X'; }, false, false},
        {"cut inside the header", [](std::string& b) { b.resize(10); }, true, false},
        {"cut inside the directory", [](std::string& b) { b.resize(60); }, true, true},
        {"entry shorter than its fields", [](std::string& b) { SetU32(b, 16, 5); }, true, false},
        {"entry longer than the file", [](std::string& b) { SetU32(b, 16, 100000); }, true, false},
        {"directory beyond the file", [](std::string& b) { SetU32(b, 4, 5000); }, true, false},
        {"negative data size", [](std::string& b) { SetU32(b, 32, 0xFFFFFFF0u); }, true, false},
        {"data past the end", [](std::string& b) { SetU32(b, 32, 4000); }, true, true},
        {"more records than data", [](std::string& b) { SetU32(b, 28, 1000); }, true, true},
        {"huge table count", [](std::string& b) { SetU32(b, 12, 0x7FFFFFFF); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage is done to a fresh copy, so the cases do not add up.
        std::string bytes = sample;
        c.damage(bytes);
        std::string path = folder.File("bad.QLA");
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        EXPECT_EQ(IsTableFile(path), c.tableFile);
        CTableInfo info;
        EXPECT_EQ(GetTableInfo(path, 0, info), c.infoOfFirst);
        EXPECT_EQ(ReadTable(path, 0), nullptr);
        std::vector<std::unique_ptr<CMemRecordFile>> tables;
        EXPECT_FALSE(ReadTables(path, tables, 3));
        // Reading must not repair or rewrite the file, even when it is refused.
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// The hook set in the test refers to local variables. TearDown also runs after a failed ASSERT, so
// the hook cannot outlive them and be called from a later test.
class SafeWriteTest : public ::testing::Test {
protected:
    void TearDown() override { CSafeFileWriter::SetFaultHook({}); }
};

TEST_F(SafeWriteTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    CTempFolder folder;
    std::string path = folder.File("list.QLA");
    ASSERT_TRUE(WriteSample(path, "\x01\x02"));
    ::chmod(path.c_str(), 0640);
    const std::string old = ReadBytes(path);
    // Fail on the header, on the first table's data, and on the last table's data.
    for (int failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        int writes = 0;
        // Returning false makes a write fail. With failAt 2 the first call gives 1 < 2 and passes,
        // and the second gives 2 < 2 and fails.
        CSafeFileWriter::SetFaultHook([&](std::size_t, std::size_t) { return ++writes < failAt; });
        EXPECT_FALSE(WriteSample(path, "\x05\x06\x07"));
        // Equality shows that nothing more is written once a write has failed.
        EXPECT_EQ(writes, failAt);
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.QLA"});
    }
    CSafeFileWriter::SetFaultHook({});
    ASSERT_TRUE(WriteSample(path, "\x05\x06\x07"));
    EXPECT_EQ(ReadTable(path, 2)->GetCount(), 3);
    // The replacement takes over the 0640 mode that was set on the old file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.QLA"});
    EXPECT_FALSE(WriteSample(folder.File("missing/list.QLA")));
}

} // namespace
} // namespace qla::test
