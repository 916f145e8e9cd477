#pragma once

// The private messages the application and the main frame exchange with their windows, queued on
// the event loop. The numbers are the program's own, kept so that each sender and receiver names
// the same one.
namespace qla::messages {

inline constexpr int kOpenDrugItem = 33473; // lParam: a DrugItem to open
inline constexpr int kColoursOrFontsChanged = 33477;
inline constexpr int kTooltipsChanged = 33478; // wParam: 1 on, 0 off
inline constexpr int kNoEffect = 33483;
inline constexpr int kToolbarOptions = 33484;  // wParam bits: 4 icons, 2 text, 1 tooltips
inline constexpr int kListFontChanged = 33486; // wParam: 1 big font, 0 small
inline constexpr int kRestoreFocus = 33495;
inline constexpr int kSearchAvailable = 33501; // wParam: 0 or 1

inline constexpr int kToolbarIconsBit = 4;
inline constexpr int kToolbarTextBit = 2;
inline constexpr int kToolbarTooltipsBit = 1;

} // namespace qla::messages
