#pragma once

#include "base/settings_store.h"

#include <functional>
#include <string>

namespace qla {

// A child window's place in the saved desktop: its rectangle within the MDI area (left, top,
// width, height) and its show state, 2 minimised, 3 maximised, 5 normal.
struct SChildPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 5;

    // A window with no width or height takes the default size and place.
    bool HasRect() const { return width != 0 && height != 0; }
};

inline constexpr int kChildShowMinimised = 2;
inline constexpr int kChildShowMaximised = 3;
inline constexpr int kChildShowNormal = 5;

// "top" and 3 -> "top3": the key of desktop window n.
std::string DesktopKey(std::string_view word, int n);
// "DOCUMENT3": the section of desktop window n's own state.
std::string DocumentSection(int n);

// Reads desktop window n's placement and deletes each key as it is read, so a window that fails
// to open leaves nothing behind. A minimised or maximised window comes back with no rectangle:
// it restores to the default normal size. For n = 0 (a new window) nothing is read.
SChildPlacement ReadChildPlacement(CSettingsStore& store, int n);
// Writes "doctype"n = kind and the placement. False for n = 0 or when the kind's write failed.
bool WriteChildPlacement(CSettingsStore& store, int n, int kind, const SChildPlacement& placement);

// What the desktop restore asks of the windows.
class CDesktopOpener {
public:
    enum class Outcome {
        Opened,        // made and filled
        NothingToShow, // its state named nothing to show; quietly dropped
        Failed,        // could not be made or filled; say so (message 154)
        FailedQuietly, // could not, and the window has told the user itself
    };
    virtual ~CDesktopOpener() = default;
    // The general drug list, for a desktop that was never saved or saved empty with "save" off.
    virtual Outcome OpenDefaultList() = 0;
    // Window n of the saved desktop, of that kind; personal marks a My Drugs list.
    virtual Outcome OpenSaved(int kind, int n, bool personal) = 0;
    // Whether a kind can be restored at all (the slide-show list needs the multimedia files).
    virtual bool CanRestore(int kind) = 0;
    // Shows message 154 (closing the start-up screen first).
    virtual void ReportFailure() = 0;
};

// Reopens the windows of the saved desktop, oldest first so that the newest ends up on top.
// Kinds 1-5 are opened, anything else skipped; each "doctype"n is deleted as it is read. A
// desktop never saved, or saved empty while "save" is off, opens the general drug list.
// Answers the number of windows opened.
int RestoreDesktop(CSettingsStore& store, bool saveOption, CDesktopOpener& opener);

} // namespace qla
