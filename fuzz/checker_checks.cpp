// Runs every interaction check, and both report forms, over a small data folder whose interaction
// tables the input replaces. The drug catalogue stays intact; the tables the checks open are
// whatever bytes the input gives.
//
// Input: a sequence of chunks { u8 file, u16 little-endian length, bytes }; the file byte picks
// one of the table files below (modulo their count); a length of 0xFFFF removes the file.
#include "base/progress_monitor.h"
#include "checker/interaction_checks.h"
#include "checker/interaction_data_writer.h"
#include "checker/interaction_report.h"
#include "checker/interaction_tables.h"
#include "data/data_folder_writer.h"
#include "data/drug_database.h"
#include "data/record_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The position in this list is what an input's file byte selects: byte 26 gives 26 % 20 = 6,
// TCTREE.MED. Reordering or adding names changes what saved inputs do.
constexpr const char* kFiles[] = {"DRUGINTR.MED", "DRUGINTR.MDX", "INTRMSTR.MED", "INTRMSTR.MDX",
                                  "INTRMONO.MED", "INTRMONO.MDX", "TCTREE.MED",   "QLADDCM.MED",
                                  "QLADDCM.MDX",  "QLAINDM.MED",  "QLAINDM.MDX",  "DDCMNAME.MED",
                                  "DDCMNAME.MDX", "DDCMREFS.MED", "DDCMREFS.MDX", "THERAPY.MED",
                                  "THERAPYS.MED", "DFMAP.MED",    "DFLMONO.MED",  "DFLMONO.MDX"};
constexpr size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

struct Folder {
    std::string path;
    std::map<std::string, std::string> base; // table file -> its valid bytes
    std::set<std::string> changed;
    qla::CDrugDatabase database;
    std::vector<std::uint32_t> drugs;

    Folder() {
        const char* shm = "/dev/shm";
        std::filesystem::path root =
            std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers that run side by side out of each other's folders.
        path = (root / ("qla-fuzz-checker-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(path);

        qla::CDataFolderWriter catalogue;
        qla::CInteractionDataWriter tables(3);
        std::uint16_t tablet = catalogue.AddForm("Tablet%coated");
        std::uint16_t food = tables.AddFoodMap({1, 2, 0, 0, 0});
        tables.SetFoodMonograph(1, "\\f1Milk\\f0 slows absorption.");
        tables.SetFoodMonograph(2, "Grapefruit raises levels.");
        std::uint16_t asthma = tables.AddConditionName("Asthma");
        std::uint16_t gout = tables.AddConditionName("Gout");
        std::uint16_t ref = tables.AddReference("Journal 12:34");
        // The two ingredient sets overlap in 9. keys[0] and keys[1] take the first set, keys[2]
        // and keys[3] the second, so the data holds both equal and partly equal ingredients.
        std::uint16_t shared = tables.AddIngredients({5, 0, 9});
        std::uint16_t other = tables.AddIngredients({9, 0, 0});
        std::uint16_t keys[4];
        for (int k = 0; k < 4; ++k) {
            qla::ClinicalRecord clinical;
            clinical.drugFoodMap = k % 2 == 0 ? food : 0;
            keys[k] = catalogue.AddClinical(clinical);
            tables.SetTherapy(keys[k], 1, k < 2 ? shared : other);
        }
        // keys[0] is paired with two other keys and with itself. Master number 12 is used twice
        // with different pages, and 450 below is the one number that gets no monograph text.
        tables.SetInteractions(keys[0], {{keys[1], tables.AddMaster(12, "p. 100")},
                                         {keys[2], tables.AddMaster(3)},
                                         {keys[0], tables.AddMaster(12, "p. 7")}});
        tables.SetInteractions(keys[3], {{keys[1], tables.AddMaster(450, "p. 9")}});
        tables.SetDrugMonograph(3, "Monograph three.");
        tables.SetDrugMonograph(12, "Monograph twelve.");
        tables.SetContraindications(keys[1],
                                    {{asthma, static_cast<std::uint16_t>(ref)}, {gout, 10000}});
        tables.SetIndications(keys[0], {asthma, gout});
        tables.SetIndications(keys[1], {gout});
        tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindClass, 1));
        const char* names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};
        // Six drugs share four clinical keys, so Alpha and Epsilon both use keys[0], Beta and Zeta
        // both use keys[1]. Alpha and Delta (d = 0 and 3) carry the generic name Genericum; the
        // others use their own name as the generic.
        for (int d = 0; d < 6; ++d) {
            qla::DrugRecord record;
            record.clinicalKey = keys[d % 4];
            record.name = catalogue.AddName(names[d]);
            record.genericName = d % 3 == 0 ? catalogue.AddName("Genericum") : record.name;
            record.form = tablet;
            std::uint16_t drug = catalogue.AddDrug(record);
            tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindDrugByName, drug));
            tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindDrugByGeneric, drug));
            drugs.push_back(qla::MakeDrugId(qla::kKindDrugByName, drug));
        }
        // Lists the first drug a second time, so the list checks also meet an exact repeat among
        // their seven entries.
        drugs.push_back(qla::MakeDrugId(qla::kKindDrugByName, drugs.front() & 0xFFFF));
        if (!catalogue.Write(path) || !tables.Write(path) || !database.Open(path, nullptr)) {
            std::abort();
        }
        // The valid bytes must be read here, before the first input overwrites a table; Restore
        // has no other source for them.
        for (const char* file : kFiles) {
            std::string bytes;
            qla::ReadFileBytes(path + file, bytes);
            base[file] = bytes;
        }
    }
    ~Folder() {
        database.Close();
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    // Puts back just the tables the previous input replaced or removed, so the cost follows the
    // number of files touched. Without it a result would depend on earlier inputs and could not be
    // repeated from one input alone.
    void Restore() {
        for (const std::string& file : changed) {
            qla::WriteFileBytes(path + file, base[file]);
        }
        changed.clear();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    folder.Restore();
    size_t at = 0;
    // A chunk needs its whole three-byte header; one or two bytes left at the end are ignored.
    while (at + 3 <= size) {
        const char* file = kFiles[data[at] % kFileCount];
        size_t length = data[at + 1] | (data[at + 2] << 8);
        at += 3;
        folder.changed.insert(file);
        // Tested before the length is cut to the remaining input, so 0xFFFF means removal even at
        // the very end. Removing a file that an earlier chunk already removed does no harm, as
        // remove then just returns false.
        if (length == 0xFFFF) {
            std::filesystem::remove(folder.path + file);
            continue;
        }
        // A length beyond the input is cut to what is left, so at never passes size. The bytes 06
        // 05 00 41 42 ask for 5 bytes but put just the 2 remaining ones in TCTREE.MED. A length of
        // 0 leaves an empty file, a different case from a missing one.
        length = std::min(length, size - at);
        qla::WriteFileBytes(folder.path + file,
                            std::string_view(reinterpret_cast<const char*>(data + at), length));
        at += length;
    }

    // Made anew for each input and after all chunks are applied, so the checks work from this
    // input's tables. The database stays open across inputs because the catalogue files do not
    // change.
    qla::CInteractionTables tables(folder.database);
    qla::CNullProgressMonitor progress;
    std::string text;
    std::span<const std::uint32_t> drugs(folder.drugs);
    qla::CheckCombinations(progress, tables, drugs, text);
    qla::CheckDiseases(progress, tables, drugs, text);
    qla::CheckDuplication(progress, tables, drugs, text);
    qla::CheckFood(progress, tables, drugs, text);
    // These three drugs use keys[0], keys[1] and keys[3], the keys given interactions,
    // contraindications or indications of their own above.
    for (std::uint32_t drug : {drugs[0], drugs[1], drugs[3]}) {
        qla::CheckCombinationsFor(progress, tables, drug, text);
        qla::CheckDiseasesFor(progress, tables, drug, text);
        qla::CheckDuplicationFor(progress, tables, drug, text);
        qla::CheckFoodFor(progress, tables, drug, text);
    }
    qla::BuildReport(progress, tables, drugs.subspan(0, 1), {true, true, true, true});
    return 0;
}
