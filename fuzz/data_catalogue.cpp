// The drug catalogue with one of its files replaced by arbitrary bytes: opening it and every
// lookup over every drug, name, tree entry and section must stay inside the files.
//
// Input: byte 0 selects the catalogue file to replace, the rest is its new content.
#include "../tests/core/data/fixture_db.h"
#include "data/data_set.h"
#include "data/drug_database.h"
#include "data/record_writer.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

// Sums of what was read, kept visible so the reads are not optimised away.
std::size_t g_sink = 0;

namespace {

// The fixture catalogue in a scratch folder, with each file's original bytes to put back after a
// run; removed when the run ends.
struct CFixture {
    CFixture() {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        folder = base + "/qla-fuzz-catalogue-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(folder);
        qla::test::WriteFixtureCatalogue(folder);
        for (std::string_view name : qla::CatalogueFileNames()) {
            std::string bytes;
            qla::ReadFileBytes(folder + std::string(name), bytes);
            originals[std::string(name)] = bytes;
        }
    }
    ~CFixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::map<std::string, std::string> originals;
};

const CFixture& Fixture() {
    static const CFixture fixture;
    return fixture;
}

void Touch(const char* text) {
    if (text) {
        g_sink += std::strlen(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const CFixture& fixture = Fixture();
    auto names = qla::CatalogueFileNames();
    const std::string name(names[data[0] % names.size()]);
    const std::string path = fixture.folder + name;
    qla::WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    qla::CDrugDatabase db;
    db.Open(fixture.folder, nullptr);
    const std::int32_t drugs = db.GetDrugCount();
    for (std::int32_t n = 0; n <= drugs + 1 && n < 2000; ++n) {
        auto drug = static_cast<std::uint16_t>(n);
        g_sink += db.FormatDrugName(drug, n & 1, n & 2).size();
        g_sink += db.FormatDrugLabel(drug).size();
        g_sink += db.GetEntryText(qla::MakeDrugId(qla::kKindDrugByGeneric, drug)).size();
        g_sink += static_cast<unsigned char>(db.GetAvailability(drug));
        g_sink += db.GetInsightCode(drug).size() + db.GetNdc(drug).size();
        qla::DrugRecord record;
        db.GetDrugRecord(drug, record);
        qla::ClassList classes;
        db.GetClassList(drug, classes);
        for (std::uint8_t c : classes.classes) {
            g_sink += db.GetClassName(c).size();
            Touch(db.GetClassOverview(c));
        }
        qla::SectionDirectory directory;
        if (db.GetSectionDirectory(record.monograph, directory)) {
            for (std::uint16_t s : directory.sections) {
                Touch(db.GetSectionText(s));
            }
        }
        qla::ClinicalRecord clinical;
        if (db.GetClinicalRecord(record.clinicalKey, clinical)) {
            for (std::uint8_t a : clinical.allergies) {
                Touch(db.GetAllergyText(a));
            }
            qla::DoseRecord dose;
            db.GetDoseRecord(clinical.dose, dose);
        }
        qla::LabelList labels;
        if (db.GetLabelList(record.clinicalKey, labels)) {
            for (std::uint8_t l : labels.labels) {
                Touch(db.GetLabelText(l));
            }
        }
        for (std::uint16_t entry : db.GetRelatedList(record.genericName)) {
            std::uint32_t id = 0;
            if (db.GetTreeEntry(entry, id)) {
                g_sink += db.GetEntryText(id).size();
            }
        }
    }
    for (std::int32_t n = 0; n <= db.GetNameCount() + 1 && n < 2000; ++n) {
        Touch(db.GetNameRecord(static_cast<std::uint16_t>(n)));
        g_sink += db.GetFormText(static_cast<std::uint16_t>(n), n & 1).size();
        g_sink += db.GetStrengthText(static_cast<std::uint16_t>(n)).size();
    }
    for (std::uint32_t i = 0; i <= db.GetNameFind().FirstCount(); ++i) {
        g_sink += db.GetNameFind().First(i);
    }
    for (std::uint32_t i = 0; i <= db.GetClassFind().SecondCount(); ++i) {
        g_sink += db.GetClassFind().Second(i);
    }
    db.Close();

    qla::WriteFileBytes(path, fixture.originals.at(name));
    return 0;
}
