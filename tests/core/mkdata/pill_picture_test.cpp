// Drug pictures: 8-bit bitmaps with a colour table, one grid square per eighth of an inch, kept
// under either of the two names the program looks for.
#include "mkdata/pill_picture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qla::mkdata {
namespace {

std::uint32_t U32At(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

TEST(PillPicture, IsAnEightBitBitmapOnAnEighthInchGrid) {
    SourcePicture pic;
    pic.shape = "capsule";
    pic.colour = "blue";
    pic.colour2 = "white";
    pic.width = 5; // a capsule five eighths of an inch long, lying on a one-square margin
    pic.height = 2;
    const std::string bmp = RenderPillPicture(pic);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bmp, 2), bmp.size());
    const std::uint32_t width = U32At(bmp, 18);
    const std::uint32_t height = U32At(bmp, 22);
    EXPECT_EQ(width, 7u * kPillGridPixels);
    EXPECT_EQ(height, 4u * kPillGridPixels);
    EXPECT_EQ(bmp[28], 8);         // bits per pixel
    EXPECT_EQ(U32At(bmp, 30), 0u); // no compression
    const std::uint32_t colours = U32At(bmp, 46);
    EXPECT_GT(colours, 0u);
    EXPECT_LE(colours, 256u);
    const std::uint32_t bits = U32At(bmp, 10);
    EXPECT_EQ(bits, 54 + 4 * colours);
    const std::uint32_t stride = (width + 3) & ~3u;
    ASSERT_EQ(bmp.size(), bits + stride * height);
    auto pixel = [&](std::uint32_t x, std::uint32_t y) { // y from the top
        return static_cast<unsigned char>(bmp[bits + (height - 1 - y) * stride + x]);
    };
    auto rgb = [&](unsigned index) {
        const std::size_t at = 54 + 4 * index;
        return std::to_string(static_cast<unsigned char>(bmp[at + 2])) + "," +
               std::to_string(static_cast<unsigned char>(bmp[at + 1])) + "," +
               std::to_string(static_cast<unsigned char>(bmp[at]));
    };
    // Grid lines every square, white paper between them, the two halves of the capsule in
    // their own colours.
    EXPECT_EQ(pixel(0, 5), pixel(kPillGridPixels, 5));
    EXPECT_NE(pixel(0, 5), pixel(5, 5));
    EXPECT_EQ(rgb(pixel(5, 5)), "255,255,255");
    const std::uint32_t mid = height / 2 + 2;
    EXPECT_EQ(rgb(pixel(width / 2 - 20, mid)), "70,110,200");
    EXPECT_EQ(rgb(pixel(width / 2 + 20, mid)), "246,246,240");
}

TEST(PillPicture, PathFollowsEitherNamingRule) {
    EXPECT_EQ(PillPicturePath("12345678901", false), "PILLS/12345678.901");
    EXPECT_EQ(PillPicturePath("12345678901", true), "PILLS/9/12345678.9");
    EXPECT_EQ(PillPicturePath("1234567890", false), "");
}

} // namespace
} // namespace qla::mkdata
