/*
 * Checks a block-wise record reader against the record file set it is built on: both are asked for
 * the same record numbers, counted from 1, and must return equal bytes. Each test writes its data
 * into a temporary folder, with an index file beside it for variable records, opens a
 * CRecordFileSet on it and puts a CRecordBlockReader on top. The reader works through a pointer to
 * that set, so the set is declared first and is destroyed last.
 */
#include "search/record_block_reader.h"

#include "core/data/fixture_db.h"
#include "data/record_file_set.h"
#include "data/record_writer.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace qla {
namespace {

// Reading in blocks must hand out exactly what the record file hands out, also for records that
// straddle a block boundary and for texts without their NUL.
TEST(RecordBlockReader, ReadsWhatTheRecordFileReads) {
    test::CTempFolder dir;
    CRecordWriter writer = CRecordWriter::Variable(true);
    std::size_t bytes = 0;
    // The total has to pass two blocks, so reading in order crosses block boundaries. The changing
    // text length, 300 to 1076 repeated letters, moves the place in a record where a boundary
    // falls.
    for (int i = 0; bytes < CRecordBlockReader::kBlockSize * 2 + 1000; ++i) {
        std::string text =
            "record " + std::to_string(i) + " " + std::string(300 + i % 777, 'a' + i % 26);
        if (i % 5 == 0) {
            writer.Add(text); // no NUL
        } else {
            writer.AddText(text);
        }
        bytes += text.size() + 3;
    }
    ASSERT_TRUE(writer.Write(dir.File("T.MED"), dir.File("T.MDX")));
    CRecordFileSet set;
    ASSERT_TRUE(set.OpenWithLoadedIndex(dir.File("T.MED"), dir.File("T.MDX")));
    CRecordBlockReader reader(&set);
    ASSERT_EQ(reader.GetCount(), set.GetCount());
    for (std::int32_t n = 1; n <= set.GetCount(); ++n) {
        std::span<const char> expected = set.GetRecordBytes(n);
        std::span<const char> got = reader.GetRecordBytes(n);
        // Spans have no comparison of their own. Copying with the explicit size also compares a
        // NUL inside or at the end of a record.
        ASSERT_EQ(std::string(got.data(), got.size()),
                  std::string(expected.data(), expected.size()))
            << n;
        std::string text = set.GetRecord(n);
        ASSERT_EQ(reader.GetText(n), text) << n;
    }
    // Backwards and out of range.
    EXPECT_EQ(reader.GetText(1), std::string(set.GetRecord(1)));
    EXPECT_EQ(reader.GetRecordBytes(0).data(), nullptr);
    EXPECT_EQ(reader.GetRecordBytes(set.GetCount() + 1).data(), nullptr);
}

TEST(RecordBlockReader, ReadsFixedRecordsAndSurvivesACutFile) {
    test::CTempFolder dir;
    CRecordWriter fixed = CRecordWriter::Fixed(4);
    for (std::uint32_t i = 1; i <= 100; ++i) {
        fixed.AddU32(i * 7);
    }
    ASSERT_TRUE(fixed.Write(dir.File("F.MED")));
    CRecordFileSet set;
    ASSERT_TRUE(set.OpenFixed(dir.File("F.MED"), 4));
    CRecordBlockReader reader(&set);
    for (std::int32_t n = 100; n >= 1; --n) {
        std::span<const char> got = reader.GetRecordBytes(n);
        ASSERT_EQ(got.size(), 4u);
        // Only the low byte is compared: record 100 holds 700, which is 0x2BC, so its first byte
        // is 0xBC. The cast keeps that byte from turning negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(got[0]), (n * 7) & 0xFF);
    }

    // A record whose length runs past the end of the file reads as the record file reads it.
    CRecordWriter variable = CRecordWriter::Variable(true);
    variable.AddText("first");
    variable.AddText("second record");
    ASSERT_TRUE(variable.Write(dir.File("V.MED"), dir.File("V.MDX")));
    std::string data;
    ASSERT_TRUE(ReadFileBytes(dir.File("V.MED"), data));
    // Only the data file is shortened. The index still lists both records.
    ASSERT_TRUE(WriteFileBytes(dir.File("V.MED"), data.substr(0, data.size() - 4)));
    CRecordFileSet cut;
    ASSERT_TRUE(cut.OpenWithLoadedIndex(dir.File("V.MED"), dir.File("V.MDX")));
    CRecordBlockReader cutReader(&cut);
    EXPECT_EQ(cutReader.GetText(1), "first");
    std::span<const char> expected = cut.GetRecordBytes(2);
    std::span<const char> got = cutReader.GetRecordBytes(2);
    EXPECT_EQ(std::string(got.data(), got.size()), std::string(expected.data(), expected.size()));
}

} // namespace
} // namespace qla
