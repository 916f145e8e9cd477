/*
 * Completes the settings from an install layout and turns a file's modification time into the date
 * text they hold. The folder keys are written first; the movie, the data file and the user folder
 * are then looked up through CDataPaths, built on the same store. Keys that already exist are left
 * alone, so a repeated run does not overwrite them.
 */
#include "app/install_settings.h"

#include "base/data_paths.h"
#include "base/settings_keys.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace qla {

std::string FormatDateStamp(int year, int month, int day) {
    char text[40];
    // The precision sets a minimum of two digits, so 2003, 1, 7 gives 2003/01/07 and the year
    // keeps its four digits.
    std::snprintf(text, sizeof text, "%.2d/%.2d/%.2d", year, month, day);
    return text;
}

std::optional<std::string> FileDateStamp(const std::filesystem::path& file) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return std::nullopt;
    }
    // The file clock may count from another epoch, so the time is converted to the system clock
    // before it becomes a time_t.
    auto seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0: 100 and 4 stand for 2000 and May.
    return FormatDateStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

SInstallSettingsReport WriteMissingInstallSettings(CSettingsStore& store,
                                                   const SInstallLayout& layout) {
    namespace s = settings;
    SInstallSettingsReport report;
    // The flag takes the result of the write and keeps its initial false when the key was already
    // there.
    auto writeIfMissing = [&](std::string_view key, const std::string& folder, bool& wrote) {
        if (!store.HasKey(s::kPaths, key)) {
            wrote = store.WriteProfileString(s::kPaths, key, folder);
        }
    };
    writeIfMissing(s::kProgramData, layout.programData, report.wroteProgramData);
    writeIfMissing(s::kUserData, layout.userData, report.wroteUserData);
    writeIfMissing(s::kMultiData, layout.multiData, report.wroteMultiData);

    CDataPaths paths(store, layout.Defaults());
    std::error_code ec;
    if (!store.HasKey(s::kVersion, s::kMultimedia)) {
        // A movie that cannot be examined counts as absent. The 0 stored then stays on later runs,
        // because the key exists from now on.
        bool movie =
            std::filesystem::is_regular_file(paths.GetMultimediaPath("AVI/splash.AVI"), ec);
        report.wroteMultimedia = store.WriteProfileInt(s::kVersion, s::kMultimedia, movie ? 1 : 0);
    }
    if (!store.HasKey(s::kConfig, s::kDateStamp)) {
        if (auto stamp = FileDateStamp(paths.GetProgramDataPath("CDP.MED"))) {
            report.wroteDateStamp = store.WriteProfileString(s::kConfig, s::kDateStamp, *stamp);
        }
    }

    std::string userFolder = paths.GetUserDataPath("");
    if (!userFolder.empty() && !std::filesystem::exists(userFolder, ec)) {
        report.createdUserFolder = std::filesystem::create_directories(userFolder, ec);
    }
    return report;
}

} // namespace qla
