#pragma once

#include "print/print_settings.h"

#include <array>
#include <string>
#include <string_view>

namespace qla {

class CSettingsStore;

// The data side of the Custom Print sheet: the stored "CUSTOM PRINT" keys, the margin steps of
// the up/down buttons, the Drug Options check list and the page resets. The sheet's window only
// shows these.
namespace custom_print {

inline constexpr std::string_view kSection = "CUSTOM PRINT";

// What the sheet prints for; decides the enabled options and the proposed file name.
inline constexpr int kModeMyDrugs = 5200;
inline constexpr int kModeInteractions = 5201;
inline constexpr int kModeDrugInfo = 5202;

inline constexpr int kMinCopies = 1;
inline constexpr int kMaxCopies = 100;
inline constexpr double kMinMargin = 0.0;
inline constexpr double kMaxMargin = 3.0;

// Reads "save"; when it is set, also the other keys into settings (margins and sections only
// from texts that are not empty; sections cut to 16 bits).
void Load(CSettingsStore& store, PrintSettings& settings);
// Writes "save", and with it set every other key; without it the other keys stay as they were.
void Save(CSettingsStore& store, const PrintSettings& settings);

// A margin as its edit shows it ("%.2f").
std::string MarginText(double inches);
// One step of an up/down button on the margin edit's text: a quarter inch up or down from the
// text truncated to quarters, held within 0-3, in 3 significant digits ("1.00", "1.25", "0.5").
std::string StepMargin(std::string_view text, bool up);

// The Drug Options check list: its items in order and the section bit of each (-1: "Notes").
struct DrugOptionItem {
    std::string_view text;
    int sectionBit;
};
inline constexpr std::array<DrugOptionItem, 11> kDrugOptionItems = {{
    {"Names", 0},
    {"Uses", 1},
    {"How to Use", 2},
    {"Drug Tips & Label Warnings", 6},
    {"Side Effects", 3},
    {"Precautions", 4},
    {"Interactions", 5},
    {"Dosage Information", 7},
    {"Storage", 8},
    {"Related Drugs", 9},
    {"Notes", -1},
}};
std::array<bool, kDrugOptionItems.size()> DrugOptionChecks(const PrintSettings& settings);
// The ticked items become the section bits, with Important Note always added, and the notes
// field.
void ApplyDrugOptionChecks(const std::array<bool, kDrugOptionItems.size()>& checks,
                           PrintSettings& settings);

// The "Re&set" buttons of the two pages.
void ResetSetupPage(PrintSettings& settings);
void ResetDrugOptionsPage(PrintSettings& settings);

// The name the file dialog proposes for printing to a file.
std::string_view ProposedFileName(int mode);

} // namespace custom_print
} // namespace qla
