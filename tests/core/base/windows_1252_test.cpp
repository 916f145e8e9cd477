/*
 * Checks the conversion between Windows-1252 bytes and Unicode characters in both directions.
 * Every byte must decode to a character of its own and encode back to itself. Characters without a
 * byte give no value when encoded singly, and a question mark plus an entry in a list when part of
 * a string. A more lenient encoder for stored text also accepts control characters that the strict
 * one refuses.
 */
#include "base/windows_1252.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

namespace w = windows_1252;

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::u32string text = w::Decode(all);
    // Fatal, since the loops below index all 256 characters.
    ASSERT_EQ(text.size(), 256u);
    w::SEncoded back = w::Encode(text);
    EXPECT_EQ(back.bytes, all);
    EXPECT_TRUE(back.unmappable.empty());
    // No two bytes share a character.
    for (int a = 0; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            ASSERT_NE(text[a], text[b]) << a << " " << b;
        }
    }
}

TEST(Windows1252, CharactersOfTheHighRowAndTheirCodePoints) {
    struct SCase {
        unsigned char byte;
        char32_t ch;
    };
    const SCase cases[] = {
        {0x80, U'€'},
        {0x82, U'‚'},
        {0x83, U'ƒ'},
        {0x84, U'„'},
        {0x85, U'…'},
        {0x86, U'†'},
        {0x87, U'‡'},
        {0x88, U'ˆ'},
        {0x89, U'‰'},
        {0x8A, U'Š'},
        {0x8B, U'‹'},
        {0x8C, U'Œ'},
        {0x8E, U'Ž'},
        {0x91, U'‘'},
        {0x92, U'’'},
        {0x93, U'“'},
        {0x94, U'”'},
        {0x95, U'•'},
        {0x96, U'–'},
        {0x97, U'—'},
        {0x98, U'˜'},
        {0x99, U'™'},
        {0x9A, U'š'},
        {0x9B, U'›'},
        {0x9C, U'œ'},
        {0x9E, U'ž'},
        {0x9F, U'Ÿ'},
        // Undefined in the code page: themselves.
        {0x81, 0x81},
        {0x8D, 0x8D},
        {0x8F, 0x8F},
        {0x90, 0x90},
        {0x9D, 0x9D},
        // Latin-1 and ASCII are unchanged.
        {0x41, U'A'},
        {0xA0, 0xA0},
        {0xE9, U'é'},
        {0xFF, U'ÿ'},
        {0x00, 0x00},
    };
    for (const SCase& c : cases) {
        // The byte is printed as a number, because an unsigned char would appear as a raw
        // character.
        EXPECT_EQ(w::Decode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(w::Encode(c.ch), std::optional<unsigned char>(c.byte)) << int(c.byte);
    }
}

TEST(Windows1252, CharactersItCannotHoldAreReportedOnce) {
    // C1 controls that the code page gives other characters have no byte of their own.
    for (char32_t ch : {char32_t(0x80), char32_t(0x9F), char32_t(0x100), char32_t(0x017C),
                        char32_t(0x2713), char32_t(0x1F600)}) {
        // Byte 0x80 means the euro sign, so encoding the control character 0x80 to it would read
        // back as a different character.
        EXPECT_EQ(w::Encode(ch), std::nullopt) << std::hex << unsigned(ch);
    }
    // Files of earlier versions kept those bytes as the control characters: they read back.
    EXPECT_EQ(w::EncodeStored(0x80), std::optional<unsigned char>(0x80));
    // Both the control character and the euro sign lead to byte 0x80 here, so this encoder can't
    // be undone by decoding.
    EXPECT_EQ(w::EncodeStored(U'€'), std::optional<unsigned char>(0x80));
    EXPECT_EQ(w::EncodeStored(0x9F), std::optional<unsigned char>(0x9F));
    EXPECT_EQ(w::EncodeStored(0x100), std::nullopt);
    // Six characters become question marks but only five are listed, in order of first appearance:
    // the second ż is replaced again without being reported again.
    w::SEncoded out = w::Encode(U"Zażółć café ✓ 😀 ż end €");
    EXPECT_EQ(out.bytes, "Za?\xF3?? caf\xE9 ? ? ? end \x80");
    EXPECT_EQ(out.unmappable, U"żłć✓😀");
}

} // namespace
} // namespace qla
