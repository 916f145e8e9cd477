// The data set's list of its files: a damaged copy of the data is told from a good one.
#include "base/string_ids.h"
#include "core/data/fixture_db.h"
#include "data/data_manifest.h"
#include "data/drug_database.h"
#include "data/record_writer.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace qla {
namespace {

namespace fs = std::filesystem;
using test::CTempFolder;

TEST(DataManifest, WritesAndReadsBackAndRefusesAnythingElse) {
    CDataManifest manifest;
    manifest.Add({"CDP.MED", 2702, 193, 0x193817f8});
    manifest.Add({"TCTREE.$ED", 0, 0, 0});
    std::optional<CDataManifest> back = CDataManifest::Parse(manifest.Write());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Entries().size(), 2u);
    EXPECT_EQ(back->Entries()[0].checksum, 0x193817f8u);
    EXPECT_EQ(back->Entries()[0].records, 193u);
    ASSERT_NE(back->Find("cdp.med"), nullptr);
    EXPECT_EQ(back->Find("cdp.med")->size, 2702u);
    EXPECT_EQ(back->Find("CDP.MDX"), nullptr);

    const std::string head = std::string(kDataManifestHeading) + "\n";
    for (const char* text : {"", "not a manifest\nCDP.MED 1 1 0\n", "CDP.MED 1 1 0\n"}) {
        EXPECT_FALSE(CDataManifest::Parse(text)) << text;
    }
    // A name that leaves the folder, a number that is not one, a field too many or too few.
    for (const char* line :
         {"../CDP.MED 1 1 0", "/etc/passwd 1 1 0", "A/../B 1 1 0", "A// 1 1 0", "CDP.MED -1 1 0",
          "CDP.MED 1 1 xyz", "CDP.MED 1 1 100000000", "CDP.MED 99999999999999999999 1 0",
          "CDP.MED 1 1", "CDP.MED 1 1 0 0"}) {
        EXPECT_FALSE(CDataManifest::Parse(head + line + "\n")) << line;
    }
    EXPECT_TRUE(CDataManifest::Parse(head + "# a comment\n\nCDP.MED 1 1 0\r\n"));
}

TEST(DataManifest, Crc32IsTheCommonOne) {
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("12345", 5, Crc32("6789", 0)), Crc32("12345", 5));
    EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0xCBF43926u);
}

enum class Damage { Missing, Empty, Halved, LastByteCut, Random, HugeFirstLength };
constexpr Damage kDamages[] = {Damage::Missing,     Damage::Empty,  Damage::Halved,
                               Damage::LastByteCut, Damage::Random, Damage::HugeFirstLength};

// Damages a file; false when the damage leaves it as it was (an empty file cut or emptied).
bool Apply(const std::string& path, Damage damage) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    std::string before = bytes;
    switch (damage) {
    case Damage::Missing:
        return fs::remove(path);
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::Halved:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::LastByteCut:
        if (!bytes.empty()) {
            bytes.pop_back();
        }
        break;
    case Damage::Random: {
        std::mt19937 random(11);
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        break;
    }
    case Damage::HugeFirstLength:
        if (bytes.size() >= 2) {
            bytes[0] = '\xFF';
            bytes[1] = '\x7F';
        }
        break;
    }
    WriteFileBytes(path, bytes);
    return bytes != before;
}

bool IsRequired(const std::string& name) {
    for (const CatalogueEntry& entry : Catalogue()) {
        if (entry.required && (entry.dataFile == name || entry.indexFile == name)) {
            return true;
        }
    }
    return false;
}

// The compiled data set: every file it lists, each way of damaging it. A file the program cannot
// run without gives message 173 and no open; any other file gives one warning naming it at open
// and is reported damaged when asked about; an intact copy opens without a word; the same damage
// without the list opens as it always did.
TEST(DataManifest, EveryFileOfTheCompiledDataSetEveryDamage) {
    CTempFolder pristine;
    fs::copy(QLA_BUILD_DATA_DIR, pristine.Path(), fs::copy_options::recursive);
    std::string text;
    ASSERT_TRUE(ReadFileBytes(pristine.File(std::string(kDataManifestName)), text));
    std::optional<CDataManifest> manifest = CDataManifest::Parse(text);
    ASSERT_TRUE(manifest);
    ASSERT_GT(manifest->Entries().size(), 40u);
    {
        CRecordingPrompts prompts;
        CDrugDatabase db;
        ASSERT_TRUE(db.Open(pristine.Path(), &prompts));
        EXPECT_EQ(prompts.Count(), 0u);
        for (const DataManifestEntry& entry : manifest->Entries()) {
            EXPECT_TRUE(db.IsDataFileSound(entry.name)) << entry.name;
        }
    }
    int runs = 0;
    for (const DataManifestEntry& entry : manifest->Entries()) {
        for (Damage damage : kDamages) {
            CTempFolder copy;
            fs::copy(pristine.Path(), copy.Path(), fs::copy_options::recursive);
            if (!Apply(copy.File(entry.name), damage)) {
                continue;
            }
            ++runs;
            SCOPED_TRACE(entry.name + " damage " + std::to_string(static_cast<int>(damage)));
            CRecordingPrompts prompts;
            CDrugDatabase db;
            bool opened = db.Open(copy.Path(), &prompts);
            if (IsRequired(entry.name)) {
                EXPECT_FALSE(opened);
                ASSERT_EQ(prompts.Count(), 1u);
                EXPECT_EQ(prompts.Calls()[0].stringId, kStrDataFileMissing);
                continue;
            }
            ASSERT_TRUE(opened);
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Calls()[0].icon, PromptIcon::Exclamation);
            EXPECT_NE(prompts.Calls()[0].text.find(entry.name), std::string::npos)
                << prompts.Calls()[0].text;
            EXPECT_FALSE(db.IsDataFileSound(entry.name));
            EXPECT_EQ(db.GetDataFileState(entry.name),
                      damage == Damage::Missing ? DataFileState::Missing : DataFileState::Damaged);
        }
    }
    EXPECT_GT(runs, 250);

    // An older data set without the list: an empty optional table opens without a word, as it
    // always did.
    CTempFolder old;
    fs::copy(pristine.Path(), old.Path(), fs::copy_options::recursive);
    fs::remove(old.File(std::string(kDataManifestName)));
    Apply(old.File("TCPVIEW.MED"), Damage::Empty);
    CRecordingPrompts prompts;
    CDrugDatabase db;
    EXPECT_TRUE(db.Open(old.Path(), &prompts));
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_TRUE(db.IsDataFileSound("TCPVIEW.MED"));
}

// A list that cannot be read is never half believed: the data opens as without one, with a
// warning that names the list.
TEST(DataManifest, DamagedListIsNamedAndIgnored) {
    CTempFolder copy;
    fs::copy(QLA_BUILD_DATA_DIR, copy.Path(), fs::copy_options::recursive);
    std::string text;
    ASSERT_TRUE(ReadFileBytes(copy.File(std::string(kDataManifestName)), text));
    WriteFileBytes(copy.File(std::string(kDataManifestName)),
                   text.substr(0, text.size() / 2 + 3) + "\x01garbage\n");
    CRecordingPrompts prompts;
    CDrugDatabase db;
    ASSERT_TRUE(db.Open(copy.Path(), &prompts));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_NE(prompts.Calls()[0].text.find(std::string(kDataManifestName)), std::string::npos);
    EXPECT_TRUE(db.GetManifestCheck().IsManifestDamaged());
}

} // namespace
} // namespace qla
