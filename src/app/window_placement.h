#pragma once

#include "base/settings_store.h"

#include <string>
#include <string_view>

namespace qla {

// How the main window is to be shown, from "MAINWIN".
struct SWindowPlacement {
    bool maximise = false; // no rectangle was ever saved ("top" = -1)
    bool move = false;     // place the window at the rectangle before showing it
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int show = 0; // show state: 2 minimised, 3 maximised, others shown normally
};

// Reads "MAINWIN". `startShow` is the show state the program was started with, the default of
// "show". The rectangle is used only for the show states that display the window in place
// (0, 1, 4, 5 and 8); a minimised or maximised state ignores it.
SWindowPlacement ReadMainWindowPlacement(CSettingsStore& store, int startShow);

// The same kept for each arrangement of screens (a laptop alone, the laptop with its desk
// monitor): `screens` names the arrangement. An arrangement never seen before gets what
// "MAINWIN" holds, the last placement of any.
SWindowPlacement ReadMainWindowPlacement(CSettingsStore& store, int startShow,
                                         std::string_view screens);

// Writes the main window's rectangle in screen coordinates and its state, 2 minimised,
// 3 maximised, 5 otherwise.
void WriteMainWindowPlacement(CSettingsStore& store, int left, int top, int right, int bottom,
                              bool minimised, bool maximised);
// Writes "MAINWIN" and the arrangement's own copy.
void WriteMainWindowPlacement(CSettingsStore& store, std::string_view screens, int left, int top,
                              int right, int bottom, bool minimised, bool maximised);

} // namespace qla
