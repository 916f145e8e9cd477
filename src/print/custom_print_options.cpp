/*
 * Keeps the custom print settings between runs and converts them to and from what the option pages
 * show. Load and Save share the same keys, and the "save" flag decides whether the remaining keys
 * are used. Margins are handled as text in inches, and the drug sections as bits of one 16-bit
 * number. The two reset functions each restore their own page's defaults and switch saving off.
 */
#include "print/custom_print_options.h"

#include "base/settings_store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qla::custom_print {

namespace {

// 3 significant digits in the C library's general format.
std::string General3(double value) {
    // Trailing zeros are dropped and further digits rounded: 1.25 gives "1.25", 1.0 gives "1" and
    // 1.234 gives "1.23".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
}

// A missing or empty entry leaves the margin as the caller set it. Text that does not start with a
// number is read by atof as 0.
void ReadMargin(CSettingsStore& store, std::string_view key, double& margin) {
    std::string text = store.GetProfileString(kSection, key, "");
    if (!text.empty()) {
        margin = std::atof(text.c_str());
    }
}

} // namespace

void Load(CSettingsStore& store, PrintSettings& settings) {
    settings.saveSettings = store.GetProfileInt(kSection, "save", 0);
    // With the flag off, the other fields keep the values they came with, so the caller must have
    // filled in defaults beforehand.
    if (!settings.saveSettings) {
        return;
    }
    settings.notes = store.GetProfileInt(kSection, "notes", 0);
    settings.printToFile = store.GetProfileInt(kSection, "file", 0);
    settings.printGenericName = store.GetProfileInt(kSection, "generic", 0);
    settings.copies = store.GetProfileInt(kSection, "copies", 1);
    ReadMargin(store, "top", settings.topMargin);
    ReadMargin(store, "right", settings.rightMargin);
    ReadMargin(store, "bottom", settings.bottomMargin);
    ReadMargin(store, "left", settings.leftMargin);
    std::string drug = store.GetProfileString(kSection, "drug", "");
    if (!drug.empty()) {
        // The section bits are stored as a decimal number, as Save writes them: "1060" is 1024 +
        // 32 + 4, bits 10, 5 and 2. A missing entry keeps the current sections.
        settings.sections = static_cast<std::uint16_t>(std::strtol(drug.c_str(), nullptr, 10));
    }
}

void Save(CSettingsStore& store, const PrintSettings& settings) {
    // The flag is written even when it is off, because that is what makes the next Load stop
    // early. Values from an earlier save stay in the store untouched.
    store.WriteProfileInt(kSection, "save", settings.saveSettings ? 1 : 0);
    if (!settings.saveSettings) {
        return;
    }
    store.WriteProfileInt(kSection, "notes", settings.notes ? 1 : 0);
    store.WriteProfileInt(kSection, "file", settings.printToFile ? 1 : 0);
    store.WriteProfileInt(kSection, "generic", settings.printGenericName ? 1 : 0);
    store.WriteProfileInt(kSection, "copies", settings.copies);
    store.WriteProfileString(kSection, "top", General3(settings.topMargin));
    store.WriteProfileString(kSection, "right", General3(settings.rightMargin));
    store.WriteProfileString(kSection, "bottom", General3(settings.bottomMargin));
    store.WriteProfileString(kSection, "left", General3(settings.leftMargin));
    store.WriteProfileString(kSection, "drug", std::to_string(settings.sections));
}

std::string MarginText(double inches) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", inches);
    return buffer;
}

std::string StepMargin(std::string_view text, bool up) {
    // An empty field steps as if it held zero: up gives a quarter inch, down stays at zero.
    if (text.empty()) {
        return up ? "0.25" : "0.00";
    }
    const double v = std::atof(std::string(text).c_str());
    // Counts the whole quarters in the value before stepping, so the result lies on a quarter inch
    // unless a limit cuts it. For "1.30", 5.2 is cut to 5; up gives 1.25 + 0.25 = 1.5 and down
    // gives 1.0.
    const double q = std::trunc(v * 4);
    double value = q * 0.25 + (up ? 0.25 : -0.25);
    value = std::min(kMaxMargin, std::max(kMinMargin, value));
    std::string shown = General3(value);
    // Whole numbers are shown with two decimals, as the general format gives them a bare point.
    if (shown.find_first_of(".e") == std::string::npos) {
        shown += ".00";
    }
    return shown;
}

std::array<bool, kDrugOptionItems.size()> DrugOptionChecks(const PrintSettings& settings) {
    std::array<bool, kDrugOptionItems.size()> checks{};
    for (std::size_t i = 0; i < kDrugOptionItems.size(); ++i) {
        // A negative sectionBit marks the notes item, which has its own field instead of a bit in
        // sections.
        const int bit = kDrugOptionItems[i].sectionBit;
        checks[i] = bit < 0 ? settings.notes != 0 : ((settings.sections >> bit) & 1) != 0;
    }
    return checks;
}

void ApplyDrugOptionChecks(const std::array<bool, kDrugOptionItems.size()>& checks,
                           PrintSettings& settings) {
    // Bit 10 is set whatever the checks say. The value is built anew, so a bit that no item stands
    // for is cleared: with only bits 2 and 5 checked the result is 1024 + 4 + 32 = 1060.
    std::uint16_t sections = 1u << 10;
    for (std::size_t i = 0; i < kDrugOptionItems.size(); ++i) {
        const int bit = kDrugOptionItems[i].sectionBit;
        if (bit < 0) {
            settings.notes = checks[i] ? 1 : 0;
        } else if (checks[i]) {
            sections = static_cast<std::uint16_t>(sections | (1u << bit));
        }
    }
    settings.sections = sections;
}

// Leaves the sections, notes and generic-name choices alone. With saveSettings at 0, a following
// Save writes just the flag.
void ResetSetupPage(PrintSettings& settings) {
    settings.topMargin = settings.bottomMargin = 1.0;
    settings.leftMargin = settings.rightMargin = 1.25;
    settings.printToFile = 0;
    settings.copies = 1;
    settings.printer = nullptr;
    settings.saveSettings = 0;
    settings.failed = 0;
}

// The margins and printToFile are not touched here; they belong to ResetSetupPage. Copies,
// printer, saveSettings and failed are reset by both.
void ResetDrugOptionsPage(PrintSettings& settings) {
    settings.sections = PrintSettings::kAllSections;
    settings.notes = 1;
    settings.copies = 1;
    settings.printer = nullptr;
    settings.saveSettings = 0;
    settings.failed = 0;
    settings.printGenericName = 0;
}

// The views point to string literals, so they stay valid for the whole run. A mode without its own
// case gets the default name.
std::string_view ProposedFileName(int mode) {
    switch (mode) {
    case kModeDrugInfo:
        return "DrugInfo";
    case kModeInteractions:
        return "Interactions";
    case kModeMyDrugs:
        return "MyDrugs";
    default:
        return "UhOhh";
    }
}

} // namespace qla::custom_print
