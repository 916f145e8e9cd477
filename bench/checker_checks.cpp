// The interaction checks on a synthetic data set of 20,000 products: each single-drug check for
// the drug with the most interaction partners, and the several-drugs report for 30 drugs. The
// data set is written once with the data writers into a temporary folder.
//
// Shape of the data: about 3.3 products per clinical key (strengths and forms of one product),
// each product in the class tree under one or two of 300 classes and once under its generic
// name; every clinical key interacts with 5-60 others, one in twenty with 150-400 ("many
// partners"), through master records naming one of 499 monographs of about 1.5 KB; five
// contraindications and three indications per key over 600 conditions; 4 ingredient slots in 250
// duplication classes; a third of the keys with 1-3 of 200 drug-food monographs.
#include "base/progress_monitor.h"
#include "checker/interaction_checks.h"
#include "checker/interaction_data_writer.h"
#include "checker/interaction_report.h"
#include "checker/interaction_tables.h"
#include "data/data_folder_writer.h"
#include "data/drug_database.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClasses = 300;

std::string Filler(std::mt19937& rng, size_t length) {
    static const char* words[] = {"the ",   "levels ", "of ",     "may ",     "increase ",
                                  "blood ", "effect ", "reduce ", "monitor ", "dose "};
    std::string text;
    while (text.size() < length) {
        text += words[rng() % 10];
    }
    return text;
}

struct SyntheticSet {
    std::string folder;
    qla::CDrugDatabase database;
    std::vector<std::uint32_t> drugs; // every product, as drug identifiers
    std::uint32_t manyPartners = 0;   // a product whose key has the most partners
    size_t partnerCount = 0;
    std::int32_t treeEntries = 0;

    explicit SyntheticSet(int products) {
        const int kProducts = products;
        folder =
            (std::filesystem::temp_directory_path() /
             ("qla-bench-checker-" + std::to_string(::getpid()) + "-" + std::to_string(products)))
                .string() +
            "/";
        std::filesystem::create_directories(folder);
        std::mt19937 rng(20261218);
        qla::CDataFolderWriter catalogue;
        qla::CInteractionDataWriter tables(4);

        std::vector<std::uint16_t> forms, strengths;
        for (const char* form : {"Tablet%film-coated", "Capsule", "Solution%oral", "Cream",
                                 "Injection", "Suspension", "Patch", "Drops%eye"}) {
            forms.push_back(catalogue.AddForm(form));
        }
        for (int s = 1; s <= 40; ++s) {
            strengths.push_back(catalogue.AddStrength(std::to_string(s * 5) + " mg"));
        }

        // Clinical keys, with their food maps.
        std::vector<std::uint16_t> foodMaps;
        for (int m = 1; m <= 200; ++m) {
            tables.SetFoodMonograph(m, "\\m0\\r" + Filler(rng, 400));
        }
        const int keys = kProducts * 10 / 33;
        for (int k = 1; k <= keys; ++k) {
            qla::ClinicalRecord clinical;
            if (rng() % 3 == 0) {
                std::array<std::uint8_t, 5> map = {};
                int n = 1 + rng() % 3;
                for (int i = 0; i < n; ++i) {
                    map[i] = static_cast<std::uint8_t>(1 + rng() % 200);
                }
                clinical.drugFoodMap = tables.AddFoodMap(map);
            }
            catalogue.AddClinical(clinical);
        }

        // Products: each key gets its strengths and forms; generic names are shared per key.
        std::vector<std::vector<std::uint16_t>> classMembers(kClasses);
        std::vector<std::uint16_t> keyOf;
        for (int p = 0; p < kProducts; ++p) {
            int key = 1 + p * keys / kProducts;
            qla::DrugRecord drug;
            drug.clinicalKey = static_cast<std::uint16_t>(key);
            drug.name = catalogue.AddName("Brand" + std::to_string(p / 3) + "ex");
            drug.genericName =
                p % 4 == 0 ? drug.name : catalogue.AddName("Generix" + std::to_string(key));
            drug.strength = strengths[rng() % strengths.size()];
            drug.form = forms[rng() % forms.size()];
            std::uint16_t number = catalogue.AddDrug(drug);
            drugs.push_back(qla::MakeDrugId(qla::kKindDrugByName, number));
            int cls = (key * 7) % kClasses;
            classMembers[cls].push_back(number);
            if (rng() % 2 == 0) {
                classMembers[(cls + 1 + rng() % 50) % kClasses].push_back(number);
            }
        }
        for (int c = 0; c < kClasses; ++c) {
            tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindClass, c + 1));
            for (std::uint16_t drug : classMembers[c]) {
                tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindDrugByName, drug));
                tables.AddClassTreeEntry(qla::MakeDrugId(qla::kKindDrugByGeneric, drug));
            }
        }

        // Interactions: a master per monograph and reference, partners grouped by class so that
        // partners of one class share a monograph as they do in real data.
        for (int m = 1; m < qla::kMonographSlots; ++m) {
            tables.SetDrugMonograph(m, "\\m0\\r" + Filler(rng, 1500));
        }
        std::vector<std::uint16_t> masters;
        for (int i = 0; i < 4000; ++i) {
            masters.push_back(tables.AddMaster(1 + rng() % 499, "Vol " + std::to_string(i % 9) +
                                                                    ", p. " + std::to_string(i)));
        }
        std::vector<std::vector<qla::CInteractionDataWriter::Pair>> pairs(keys + 1);
        for (int k = 1; k <= keys; ++k) {
            int partners = k % 20 == 1 ? 150 + rng() % 250 : 5 + rng() % 56;
            std::set<int> chosen;
            while (static_cast<int>(chosen.size()) < partners) {
                chosen.insert(1 + rng() % keys);
            }
            for (int partner : chosen) {
                std::uint16_t master =
                    masters[(k * 31 + (partner * 7) % kClasses) % masters.size()];
                pairs[k].push_back({static_cast<std::uint16_t>(partner), master});
                pairs[partner].push_back({static_cast<std::uint16_t>(k), master});
            }
        }
        size_t best = 0;
        for (int k = 1; k <= keys; ++k) {
            tables.SetInteractions(static_cast<std::uint16_t>(k), pairs[k]);
            if (pairs[k].size() > pairs[best].size()) {
                best = k;
            }
        }
        partnerCount = pairs[best].size();
        for (int p = 0; p < kProducts; ++p) {
            if (1 + p * keys / kProducts == static_cast<int>(best)) {
                manyPartners = drugs[p];
                break;
            }
        }

        // Conditions and duplication.
        std::vector<std::uint16_t> conditions, references;
        for (int c = 0; c < 600; ++c) {
            conditions.push_back(tables.AddConditionName("Condition " + std::to_string(c)));
        }
        for (int r = 0; r < 300; ++r) {
            references.push_back(tables.AddReference("Journal " + std::to_string(r) + ":" +
                                                     std::to_string(100 + r)));
        }
        for (int k = 1; k <= keys; ++k) {
            auto key = static_cast<std::uint16_t>(k);
            std::vector<qla::CInteractionDataWriter::Contra> contra;
            for (int i = 0; i < 5; ++i) {
                contra.push_back(
                    {conditions[rng() % 600],
                     static_cast<std::uint16_t>((rng() % 3) * 10000 + references[rng() % 300])});
            }
            tables.SetContraindications(key,
                                        {contra[0], contra[1], contra[2], contra[3], contra[4]});
            tables.SetIndications(
                key, {conditions[rng() % 600], conditions[rng() % 600], conditions[rng() % 600]});
            std::uint16_t codes = tables.AddIngredients(
                {static_cast<std::uint16_t>(1 + rng() % 900), 0,
                 static_cast<std::uint16_t>(rng() % 2 ? 1 + rng() % 900 : 0), 0});
            tables.SetTherapy(key, static_cast<std::uint8_t>(1 + k % 250), codes);
        }

        if (!catalogue.Write(folder) || !tables.Write(folder) || !database.Open(folder, nullptr)) {
            std::abort();
        }
        qla::CInteractionTables probe(database);
        probe.Open(qla::TableGroup::Interactions);
        treeEntries = probe.GetTreeCount();
    }
    ~SyntheticSet() {
        database.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The 20,000-product set, and smaller ones to show how each check grows with the data.
SyntheticSet& Set(int products = 20000) {
    static std::map<int, std::unique_ptr<SyntheticSet>> sets;
    auto& set = sets[products];
    if (!set) {
        set = std::make_unique<SyntheticSet>(products);
    }
    return *set;
}

using SingleCheck = int (*)(qla::CProgressMonitor&, qla::CInteractionTables&, std::uint32_t,
                            std::string&);

void RunSingle(benchmark::State& state, SingleCheck check) {
    SyntheticSet& set = Set(static_cast<int>(state.range(0)));
    qla::CInteractionTables tables(set.database);
    qla::CNullProgressMonitor progress;
    int count = 0;
    std::string text;
    for (auto _ : state) {
        text.clear();
        count = check(progress, tables, set.manyPartners, text);
        benchmark::DoNotOptimize(text.data());
    }
    size_t bytes = text.size();
    state.counters["found"] = count;
    // A fingerprint of the text, to compare results across versions of the checks.
    state.counters["text_hash"] = static_cast<double>(std::hash<std::string>{}(text) % 1000000007);
    state.counters["text_bytes"] = static_cast<double>(bytes);
    state.counters["partners"] = static_cast<double>(set.partnerCount);
    state.counters["tree_entries"] = set.treeEntries;
}

void BM_CombinationsFor(benchmark::State& state) {
    RunSingle(state, &qla::CheckCombinationsFor);
}
void BM_DiseasesFor(benchmark::State& state) {
    RunSingle(state, &qla::CheckDiseasesFor);
}
void BM_DuplicationFor(benchmark::State& state) {
    RunSingle(state, &qla::CheckDuplicationFor);
}
void BM_FoodFor(benchmark::State& state) {
    RunSingle(state, &qla::CheckFoodFor);
}

void BM_ReportThirtyDrugs(benchmark::State& state) {
    SyntheticSet& set = Set();
    qla::CInteractionTables tables(set.database);
    qla::CNullProgressMonitor progress;
    std::vector<std::uint32_t> drugs;
    for (int i = 0; i < 30; ++i) {
        drugs.push_back(set.drugs[(i * 661) % set.drugs.size()]);
    }
    drugs[0] = set.manyPartners;
    size_t bytes = 0;
    for (auto _ : state) {
        auto report = qla::BuildReport(progress, tables, drugs, {true, true, true, true});
        bytes = report ? report->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["report_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_CombinationsFor)->Arg(20000)->Arg(10000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiseasesFor)->Arg(20000)->Arg(10000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicationFor)->Arg(20000)->Arg(10000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoodFor)->Arg(20000)->Arg(10000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportThirtyDrugs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
