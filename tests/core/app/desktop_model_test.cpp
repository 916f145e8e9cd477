/*
 * Checks how child windows are written to the settings store and opened again at the next start.
 * Saved windows are numbered from 1, and kind, position, size and state sit under keys ending in
 * that number. Reading a placement removes its position keys but leaves the kind, which the
 * restore loop uses and removes later. CFakeOpener takes the place of the code that opens windows
 * and records the order.
 */
#include "app/desktop_model.h"

#include "base/frame_kind.h"
#include "base/settings_keys.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qla {
namespace {

namespace s = settings;

TEST(DesktopModelTest, PlacementRoundTripsAndIsGoneOnceRead) {
    CMemorySettingsStore store;
    SChildPlacement saved{12, 34, 400, 300, kChildShowNormal};
    ASSERT_TRUE(WriteChildPlacement(store, 2, kFrameDrugInfo, saved));
    EXPECT_EQ(store.GetProfileInt(s::kDesktop, "doctype2", 0), kFrameDrugInfo);
    // Width and height are kept under the names a rectangle's right and bottom would have.
    EXPECT_EQ(store.GetProfileInt(s::kDesktop, "right2", 0), 400);
    EXPECT_EQ(store.GetProfileInt(s::kDesktop, "bottom2", 0), 300);

    SChildPlacement read = ReadChildPlacement(store, 2);
    EXPECT_EQ(read.left, 12);
    EXPECT_EQ(read.top, 34);
    EXPECT_EQ(read.width, 400);
    EXPECT_EQ(read.height, 300);
    EXPECT_EQ(read.state, kChildShowNormal);
    for (const char* key : {"top2", "left2", "bottom2", "right2", "state2"}) {
        EXPECT_FALSE(store.HasKey(s::kDesktop, key)) << key;
    }
    // The kind stays for the restore loop to read.
    EXPECT_TRUE(store.HasKey(s::kDesktop, "doctype2"));
}

TEST(DesktopModelTest, MinimisedOrMaximisedComesBackAtTheDefaultSize) {
    for (int state : {kChildShowMinimised, kChildShowMaximised}) {
        SCOPED_TRACE(state);
        CMemorySettingsStore store;
        // The 700 by 500 rectangle is passed in but must not come back: it belongs to a window
        // that is not in its normal state, so just the state survives the round trip.
        WriteChildPlacement(store, 1, kFrameDrugList, {5, 6, 700, 500, state});
        SChildPlacement read = ReadChildPlacement(store, 1);
        EXPECT_EQ(read.state, state);
        EXPECT_FALSE(read.HasRect());
    }
}

TEST(DesktopModelTest, IndexZeroIsANewWindow) {
    CMemorySettingsStore store;
    EXPECT_FALSE(WriteChildPlacement(store, 0, kFrameDrugList, {1, 2, 3, 4, 5}));
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_FALSE(ReadChildPlacement(store, 0).HasRect());
}

TEST(DesktopModelTest, RefusedKindWriteFailsTheSave) {
    CMemorySettingsStore store;
    store.SetWritable(false);
    EXPECT_FALSE(WriteChildPlacement(store, 1, kFrameDrugList, {1, 2, 300, 200, 5}));
}

// Records the windows the restore opens.
class CFakeOpener : public CDesktopOpener {
public:
    std::vector<std::string> opened;
    int failures = 0;
    bool multimedia = false;
    // An index equal to failIndex or quietIndex makes that opening fail; -1 matches no saved
    // window.
    int failIndex = -1;
    int quietIndex = -1;

    Outcome OpenDefaultList() override {
        opened.push_back("drug list");
        return Outcome::Opened;
    }
    Outcome OpenSaved(int kind, int n, bool personal) override {
        // Recorded before the outcome is decided, so attempts that fail show up in opened too. A
        // personal list of kind 1 at index 6 becomes "1p@6".
        opened.push_back(std::to_string(kind) + (personal ? "p" : "") + "@" + std::to_string(n));
        if (n == failIndex) {
            return Outcome::Failed;
        }
        if (n == quietIndex) {
            return Outcome::FailedQuietly;
        }
        return Outcome::Opened;
    }
    bool CanRestore(int kind) override { return kind != kFrameSlideShowList || multimedia; }
    void ReportFailure() override { ++failures; }
};

TEST(DesktopModelTest, RestoreCases) {
    struct Case {
        const char* name;
        int count; // -1: never saved
        // Whether saving the desktop is switched on; it decides what a stored count of 0 means.
        bool save;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"never saved opens the drug list", -1, true, {"drug list"}},
        {"saved empty with save on opens nothing", 0, true, {}},
        {"saved empty with save off opens the drug list", 0, false, {"drug list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemorySettingsStore store;
        if (c.count >= 0) {
            store.WriteProfileInt(s::kDesktop, s::kCount, c.count);
        }
        CFakeOpener opener;
        RestoreDesktop(store, c.save, opener);
        EXPECT_EQ(opener.opened, c.opened);
    }
}

TEST(DesktopModelTest, RestoreOpensOldestFirstSkipsUnknownAndGoesOnAfterFailures) {
    CMemorySettingsStore store;
    store.WriteProfileInt(s::kDesktop, s::kCount, 6);
    // Indexed by window number, so the entry at 0 is a filler for a slot that does not exist.
    const int kinds[] = {0,
                         kFrameDrugInfo,
                         kFrameDrugList,
                         9,
                         kFrameSlideShowList,
                         kFrameSearchResults,
                         kFrameDrugList};
    for (int n = 1; n <= 6; ++n) {
        store.WriteProfileInt(s::kDesktop, DesktopKey("doctype", n), kinds[n]);
    }
    store.WriteProfileInt(DocumentSection(6), s::kDocPersonal, 1);
    CFakeOpener opener;
    opener.failIndex = 5;
    opener.quietIndex = 2;
    // Four windows are tried; 5 fails and 2 fails quietly, so 6 and 1 are left and the result is
    // 2.
    EXPECT_EQ(RestoreDesktop(store, true, opener), 2);
    // 6 (oldest, a My Drugs list) first; 4 (slide shows, no multimedia) and 3 (kind 9) skipped.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"1p@6", "3@5", "1@2", "2@1"}));
    // Outcome::Failed is reported; the quiet failure at index 2 adds nothing.
    EXPECT_EQ(opener.failures, 1);
    // The kind keys go for skipped and failed windows as well, so nothing stale is left for the
    // next restore.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_FALSE(store.HasKey(s::kDesktop, DesktopKey("doctype", n))) << n;
    }
}

} // namespace
} // namespace qla
