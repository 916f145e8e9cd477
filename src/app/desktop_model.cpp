/*
 * Saves and restores the desktop's windows through numbered keys in the settings store.
 * WriteChildPlacement stores a window's kind and placement under its number; RestoreDesktop later
 * reads the count and each kind and has the opener make the windows. It leaves the placement keys
 * alone: those are read, and used up, by ReadChildPlacement.
 */
#include "app/desktop_model.h"

#include "base/frame_kind.h"
#include "base/settings_keys.h"

namespace qla {

namespace s = settings;

std::string DesktopKey(std::string_view word, int n) {
    return std::string(word) + std::to_string(n);
}

std::string DocumentSection(int n) {
    return DesktopKey(s::kDocumentPrefix, n);
}

namespace {

int ReadAndDelete(CSettingsStore& store, std::string_view word, int n, int defaultValue) {
    std::string key = DesktopKey(word, n);
    int value = store.GetProfileInt(s::kDesktop, key, defaultValue);
    store.WriteProfileString(s::kDesktop, key, std::nullopt);
    return value;
}

} // namespace

SChildPlacement ReadChildPlacement(CSettingsStore& store, int n) {
    SChildPlacement placement;
    if (n == 0) {
        return placement;
    }
    placement.top = ReadAndDelete(store, s::kTopPrefix, n, s::kDesktopRectDefault);
    placement.left = ReadAndDelete(store, s::kLeftPrefix, n, s::kDesktopRectDefault);
    // The kBottomPrefix and kRightPrefix keys hold a height and a width, not edges;
    // WriteChildPlacement stores them the same way.
    placement.height = ReadAndDelete(store, s::kBottomPrefix, n, s::kDesktopRectDefault);
    placement.width = ReadAndDelete(store, s::kRightPrefix, n, s::kDesktopRectDefault);
    placement.state = ReadAndDelete(store, s::kStatePrefix, n, s::kStateDefault);
    // Checked only after all five reads, so that the rectangle's keys are deleted even when its
    // values are dropped.
    if (placement.state != kChildShowNormal) {
        placement.left = placement.top = placement.width = placement.height = 0;
    }
    return placement;
}

bool WriteChildPlacement(CSettingsStore& store, int n, int kind, const SChildPlacement& placement) {
    if (n == 0) {
        return false;
    }
    // The kind goes first because a restore depends on it: if it cannot be written, no placement
    // is left behind without one. The results of the later writes are not checked.
    if (!store.WriteProfileInt(s::kDesktop, DesktopKey(s::kDocTypePrefix, n), kind)) {
        return false;
    }
    store.WriteProfileInt(s::kDesktop, DesktopKey(s::kTopPrefix, n), placement.top);
    store.WriteProfileInt(s::kDesktop, DesktopKey(s::kLeftPrefix, n), placement.left);
    store.WriteProfileInt(s::kDesktop, DesktopKey(s::kBottomPrefix, n), placement.height);
    store.WriteProfileInt(s::kDesktop, DesktopKey(s::kRightPrefix, n), placement.width);
    store.WriteProfileInt(s::kDesktop, DesktopKey(s::kStatePrefix, n), placement.state);
    return true;
}

int RestoreDesktop(CSettingsStore& store, bool saveOption, CDesktopOpener& opener) {
    using Outcome = CDesktopOpener::Outcome;
    int opened = 0;
    int count = store.GetProfileInt(s::kDesktop, s::kCount, s::kDesktopCountDefault);
    // A count of 0 with saving on means the user left an empty desktop, so nothing is opened; with
    // saving off it gets the default list.
    if (count < 0 || (!saveOption && count == 0)) {
        Outcome outcome = opener.OpenDefaultList();
        if (outcome == Outcome::Opened) {
            ++opened;
        } else if (outcome == Outcome::Failed) {
            opener.ReportFailure();
        }
        count = 0;
    }
    // Window 1 is the newest, so a count of 3 opens 3, 2, then 1.
    for (int n = count; n >= 1; --n) {
        bool personal = store.GetProfileInt(DocumentSection(n), s::kDocPersonal, 0) == 1;
        std::string typeKey = DesktopKey(s::kDocTypePrefix, n);
        int kind = store.GetProfileInt(s::kDesktop, typeKey, s::kDocTypeDefault);
        // Deleted before the checks below, so a kind that is skipped or fails to open is not tried
        // again at the next start.
        store.WriteProfileString(s::kDesktop, typeKey, std::nullopt);
        if (kind < kFrameDrugList || kind > kFrameSlideShowList || !opener.CanRestore(kind)) {
            continue;
        }
        // NothingToShow and FailedQuietly are neither counted nor reported, and no outcome stops
        // the remaining windows from being tried.
        Outcome outcome = opener.OpenSaved(kind, n, personal);
        if (outcome == Outcome::Opened) {
            ++opened;
        } else if (outcome == Outcome::Failed) {
            opener.ReportFailure();
        }
    }
    return opened;
}

} // namespace qla
