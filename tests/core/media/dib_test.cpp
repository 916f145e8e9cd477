/*
 * Assembles bitmap files byte by byte in memory, feeds them to CDIB through a string stream and
 * checks the header, colours, palette and drawn pixels. A test fills in an SBitmapSpec, Bitmap
 * turns it into file bytes, and ReadInto runs the reader on them. Malformed files are derived from
 * one good file, and reading them must leave the earlier picture in place. The last test goes
 * through a real file and records the messages shown to the user.
 */
#include "media/dib.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qla::test {
namespace {

// Low byte first, as bitmap files store numbers: 0x4D42 comes out as 42 4D, the letters "BM". The
// shift binds tighter than the mask, so v >> 8 & 0xFF is the second byte.
void Put16(std::string& b, unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8 & 0xFF));
}

void Put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    }
}

// A bitmap file as the tests need it: the header kind, the colour entries (blue, green, red
// each) and the pixel bytes; the file-size field may be set to anything.
struct SBitmapSpec {
    // Chooses the 12-byte header with three-byte colours instead of the 40-byte header with
    // four-byte ones.
    bool coreHeader = false;
    int width = 2;
    int height = 2;
    int bitCount = 8;
    // Written as given and not derived from colors, so a test that wants both to agree must set
    // both. It has no place in the 12-byte header.
    std::uint32_t colorsUsed = 0;
    std::vector<std::array<std::uint8_t, 3>> colors;
    // Rows must come already padded to four bytes and with the bottom row first; Bitmap appends
    // them unchanged.
    std::string pixels;
    std::uint16_t type = 0x4D42;
    // A negative value means that the true size is written. The wider type leaves room for -1
    // beside the full range of the 32-bit field.
    long long fileSizeOverride = -1;
};

std::string Bitmap(const SBitmapSpec& s) {
    const std::uint32_t headerSize = s.coreHeader ? 12 : 40;
    const std::uint32_t entry = s.coreHeader ? 3 : 4;
    // Pixels follow the 14-byte file header, the bitmap header and the colour table. Four colours
    // with the long header give 14 + 40 + 16 = 70; two with the short one give 14 + 12 + 6 = 32.
    const std::uint32_t offset =
        14 + headerSize + entry * static_cast<std::uint32_t>(s.colors.size());
    const std::uint32_t size = offset + static_cast<std::uint32_t>(s.pixels.size());
    std::string b;
    Put16(b, s.type);
    Put32(b, s.fileSizeOverride >= 0 ? static_cast<std::uint32_t>(s.fileSizeOverride) : size);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, headerSize);
    if (s.coreHeader) {
        // The short header holds width and height in 16 bits each, the long one in 32.
        Put16(b, s.width);
        Put16(b, s.height);
        Put16(b, 1);
        Put16(b, s.bitCount);
    } else {
        Put32(b, static_cast<std::uint32_t>(s.width));
        Put32(b, static_cast<std::uint32_t>(s.height));
        Put16(b, 1);
        Put16(b, s.bitCount);
        // The fields so far take 16 bytes and these six values add 24, which makes up the 40
        // announced in headerSize. The used-colour count is the fifth of them.
        for (std::uint32_t v : {0u, 0u, 0u, 0u, s.colorsUsed, 0u}) {
            Put32(b, v);
        }
    }
    for (const auto& c : s.colors) {
        b.append({static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])});
        // The fourth byte has to match the entry size used for the offset above, or the pixels
        // would not start where the header says.
        if (!s.coreHeader) {
            b.push_back(0);
        }
    }
    b += s.pixels;
    return b;
}

// Entries differ from one another so that a wrong index shows: entry 19 is blue 19, green 38, red
// 236.
std::vector<std::array<std::uint8_t, 3>> Ramp(int n) {
    std::vector<std::array<std::uint8_t, 3>> colors;
    for (int i = 0; i < n; ++i) {
        colors.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 2),
                          static_cast<std::uint8_t>(255 - i)});
    }
    return colors;
}

bool ReadInto(CDIB& dib, const std::string& bytes) {
    std::istringstream in(bytes);
    return dib.Read(in);
}

TEST(DibTest, NewObjectIsSixteenSquareGreyRampWithZeroPixels) {
    CDIB dib;
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(dib.Height(), 16);
    EXPECT_EQ(dib.Header().size, 40u);
    EXPECT_EQ(dib.Header().bitCount, 8);
    EXPECT_EQ(dib.Bits().size(), 16u * 16u);
    EXPECT_EQ(dib.Color(200), (std::array<std::uint8_t, 4>{200, 200, 200, 0}));
    // Rows are padded to four bytes.
    ASSERT_TRUE(dib.Create(5, 3));
    // Five 8-bit pixels take five bytes, padded to eight, for three rows.
    EXPECT_EQ(dib.Bits().size(), 8u * 3u);
}

TEST(DibTest, InfoHeaderBitmapReadsColoursAndBottomUpRows) {
    // 2 x 2, 8-bit, rows bottom-up: the file's first row is the picture's bottom row.
    SBitmapSpec s;
    s.colorsUsed = 4;
    s.colors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // Two index bytes and two padding bytes per row. The explicit length keeps the zero bytes in
    // the string.
    s.pixels = std::string("\x00\x01\x00\x00\x02\x03\x00\x00", 8);
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(s)));
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.ColorCount(), 4);
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(dib.ToRgb(rgb, w, h));
    ASSERT_EQ(rgb.size(), 4u);
    EXPECT_EQ(rgb[0], 0xFFFF0000u); // top left: index 2 = blue 0, green 0, red 255
    // Pixels come out as opaque alpha, red, green, blue, the reverse of the file's order: 10, 20,
    // 30 becomes 1E 14 0A.
    EXPECT_EQ(rgb[1], 0xFF1E140Au); // index 3
    EXPECT_EQ(rgb[2], 0xFF0000FFu); // bottom left: index 0 = blue 255
    EXPECT_EQ(rgb[3], 0xFF00FF00u);
}

TEST(DibTest, CoreHeaderBitmapTakesThreeByteColours) {
    SBitmapSpec s;
    s.coreHeader = true;
    s.bitCount = 1; // two colours
    s.colors = {{1, 2, 3}, {200, 150, 100}};
    // One bit per pixel, highest bit leftmost: 0x80 is colour 1 then 0 for the bottom row, and
    // 0x40 is colour 0 then 1 for the top row. Each row is padded to four bytes.
    s.pixels = std::string("\x80\x00\x00\x00\x40\x00\x00\x00", 8);
    s.pixels += std::string(40, '\0'); // real files are long enough for the 40-byte read
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(s)));
    EXPECT_EQ(dib.Header().size, 12u);
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.ColorCount(), 2);
    EXPECT_EQ(dib.Color(1), (std::array<std::uint8_t, 4>{200, 150, 100, 0}));
    CPalette palette;
    ASSERT_TRUE(CreatePaletteFromDIB(palette, dib));
    ASSERT_EQ(palette.Entries().size(), 2u);
    // The palette names its components, while Color returns them in blue, green, red order, so red
    // is the third value of the entry.
    EXPECT_EQ(palette.Entries()[1].red, 100);
    EXPECT_EQ(palette.Entries()[1].blue, 200);
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(dib.ToRgb(rgb, w, h));
    // The file's second row is the top one: colour 0 then colour 1; the bottom row starts with 1.
    EXPECT_EQ(rgb[0], 0xFF030201u);
    EXPECT_EQ(rgb[1], 0xFF6496C8u);
    EXPECT_EQ(rgb[2], 0xFF6496C8u);
}

struct SColourCountCase {
    const char* name;
    int bitCount;
    std::uint32_t colorsUsed;
    int expected;
};

class DibColourCountTest : public ::testing::TestWithParam<SColourCountCase> {};

// A used count of 0 falls back to two to the power of the depth, with no table at 24 bits. A count
// that is set wins, but is held to the 256 that eight bits can address, as with 5000.
TEST_P(DibColourCountTest, FollowsUsedFieldElseDepth) {
    SBitmapInfoHeader h;
    h.bitCount = static_cast<std::uint16_t>(GetParam().bitCount);
    h.clrUsed = GetParam().colorsUsed;
    EXPECT_EQ(DibColorCount(h), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DibColourCountTest,
    ::testing::Values(SColourCountCase{"one_bit", 1, 0, 2}, SColourCountCase{"four_bit", 4, 0, 16},
                      SColourCountCase{"eight_bit", 8, 0, 256},
                      SColourCountCase{"twenty_four_bit_has_none", 24, 0, 0},
                      SColourCountCase{"used_field_twenty", 8, 20, 20},
                      SColourCountCase{"used_field_beyond_table", 8, 5000, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DibTest, TwentyColoursUsedGiveTwentyEntryPalette) {
    SBitmapSpec s;
    s.colorsUsed = 20;
    s.colors = Ramp(20);
    // 0x13 is 19, the last of the twenty colours.
    s.pixels = std::string(8, '\x13');
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(s)));
    CPalette palette;
    ASSERT_TRUE(CreatePaletteFromDIB(palette, dib));
    EXPECT_EQ(palette.Entries().size(), 20u);
    EXPECT_EQ(palette.Entries()[19].green, 38);
}

TEST(DibTest, TrueColourBitmapHasNoPaletteButDraws) {
    SBitmapSpec s;
    s.bitCount = 24;
    s.width = 1;
    s.height = 1;
    // Blue, green and red of the single pixel, then one byte that pads the row to four.
    s.pixels = std::string("\x10\x20\x30\x00", 4);
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(s)));
    EXPECT_EQ(dib.ColorCount(), 0);
    CPalette palette;
    EXPECT_FALSE(CreatePaletteFromDIB(palette, dib));
    EXPECT_FALSE(palette.IsCreated());
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(dib.ToRgb(rgb, w, h));
    EXPECT_EQ(rgb[0], 0xFF302010u);
}

// Each of these files fails to read and leaves the picture that was there.
struct SBadFileCase {
    const char* name;
    std::string bytes;
};

// The good file is 70 bytes: 14 + 40 of headers, 8 of colours and 8 of pixels. Each case breaks it
// in a single way, so a failure points to one check.
std::vector<SBadFileCase> BadFiles() {
    SBitmapSpec good;
    good.colorsUsed = 2;
    good.colors = Ramp(2);
    good.pixels = std::string(8, '\x01');
    const std::string file = Bitmap(good);
    std::vector<SBadFileCase> cases;
    SBitmapSpec badType = good;
    badType.type = 0x4D43;
    cases.push_back({"wrong_type", Bitmap(badType)});
    SBitmapSpec negative = good;
    // The pixels start at 62, so a file size of 10 would leave -52 bytes for them.
    negative.fileSizeOverride = 10; // smaller than the bits offset
    cases.push_back({"negative_pixel_size", Bitmap(negative)});
    SBitmapSpec huge = good;
    huge.fileSizeOverride = 0x7FFFFFF0; // pixels promised beyond the end of the file
    cases.push_back({"pixels_beyond_end", Bitmap(huge)});
    std::string header64 = file;
    // Byte 14 is the low byte of the header size, directly after the file header; 40 becomes 64.
    header64[14] = 64;
    cases.push_back({"header_size_64", header64});
    cases.push_back({"shorter_than_file_header", file.substr(0, 13)});
    // Leaves five of the eight colour bytes.
    cases.push_back({"cut_in_colour_table", file.substr(0, 14 + 40 + 5)});
    cases.push_back({"cut_in_pixels", file.substr(0, file.size() - 1)});
    cases.push_back({"empty", std::string()});
    return cases;
}

class DibBadFileTest : public ::testing::TestWithParam<SBadFileCase> {};

// The old picture differs from the one in the bad files in width, height and colour count, so a
// partly replaced object would be noticed. Its single row of three pixels takes four bytes.
TEST_P(DibBadFileTest, FailsAndKeepsTheOldImage) {
    SBitmapSpec old;
    old.width = 3;
    old.height = 1;
    old.colorsUsed = 1;
    old.colors = {{7, 8, 9}};
    old.pixels = std::string(4, '\0');
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(old)));
    EXPECT_FALSE(ReadInto(dib, GetParam().bytes));
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 1);
    EXPECT_EQ(dib.ColorCount(), 1);
    EXPECT_EQ(dib.Color(0)[0], 7);
    EXPECT_EQ(dib.Bits().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DibBadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DibTest, ReadStartsAtTheStreamPosition) {
    SBitmapSpec s;
    s.colorsUsed = 1;
    s.colors = {{1, 1, 1}};
    s.pixels = std::string(8, '\0');
    // The prefix moves the bitmap six bytes into the stream, so offsets in its header must be
    // counted from where reading began and not from the stream's start.
    std::istringstream in("PREFIX" + Bitmap(s));
    in.seekg(6);
    CDIB dib;
    EXPECT_TRUE(dib.Read(in));
    EXPECT_EQ(dib.Width(), 2);
}

TEST(DibTest, ShortPixelRowsDrawBlackNeverBeyondTheBits) {
    // The header claims 4 x 4 but the file holds one row: drawing reads only what is there.
    SBitmapSpec s;
    s.width = 4;
    s.height = 4;
    s.colorsUsed = 2;
    s.colors = {{0, 0, 0}, {255, 255, 255}};
    // Bitmap writes the real file size, so the file agrees with itself and reads, though it holds
    // four of the sixteen pixel bytes the dimensions call for.
    s.pixels = std::string(4, '\x01');
    CDIB dib;
    ASSERT_TRUE(ReadInto(dib, Bitmap(s)));
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(dib.ToRgb(rgb, w, h));
    EXPECT_EQ(rgb[15], 0xFFFFFFFFu); // the bottom row is the one in the file
    EXPECT_EQ(rgb[0], 0xFF000000u);
}

TEST(DibTest, LoadingByNameReportsPaletteFailureAndLeavesMissingFileSilent) {
    CTempFolder folder;
    SBitmapSpec s;
    s.bitCount = 24;
    s.width = 1;
    s.height = 1;
    s.pixels = std::string(4, '\0');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(folder.File("true.bmp"), std::ios::binary) << Bitmap(s);
    CRecordingPrompts prompts;
    CDIB dib;
    CPalette palette;
    EXPECT_EQ(LoadDibFile(folder.File("missing.bmp"), dib, &palette, &prompts),
              DibLoadResult::NotOpened);
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(LoadDibFile(folder.File("true.bmp"), dib, &palette, &prompts),
              DibLoadResult::NoPalette);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "Failed to create palette from DIB file");
    // The picture was loaded although the palette failed, so NoPalette does not mean that the old
    // image is kept.
    EXPECT_EQ(dib.Width(), 1);
}

} // namespace
} // namespace qla::test
