/*
 * Covers reading the user's font from the settings and writing it back. Without a face name the
 * stored record is ignored as a whole; with one, height and weight are checked separately and
 * replaced when out of range. The precision, quality, character set and pitch fields travel in two
 * packed numbers, whose layout is pinned here because stored settings depend on it.
 */
#include "base/user_font_record.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(UserFontRecord, MissingOrEmptyFaceGivesTheWholeDefaultFont) {
    CMemorySettingsStore store;
    EXPECT_EQ(ReadUserFontRecord(store), SUserFontRecord{});
    // The other keys do not count without a face.
    store.WriteProfileString("USER FONT", "name", "");
    store.WriteProfileInt("USER FONT", "height", -20);
    store.WriteProfileInt("USER FONT", "flags", 7);
    SUserFontRecord font = ReadUserFontRecord(store);
    EXPECT_EQ(font, SUserFontRecord{});
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.height, -11);
    // Output precision 3, clip precision 2 and quality 1 pack to 3 * 1024 + 2 * 32 + 1 = 3137.
    EXPECT_EQ(user_font::PackLow(font), 3137);
    EXPECT_EQ(user_font::PackHigh(font), 34);
}

// The stored height and weight, followed by what reading them must give.
struct RangeCase {
    const char* name;
    int height;
    int weight;
    int readHeight;
    int readWeight;
};

class UserFontRanges : public testing::TestWithParam<RangeCase> {};

// Heights from -999 to 9999 and weights from 0 to 900 are kept, edges included. Outside these,
// height reads as -10, not the -11 of the default font, and weight as 0. Each is judged alone: a
// height of 20000 is replaced while its weight of 700 stays.
TEST_P(UserFontRanges, OutOfRangeHeightAndWeightReadAsTheFallbacks) {
    const RangeCase& c = GetParam();
    CMemorySettingsStore store;
    store.WriteProfileString("USER FONT", "name", "Liberation Serif");
    store.WriteProfileInt("USER FONT", "height", c.height);
    store.WriteProfileInt("USER FONT", "weight", c.weight);
    SUserFontRecord font = ReadUserFontRecord(store);
    EXPECT_EQ(font.height, c.readHeight);
    EXPECT_EQ(font.weight, c.readWeight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFontRanges,
    testing::Values(RangeCase{"height_20000_reads_minus_10", 20000, 700, -10, 700},
                    RangeCase{"height_minus_1000_reads_minus_10", -1000, 400, -10, 400},
                    RangeCase{"edges_stay", -999, 900, -999, 900},
                    RangeCase{"upper_height_edge_stays", 9999, 0, 9999, 0},
                    RangeCase{"weight_901_reads_0", -12, 901, -12, 0},
                    RangeCase{"negative_weight_reads_0", -12, -1, -12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserFontRecord, EveryFieldRoundTripsThroughTheSettings) {
    CMemorySettingsStore store;
    SUserFontRecord written;
    written.face = "DejaVu Serif";
    written.height = -14;
    written.weight = 600;
    written.italic = false;
    written.underline = true;
    written.strikeOut = true;
    written.outPrecision = 7;
    written.clipPrecision = 4;
    written.quality = 5;
    written.charSet = 238;
    written.pitchAndFamily = 0x12;
    ASSERT_TRUE(WriteUserFontRecord(store, written));
    // Strike-out is bit 2 of the flags, beside underline in bit 1.
    EXPECT_EQ(store.GetProfileInt("USER FONT", "flags", -1), 6);
    // That is 7168 + 128 + 5 = 7301.
    EXPECT_EQ(store.GetProfileInt("USER FONT", "low", -1), (7 << 10) | (4 << 5) | 5);
    // The character set sits above the low eight bits, which hold pitch and family.
    EXPECT_EQ(store.GetProfileInt("USER FONT", "high", -1), (238 << 8) | 0x12);
    EXPECT_EQ(ReadUserFontRecord(store), written);
}

// Output precision has six bits and the other two fields five each, so the largest values are 63,
// 31 and 31, which together fill 16 bits (65535). Wrapping would have turned 200 into 8.
TEST(UserFontRecord, WrittenPrecisionsAreCappedToTheirFields) {
    SUserFontRecord font;
    font.outPrecision = 200;
    font.clipPrecision = 99;
    font.quality = 40;
    // Capped, not wrapped: a wide value never spills into its neighbour.
    EXPECT_EQ(user_font::PackLow(font), (63 << 10) | (31 << 5) | 31);
    SUserFontRecord back;
    user_font::UnpackLow(user_font::PackLow(font), back);
    EXPECT_EQ(back.outPrecision, 63);
    EXPECT_EQ(back.clipPrecision, 31);
    EXPECT_EQ(back.quality, 31);
}

TEST(UserFontRecord, ARefusedWriteIsReported) {
    CMemorySettingsStore store;
    store.SetWritable(false);
    EXPECT_FALSE(WriteUserFontRecord(store, SUserFontRecord{}));
}

} // namespace
} // namespace qla
