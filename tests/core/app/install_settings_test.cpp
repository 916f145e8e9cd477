/*
 * Checks the settings that the program fills in at start when no installer has written them: three
 * folder paths, a multimedia flag and the date stamp of CDP.MED. The fixture lays out a small
 * install tree in a temporary folder, derives the layout from the path of a program under bin, and
 * runs WriteMissingInstallSettings against a store in memory. A key that exists is left alone, so
 * the call can be repeated at each start and adds just what is still missing.
 */
#include "app/install_settings.h"
#include "support/core/memory_settings_store.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>

namespace qla {
namespace {

namespace fs = std::filesystem;

class InstallSettings : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_root / "share/quellora/data");
        fs::create_directories(m_root / "share/quellora/media");
        m_layout = InstallLayoutFor(m_root / "bin" / "quellora");
        // Moved into the temporary folder and not created here, so a test can see the user folder
        // being made.
        m_layout.userData = (m_root / "home/Quellora 4.5/").string();
    }

    void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a caller sets its date.
        std::ofstream(file) << "x";
    }

    test::CTempFolder m_root{"qla-install"};
    SInstallLayout m_layout;
    CMemorySettingsStore m_store;
};

TEST(DateStamp, FormatsFullYearMonthAndDay) {
    EXPECT_EQ(FormatDateStamp(2000, 5, 22), "2000/05/22");
    EXPECT_EQ(FormatDateStamp(2026, 12, 1), "2026/12/01");
    EXPECT_EQ(FileDateStamp("/nonexistent/CDP.MED"), std::nullopt);
}

TEST_F(InstallSettings, LayoutSitsBesideBin) {
    EXPECT_EQ(m_layout.programData, (m_root / "share/quellora/data/").string());
    EXPECT_EQ(m_layout.multiData, (m_root / "share/quellora/media/").string());
    EXPECT_EQ(m_layout.help, (m_root / "share/quellora/help/").string());
}

TEST_F(InstallSettings, FirstStartWritesWhatAnInstallerWould) {
    fs::path cdp = m_root / "share/quellora/data/CDP.MED";
    Touch(cdp);
    // Noon local time keeps the date clear of any zone shift.
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 4 stand for May 2000. The -1 in
    // tm_isdst lets mktime work out daylight saving itself.
    noon.tm_year = 2000 - 1900;
    noon.tm_mon = 4;
    noon.tm_mday = 22;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    fs::last_write_time(cdp, std::chrono::file_clock::from_sys(when));
    // A movie in the AVI folder under media is what makes the multimedia flag 1 here; with no
    // movie the flag is written as 0.
    Touch(m_root / "share/quellora/media/AVI/splash.AVI");

    auto report = WriteMissingInstallSettings(m_store, m_layout);
    EXPECT_TRUE(report.wroteProgramData && report.wroteUserData && report.wroteMultiData);
    EXPECT_TRUE(report.wroteMultimedia && report.wroteDateStamp && report.createdUserFolder);
    EXPECT_EQ(m_store.GetProfileString("PATHS", "program_data", ""), m_layout.programData);
    EXPECT_EQ(m_store.GetProfileString("PATHS", "user_data", ""), m_layout.userData);
    EXPECT_EQ(m_store.GetProfileString("PATHS", "multi_data", ""), m_layout.multiData);
    EXPECT_EQ(m_store.GetProfileInt("Version", "Multimedia", -1), 1);
    EXPECT_EQ(m_store.GetProfileString("CONFIG", "date stamp", ""), "2000/05/22");
    EXPECT_TRUE(fs::is_directory(m_layout.userData));

    // A second start finds everything and writes nothing.
    int writes = m_store.WriteCount();
    report = WriteMissingInstallSettings(m_store, m_layout);
    EXPECT_EQ(m_store.WriteCount(), writes);
    EXPECT_FALSE(report.wroteProgramData || report.wroteDateStamp || report.createdUserFolder);
}

TEST_F(InstallSettings, KeysAlreadyPresentAreKeptEvenWhenEmpty) {
    m_store.WriteProfileString("PATHS", "user_data", "");
    m_store.WriteProfileString("PATHS", "program_data", "/elsewhere/");
    m_store.WriteProfileInt("Version", "Multimedia", 1);
    m_store.WriteProfileString("CONFIG", "date stamp", "1999/01/01");
    Touch(m_root / "share/quellora/data/CDP.MED");

    auto report = WriteMissingInstallSettings(m_store, m_layout);
    EXPECT_FALSE(report.wroteUserData || report.wroteProgramData || report.wroteMultimedia ||
                 report.wroteDateStamp);
    EXPECT_TRUE(report.wroteMultiData);
    // The default "x" tells an empty stored value from a missing key, which would give "x" back.
    EXPECT_EQ(m_store.GetProfileString("PATHS", "user_data", "x"), "");
    EXPECT_EQ(m_store.GetProfileString("PATHS", "program_data", ""), "/elsewhere/");
    EXPECT_EQ(m_store.GetProfileString("CONFIG", "date stamp", ""), "1999/01/01");
    EXPECT_FALSE(report.createdUserFolder); // an empty folder means the current one
}

TEST_F(InstallSettings, WithoutDataOrMoviesNoStampAndNoMultimedia) {
    auto report = WriteMissingInstallSettings(m_store, m_layout);
    EXPECT_FALSE(report.wroteDateStamp);
    EXPECT_FALSE(m_store.HasKey("CONFIG", "date stamp"));
    EXPECT_EQ(m_store.GetProfileInt("Version", "Multimedia", -1), 0);
    // Once the data is there, a later start writes its stamp.
    Touch(m_root / "share/quellora/data/CDP.MED");
    // Leaving the stamp out on the first call is what lets this one write it, since keys already
    // present are kept.
    report = WriteMissingInstallSettings(m_store, m_layout);
    EXPECT_TRUE(report.wroteDateStamp);
    EXPECT_EQ(m_store.GetProfileString("CONFIG", "date stamp", ""),
              FileDateStamp(m_root / "share/quellora/data/CDP.MED").value());
}

TEST_F(InstallSettings, RefusedWritesAreReported) {
    m_store.SetWritable(false);
    auto report = WriteMissingInstallSettings(m_store, m_layout);
    // The flags tell what reached the store, not what was attempted.
    EXPECT_FALSE(report.wroteProgramData || report.wroteUserData || report.wroteMultimedia);
    EXPECT_EQ(m_store.Size(), 0u);
}

} // namespace
} // namespace qla
