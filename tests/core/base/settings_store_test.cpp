/*
 * Pins down the rules for stored settings and for the numbers kept in them as text. An in-memory
 * store is written and read back through the settings interface, covering fallbacks, deletion,
 * exact key matching and refused writes. A read-only wrapper around that store then tests the
 * interface's own key lookup. The last tests cover the two number parsers, which differ on
 * purpose: one accepts only a whole valid number, the other takes what it can from the front of
 * the text.
 */
#include "base/profile_number.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

TEST(MemorySettingsStore, IntegerReadsFallBackWhenMissingOrNotANumber) {
    CMemorySettingsStore store;
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", 7), 7);
    ASSERT_TRUE(store.WriteProfileString("OPTIONS", "wcount", "12"));
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", 7), 12);
    // Digits followed by letters count as no number at all, so the read gives the fallback 7 and
    // not 12.
    ASSERT_TRUE(store.WriteProfileString("OPTIONS", "wcount", "12abc"));
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", 7), 7);
    // Integers are kept as decimal text, so a value written as a number can be read back as a
    // string.
    ASSERT_TRUE(store.WriteProfileInt("OPTIONS", "wcount", -3));
    EXPECT_EQ(store.GetProfileString("OPTIONS", "wcount", ""), "-3");
}

TEST(MemorySettingsStore, NullStringDeletesAndEmptyStringIsKept) {
    CMemorySettingsStore store;
    ASSERT_TRUE(store.WriteProfileString("DESKTOP", "doctype2", "1"));
    ASSERT_TRUE(store.WriteProfileString("PATHS", "user_data", ""));
    EXPECT_TRUE(store.HasKey("PATHS", "user_data"));
    // A stored empty string is a value in its own right and must win over the caller's default.
    EXPECT_EQ(store.GetProfileString("PATHS", "user_data", "default"), "");

    ASSERT_TRUE(store.WriteProfileString("DESKTOP", "doctype2", std::nullopt));
    EXPECT_FALSE(store.HasKey("DESKTOP", "doctype2"));
    EXPECT_EQ(store.GetProfileInt("DESKTOP", "doctype2", 0), 0);
    // Deleting what is not there is no failure.
    EXPECT_TRUE(store.WriteProfileString("DESKTOP", "doctype9", std::nullopt));
    // Only the empty user_data entry is left: doctype2 was deleted, and deleting doctype9 must not
    // create it.
    EXPECT_EQ(store.Size(), 1u);
}

TEST(MemorySettingsStore, SectionsAndKeysAreDistinctAndExact) {
    CMemorySettingsStore store;
    ASSERT_TRUE(store.WriteProfileInt("DOCUMENT3", "sort", 1));
    // DOCUMENT3 is a prefix of DOCUMENT30, so a lookup by prefix would mix up the two values.
    ASSERT_TRUE(store.WriteProfileInt("DOCUMENT30", "sort", 2));
    ASSERT_TRUE(store.WriteProfileString("CONFIG", "date stamp", "2000/05/22"));
    EXPECT_EQ(store.GetProfileInt("DOCUMENT3", "sort", 0), 1);
    EXPECT_EQ(store.GetProfileInt("DOCUMENT30", "sort", 0), 2);
    EXPECT_FALSE(store.HasKey("CONFIG", "date"));
    EXPECT_EQ(store.GetProfileString("CONFIG", "date stamp", ""), "2000/05/22");
}

TEST(MemorySettingsStore, RefusedWritesChangeNothing) {
    CMemorySettingsStore store;
    ASSERT_TRUE(store.WriteProfileInt("OPTIONS", "save", 1));
    store.SetWritable(false);
    EXPECT_FALSE(store.WriteProfileInt("OPTIONS", "save", 0));
    // Deleting is a write too and is refused in the same way.
    EXPECT_FALSE(store.WriteProfileString("OPTIONS", "save", std::nullopt));
    // The default -1 differs from both the kept 1 and the refused 0, so the result shows which of
    // the three cases happened.
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "save", -1), 1);
}

// A store that answers reads only, so HasKey uses the interface's own two-default probe.
class CReadOnlyView : public CSettingsStore {
public:
    explicit CReadOnlyView(CSettingsStore& inner) : m_inner(inner) {}
    int GetProfileInt(std::string_view s, std::string_view k, int d) override {
        return m_inner.GetProfileInt(s, k, d);
    }
    std::string GetProfileString(std::string_view s, std::string_view k,
                                 std::string_view d) override {
        return m_inner.GetProfileString(s, k, d);
    }
    bool WriteProfileInt(std::string_view, std::string_view, int) override { return false; }
    bool WriteProfileString(std::string_view, std::string_view,
                            std::optional<std::string_view>) override {
        return false;
    }

private:
    // Not owned: the wrapped store must outlive the view.
    CSettingsStore& m_inner;
};

// An existing key gives the same text whatever default is passed, even when that text is empty. A
// missing key such as multi_data echoes each default, and this difference is what the probe
// detects.
TEST(SettingsStore, DefaultHasKeyTellsEmptyFromMissing) {
    CMemorySettingsStore store;
    ASSERT_TRUE(store.WriteProfileString("PATHS", "user_data", ""));
    ASSERT_TRUE(store.WriteProfileString("PATHS", "program_data", "/opt/data/"));
    CReadOnlyView view(store);
    EXPECT_TRUE(view.HasKey("PATHS", "user_data"));
    EXPECT_TRUE(view.HasKey("PATHS", "program_data"));
    EXPECT_FALSE(view.HasKey("PATHS", "multi_data"));
}

// Blanks on either side, a lone sign, hex notation and trailing text all give no value. So does a
// number one past the 32-bit range, such as 2147483648, which must not wrap or be clamped.
TEST(ProfileNumber, WholeTextMustBeA32BitNumber) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {"1 ", {}},
        {" 1", {}},
        {"0x10", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProfileInt(c.text), c.value);
    }
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without leading digits gives 0. So "855309xyz" reads as 855309, which is 0x0D0D0D.
// Values out of range stop at the signed 32-bit limits, whose bit patterns are 0x7FFFFFFF and
// 0x80000000.
TEST(ProfileNumber, ColourTextConvertsAsAtolDoes) {
    struct Case {
        const char* text;
        unsigned int colour;
    } cases[] = {
        {"16776960", 0x00FFFF00u},
        {"-1", 0xFFFFFFFFu},
        {"  65535", 0x0000FFFFu},
        {"855309xyz", 0x000D0D0Du},
        {"abc", 0u},
        {"", 0u},
        {"+12", 12u},
        {"- 5", 0u},
        {"99999999999", 0x7FFFFFFFu},
        {"-99999999999", 0x80000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseColourText(c.text), c.colour);
    }
    // Colours are written as signed numbers, so a value with the top bit set becomes negative
    // text.
    EXPECT_EQ(FormatColourText(0xFFFFFFFFu), "-1");
    EXPECT_EQ(FormatColourText(0x00FFFF00u), "16776960");
    EXPECT_EQ(ParseColourText(FormatColourText(0x80000000u)), 0x80000000u);
}

} // namespace
} // namespace qla
