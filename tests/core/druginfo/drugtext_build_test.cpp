#include "core/druginfo/drugtext_catalogue.h"
#include "druginfo/drug_info.h"
#include "format/fixed_text_device.h"
#include "format/format_drug_control.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qla::CDrugInfo;
using qla::DoseRecord;
using qla::test::CDrugTextCatalogue;
using qla::test::ExtraDrugSpec;

const std::string kChecker = "\\f3Use the Interactions Checker located on the main toolbar for "
                             "additional interaction information for this drug.";
const std::string kEmergency =
    "\\f3For information on Medic Alert(TM) call 1-800-432-5378. In Canada call 1-800-668-1507.";

std::string H(int position) {
    return std::string(CDrugInfo::Heading(position));
}

std::string Build(CDrugTextCatalogue& cat, std::uint16_t drug) {
    CDrugInfo info(cat.db);
    std::string out;
    if (!info.LoadDrugInfo(drug) || !info.BuildDrugText(out)) {
        return "<none>";
    }
    return out;
}

TEST(DrugTextBuild, FixtureDrugGivesTheWholeTextInOrder) {
    CDrugTextCatalogue cat({});
    ASSERT_TRUE(cat.opened);
    const std::string brandexEntry =
        cat.db.GetEntryText(qla::MakeDrugId(qla::kKindDrugByName, cat.base.brandex));
    const std::string genericolEntry =
        cat.db.GetEntryText(qla::MakeDrugId(qla::kKindDrugByGeneric, cat.base.genericol));
    ASSERT_FALSE(brandexEntry.empty());

    const std::string expected =
        "\\m0\\s0\\f1\\i35 Drug Name:         \\f0\\m5 Brandex 250 mg Tablet"
        "\\r\\f1Generic Name:     \\f0Genericol\\r\\r\\f1Information Title: \\m5\\f0" +
        H(1) + "\\f1Relieves mild pain." + H(2) + "Take by mouth with water." + H(5) +
        "\\f3\\m5This drug may cause an allergic reaction in patients with a history of "
        "sensitivity to the following:  penicillins.  " +
        kChecker +
        H(6) + // The fixture's label texts end with their own full stop; the builder adds one.
        "\\f3\\i45\\m5Take with food..\\r\\m0\\i45\\m5May cause drowsiness.." + H(8) +
        "Store at room temperature." +
        "\\m0\\r\\s9\\f1\\i44 Related Drugs:\\m5\\rBrandex 250 mg Tablet\\f0 is available by "
        "\\f3Prescription.  \\f0Below are the names and availability of other drug forms that also "
        "have the generic name \\f1Genericol\\f0.  Some may not be available at all pharmacies, "
        "and "
        "others may be that are not listed here.  Check with your doctor or pharmacist.\\r\\r"
        "\\i0 " +
        brandexEntry + " - \\f3Prescription\\f0\\r\\i0 " + genericolEntry +
        " - \\f3Over the counter\\f0\\r"
        "\\r\\f1Brandex 250 mg Tablet \\f0belongs to the class\\f1 Analgesics\\f0. View other "
        "drugs "
        "in that class by changing the drug list sort. To do this, click on the Sort button over a "
        "Drug List.  \\r" +
        H(10) + "\\r\\r";
    EXPECT_EQ(Build(cat, cat.base.brandex), expected);
}

TEST(DrugTextBuild, DrugsWithoutTextBuildNothing) {
    CDrugTextCatalogue cat({});
    ASSERT_TRUE(cat.opened);
    struct {
        const char* what;
        std::uint16_t drug;
    } const cases[] = {
        {"empty related list", cat.base.calmora},
        {"no monograph", cat.base.emptyDrug},
        {"no such record", 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrugInfo info(cat.db);
        EXPECT_FALSE(info.LoadDrugInfo(c.drug));
        std::string out = "kept";
        EXPECT_FALSE(info.BuildDrugText(out));
        EXPECT_EQ(out, "kept");
    }
}

// Expectations on one built text: pieces that must appear, in this order, and pieces that must
// not appear at all.
struct TextCase {
    const char* name;
    ExtraDrugSpec spec;
    std::vector<std::string> inOrder;
    std::vector<std::string> absent;
};

std::vector<TextCase> TextCases() {
    std::vector<TextCase> cases;
    DoseRecord range;
    range.lowestDose = 250;
    range.highestDose = 1000;
    range.unitCode = 0x02;
    DoseRecord single;
    single.lowestDose = single.highestDose = 5000;
    single.unitCode = 0x02;
    DoseRecord both;
    both.lowestDose = 1;
    both.highestDose = 12345;
    both.lowestUnits = 1000;
    both.highestUnits = 2000;
    both.unitCode = 0x33;
    DoseRecord secondOnly;
    secondOnly.lowestUnits = 1250;
    secondOnly.highestUnits = 1250;
    secondOnly.unitCode = 0x97; // an unknown second unit gives the short form
    DoseRecord secondInverted;
    secondInverted.lowestDose = 1000;
    secondInverted.highestDose = 2000;
    secondInverted.lowestUnits = 5;
    secondInverted.highestUnits = 1;
    secondInverted.unitCode = 0x0F;
    DoseRecord negative;
    negative.lowestDose = 0xFFFFFFFFu; // -1 when read as signed: not a valid range
    negative.highestDose = 1000;
    negative.unitCode = 0x02;

    {
        TextCase c{"precautions missing but alert set", {}, {}, {}};
        c.spec.sections[qla::kSectionMedicalAlert] = "";
        c.spec.sections[qla::kSectionSideEffects] = "Nausea.";
        c.inOrder = {"Nausea.", H(4) + kEmergency, H(10)};
        cases.push_back(c);
    }
    {
        TextCase c{"precautions present with alert", {}, {}, {}};
        c.spec.sections[qla::kSectionPrecautions] = "Careful.";
        c.spec.sections[qla::kSectionMedicalAlert] = "";
        c.inOrder = {H(4) + "Careful.\\r" + kEmergency};
        cases.push_back(c);
    }
    {
        TextCase c{"precautions without alert", {}, {}, {}};
        c.spec.sections[qla::kSectionPrecautions] = "Careful.";
        c.inOrder = {H(4) + "Careful." + "\\r" + kChecker};
        c.absent = {"Medic Alert"};
        cases.push_back(c);
    }
    {
        TextCase c{"no allergy and no interactions text", {}, {}, {}};
        c.spec.sections[qla::kSectionStorage] = "Cool.";
        c.inOrder = {"\\m5\\f0\\r" + kChecker, H(8) + "Cool."};
        c.absent = {"\\s5", "allergic"};
        cases.push_back(c);
    }
    {
        TextCase c{"interactions text and allergies with one lacking a text", {}, {}, {}};
        c.spec.sections[qla::kSectionInteractions] = "Avoid alcohol.";
        c.spec.allergies = {"aspirin", "", "sulfa drugs"};
        c.inOrder = {H(5) + "Avoid alcohol.\\r\\f3\\m5This drug may cause",
                     "following:  aspirin; sulfa drugs.  " + kChecker};
        cases.push_back(c);
    }
    {
        TextCase c{"no labels and no tips", {}, {}, {}};
        c.spec.sections[qla::kSectionUses] = "Pain.";
        c.absent = {"\\s6", "\\i45\\m5"};
        cases.push_back(c);
    }
    {
        TextCase c{"tips text with labels", {}, {}, {}};
        c.spec.sections[qla::kSectionLabelWarnings] = "Tip.";
        c.spec.labels = {"Shake well", "", "Keep cold"};
        c.inOrder = {H(6) + "Tip.\\r\\f3\\i45\\m5Shake well.\\r\\m0\\i45\\m5\\r\\m0\\i45\\m5Keep "
                            "cold.\\m0\\r\\s9"};
        cases.push_back(c);
    }
    {
        TextCase c{"title loses its parenthesised end", {}, {}, {}};
        c.spec.sections[qla::kSectionNames] = "Testanol Oral (Systemic)";
        c.inOrder = {"Information Title: \\m5\\f0Testanol Oral \\r" + kChecker};
        c.absent = {"(Systemic)"};
        cases.push_back(c);
    }
    {
        TextCase c{"title with parentheses inside keeps them", {}, {}, {}};
        c.spec.sections[qla::kSectionNames] = "Testanol (Oral) Tablets";
        c.inOrder = {"Information Title: \\m5\\f0Testanol (Oral) Tablets\\r"};
        cases.push_back(c);
    }
    {
        TextCase c{"dose range in milligrams", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "Adults: one tablet.";
        c.spec.dose = range;
        c.inOrder = {H(7) + "\\f3Minimum/Maximum Adult Daily Dose:\\r\\f00.25 - 1 mg  (milligram)"
                            "\\r\\rAdults: one tablet."};
        cases.push_back(c);
    }
    {
        TextCase c{"equal limits give one number", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "D.";
        c.spec.dose = single;
        c.inOrder = {"Dose:\\r\\f05 mg  (milligram)\\r\\rD."};
        cases.push_back(c);
    }
    {
        TextCase c{"both ranges joined by OR", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "D.";
        c.spec.dose = both;
        c.inOrder = {"Dose:\\r\\f00.001 - 12.345 mcg (microgram) OR 1 - 2 IN (inhalation)\\r\\rD."};
        cases.push_back(c);
    }
    {
        TextCase c{"second range alone in the drug's form", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "D.";
        c.spec.dose = secondOnly;
        c.spec.form = "Patch%transdermal";
        c.inOrder = {"Dose:\\r\\f01.25 Patch\\r\\rD."};
        cases.push_back(c);
    }
    {
        TextCase c{"inverted second range ends the block", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "D.";
        c.spec.dose = secondInverted;
        c.inOrder = {"Dose:\\r\\f01 - 2 gm (gram)\\r\\rD."};
        c.absent = {" OR "};
        cases.push_back(c);
    }
    {
        TextCase c{"negative limit is no range", {}, {}, {}};
        c.spec.sections[qla::kSectionDosage] = "D.";
        c.spec.dose = negative;
        c.inOrder = {"Dose:\\r\\f0\\r\\rD."};
        cases.push_back(c);
    }
    {
        TextCase c{"dose without dosage text is not shown", {}, {}, {}};
        c.spec.dose = range;
        c.absent = {"Minimum/Maximum", "\\s7"};
        cases.push_back(c);
    }
    {
        TextCase c{"three classes in one sentence", {}, {}, {}};
        c.spec.classes = {"Analgesics A", "Antipyretics", "Anti-inflammatories"};
        c.inOrder = {"\\r\\f1Testol 10 mg Tablet \\f0belongs to the class\\f1 Analgesics A / "
                     "Antipyretics / Anti-inflammatories\\f0. View other"};
        cases.push_back(c);
    }
    {
        TextCase c{"no class: no sentence", {}, {}, {}};
        c.inOrder = {"\\r\\f1Testol 10 mg Tablet " + H(10)};
        c.absent = {"belongs to the class"};
        cases.push_back(c);
    }
    {
        TextCase c{"over the counter, no strength, icon bits", {}, {}, {}};
        c.spec.availability = 'O';
        c.spec.strength = "";
        c.spec.iconBits = 7u << 20;
        c.inOrder = {"Drug Name:         \\f0\\m5 Testol Tablet\\r",
                     "Testol Tablet\\f0 is available \\f3Over the counter.  \\f0Below",
                     "\\r\\r\\i7 ", " - \\f3Over the counter\\f0\\r\\i0 "};
        cases.push_back(c);
    }
    {
        TextCase c{"unknown availability says nothing", {}, {}, {}};
        c.spec.availability = 'X';
        c.inOrder = {"Testol 10 mg Tablet\\f0 is available   \\f0Below"};
        cases.push_back(c);
    }
    {
        TextCase c{"important note", {}, {}, {}};
        c.spec.sections[qla::kSectionImportantNote] = "INFORMATION IS GENERAL.";
        c.inOrder = {H(10) + "INFORMATION IS GENERAL.\\r\\r"};
        cases.push_back(c);
    }
    return cases;
}

TEST(DrugTextBuild, SectionsMarksAndBlocks) {
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.name);
        CDrugTextCatalogue cat(c.spec);
        ASSERT_TRUE(cat.opened);
        std::string text = Build(cat, cat.drug);
        ASSERT_NE(text, "<none>");
        std::size_t at = 0;
        for (const std::string& piece : c.inOrder) {
            std::size_t found = text.find(piece, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << piece;
            if (found != std::string::npos) {
                at = found + piece.size();
            }
        }
        for (const std::string& piece : c.absent) {
            EXPECT_EQ(text.find(piece), std::string::npos) << "unexpected: " << piece;
        }
        EXPECT_EQ(text.substr(text.size() - 4), "\\r\\r");
    }
}

TEST(DrugTextBuild, EverySectionInOrderBehindItsIcon) {
    ExtraDrugSpec spec;
    for (int p = 0; p < qla::kSectionDirectoryEntries; ++p) {
        spec.sections[static_cast<std::size_t>(p)] = "Text " + std::to_string(p) + ".";
    }
    spec.labels = {"Label"};
    spec.allergies = {"latex"};
    CDrugTextCatalogue cat(spec);
    ASSERT_TRUE(cat.opened);
    std::string text = Build(cat, cat.drug);
    std::size_t at = 0;
    for (int s = 0; s <= 10; ++s) {
        SCOPED_TRACE(s);
        std::string mark = "\\s" + std::to_string(s) + "\\f1\\i" + std::to_string(35 + s) + " ";
        std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos);
        at = found + mark.size();
    }
    // The layout engine finds each of the eleven marks on its own line.
    qla::CFixedTextDevice device;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control(false, &fonts);
    control.SetDevice(&device);
    control.SetLayoutWidth(400);
    control.SetText(text);
    ASSERT_GT(control.LineCount(), 11);
    for (int s = 1; s <= 10; ++s) {
        EXPECT_TRUE(control.SectionExists(s)) << s;
        EXPECT_GT(control.SectionTable()[static_cast<std::size_t>(s)],
                  control.SectionTable()[static_cast<std::size_t>(s - 1)])
            << s;
    }
}

TEST(DrugTextBuild, FormatDose) {
    struct {
        std::int32_t value;
        const char* text;
    } const cases[] = {{1, "0.001"},      {250, "0.25"},
                       {1000, "1"},       {1250, "1.25"},
                       {12345, "12.345"}, {0, "0"},
                       {100000, "100"},   {999, "0.999"},
                       {-1500, "-1.5"},   {2147483647, "2147483.647"}};
    for (const auto& c : cases) {
        EXPECT_EQ(qla::FormatDose(c.value), c.text) << c.value;
    }
}

TEST(DrugTextBuild, EmergencyNumbersComeFromTheSettings) {
    ExtraDrugSpec spec;
    spec.sections[qla::kSectionMedicalAlert] = "";
    CDrugTextCatalogue cat(spec);
    ASSERT_TRUE(cat.opened);

    qla::CMemorySettingsStore store;
    qla::EmergencyPhones defaults = qla::EmergencyPhones::Load(store);
    EXPECT_EQ(defaults.home, "1-800-432-5378");
    EXPECT_EQ(defaults.canada, "1-800-668-1507");

    store.WriteProfileString("EMERGENCY", "phone", "555-0100");
    store.WriteProfileString("EMERGENCY", "canada_phone", "");
    CDrugInfo info(cat.db, qla::EmergencyPhones::Load(store));
    std::string out;
    ASSERT_TRUE(info.LoadDrugInfo(cat.drug));
    ASSERT_TRUE(info.BuildDrugText(out));
    EXPECT_NE(out.find("Alert(TM) call 555-0100. In Canada call 1-800-668-1507."),
              std::string::npos);
}

// Guards the compiled sample data set: every drug with information builds and lays out.
TEST(DrugTextBuild, EveryDrugOfTheSampleDataSet) {
    const std::string folder = QLA_BUILD_DATA_DIR;
    if (!std::filesystem::exists(folder + "/CDP.MED")) {
        GTEST_SKIP() << "no compiled sample data in " << folder;
    }
    qla::CDrugDatabase db;
    ASSERT_TRUE(db.Open(folder, nullptr));
    qla::CFixedTextDevice device;
    qla::CFontSet fonts;
    qla::CFormatDrugControl control(false, &fonts);
    control.SetDevice(&device);
    control.SetLayoutWidth(500);
    int built = 0;
    for (std::int32_t n = 1; n <= db.GetDrugCount(); ++n) {
        qla::DrugRecord record;
        ASSERT_TRUE(db.GetDrugRecord(static_cast<std::uint16_t>(n), record));
        CDrugInfo info(db);
        if (!info.LoadDrugInfo(static_cast<std::uint16_t>(n))) {
            // Only drugs without a monograph or related list may have no text.
            EXPECT_TRUE(record.monograph == 0 || db.GetRelatedList(record.genericName).empty())
                << "drug " << n;
            continue;
        }
        std::string text;
        ASSERT_TRUE(info.BuildDrugText(text)) << "drug " << n;
        control.SetText(text);
        ASSERT_GT(control.LineCount(), 0) << "drug " << n;
        EXPECT_TRUE(control.SectionExists(9)) << "drug " << n;
        EXPECT_TRUE(control.SectionExists(10)) << "drug " << n;
        ++built;
    }
    EXPECT_GT(built, 0);
}

} // namespace
