/*
 * Opens a small catalogue written to a temporary folder and checks lookups, formatted names,
 * missing or short tables, file names in another case, picture paths and icon slots. SetUp writes
 * the files and keeps their record numbers in f; a test may then remove, rename or rewrite files
 * before it calls OpenDb, which is why SetUp does not open the database. Messages are recorded
 * instead of shown, so a test can tell a silent open from one that complains, and count the
 * complaints. The parameterized suites derive from the same fixture and repeat one check for each
 * file or name.
 */
#include "base/string_ids.h"
#include "base/user_prompts.h"
#include "core/data/fixture_db.h"
#include "data/data_set.h"
#include "data/drug_database.h"
#include "data/record_writer.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace qla {
namespace {

using test::CTempFolder;
using test::FixtureCatalogue;

struct Shown {
    int id;
    PromptIcon icon;
};

// Answers Ok at once, so no test waits for a user, and keeps what was asked in order.
class CRecordingPrompts : public CUserPrompts {
public:
    PromptAnswer ShowMessage(int stringId, PromptButtons, PromptIcon icon) override {
        shown.push_back({stringId, icon});
        return PromptAnswer::Ok;
    }
    PromptAnswer ShowText(std::string_view, PromptButtons, PromptIcon icon) override {
        // Free text has no string id. It is recorded as -1, so it still counts as a message but
        // cannot pass for a numbered one.
        shown.push_back({-1, icon});
        return PromptAnswer::Ok;
    }
    std::vector<Shown> shown;
};

class DrugDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        bool written = false;
        f = test::WriteFixtureCatalogue(dir.Folder(), &written);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-written catalogue.
        ASSERT_TRUE(written);
    }
    bool OpenDb() { return db.Open(dir.Path(), &prompts); }

    // Members are destroyed in reverse order, so db goes before the prompts it was given and
    // before the folder that holds its files. Keep dir first and db last.
    CTempFolder dir;
    FixtureCatalogue f{};
    CRecordingPrompts prompts;
    CDrugDatabase db;
};

// Follows the links between tables as a caller would: the drug record gives the keys for the
// clinical record, the labels and the monograph, and these give the numbers of the allergy, dose
// and section texts. A wrong number early in the chain therefore also fails the later checks.
TEST_F(DrugDatabaseTest, OpensTheFixtureAndAnswersEveryLookup) {
    ASSERT_TRUE(OpenDb());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db.GetDataFolder(), dir.Folder());
    // The empty drug counts too, so the valid drug numbers are 1 to 4.
    EXPECT_EQ(db.GetDrugCount(), 4);
    EXPECT_EQ(db.GetNameCount(), 3);

    DrugRecord drug;
    ASSERT_TRUE(db.GetDrugRecord(f.brandex, drug));
    EXPECT_EQ(drug.name, f.brandexName);
    EXPECT_EQ(drug.genericName, f.genericolName);
    EXPECT_EQ(db.GetNameText(f.calmoraName), "Calmora");
    EXPECT_STREQ(db.GetNameRecord(f.genericolName), "Genericol");
    EXPECT_EQ(db.GetStrengthText(f.strength250), "250 mg");
    EXPECT_EQ(db.GetClassName(f.antibiotics), "Antibiotics");

    ClassList classes;
    ASSERT_TRUE(db.GetClassList(f.genericol, classes));
    EXPECT_EQ(classes.classes[0], f.analgesics);
    EXPECT_EQ(classes.classes[1], f.antibiotics);
    // A zero follows the last class in use. The label list below ends the same way.
    EXPECT_EQ(classes.classes[2], 0);

    ClinicalRecord clinical;
    ASSERT_TRUE(db.GetClinicalRecord(drug.clinicalKey, clinical));
    EXPECT_EQ(clinical.allergies[0], f.allergy);
    EXPECT_EQ(clinical.dose, f.dose);
    EXPECT_STREQ(db.GetAllergyText(clinical.allergies[0]), "penicillins");
    EXPECT_EQ(db.GetAllergyCount(), 1);

    LabelList labels;
    ASSERT_TRUE(db.GetLabelList(drug.clinicalKey, labels));
    EXPECT_STREQ(db.GetLabelText(labels.labels[1]), "May cause drowsiness.");
    EXPECT_EQ(labels.labels[2], 0);
    EXPECT_EQ(db.GetLabelCount(), 2);

    DoseRecord dose;
    ASSERT_TRUE(db.GetDoseRecord(clinical.dose, dose));
    EXPECT_EQ(dose.lowestDose, 12500u);
    EXPECT_EQ(dose.highestUnits, 4000u);
    EXPECT_EQ(dose.DoseUnit(), 1u);
    EXPECT_EQ(dose.UnitsKind(), 2u);

    SectionDirectory directory;
    ASSERT_TRUE(db.GetSectionDirectory(drug.monograph, directory));
    EXPECT_STREQ(db.GetSectionText(directory.sections[kSectionUses]), "\\f1Relieves mild pain.");
    EXPECT_STREQ(db.GetSectionText(directory.sections[kSectionStorage]),
                 "Store at room temperature.");
    // Zero in the directory means that the monograph has no such section.
    EXPECT_EQ(directory.sections[kSectionSideEffects], 0);
    EXPECT_EQ(db.GetSectionCount(), 3);

    // The list holds tree entry numbers, not drug numbers. GetTreeEntry turns one into a drug id,
    // which packs the kind of entry together with the drug's number.
    EXPECT_EQ(db.GetRelatedList(f.genericolName),
              (std::vector<std::uint16_t>{f.treeBrandex, f.treeGenericol}));
    EXPECT_TRUE(db.GetRelatedList(f.calmoraName).empty());
    std::uint32_t entry = 0;
    ASSERT_TRUE(db.GetTreeEntry(f.treeBrandex, entry));
    EXPECT_EQ(entry, MakeDrugId(kKindDrugByName, f.brandex));

    EXPECT_STREQ(db.GetClassOverview(f.analgesics), "Medicines that relieve pain.");
    // An empty text is not the same as no record: class 2 exists and gives "", while class 3 lies
    // outside the table and gives null.
    EXPECT_STREQ(db.GetClassOverview(f.antibiotics), "");
    EXPECT_EQ(db.GetInsightCode(f.brandex), "000123");
    // A known drug can give the same six zeros as a number outside the table, so this answer does
    // not tell the two apart.
    EXPECT_EQ(db.GetInsightCode(f.genericol), "000000");
    EXPECT_EQ(db.GetNdc(f.brandex), "12345678901");

    EXPECT_EQ(db.GetNameFind().FirstCount(), 2u);
    // Find tables hold two lists counted from 0, unlike the catalogue's records, which are
    // numbered from 1.
    EXPECT_EQ(db.GetNameFind().Second(0), 3);
    EXPECT_EQ(db.GetClassFind().FirstCount(), 0u);
    EXPECT_EQ(db.GetClassFind().SecondCount(), 2u);
    EXPECT_EQ(db.GetClassFind().Second(1), 2);

    EXPECT_EQ(db.GetDrugFoodText(1), nullptr);
    EXPECT_EQ(db.GetDrugFoodCount(), 0);
}

// Record numbers start at 1, so 0 and the number just past the last record are the edges: with 4
// drugs that is 5, with 3 names 4, with 2 labels 3. The answer for "none" depends on the return
// type: false, an empty text, a null pointer or a code of zeros.
TEST_F(DrugDatabaseTest, NumbersOutsideATableAnswerNone) {
    ASSERT_TRUE(OpenDb());
    DrugRecord drug;
    drug.name = 77; // a missing record leaves the caller's record as it was
    EXPECT_FALSE(db.GetDrugRecord(0, drug));
    EXPECT_FALSE(db.GetDrugRecord(5, drug));
    EXPECT_EQ(drug.name, 77);
    EXPECT_EQ(db.GetNameText(0), "");
    EXPECT_EQ(db.GetNameText(4), "");
    EXPECT_EQ(db.GetNameRecord(4), nullptr);
    EXPECT_EQ(db.GetLabelText(3), nullptr);
    EXPECT_EQ(db.GetAllergyText(0), nullptr);
    EXPECT_EQ(db.GetSectionText(4), nullptr);
    EXPECT_EQ(db.GetClassOverview(3), nullptr);
    ClinicalRecord clinical;
    EXPECT_FALSE(db.GetClinicalRecord(3, clinical));
    DoseRecord dose;
    EXPECT_FALSE(db.GetDoseRecord(2, dose));
    SectionDirectory directory;
    EXPECT_FALSE(db.GetSectionDirectory(3, directory));
    EXPECT_TRUE(db.GetRelatedList(1).empty()); // a record of zero entries
    EXPECT_TRUE(db.GetRelatedList(60000).empty());
    std::uint32_t entry = 0;
    EXPECT_FALSE(db.GetTreeEntry(5, entry));
    EXPECT_EQ(db.GetInsightCode(0), "000000");
    EXPECT_EQ(db.GetInsightCode(5), "000000");
    EXPECT_EQ(db.GetNdc(0), "00000000000");
    EXPECT_EQ(db.GetNdc(5), "00000000000");
    // This record exists but has nothing to print; number 9 in the next check has no record at
    // all. Both give an empty text.
    EXPECT_EQ(db.FormatDrugName(f.emptyDrug, false, false), "");
    EXPECT_EQ(db.FormatDrugLabel(9), "");
}

struct NameCase {
    const char* name;
    // A pointer to member, because the cases are built before any fixture has written its
    // catalogue. The test reads the actual number from f once SetUp has run.
    std::uint16_t FixtureCatalogue::*drug;
    bool alwaysSecond;
    bool secondLast;
    const char* expected;
};

class FormatDrugNameCases : public DrugDatabaseTest,
                            public ::testing::WithParamInterface<NameCase> {};

TEST_P(FormatDrugNameCases, Formats) {
    ASSERT_TRUE(OpenDb());
    const NameCase& c = GetParam();
    // For brandex the generic name differs, so it is added in brackets: after the name by default,
    // after the form when secondLast is set. For genericol both names are the same, so the
    // brackets appear only when alwaysSecond is set.
    EXPECT_EQ(db.FormatDrugName(f.*c.drug, c.alwaysSecond, c.secondLast), c.expected);
}

// The first field also becomes part of the test's name, so it may hold only letters, digits and
// underscores. In the calmora case the empty strength text must not leave a second space between
// name and form.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDrugNameCases,
    ::testing::Values(NameCase{"GenericAfterName", &FixtureCatalogue::brandex, false, false,
                               "Brandex (Genericol) 250 mg Tablet"},
                      NameCase{"GenericLast", &FixtureCatalogue::brandex, false, true,
                               "Brandex 250 mg Tablet (Genericol)"},
                      NameCase{"SameNameNoSecond", &FixtureCatalogue::genericol, false, false,
                               "Genericol Capsule"},
                      NameCase{"SameNameAlwaysSecond", &FixtureCatalogue::genericol, true, false,
                               "Genericol (Genericol) Capsule"},
                      NameCase{"SameNameAlwaysSecondLast", &FixtureCatalogue::genericol, true, true,
                               "Genericol Capsule (Genericol)"},
                      NameCase{"EmptyStrengthTextSkipped", &FixtureCatalogue::calmora, false, false,
                               "Calmora Capsule"},
                      NameCase{"EmptyRecord", &FixtureCatalogue::emptyDrug, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrugDatabaseTest, LabelsFormsAndEntryTexts) {
    ASSERT_TRUE(OpenDb());
    // Unlike FormatDrugName, the label never adds the generic name: brandex gives no "(Genericol)"
    // here.
    EXPECT_EQ(db.FormatDrugLabel(f.brandex), "Brandex 250 mg Tablet");
    EXPECT_EQ(db.FormatDrugLabel(f.genericol), "Genericol Capsule");
    EXPECT_EQ(db.FormatDrugLabel(f.calmora), "Calmora Capsule");
    EXPECT_EQ(db.FormatDrugLabel(f.emptyDrug), "");

    // The flag asks for the short form, which drops "film-coated". A form without such an addition
    // reads the same both ways.
    EXPECT_EQ(db.GetFormText(f.tabletForm, true), "Tablet");
    EXPECT_EQ(db.GetFormText(f.tabletForm, false), "Tablet film-coated");
    EXPECT_EQ(db.GetFormText(f.capsuleForm, true), "Capsule");
    EXPECT_EQ(db.GetFormText(f.capsuleForm, false), "Capsule");
    EXPECT_EQ(db.GetFormText(9, false), "");

    // One drug can be listed under either name: the entry by generic name starts with "Genericol",
    // the entry by name with "Brandex". The two notice kinds give a fixed sentence, and an unknown
    // kind or record number 0 gives an empty text.
    struct {
        std::uint32_t id;
        const char* text;
    } const entries[] = {
        {MakeDrugId(kKindName0, f.calmoraName), "Calmora"},
        {MakeDrugId(kKindName, f.brandexName), "Brandex"},
        {MakeDrugId(kKindClass, f.analgesics), "Analgesics"},
        {MakeDrugId(kKindDrugByGeneric, f.brandex), "Genericol 250 mg Tablet"},
        {MakeDrugId(kKindDrugByName, f.brandex), "Brandex 250 mg Tablet"},
        {MakeDrugId(kKindDrugByName, f.genericol), "Genericol Capsule"},
        {MakeDrugId(kKindNoDrugs, 1), "No drugs in list."},
        {MakeDrugId(kKindNoInformation, 1), "No information located."},
        {MakeDrugId(7, 1), ""},
        {MakeDrugId(kKindName, 0), ""},
        // Higher bits (icon, level, row flags) do not change the text.
        {MakeDrugId(kKindClass, f.antibiotics) | (3u << 20) | 0x80000000u, "Antibiotics"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(db.GetEntryText(e.id), e.text);
    }
}

TEST_F(DrugDatabaseTest, AvailabilityBytes) {
    ASSERT_TRUE(OpenDb());
    EXPECT_EQ(db.GetAvailability(f.brandex), 'F');
    EXPECT_EQ(db.GetAvailability(f.genericol), 'O');
    EXPECT_EQ(db.GetAvailability(f.calmora), 'X');
    // The star stands for "not known": it is the answer outside the table and also when the
    // table's file is missing.
    EXPECT_EQ(db.GetAvailability(5), '*');
    EXPECT_EQ(db.GetAvailability(0), '*');
}

// Every required table: without it the database does not open, and says so once.
class RequiredTable : public DrugDatabaseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RequiredTable, MissingShowsMessageOnceAndFails) {
    // Asserting the removal catches a misspelt file name in the list below, which would otherwise
    // leave the catalogue whole.
    ASSERT_TRUE(std::filesystem::remove(dir.File(GetParam())));
    EXPECT_FALSE(OpenDb());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].id, kStrDataFileMissing);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Stop);
}

INSTANTIATE_TEST_SUITE_P(Files, RequiredTable,
                         ::testing::Values("LGMONO.MED", "SECTION.MED", "SECTION.MDX", "CDP.MED",
                                           "CDPLUS.MED", "MMAD.MED", "DAA.MED", "DAA.MDX", "MI.MED",
                                           "GCNLBL.MED", "LBL.MED", "LBL.MDX", "RELATED.MED",
                                           "GBNAMES.MED", "GBNAMES.MDX", "STRENGTH.MED",
                                           "STRENGTH.MDX", "CDPTC.MED", "GBFIND.MED", "TCFIND.MED"),
                         [](const auto& info) {
                             // GoogleTest allows no dots in these names, so "LGMONO.MED" becomes
                             // "LGMONO_MED".
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(DrugDatabaseTest, SeveralMissingTablesStillOneMessage) {
    for (const char* file : {"CDPTC.MED", "CDP.MED", "GBNAMES.MDX"}) {
        ASSERT_TRUE(std::filesystem::remove(dir.File(file)));
    }
    EXPECT_FALSE(OpenDb());
    // Three files are gone, yet the user gets one message, not one for each.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(DrugDatabaseTest, FindTableWithoutItsHeaderCountsAsMissing) {
    // The header is two 16-bit counts, 4 bytes in all, so 2 bytes hold only the first. The length
    // is passed explicitly because the literal contains a zero byte, which would end a plain C
    // string.
    ASSERT_TRUE(WriteFileBytes(dir.File("TCFIND.MED"), std::string("\x02\x00", 2)));
    EXPECT_FALSE(OpenDb());
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(DrugDatabaseTest, FindTableCountBeyondTheFileIsCut) {
    std::string bytes;
    PutU16(bytes, 500); // claims 500 entries, holds 2
    PutU16(bytes, 0);
    PutU16(bytes, 7);
    PutU16(bytes, 8);
    ASSERT_TRUE(WriteFileBytes(dir.File("GBFIND.MED"), bytes));
    ASSERT_TRUE(OpenDb());
    // The file has 8 bytes, 4 of them header, which leaves room for two 16-bit entries; the
    // claimed 500 is therefore cut to 2. First(1) is the last real entry, and First(2) answers 0
    // instead of reading past the end.
    EXPECT_EQ(db.GetNameFind().FirstCount(), 2u);
    EXPECT_EQ(db.GetNameFind().SecondCount(), 0u);
    EXPECT_EQ(db.GetNameFind().First(1), 8);
    EXPECT_EQ(db.GetNameFind().First(2), 0);
}

class OptionalTable : public DrugDatabaseTest, public ::testing::WithParamInterface<const char*> {};

// Each optional file is removed alone. The data file and the index of TCPVIEW are both in the
// list, so losing either half must not stop the open or raise a message.
TEST_P(OptionalTable, MissingStillOpensWithoutMessage) {
    ASSERT_TRUE(std::filesystem::remove(dir.File(GetParam())));
    EXPECT_TRUE(OpenDb());
    EXPECT_TRUE(prompts.shown.empty());
    // What the program still shows without the table.
    EXPECT_EQ(db.FormatDrugLabel(f.genericol).empty(), std::string(GetParam()) == "GBNAMES.MED");
}

INSTANTIATE_TEST_SUITE_P(Files, OptionalTable,
                         ::testing::Values("TCPVIEW.MED", "TCPVIEW.MDX", "CL.MED", "GBTREE.MED",
                                           "FORMS.MED", "TCNAMES.MED", "NDC.MED"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(DrugDatabaseTest, MissingOptionalTablesAnswerNone) {
    // TCPVIEW.MDX stays in place, so this also covers an index whose data file is gone.
    for (const char* file :
         {"TCPVIEW.MED", "CL.MED", "GBTREE.MED", "FORMS.MED", "TCNAMES.MED", "NDC.MED"}) {
        ASSERT_TRUE(std::filesystem::remove(dir.File(file)));
    }
    ASSERT_TRUE(OpenDb());
    EXPECT_EQ(db.GetAvailability(f.brandex), '*');
    // Null here, not the empty text that a class with an empty overview gives.
    EXPECT_EQ(db.GetClassOverview(f.analgesics), nullptr);
    std::uint32_t entry = 0;
    EXPECT_FALSE(db.GetTreeEntry(1, entry));
    EXPECT_EQ(db.GetFormText(f.tabletForm, true), "");
    EXPECT_EQ(db.GetEntryText(MakeDrugId(kKindClass, f.analgesics)), "");
    // Name and strength are still found. The form is empty, and the space after the strength
    // remains, so the label ends in a blank.
    EXPECT_EQ(db.FormatDrugLabel(f.brandex), "Brandex 250 mg ");
    EXPECT_EQ(db.GetNdc(f.brandex), "00000000000");
}

// CDP.MED and SECTION.MDX are required, so a failed fallback for them would already stop the open.
// NDC.MED is optional and would be missed in silence, which is why its value is read back at the
// end.
TEST_F(DrugDatabaseTest, FileNamesFallBackToAnyCase) {
    std::filesystem::rename(dir.File("CDP.MED"), dir.File("cdp.med"));
    std::filesystem::rename(dir.File("SECTION.MDX"), dir.File("Section.Mdx"));
    std::filesystem::rename(dir.File("NDC.MED"), dir.File("ndc.MED"));
    ASSERT_TRUE(OpenDb());
    EXPECT_EQ(db.FormatDrugLabel(f.brandex), "Brandex 250 mg Tablet");
    EXPECT_STREQ(db.GetSectionText(f.storageSection), "Store at room temperature.");
    EXPECT_EQ(db.GetNdc(f.brandex), "12345678901");
}

TEST_F(DrugDatabaseTest, ReopenAndClose) {
    ASSERT_TRUE(OpenDb());
    // Opening again without closing must replace the tables; adding to them would give 8 drugs.
    ASSERT_TRUE(OpenDb());
    EXPECT_EQ(db.GetDrugCount(), 4);
    db.Close();
    // After Close every lookup here answers as for an empty catalogue, so a caller may still ask
    // without checking first.
    EXPECT_EQ(db.GetDrugCount(), 0);
    EXPECT_EQ(db.GetNameText(f.brandexName), "");
    EXPECT_EQ(db.GetInsightCode(f.brandex), "000000");
    EXPECT_EQ(db.GetTable(CatalogueTable::Names), nullptr);
    EXPECT_FALSE(db.GetNameFind().IsLoaded());
}

TEST_F(DrugDatabaseTest, PicturePaths) {
    const std::string media = dir.File("media");
    std::filesystem::create_directories(media + "/PILLS/9");
    ASSERT_TRUE(WriteFileBytes(media + "/PILLS/12345678.901", "a"));
    ASSERT_TRUE(WriteFileBytes(media + "/PILLS/9/11112222.9", "b"));
    // The first place tried splits the 11 digits into 8 and 3: 12345678901 becomes
    // PILLS/12345678.901.
    EXPECT_EQ(CDrugDatabase::GetPicturePath("12345678901", media), media + "/PILLS/12345678.901");
    // Path B: every package of the product shares the picture.
    EXPECT_EQ(CDrugDatabase::GetPicturePath("11112222901", media + "/"),
              media + "/PILLS/9/11112222.9");
    // The second place uses the ninth digit as folder and extension and ignores the last two:
    // 11112222901 and 11112222955 both lead to PILLS/9/11112222.9. The check before this one
    // passes the folder with a trailing slash, which must not be doubled.
    EXPECT_EQ(CDrugDatabase::GetPicturePath("11112222955", media), media + "/PILLS/9/11112222.9");
    EXPECT_EQ(CDrugDatabase::GetPicturePath("00000000000", media), "");
    EXPECT_EQ(CDrugDatabase::GetPicturePath("1234567890", media), "");
    EXPECT_EQ(CDrugDatabase::GetPicturePath("123456789012", media), "");
    // A code that would lead out of the pictures folder finds nothing.
    ASSERT_TRUE(WriteFileBytes(dir.File("secret.txt"), "s"));
    // The code has 11 characters, so its length alone does not rule it out.
    EXPECT_EQ(CDrugDatabase::GetPicturePath("../../s.txt", media), "");
    // The pictures folder is also found in another case, and the returned path uses the name as it
    // is on disk.
    std::filesystem::rename(media + "/PILLS", media + "/pills");
    EXPECT_EQ(CDrugDatabase::GetPicturePath("12345678901", media), media + "/pills/12345678.901");
}

TEST(DrugDatabaseIcons, SlotsHoldTheirResourceNumbers) {
    CDrugDatabase db;
    // Until LoadIcons has run, a slot answers 0, the same as a slot without an icon.
    EXPECT_EQ(db.GetIcon(0), 0);
    db.LoadIcons();
    struct {
        int slot;
        // Resource numbers do not simply follow the slots: 34 holds 416 and 35 holds 415. The list
        // takes ends of runs together with the empty slots after them, such as 9 and 10 or 19 and
        // 20, and a negative slot, which must answer 0.
        int resource;
    } const slots[] = {{0, 156},  {9, 157},  {10, 0},   {11, 159}, {19, 168}, {20, 0},
                       {23, 172}, {24, 0},   {26, 185}, {30, 233}, {33, 0},   {34, 416},
                       {35, 415}, {44, 417}, {45, 0},   {-1, 0}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(db.GetIcon(s.slot), s.resource);
    }
}

TEST(DataSet, CatalogueNamesAreTheTablesOpened) {
    auto names = CatalogueFileNames();
    for (const CatalogueEntry& entry : Catalogue()) {
        SCOPED_TRACE(std::string(entry.dataFile));
        EXPECT_NE(std::find(names.begin(), names.end(), entry.dataFile), names.end());
        // A table without an index has an empty index name, which is not a file to look for.
        if (!entry.indexFile.empty()) {
            EXPECT_NE(std::find(names.begin(), names.end(), entry.indexFile), names.end());
        }
    }
    // Pins the end of the list, so a name added after NDC.MED fails here.
    EXPECT_EQ(names.back(), "NDC.MED");
    auto installed = InstalledDataFileNames();
    // Checked in one direction: each catalogue file must be installed, while the installed list
    // may name others as well.
    for (std::string_view name : names) {
        EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end());
    }
}

} // namespace
} // namespace qla
