#pragma once

#include "app/install_layout.h"
#include "base/settings_store.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qla {

// The text "CONFIG"/"date stamp" holds and start-up compares with the data: "%.2d/%.2d/%.2d" of
// the full year, the month (1-12) and the day, e.g. 2000/05/22.
std::string FormatDateStamp(int year, int month, int day);

// The date stamp of a file's last modification in local time; none when its status is unreadable.
std::optional<std::string> FileDateStamp(const std::filesystem::path& file);

// What WriteMissingInstallSettings wrote.
struct SInstallSettingsReport {
    bool wroteProgramData = false;
    bool wroteUserData = false;
    bool wroteMultiData = false;
    bool wroteMultimedia = false;
    bool wroteDateStamp = false;
    bool createdUserFolder = false;
};

// Writes what an installer would have written, for each key that is missing: "PATHS" program_data,
// user_data and multi_data from the layout, "Version"/"Multimedia" (1 when the start-up movie
// "AVI/splash.AVI" is in the multimedia folder), and "CONFIG"/"date stamp" from the date of
// "CDP.MED" in the program-data folder (left missing while that file is absent, so the data
// check still passes). A key that is present, even empty, is kept. The user-data folder named by
// the settings is created when it does not exist.
SInstallSettingsReport WriteMissingInstallSettings(CSettingsStore& store,
                                                   const SInstallLayout& layout);

} // namespace qla
