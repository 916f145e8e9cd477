#pragma once

// A catalogue for drug-text tests: the shared fixture catalogue plus one drug whose sections,
// clinical data, labels, dose limits and classes a test chooses.

#include "core/data/fixture_db.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "support/core/temp_folder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qla::test {

struct ExtraDrugSpec {
    // Section texts by directory position; an unset position is record 0. Position 9 only needs
    // to be set (its text is never shown).
    std::array<std::optional<std::string>, kSectionDirectoryEntries> sections;
    std::vector<std::string> allergies; // up to three
    std::vector<std::string> labels;    // up to five
    std::optional<DoseRecord> dose;
    std::vector<std::string> classes; // up to three
    char availability = 'F';
    std::string name = "Testol";
    std::string strength = "10 mg";
    std::string form = "Tablet";
    std::string generic = "Testanol";
    std::uint32_t iconBits = 0; // bits 20-24 of the drug's tree entry
};

class CDrugTextCatalogue {
public:
    explicit CDrugTextCatalogue(const ExtraDrugSpec& spec) {
        CDataFolderWriter w;
        base = FillFixtureCatalogue(w);

        SectionDirectory directory;
        for (std::size_t p = 0; p < spec.sections.size(); ++p) {
            if (spec.sections[p]) {
                directory.sections[p] = w.AddSection(*spec.sections[p]);
            }
        }
        ClinicalRecord clinical;
        for (std::size_t k = 0; k < spec.allergies.size() && k < 3; ++k) {
            clinical.allergies[k] = static_cast<std::uint8_t>(w.AddAllergy(spec.allergies[k]));
        }
        if (spec.dose) {
            clinical.dose = w.AddDose(*spec.dose);
        }
        LabelList labels;
        for (std::size_t k = 0; k < spec.labels.size() && k < 5; ++k) {
            labels.labels[k] = static_cast<std::uint8_t>(w.AddLabel(spec.labels[k]));
        }
        ClassList classes;
        for (std::size_t k = 0; k < spec.classes.size() && k < 3; ++k) {
            classes.classes[k] = static_cast<std::uint8_t>(w.AddClass(spec.classes[k]));
        }
        DrugRecord record;
        record.monograph = w.AddSectionDirectory(directory);
        record.clinicalKey = w.AddClinical(clinical, labels);
        record.name = w.AddName(spec.name);
        record.genericName = spec.generic == spec.name ? record.name : w.AddName(spec.generic);
        record.strength = spec.strength.empty() ? 0 : w.AddStrength(spec.strength);
        record.form = w.AddForm(spec.form);
        drug = w.AddDrug(record, spec.availability, classes);
        treeEntry = w.AddTreeEntry(MakeDrugId(kKindDrugByName, drug) | spec.iconBits);
        const std::uint16_t related[] = {treeEntry, base.treeGenericol};
        w.SetRelated(record.genericName, related);

        written = w.Write(dir.Path());
        opened = written && db.Open(dir.Path(), nullptr);
    }

    CTempFolder dir;
    FixtureCatalogue base{};
    std::uint16_t drug = 0;
    std::uint16_t treeEntry = 0;
    bool written = false;
    bool opened = false;
    CDrugDatabase db;
};

} // namespace qla::test
