#pragma once

namespace qla {

// The kinds of child window, as the saved desktop stores them ("doctype").
enum FrameKind : int {
    kFrameNone = 0,
    kFrameDrugList = 1,      // the general drug list or a My Drugs list
    kFrameDrugInfo = 2,      // one drug's information
    kFrameSearchResults = 3, // a search's results, maybe from a saved file
    kFrameCheckerReport = 4, // an interactions report
    kFrameSlideShowList = 5, // the list of slide shows
};

// Answers of a child window asked whether it may close.
inline constexpr int kQueryCloseYes = 6;    // saved first
inline constexpr int kQueryCloseNo = 7;     // nothing to save, or not saved: close
inline constexpr int kQueryCloseCancel = 2; // stay open

// The application's current drug when no window has selected one.
inline constexpr unsigned kNoCurrentDrug = 0xFFFFFFFFu;

} // namespace qla
