/*
 * Turns stored settings into a main window placement and back. Both public readers and both
 * writers go through one pair of section-level helpers, so the general section and the sections
 * kept for each screen arrangement share the same keys and rules. The store holds four edges,
 * while a placement holds a corner with width and height.
 */
#include "app/window_placement.h"

#include "base/settings_keys.h"

namespace qla {

namespace s = settings;

namespace {

// The arrangement's name follows the general section's name after one space, so "A" gives "MAINWIN
// A".
std::string ScreensSection(std::string_view screens) {
    return std::string(s::kMainWin) + " " + std::string(screens);
}

SWindowPlacement ReadPlacement(CSettingsStore& store, std::string_view section, int startShow) {
    SWindowPlacement placement;
    int top = store.GetProfileInt(section, s::kTop, s::kPlacementDefault);
    // With no saved rectangle the other keys are not read and `startShow` has no effect: the
    // window comes up maximised.
    if (top == -1) {
        placement.maximise = true;
        placement.show = s::kShowMaximized;
        return placement;
    }
    int bottom = store.GetProfileInt(section, s::kBottom, s::kPlacementDefault);
    int left = store.GetProfileInt(section, s::kLeft, s::kPlacementDefault);
    int right = store.GetProfileInt(section, s::kRight, s::kPlacementDefault);
    placement.show = store.GetProfileInt(section, s::kShow, startShow);
    switch (placement.show) {
    case s::kShowHide:
    case s::kShowNormal:
    case s::kShowNoActivate:
    case s::kShowShown:
    case s::kShowNA:
        placement.move = true;
        placement.left = left;
        placement.top = top;
        // Edges become sizes here: left 100 and right 900 give width 800. For states outside this
        // list `move` stays false and the rectangle stays zero, though `show` is still passed on.
        placement.width = right - left;
        placement.height = bottom - top;
        break;
    default:
        break;
    }
    return placement;
}

void WritePlacement(CSettingsStore& store, std::string_view section, int left, int top, int right,
                    int bottom, bool minimised, bool maximised) {
    store.WriteProfileInt(section, s::kTop, top);
    store.WriteProfileInt(section, s::kBottom, bottom);
    store.WriteProfileInt(section, s::kLeft, left);
    store.WriteProfileInt(section, s::kRight, right);
    // Minimised is tested first, so it wins when both flags are set.
    int show = minimised ? s::kShowMinimized : maximised ? s::kShowMaximized : s::kShowShown;
    store.WriteProfileInt(section, s::kShow, show);
}

} // namespace

SWindowPlacement ReadMainWindowPlacement(CSettingsStore& store, int startShow) {
    return ReadPlacement(store, s::kMainWin, startShow);
}

SWindowPlacement ReadMainWindowPlacement(CSettingsStore& store, int startShow,
                                         std::string_view screens) {
    const std::string own = ScreensSection(screens);
    // The key has to be looked for before reading: for an absent section the read would fall to
    // its defaults and never reach the general section. "top" stands for the whole section, as
    // each write sets it.
    if (!screens.empty() && store.HasKey(own, s::kTop)) {
        return ReadPlacement(store, own, startShow);
    }
    return ReadPlacement(store, s::kMainWin, startShow);
}

void WriteMainWindowPlacement(CSettingsStore& store, int left, int top, int right, int bottom,
                              bool minimised, bool maximised) {
    WritePlacement(store, s::kMainWin, left, top, right, bottom, minimised, maximised);
}

void WriteMainWindowPlacement(CSettingsStore& store, std::string_view screens, int left, int top,
                              int right, int bottom, bool minimised, bool maximised) {
    // The general section is written even when the arrangement has a name, as it is the fallback
    // for arrangements not yet seen.
    WritePlacement(store, s::kMainWin, left, top, right, bottom, minimised, maximised);
    if (!screens.empty()) {
        WritePlacement(store, ScreensSection(screens), left, top, right, bottom, minimised,
                       maximised);
    }
}

} // namespace qla
