#include "app/window_placement.h"

#include "base/settings_keys.h"

namespace qla {

namespace s = settings;

SWindowPlacement ReadMainWindowPlacement(CSettingsStore& store, int startShow) {
    SWindowPlacement placement;
    int top = store.GetProfileInt(s::kMainWin, s::kTop, s::kPlacementDefault);
    if (top == -1) {
        placement.maximise = true;
        placement.show = s::kShowMaximized;
        return placement;
    }
    int bottom = store.GetProfileInt(s::kMainWin, s::kBottom, s::kPlacementDefault);
    int left = store.GetProfileInt(s::kMainWin, s::kLeft, s::kPlacementDefault);
    int right = store.GetProfileInt(s::kMainWin, s::kRight, s::kPlacementDefault);
    placement.show = store.GetProfileInt(s::kMainWin, s::kShow, startShow);
    switch (placement.show) {
    case s::kShowHide:
    case s::kShowNormal:
    case s::kShowNoActivate:
    case s::kShowShown:
    case s::kShowNA:
        placement.move = true;
        placement.left = left;
        placement.top = top;
        placement.width = right - left;
        placement.height = bottom - top;
        break;
    default:
        break;
    }
    return placement;
}

void WriteMainWindowPlacement(CSettingsStore& store, int left, int top, int right, int bottom,
                              bool minimised, bool maximised) {
    store.WriteProfileInt(s::kMainWin, s::kTop, top);
    store.WriteProfileInt(s::kMainWin, s::kBottom, bottom);
    store.WriteProfileInt(s::kMainWin, s::kLeft, left);
    store.WriteProfileInt(s::kMainWin, s::kRight, right);
    int show = minimised ? s::kShowMinimized : maximised ? s::kShowMaximized : s::kShowShown;
    store.WriteProfileInt(s::kMainWin, s::kShow, show);
}

} // namespace qla
