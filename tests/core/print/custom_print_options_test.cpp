/*
 * Checks how print options pass between a settings store, a PrintSettings value and a list of tick
 * boxes. Load and Save both depend on the "save" key: without it Load leaves the defaults alone
 * and Save writes that one flag. Section choices are bits of a 16-bit mask kept in the store as
 * decimal text, and "Notes" is a separate field beside them. The last tests cover margin stepping,
 * the page resets and the proposed file names.
 */
#include "print/custom_print_options.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

namespace {

namespace cp = qla::custom_print;
using qla::PrintSettings;

TEST(CustomPrintOptions, StoredKeysAreReadOnlyWhenSaveIsSet) {
    qla::CMemorySettingsStore store;
    store.WriteProfileInt("CUSTOM PRINT", "notes", 0);
    store.WriteProfileInt("CUSTOM PRINT", "copies", 4);
    store.WriteProfileString("CUSTOM PRINT", "drug", "1023");
    store.WriteProfileString("CUSTOM PRINT", "top", "0.5");
    store.WriteProfileString("CUSTOM PRINT", "left", "");

    PrintSettings unsaved;
    cp::Load(store, unsaved);
    EXPECT_EQ(unsaved.copies, 1);
    EXPECT_EQ(unsaved.sections, 0xFFFF);

    store.WriteProfileInt("CUSTOM PRINT", "save", 1);
    PrintSettings saved;
    cp::Load(store, saved);
    EXPECT_EQ(saved.saveSettings, 1);
    EXPECT_EQ(saved.copies, 4);
    // 1023 is 0x3FF, which sets bits 0 to 9.
    EXPECT_EQ(saved.sections, 1023);
    EXPECT_EQ(saved.notes, 0);
    EXPECT_DOUBLE_EQ(saved.topMargin, 0.5);
    EXPECT_DOUBLE_EQ(saved.leftMargin, 1.25) << "an empty text keeps the margin";
    // Sections 0-9 ticked, "Notes" not.
    auto checks = cp::DrugOptionChecks(saved);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // An item with a negative sectionBit has no bit in the mask; its tick comes from the notes
        // field, which is 0 here.
        EXPECT_EQ(checks[i], cp::kDrugOptionItems[i].sectionBit >= 0) << i;
    }

    store.WriteProfileString("CUSTOM PRINT", "drug", "70000");
    cp::Load(store, saved);
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(saved.sections, 70000 & 0xFFFF);
}

TEST(CustomPrintOptions, SavingWithoutSaveWritesOnlyTheFlag) {
    qla::CMemorySettingsStore store;
    PrintSettings settings;
    settings.copies = 3;
    cp::Save(store, settings);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(store.GetProfileInt("CUSTOM PRINT", "save", -1), 0);
    EXPECT_FALSE(store.HasKey("CUSTOM PRINT", "copies"));

    settings.saveSettings = 1;
    settings.sections = 0x0406;
    settings.leftMargin = 1.0;
    settings.rightMargin = 2.75;
    cp::Save(store, settings);
    EXPECT_EQ(store.GetProfileInt("CUSTOM PRINT", "copies", 0), 3);
    // 0x0406 is 1024 + 4 + 2, written in decimal.
    EXPECT_EQ(store.GetProfileString("CUSTOM PRINT", "drug", ""), "1030");
    EXPECT_EQ(store.GetProfileString("CUSTOM PRINT", "right", ""), "2.75");
    PrintSettings back;
    cp::Load(store, back);
    EXPECT_EQ(back.sections, 0x0406);
    EXPECT_DOUBLE_EQ(back.leftMargin, 1.0);
    EXPECT_DOUBLE_EQ(back.rightMargin, 2.75);
    EXPECT_EQ(back.notes, 1);
}

TEST(CustomPrintOptions, MarginSteps) {
    struct {
        const char* text;
        bool up;
        const char* shown;
    } const cases[] = {
        {"", true, "0.25"},     {"", false, "0.00"},    {"2.9", true, "3.00"},
        {"0.1", false, "0.00"}, {"0.75", true, "1.00"}, {"1", true, "1.25"},
        {"0.3", true, "0.5"},   {"3", true, "3.00"},    {"abc", true, "0.25"},
        {"1.99", false, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << (c.up ? "up" : "down"));
        // The results fit cutting the value down to a quarter, moving one quarter and holding it
        // within 0 to 3. So 1.99 down goes to 1.75 and then 1.5, and 0.3 up goes to 0.25 and then
        // 0.5. Text that is no number counts as 0.
        EXPECT_EQ(cp::StepMargin(c.text, c.up), c.shown);
    }
    EXPECT_EQ(cp::MarginText(1.25), "1.25");
    EXPECT_EQ(cp::MarginText(1.0), "1.00");
}

TEST(CustomPrintOptions, CheckListMapsToSectionBits) {
    PrintSettings settings;
    std::array<bool, cp::kDrugOptionItems.size()> checks{};
    checks[3] = true; // Drug Tips & Label Warnings
    checks[4] = true; // Side Effects
    checks[10] = false;
    cp::ApplyDrugOptionChecks(checks, settings);
    // Bit 10 is set although no ticked item stands for it; the comparison below shows that it
    // ticks nothing when the mask is read back.
    EXPECT_EQ(settings.sections, (1 << 6) | (1 << 3) | (1 << 10));
    EXPECT_EQ(settings.notes, 0);
    EXPECT_EQ(cp::DrugOptionChecks(settings), checks);

    cp::ResetDrugOptionsPage(settings);
    EXPECT_EQ(settings.sections, 0xFFFF);
    EXPECT_EQ(settings.notes, 1);
    settings.topMargin = 2;
    settings.printToFile = 1;
    cp::ResetSetupPage(settings);
    EXPECT_DOUBLE_EQ(settings.topMargin, 1.0);
    EXPECT_EQ(settings.printToFile, 0);

    EXPECT_EQ(cp::ProposedFileName(cp::kModeDrugInfo), "DrugInfo");
    EXPECT_EQ(cp::ProposedFileName(cp::kModeInteractions), "Interactions");
    EXPECT_EQ(cp::ProposedFileName(cp::kModeMyDrugs), "MyDrugs");
    // A mode outside the three named ones gets this fallback name.
    EXPECT_EQ(cp::ProposedFileName(0), "UhOhh");
}

} // namespace
