#include "core/data/fixture_db.h"
#include "data/file_utils.h"
#include "data/mem_record_file.h"
#include "data/record_file.h"
#include "data/record_file_set.h"
#include "data/record_writer.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace qla {
namespace {

using test::CTempFolder;

std::string Text(const char* p) {
    return p ? std::string(p) : std::string("<null>");
}

// ---- the same variable-length table read through every indexed open mode ----

struct VariableMode {
    const char* name;
    std::function<bool(CRecordFile&, const std::string&, const std::string&)> open;
    bool onDemand;
};

class VariableModes : public ::testing::TestWithParam<VariableMode> {};

TEST_P(VariableModes, ReadsEveryRecordByNumberAndOffset) {
    CTempFolder dir;
    CRecordWriter w = CRecordWriter::Variable(true);
    w.AddText("alpha");
    w.AddText("", /*emptyAsZero=*/true); // a zero prefix: an empty text, not a missing record
    w.AddText(std::string(300, 'x'));    // longer than the first on-demand buffer
    w.AddText("delta");
    ASSERT_TRUE(w.Write(dir.File("T.MED"), dir.File("T.MDX")));

    CRecordFile f;
    ASSERT_TRUE(GetParam().open(f, dir.File("T.MED"), dir.File("T.MDX")));
    EXPECT_EQ(f.IsDataOnDemand(), GetParam().onDemand);
    ASSERT_EQ(f.GetCount(), 4);
    EXPECT_EQ(f.GetSize(), static_cast<std::int32_t>(w.Data().size()));
    const char* expected[] = {"alpha", "", nullptr, "delta"};
    std::string longText(300, 'x');
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        std::string want = expected[n - 1] ? expected[n - 1] : longText;
        EXPECT_EQ(f.GetOffset(n), static_cast<std::int32_t>(w.OffsetOf(n)));
        EXPECT_EQ(Text(f.GetRecord(n)), want);
        EXPECT_EQ(Text(f.GetRecordAt(f.GetOffset(n))), want);
        char copy[400];
        std::memset(copy, '?', sizeof copy);
        EXPECT_TRUE(f.CopyRecord(n, copy, sizeof copy));
        EXPECT_EQ(std::string(copy), want);
    }
    // A copy into a small buffer is cut and stays terminated.
    char small[4];
    EXPECT_TRUE(f.CopyRecord(1, small, sizeof small));
    EXPECT_STREQ(small, "alp");

    EXPECT_EQ(f.GetRecord(0), nullptr);
    EXPECT_EQ(f.GetRecord(5), nullptr);
    EXPECT_EQ(f.GetOffset(5), -1);
    EXPECT_EQ(f.GetRecordAt(f.GetSize()), nullptr);
    EXPECT_EQ(f.GetRecordAt(-1), nullptr);
    char untouched[4] = "abc";
    EXPECT_FALSE(f.CopyRecord(5, untouched, sizeof untouched));
    EXPECT_STREQ(untouched, "abc");
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, VariableModes,
    ::testing::Values(VariableMode{"Load",
                                   [](CRecordFile& f, const std::string& d, const std::string& i) {
                                       return f.Load(d, i);
                                   },
                                   false},
                      VariableMode{"LoadVariableBuildingIndex",
                                   [](CRecordFile& f, const std::string& d, const std::string&) {
                                       return f.LoadVariable(d, true);
                                   },
                                   false},
                      VariableMode{"OpenOnDemand",
                                   [](CRecordFile& f, const std::string& d, const std::string& i) {
                                       return f.OpenOnDemand(d, i);
                                   },
                                   true},
                      VariableMode{"OpenVariableBuildingIndex",
                                   [](CRecordFile& f, const std::string& d, const std::string&) {
                                       return f.OpenVariable(d, true);
                                   },
                                   true},
                      VariableMode{"OpenWithLoadedIndex",
                                   [](CRecordFile& f, const std::string& d, const std::string& i) {
                                       return f.OpenWithLoadedIndex(d, i);
                                   },
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- edge cases of the format, one row each ----

struct EdgeCase {
    const char* name;
    std::function<void(const CTempFolder&)> check;
};

class RecordFileEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RecordFileEdges, Holds) {
    CTempFolder dir;
    GetParam().check(dir);
}

void FixedTenBytesLengthFour(const CTempFolder& dir) {
    ASSERT_TRUE(WriteFileBytes(dir.File("F.MED"), "AAAABBBBCC"));
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "OpenFixed" : "LoadFixed");
        CRecordFile f;
        ASSERT_TRUE(onDemand ? f.OpenFixed(dir.File("F.MED"), 4)
                             : f.LoadFixed(dir.File("F.MED"), 4));
        EXPECT_EQ(f.GetCount(), 2);
        EXPECT_EQ(std::string(f.GetRecord(2), 4), "BBBB");
        EXPECT_EQ(f.GetRecord(3), nullptr);
        // Bytes 8 and 9 are a partial record and never come back, by number or offset.
        EXPECT_EQ(f.GetRecordAt(8), nullptr);
        EXPECT_EQ(f.GetRecordAt(7), nullptr);
        EXPECT_EQ(std::string(f.GetRecordAt(2), 4), "AABB");
        std::uint32_t value = 0;
        EXPECT_TRUE(f.ReadLong(1, value));
        EXPECT_EQ(value, 0x41414141u);
    }
}

void VariableWithoutIndexReachedByOffset(const CTempFolder& dir) {
    CRecordWriter w = CRecordWriter::Variable(false);
    w.AddText("first");
    std::uint32_t second = w.AddText("second");
    ASSERT_TRUE(w.Write(dir.File("V.MED")));
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "OpenVariable" : "LoadVariable");
        CRecordFile f;
        ASSERT_TRUE(onDemand ? f.OpenVariable(dir.File("V.MED"), false)
                             : f.LoadVariable(dir.File("V.MED"), false));
        EXPECT_EQ(f.GetCount(), 0);
        EXPECT_EQ(f.GetRecord(1), nullptr);
        EXPECT_EQ(f.GetOffset(1), -1);
        EXPECT_EQ(Text(f.GetRecordAt(0)), "first");
        EXPECT_EQ(Text(f.GetRecordAt(static_cast<std::int32_t>(second))), "second");
    }
}

void IndexSizeGivesCount(const CTempFolder& dir) {
    ASSERT_TRUE(WriteFileBytes(dir.File("D.MED"), std::string(1000, 'z')));
    std::string index;
    for (std::uint32_t v : {0u, 10u, 20u}) {
        PutU32(index, v);
    }
    ASSERT_TRUE(WriteFileBytes(dir.File("D.MDX"), index));
    CRecordFile loaded, onDemand, loadedIndex;
    ASSERT_TRUE(loaded.Load(dir.File("D.MED"), dir.File("D.MDX")));
    ASSERT_TRUE(onDemand.OpenOnDemand(dir.File("D.MED"), dir.File("D.MDX")));
    ASSERT_TRUE(loadedIndex.OpenWithLoadedIndex(dir.File("D.MED"), dir.File("D.MDX")));
    for (CRecordFile* f : {&loaded, &onDemand, &loadedIndex}) {
        EXPECT_EQ(f->GetCount(), 3);
        EXPECT_EQ(f->GetOffset(3), 20);
    }
}

void OnDemandBufferGrowsAndStays(const CTempFolder& dir) {
    CRecordWriter w = CRecordWriter::Variable(true);
    w.AddText(std::string(99, 'L')); // 100 bytes with its NUL
    w.AddText("s");
    ASSERT_TRUE(w.Write(dir.File("B.MED"), dir.File("B.MDX")));
    CRecordFile f;
    ASSERT_TRUE(f.OpenWithLoadedIndex(dir.File("B.MED"), dir.File("B.MDX")));
    ASSERT_TRUE(f.SetBufferSize(8));
    EXPECT_EQ(f.GetBufferSize(), 8u);
    EXPECT_EQ(Text(f.GetRecord(1)), std::string(99, 'L'));
    EXPECT_EQ(f.GetBufferSize(), 101u);
    EXPECT_EQ(Text(f.GetRecord(2)), "s");
    EXPECT_EQ(f.GetBufferSize(), 101u);
    // One buffer per file: the first pointer now shows the second record.
    const char* first = f.GetRecord(1);
    const char* second = f.GetRecord(2);
    EXPECT_EQ(first, second);
}

void SetRunsNumbersAndOffsetsOn(const CTempFolder& dir) {
    CRecordWriter a = CRecordWriter::Variable(true);
    for (const char* t : {"a1", "a2", "a3", "a4", "a5"}) {
        a.AddText(t);
    }
    CRecordWriter b = CRecordWriter::Variable(true);
    for (const char* t : {"b1", "b2", "b3"}) {
        b.AddText(t);
    }
    ASSERT_TRUE(a.Write(dir.File("A.MED"), dir.File("A.MDX")));
    ASSERT_TRUE(b.Write(dir.File("B.MED"), dir.File("B.MDX")));
    CRecordFileSet set;
    ASSERT_TRUE(set.Load(dir.File("A.MED"), dir.File("A.MDX")));
    EXPECT_FALSE(set.Load(dir.File("missing.MED"), dir.File("B.MDX")));
    ASSERT_TRUE(set.OpenWithLoadedIndex(dir.File("B.MED"), dir.File("B.MDX")));
    EXPECT_EQ(set.GetPartCount(), 2u);
    EXPECT_EQ(set.GetCount(), 8);
    const auto sizeA = static_cast<std::int32_t>(a.Data().size());
    EXPECT_EQ(set.GetSize(), sizeA + static_cast<std::int32_t>(b.Data().size()));
    EXPECT_EQ(Text(set.GetRecord(5)), "a5");
    EXPECT_EQ(Text(set.GetRecord(6)), "b1");
    EXPECT_EQ(set.GetOffset(6), sizeA + set.GetPart(1)->GetOffset(1));
    EXPECT_EQ(set.GetOffset(7), sizeA + static_cast<std::int32_t>(b.OffsetOf(2)));
    EXPECT_EQ(Text(set.GetRecordAt(set.GetOffset(7))), "b2");
    EXPECT_EQ(set.GetRecord(9), nullptr);
    EXPECT_EQ(set.GetOffset(9), -1);
    EXPECT_EQ(set.GetRecordAt(set.GetSize()), nullptr);
    char copy[8];
    EXPECT_TRUE(set.CopyRecord(8, copy, sizeof copy));
    EXPECT_STREQ(copy, "b3");
    EXPECT_TRUE(set.SetBufferSize(16));
    EXPECT_EQ(set.GetLastPart()->GetBufferSize(), 16u);
}

void LoadSkipsLeadingBytes(const CTempFolder& dir) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    ASSERT_TRUE(WriteFileBytes(dir.File("S.MED"), bytes));
    CRecordFile f;
    ASSERT_TRUE(f.LoadFixed(dir.File("S.MED"), 1, 4));
    EXPECT_EQ(f.GetSize(), 96);
    EXPECT_EQ(f.GetCount(), 96);
    ASSERT_NE(f.GetRecordAt(0), nullptr);
    EXPECT_EQ(*f.GetRecordAt(0), 4);
    EXPECT_FALSE(f.LoadFixed(dir.File("S.MED"), 1, 101));
    EXPECT_EQ(f.GetSize(), 0);
}

void FailedOpensLeaveTheFileClosed(const CTempFolder& dir) {
    CRecordWriter w = CRecordWriter::Variable(true);
    w.AddText("x");
    ASSERT_TRUE(w.Write(dir.File("X.MED"), dir.File("X.MDX")));
    const std::string data = dir.File("X.MED");
    const std::string none = dir.File("none");
    std::function<bool(CRecordFile&)> opens[] = {
        [&](CRecordFile& f) { return f.Load(none, dir.File("X.MDX")); },
        [&](CRecordFile& f) { return f.Load(data, none); },
        [&](CRecordFile& f) { return f.LoadVariable(none, true); },
        [&](CRecordFile& f) { return f.LoadFixed(data, 0); },
        [&](CRecordFile& f) { return f.OpenOnDemand(data, none); },
        [&](CRecordFile& f) { return f.OpenVariable(none, false); },
        [&](CRecordFile& f) { return f.OpenFixed(none, 4); },
        [&](CRecordFile& f) { return f.OpenWithLoadedIndex(data, none); },
        [&](CRecordFile& f) { return f.LoadFixed(dir.Path(), 1); }, // a folder is no file
    };
    int row = 0;
    for (auto& open : opens) {
        SCOPED_TRACE(row++);
        CRecordFile f;
        EXPECT_FALSE(open(f));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(f.GetSize(), 0);
        EXPECT_EQ(f.GetCount(), 0);
        EXPECT_EQ(f.GetRecordAt(0), nullptr);
    }
}

void CanWriteFileProbesTheFolder(const CTempFolder& dir) {
    EXPECT_FALSE(CanWriteFile(dir.File("no-such-folder/list.QLA")));
    EXPECT_FALSE(CanWriteFile(""));
    const std::string file = dir.File("list.QLA");
    ASSERT_TRUE(WriteFileBytes(file, "data"));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(CanWriteFile(file));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("TEMPFILE.$$$")));
    EXPECT_TRUE(CanWriteFile(dir.File("new-file.QLA")));
}

// Bytes a damaged file may hold: index entries past the data, a prefix longer than the file,
// a negative prefix, an unaligned fixed offset near the end.
void DamagedBytesGiveNoRecord(const CTempFolder& dir) {
    std::string data;
    PutU16(data, 3);
    data += "ab"; // no NUL: the record claims 3 bytes but the file gives 2
    ASSERT_TRUE(WriteFileBytes(dir.File("D.MED"), data));
    std::string index;
    PutU32(index, 0);
    PutU32(index, 1000);        // past the data
    PutU32(index, 0xFFFFFFF0u); // beyond any 32-bit signed offset
    PutU32(index, 3);           // a prefix that would be cut by the end of the file
    ASSERT_TRUE(WriteFileBytes(dir.File("D.MDX"), index));
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "on demand" : "loaded");
        CRecordFile f;
        ASSERT_TRUE(onDemand ? f.OpenOnDemand(dir.File("D.MED"), dir.File("D.MDX"))
                             : f.Load(dir.File("D.MED"), dir.File("D.MDX")));
        EXPECT_EQ(f.GetCount(), 4);
        if (onDemand) {
            EXPECT_EQ(Text(f.GetRecord(1)), ""); // a short text read gives the empty text
        } else {
            EXPECT_EQ(Text(f.GetRecord(1)), "ab");
            EXPECT_EQ(f.GetRecordBytes(1).size(), 2u);
        }
        EXPECT_EQ(f.GetRecord(2), nullptr);
        EXPECT_EQ(f.GetRecord(3), nullptr);
        EXPECT_EQ(f.GetRecord(4), nullptr);
    }

    // A negative prefix ends the scan instead of walking backwards for ever.
    std::string scan;
    PutU16(scan, 2);
    scan += "a";
    scan.push_back('\0');
    PutU16(scan, 0xFFFE);
    scan += "zz";
    ASSERT_TRUE(WriteFileBytes(dir.File("N.MED"), scan));
    CRecordFile f;
    ASSERT_TRUE(f.LoadVariable(dir.File("N.MED"), true));
    EXPECT_EQ(f.GetCount(), 1);
    EXPECT_EQ(Text(f.GetRecord(1)), "a");
}

void WriteShortPatchesOnlyTheImage(const CTempFolder& dir) {
    ASSERT_TRUE(WriteFileBytes(dir.File("W.MED"), std::string("\x01\x00\x02\x00", 4)));
    CRecordFile loaded;
    ASSERT_TRUE(loaded.LoadFixed(dir.File("W.MED"), 2));
    EXPECT_TRUE(loaded.WriteShort(2, 0xBEEF));
    std::uint16_t value = 0;
    EXPECT_TRUE(loaded.ReadShort(2, value));
    EXPECT_EQ(value, 0xBEEF);
    EXPECT_FALSE(loaded.WriteShort(3, 1));
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(dir.File("W.MED"), onDisk));
    EXPECT_EQ(onDisk, std::string("\x01\x00\x02\x00", 4));

    CRecordFile onDemand;
    ASSERT_TRUE(onDemand.OpenFixed(dir.File("W.MED"), 2));
    EXPECT_FALSE(onDemand.WriteShort(1, 7));
}

void MemRecordFileHoldsACopy(const CTempFolder&) {
    std::uint8_t block[] = {1, 0, 2, 0, 3, 0};
    CMemRecordFile m;
    ASSERT_TRUE(m.Create(block, 2, 3));
    block[0] = 9; // the table keeps its own copy
    EXPECT_EQ(m.GetCount(), 3);
    EXPECT_EQ(m.GetOffset(3), 4);
    EXPECT_EQ(m.GetOffset(4), -1);
    std::uint16_t value = 0;
    EXPECT_TRUE(m.ReadShort(1, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(m.WriteShort(3, 0x1234));
    ASSERT_NE(m.GetRecordAt(4), nullptr);
    EXPECT_EQ(GetU16(m.GetRecordAt(4)), 0x1234);
    EXPECT_EQ(m.GetRecordAt(5), nullptr); // a partial record
    EXPECT_EQ(m.GetRecordAt(6), nullptr);
    char* record = m.GetMutableRecord(2);
    ASSERT_NE(record, nullptr);
    record[0] = 7;
    EXPECT_TRUE(m.ReadShort(2, value));
    EXPECT_EQ(value, 7);
}

void FileUtilitiesOnAFile(const CTempFolder& dir) {
    const std::string path = dir.File("u.bin");
    EXPECT_EQ(GetFileSizeByName(path), -1);
    EXPECT_EQ(GetFileSizeByName(dir.Path()), -1);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(WriteBlock(fd, "hello", 5), 5u);
    EXPECT_TRUE(AtEndOfFile(fd));
    ASSERT_EQ(::lseek(fd, 1, SEEK_SET), 1);
    EXPECT_FALSE(AtEndOfFile(fd));
    char buffer[8] = {};
    EXPECT_EQ(ReadBlock(fd, buffer, 8), 4u);
    EXPECT_STREQ(buffer, "ello");
    EXPECT_TRUE(AtEndOfFile(fd));
    ::close(fd);
    EXPECT_EQ(ReadBlock(kInvalidHandle, buffer, 1), 0u);
    EXPECT_EQ(GetFileSizeByName(path), 5);

    EXPECT_TRUE(HasFreeSpace(path, 1));
    EXPECT_TRUE(HasFreeSpace(dir.File("not-yet/file"), 1));
    EXPECT_FALSE(HasFreeSpace(path, ~0ull));
    EXPECT_FALSE(HasFreeSpace("", 1));
    EXPECT_TRUE(HasFreeSpaceFor(path, dir.File("none1"), dir.File("none2"), 1));
}

void CaseInsensitiveFallback(const CTempFolder& dir) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("pills")));
    ASSERT_TRUE(WriteFileBytes(dir.File("pills/abc.bmp"), "x"));
    ASSERT_TRUE(WriteFileBytes(dir.File("Exact.MED"), "x"));
    EXPECT_EQ(ResolveFileName(dir.Path(), "Exact.MED"), dir.File("Exact.MED"));
    EXPECT_EQ(ResolveFileName(dir.Folder(), "EXACT.med"), dir.File("Exact.MED"));
    EXPECT_EQ(ResolveFileName(dir.Folder(), "PILLS/ABC.BMP"), dir.File("pills/abc.bmp"));
    EXPECT_EQ(ResolveFileName(dir.Folder(), "MISSING.MED"), dir.File("MISSING.MED"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileEdges,
    ::testing::Values(EdgeCase{"FixedTenBytesLengthFour", FixedTenBytesLengthFour},
                      EdgeCase{"VariableWithoutIndexReachedByOffset",
                               VariableWithoutIndexReachedByOffset},
                      EdgeCase{"IndexSizeGivesCount", IndexSizeGivesCount},
                      EdgeCase{"OnDemandBufferGrowsAndStays", OnDemandBufferGrowsAndStays},
                      EdgeCase{"SetRunsNumbersAndOffsetsOn", SetRunsNumbersAndOffsetsOn},
                      EdgeCase{"LoadSkipsLeadingBytes", LoadSkipsLeadingBytes},
                      EdgeCase{"FailedOpensLeaveTheFileClosed", FailedOpensLeaveTheFileClosed},
                      EdgeCase{"CanWriteFileProbesTheFolder", CanWriteFileProbesTheFolder},
                      EdgeCase{"DamagedBytesGiveNoRecord", DamagedBytesGiveNoRecord},
                      EdgeCase{"WriteShortPatchesOnlyTheImage", WriteShortPatchesOnlyTheImage},
                      EdgeCase{"MemRecordFileHoldsACopy", MemRecordFileHoldsACopy},
                      EdgeCase{"FileUtilitiesOnAFile", FileUtilitiesOnAFile},
                      EdgeCase{"CaseInsensitiveFallback", CaseInsensitiveFallback}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qla
