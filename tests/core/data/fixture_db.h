#pragma once

// A tiny but complete drug catalogue for tests, written by the same writers the data compiler
// uses. Include as "core/data/fixture_db.h"; everything is inline so any test executable can use
// it without linking another test's sources.

#include "data/data_folder_writer.h"
#include "data/drug_records.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qla::test {

// What the fixture catalogue holds, by number.
//
// Drugs (record number = drug number):
//   1 "Brandex (Genericol) 250 mg Tablet": prescription ('F'), class Analgesics, NDC
//     12345678901, slide-show topic 000123, clinical key 1 (allergy 1, dose 1, labels 1 and 2),
//     monograph 1 (sections Uses, How to Use, Storage).
//   2 "Genericol Capsule": name = generic name, no strength, over the counter ('O'), classes
//     Analgesics and Antibiotics, clinical key 2 (nothing), monograph 2 (no sections).
//   3 "Calmora Capsule": strength record 2 whose text is empty, availability byte 'X'.
//   4 an empty record (name number 0).
struct FixtureCatalogue {
    std::uint16_t brandexName, genericolName, calmoraName;
    std::uint16_t strength250, emptyStrength;
    std::uint16_t tabletForm, capsuleForm;
    std::uint16_t analgesics, antibiotics;
    std::uint16_t usesSection, howToUseSection, storageSection;
    std::uint16_t allergy, labelFood, labelDrowsy, dose;
    std::uint16_t clinicalFull, clinicalEmpty;
    std::uint16_t brandex, genericol, calmora, emptyDrug;
    std::uint16_t treeGenericol, treeBrandex, treeCalmora; // "GBTREE.MED" records
};

inline FixtureCatalogue FillFixtureCatalogue(CDataFolderWriter& w) {
    FixtureCatalogue f{};
    f.brandexName = w.AddName("Brandex");
    f.genericolName = w.AddName("Genericol");
    f.calmoraName = w.AddName("Calmora");
    f.strength250 = w.AddStrength("250 mg");
    f.emptyStrength = w.AddStrength("");
    f.tabletForm = w.AddForm("Tablet%film-coated");
    f.capsuleForm = w.AddForm("Capsule");
    f.analgesics = w.AddClass("Analgesics", "Medicines that relieve pain.");
    f.antibiotics = w.AddClass("Antibiotics");
    f.usesSection = w.AddSection("\\f1Relieves mild pain.");
    f.howToUseSection = w.AddSection("Take by mouth with water.");
    f.storageSection = w.AddSection("Store at room temperature.");

    SectionDirectory full;
    full.sections[kSectionUses] = f.usesSection;
    full.sections[kSectionHowToUse] = f.howToUseSection;
    full.sections[kSectionStorage] = f.storageSection;
    std::uint16_t monographFull = w.AddSectionDirectory(full);
    std::uint16_t monographEmpty = w.AddSectionDirectory({});

    f.allergy = w.AddAllergy("penicillins");
    f.labelFood = w.AddLabel("Take with food.");
    f.labelDrowsy = w.AddLabel("May cause drowsiness.");
    DoseRecord dose;
    dose.lowestDose = 12500;
    dose.highestDose = 50000;
    dose.lowestUnits = 1000;
    dose.highestUnits = 4000;
    dose.unitCode = 0x21;
    f.dose = w.AddDose(dose);

    ClinicalRecord clinical;
    clinical.allergies = {static_cast<std::uint8_t>(f.allergy), 0, 0};
    clinical.dose = f.dose;
    LabelList labels;
    labels.labels = {static_cast<std::uint8_t>(f.labelFood),
                     static_cast<std::uint8_t>(f.labelDrowsy), 0, 0, 0};
    f.clinicalFull = w.AddClinical(clinical, labels);
    f.clinicalEmpty = w.AddClinical({}, {});

    DrugRecord brandex;
    brandex.monograph = monographFull;
    brandex.clinicalKey = f.clinicalFull;
    brandex.strength = f.strength250;
    brandex.name = f.brandexName;
    brandex.genericName = f.genericolName;
    brandex.form = f.tabletForm;
    ClassList brandexClasses;
    brandexClasses.classes = {static_cast<std::uint8_t>(f.analgesics), 0, 0};
    f.brandex = w.AddDrug(brandex, 'F', brandexClasses, "000123", "12345678901");

    DrugRecord genericol;
    genericol.monograph = monographEmpty;
    genericol.clinicalKey = f.clinicalEmpty;
    genericol.name = f.genericolName;
    genericol.genericName = f.genericolName;
    genericol.form = f.capsuleForm;
    ClassList genericolClasses;
    genericolClasses.classes = {static_cast<std::uint8_t>(f.analgesics),
                                static_cast<std::uint8_t>(f.antibiotics), 0};
    f.genericol = w.AddDrug(genericol, 'O', genericolClasses);

    DrugRecord calmora;
    calmora.monograph = monographEmpty;
    calmora.strength = f.emptyStrength;
    calmora.name = f.calmoraName;
    calmora.genericName = f.calmoraName;
    calmora.form = f.capsuleForm;
    f.calmora = w.AddDrug(calmora, 'X');
    f.emptyDrug = w.AddDrug({}, ' ');

    w.AddTreeEntry(MakeDrugId(kKindName, f.genericolName));
    f.treeGenericol = w.AddTreeEntry(MakeDrugId(kKindDrugByGeneric, f.genericol));
    f.treeBrandex = w.AddTreeEntry(MakeDrugId(kKindDrugByName, f.brandex));
    f.treeCalmora = w.AddTreeEntry(MakeDrugId(kKindDrugByName, f.calmora));
    const std::uint16_t related[] = {f.treeBrandex, f.treeGenericol};
    w.SetRelated(f.genericolName, related);
    w.SetRelated(f.calmoraName, {});

    const std::uint16_t nameFirst[] = {1, 2};
    const std::uint16_t nameSecond[] = {3};
    w.SetNameFind(nameFirst, nameSecond);
    const std::uint16_t classSecond[] = {1, 2};
    w.SetClassFind({}, classSecond);
    return f;
}

// Writes the fixture catalogue into folder (which must exist) and answers what it holds.
inline FixtureCatalogue WriteFixtureCatalogue(const std::string& folder, bool* written = nullptr) {
    CDataFolderWriter writer;
    FixtureCatalogue f = FillFixtureCatalogue(writer);
    bool ok = writer.Write(folder);
    if (written) {
        *written = ok;
    }
    return f;
}

} // namespace qla::test
