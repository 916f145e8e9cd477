/*
 * Checks the block of bytes that carries a dragged list row, in both directions. Encoding is
 * compared byte by byte with a fixed layout and then decoded again. Decoding is also given blocks
 * with one thing wrong at a time, and must answer with nothing for each.
 */
#include "lists/drag_block.h"

#include "lists/tree_entry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qla {
namespace {

namespace te = tree_entry;

TEST(DragBlock, EncodesRowTextLengthPlus17ZeroFilled) {
    // The text adds only its length to the size, 3 + 17 = 20, and none of its letters. The
    // identifier sits at offset 8 and the window at 12, lowest byte first.
    std::string bytes = EncodeDragBlock({te::Make(te::kNamedDrug, 0x1234), 0xA1B2C3D4}, "Abc");
    ASSERT_EQ(bytes.size(), 3u + 17u);
    const unsigned char expected[20] = {0,    0, 0,    0,    0,    0,    0, 0, 0x34, 0x12,
                                        0x04, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0,    0};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    auto back = DecodeDragBlock(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->identifier, te::Make(te::kNamedDrug, 0x1234));
    EXPECT_EQ(back->sourceWindow, 0xA1B2C3D4u);
}

TEST(DragBlock, RefusesMalformedBlocks) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Writes 12 bytes, so size must not be smaller than that.
    auto make = [](std::uint32_t a, std::uint32_t b, std::uint32_t id, std::size_t size) {
        std::string s(size, '\0');
        std::memcpy(s.data(), &a, 4); // the test machine is little-endian like the format
        std::memcpy(s.data() + 4, &b, 4);
        std::memcpy(s.data() + 8, &id, 4);
        return s;
    };
    const std::uint32_t drug = te::Make(te::kGenericDrug, 5);
    const Case cases[] = {
        {"first field not zero", make(1, 0, drug, 20)},
        {"second field not zero", make(0, 9, drug, 20)},
        {"shorter than 17 bytes", make(0, 0, drug, 16)},
        {"empty", std::string()},
        {"too long", make(0, 0, drug, kMaxDragBlockSize + 1)},
        {"class heading", make(0, 0, te::Make(te::kClass, 5), 20)},
        {"placeholder row", make(0, 0, te::Make(te::kNoDrugs, 1), 20)},
        {"drug number 0", make(0, 0, te::Make(te::kNamedDrug, 0), 20)},
        {"outline bits set", make(0, 0, drug | te::kOpen, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeDragBlock(c.bytes));
    }
    // The smallest size that passes, which also shows that the blocks above fail for their changed
    // part alone.
    EXPECT_TRUE(DecodeDragBlock(make(0, 0, drug, 17)));
}

} // namespace
} // namespace qla
