/*
 * Loads program options and colours from a settings store, reads them through getters and writes
 * them back through setters. Three read methods cover the multimedia flag, the start options and
 * the remaining options with the colours, and a value without a stored key keeps its initial one.
 * Setters go to the store first, so memory and store stay in step when a write fails. The text
 * colours also depend on each other, which is why several tests store one and check another.
 */
#include "base/app_options.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

// Passed to the constructor as the drug text colour used when none is stored. It differs from the
// other colours expected below, so a match shows that this fallback was taken.
constexpr unsigned int kWindowText = 0x00202020;

TEST(AppOptions, FirstStartWithNoSettings) {
    CMemorySettingsStore store;
    CAppOptions options(store, kWindowText);
    options.ReadMultimediaFlag();
    options.ReadStartOptions();
    options.ReadOptionsAndColours();
    EXPECT_FALSE(options.MultimediaInstalled());
    EXPECT_TRUE(options.Save());
    EXPECT_TRUE(options.Splash());
    EXPECT_TRUE(options.Picture());
    EXPECT_TRUE(options.Personal());
    EXPECT_TRUE(options.SearchPrompt());
    EXPECT_FALSE(options.Welcome());
    EXPECT_EQ(options.WCount(), 0);
    EXPECT_EQ(options.Hilite(), 0x00FFFF00u);
    EXPECT_EQ(options.Search(), 0x0000FFFFu);
    // No highlight text colour stored: both text colours follow the drug text colour.
    EXPECT_EQ(options.FHilite(), kWindowText);
    EXPECT_EQ(options.FSearch(), kWindowText);
    EXPECT_EQ(options.FontColor(), kWindowText);
    // Reading must not write the initial values back: a first start leaves the store untouched.
    EXPECT_EQ(store.WriteCount(), 0);
}

TEST(AppOptions, StoredValuesReplaceTheInitialOnes) {
    CMemorySettingsStore store;
    store.WriteProfileInt("Version", "Multimedia", 1);
    store.WriteProfileInt("OPTIONS", "save", 0);
    store.WriteProfileInt("OPTIONS", "splash", 7); // any value but 0 reads as true
    // Negative numbers count as true as well.
    store.WriteProfileInt("OPTIONS", "picture", -1);
    store.WriteProfileInt("OPTIONS", "personal", 0);
    store.WriteProfileInt("OPTIONS", "welcome", 2);
    store.WriteProfileInt("OPTIONS", "wcount", 14);
    // Colours are stored as signed decimal text. "-1" has all 32 bits set, so it reads as
    // 0xFFFFFFFF.
    store.WriteProfileString("OPTIONS", "hilite", "-1");
    store.WriteProfileString("OPTIONS", "search", "");
    store.WriteProfileString("OPTIONS", "fontcolor", "255");
    CAppOptions options(store, kWindowText);
    options.ReadMultimediaFlag();
    options.ReadStartOptions();
    options.ReadOptionsAndColours();
    EXPECT_TRUE(options.MultimediaInstalled());
    EXPECT_FALSE(options.Save());
    EXPECT_TRUE(options.Splash());
    EXPECT_TRUE(options.Picture());
    EXPECT_FALSE(options.Personal());
    EXPECT_TRUE(options.Welcome());
    EXPECT_EQ(options.WCount(), 14);
    EXPECT_EQ(options.Hilite(), 0xFFFFFFFFu); // used unchanged
    EXPECT_EQ(options.Search(), 0x0000FFFFu); // empty text leaves the colour
    EXPECT_EQ(options.FontColor(), 255u);
    // No fhilite is stored, so it follows the stored fontcolor of 255 and not the window text
    // colour given to the constructor.
    EXPECT_EQ(options.FHilite(), 255u);
}

TEST(AppOptions, StoredHighlightTextColourKeepsSearchTextColourAsRead) {
    CMemorySettingsStore store;
    store.WriteProfileString("OPTIONS", "fhilite", "128");
    CAppOptions options(store, kWindowText);
    options.ReadOptionsAndColours();
    EXPECT_EQ(options.FHilite(), 128u);
    // 0x000D0D0D is the "no colour" value, 855309 in decimal. Only a missing highlight text colour
    // makes both colours follow the drug text; here 128 is stored, so the search text colour stays
    // as it was.
    EXPECT_EQ(options.FSearch(), 0x000D0D0Du); // still "no colour set"
}

TEST(AppOptions, SettersWriteFirstAndUpdateOnlyOnSuccess) {
    CMemorySettingsStore store;
    CAppOptions options(store, kWindowText);
    EXPECT_TRUE(options.SetPicture(true));
    EXPECT_TRUE(options.SetWCount(3));
    EXPECT_TRUE(options.SetHilite(0xFFFFFFFFu));
    EXPECT_EQ(store.GetProfileString("OPTIONS", "picture", ""), "1");
    EXPECT_EQ(store.GetProfileInt("OPTIONS", "wcount", 0), 3);
    // The unsigned colour goes out as a signed number, the same form that the reading side
    // accepts.
    EXPECT_EQ(store.GetProfileString("OPTIONS", "hilite", ""), "-1");

    // From here on the store refuses writes. Each setter must report false and leave its getter at
    // the last value that was stored, or at the initial one for the font colour, which was never
    // set.
    store.SetWritable(false);
    EXPECT_FALSE(options.SetPicture(false));
    EXPECT_FALSE(options.SetWCount(9));
    EXPECT_FALSE(options.SetHilite(0x123456));
    EXPECT_FALSE(options.SetFontColor(0x123456));
    EXPECT_TRUE(options.Picture());
    EXPECT_EQ(options.WCount(), 3);
    EXPECT_EQ(options.Hilite(), 0xFFFFFFFFu);
    EXPECT_EQ(options.FontColor(), kWindowText);
}

TEST(AppOptions, EverySetterWritesItsOwnKey) {
    CMemorySettingsStore store;
    CAppOptions options(store, kWindowText);
    options.SetWelcome(true);
    options.SetSave(true);
    options.SetPersonal(false);
    options.SetSearchPrompt(true);
    options.SetSplash(false);
    options.SetSearch(65535);
    // 855309 is 0x000D0D0D, the "no colour" value, stored here as if it were a real colour.
    options.SetFHilite(855309);
    options.SetFSearch(1);
    options.SetFontColor(2);
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {{"welcome", "1"},       {"save", "1"},    {"personal", "0"},
                 {"search_prompt", "1"}, {"splash", "0"},  {"search", "65535"},
                 {"fhilite", "855309"},  {"fsearch", "1"}, {"fontcolor", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The default "missing" matches no expected text, so a key that was never written fails
        // here.
        EXPECT_EQ(store.GetProfileString("OPTIONS", c.key, "missing"), c.text);
    }
    // Reading back gives what was set.
    CAppOptions again(store, 0);
    // This second object was given 0 as its drug text colour, so the 2 expected below can come
    // only from the stored fontcolor.
    again.ReadStartOptions();
    again.ReadOptionsAndColours();
    EXPECT_TRUE(again.Welcome());
    EXPECT_FALSE(again.Splash());
    EXPECT_FALSE(again.Personal());
    // A stored highlight text colour of "no colour" counts as none: both follow the drug text.
    EXPECT_EQ(again.FHilite(), 2u);
    // The stored fsearch of 1 is overridden too, because the fallback sets both text colours
    // together.
    EXPECT_EQ(again.FSearch(), 2u);
}

} // namespace
} // namespace qla
