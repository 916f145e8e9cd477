// A check whose data is missing, empty or damaged must never read as "nothing found": it says in
// its section and in the summary that it could not be made, and names the file.
#include "checker/checker_run.h"
#include "checker/interaction_checks.h"
#include "checker/interaction_report.h"
#include "checker_fixture.h"
#include "data/data_manifest.h"
#include "data/record_writer.h"
#include "fake_progress_monitor.h"
#include "support/core/recording_prompts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace qla {
namespace {

using test::CCheckerData;
using test::CFakeProgressMonitor;

// Ways to spoil one data file. LastByteCut is the smallest change of length, while Random and
// HugeFirstLength keep the length and alter only the content.
enum class Damage { Missing, Empty, Halved, LastByteCut, Random, HugeFirstLength };

// The result becomes part of a test name, so it may hold only letters, digits and underscores. The
// switch has no default, which lets compilers warn when a new kind is not handled.
const char* DamageName(Damage damage) {
    switch (damage) {
    case Damage::Missing:
        return "Missing";
    case Damage::Empty:
        return "Empty";
    case Damage::Halved:
        return "Halved";
    case Damage::LastByteCut:
        return "LastByteCut";
    case Damage::Random:
        return "Random";
    case Damage::HugeFirstLength:
        return "HugeFirstLength";
    }
    return "";
}

// Reads the whole file, spoils the bytes in memory and writes them back under the same name. The
// file must not be empty beforehand, because some cases touch its first or last byte; FindingData
// puts something in every table for this reason.
void Apply(CCheckerData& data, const std::string& name, Damage damage) {
    const std::string path = data.Folder() + name;
    std::string bytes;
    ReadFileBytes(path, bytes);
    switch (damage) {
    case Damage::Missing:
        data.RemoveFile(name);
        // Returns at once, since the write at the end would create the file again.
        return;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::Halved:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::LastByteCut:
        bytes.pop_back();
        break;
    case Damage::Random: {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        break;
    }
    case Damage::HugeFirstLength:
        // Taken with the low byte first, FF 7F is 0x7FFF, or 32767. A file of a single byte gets
        // only the FF.
        bytes[0] = '\xFF';
        if (bytes.size() > 1) {
            bytes[1] = '\x7F';
        }
        break;
    }
    data.WriteFile(name, bytes);
}

// Data on which every check finds something, with the data set's list of its files.
struct FindingData {
    CCheckerData data;
    std::uint16_t alpha = 0;
    std::uint16_t beta = 0;

    // Builds the data in order of dependence: the food map before the clinical keys that use it,
    // the keys before the drugs, and the drugs before the class tree. The list of files is made
    // here, while the data is still intact; made after the damage, it would describe the damaged
    // files as correct.
    explicit FindingData(bool withManifest) {
        auto& w = data.Interactions();
        std::uint16_t map = w.AddFoodMap({1, 0, 0, 0, 0});
        w.SetFoodMonograph(1, "Food.");
        std::uint16_t alphaKey = data.AddClinicalKey(map);
        std::uint16_t betaKey = data.AddClinicalKey(map);
        alpha = data.AddDrug("Alphamab", "Alphamab", "", "Tablet", alphaKey);
        beta = data.AddDrug("Betacor", "Betacor", "", "Tablet", betaKey);
        std::uint16_t m = w.AddMaster(1);
        // The interaction is stored under Betacor's key and points to Alphamab.
        w.SetInteractions(betaKey, {{alphaKey, m}});
        w.SetDrugMonograph(1, "Mono.");
        data.AddToClassTree(alpha);
        std::uint16_t c = w.AddConditionName("Gout");
        // Every table holds something, so every kind of damage changes its file.
        std::uint16_t reference = w.AddReference("Journal of Tests.");
        // Gout is a contraindication of Betacor and, just below, an indication of Alphamab, so the
        // two drugs meet on one condition.
        w.SetContraindications(betaKey, {{c, reference}});
        w.SetIndications(alphaKey, {c});
        std::uint16_t codes = w.AddIngredients({5});
        // Both drugs get the same therapy codes, which gives the duplication check its find.
        w.SetTherapy(alphaKey, 1, codes);
        w.SetTherapy(betaKey, 1, codes);
        // GoogleTest's fatal assertions can't be used in a constructor, so this only records the
        // failure and goes on.
        EXPECT_TRUE(data.Open());
        if (withManifest) {
            std::optional<CDataManifest> manifest = BuildDataManifest(data.Folder());
            EXPECT_TRUE(manifest);
            // The empty text avoids dereferencing a missing manifest, whose failure the line above
            // has already recorded.
            WriteFileBytes(data.Folder() + std::string(kDataManifestName),
                           manifest ? manifest->Write() : "");
        }
    }

    // The database opened again, as a start of the program on the damaged data would.
    void Reopen() { ASSERT_TRUE(data.Database().Open(data.Folder(), nullptr)); }

    // Alphamab comes first and Betacor second; the single-drug checks rely on this order when they
    // take ids[1].
    std::vector<std::uint32_t> Ids() const {
        return {MakeDrugId(kKindDrugByName, alpha), MakeDrugId(kKindDrugByName, beta)};
    }
};

// Ties a data file to the group of tables that fails with it and to the name of the check that
// then can't be made.
struct TableCase {
    const char* file;
    TableGroup group;
    const char* checkName;
};

// One bad file puts its whole group out of use, so each row expects the same outcome for its check
// whichever file of the group is hit. A new data file needs a row here to be covered.
constexpr TableCase kTables[] = {
    {"DRUGINTR.MED", TableGroup::Interactions, kCheckNameCombinations},
    {"DRUGINTR.MDX", TableGroup::Interactions, kCheckNameCombinations},
    {"INTRMSTR.MED", TableGroup::Interactions, kCheckNameCombinations},
    {"INTRMSTR.MDX", TableGroup::Interactions, kCheckNameCombinations},
    {"INTRMONO.MED", TableGroup::Interactions, kCheckNameCombinations},
    {"INTRMONO.MDX", TableGroup::Interactions, kCheckNameCombinations},
    {"TCTREE.MED", TableGroup::Interactions, kCheckNameCombinations},
    {"QLADDCM.MED", TableGroup::Conditions, kCheckNameDiseases},
    {"QLADDCM.MDX", TableGroup::Conditions, kCheckNameDiseases},
    {"QLAINDM.MED", TableGroup::Conditions, kCheckNameDiseases},
    {"QLAINDM.MDX", TableGroup::Conditions, kCheckNameDiseases},
    {"DDCMNAME.MED", TableGroup::Conditions, kCheckNameDiseases},
    {"DDCMNAME.MDX", TableGroup::Conditions, kCheckNameDiseases},
    {"DDCMREFS.MED", TableGroup::Conditions, kCheckNameDiseases},
    {"DDCMREFS.MDX", TableGroup::Conditions, kCheckNameDiseases},
    {"THERAPY.MED", TableGroup::Therapy, kCheckNameDuplication},
    {"THERAPYS.MED", TableGroup::Therapy, kCheckNameDuplication},
    {"DFMAP.MED", TableGroup::Food, kCheckNameFood},
    {"DFLMONO.MED", TableGroup::Food, kCheckNameFood},
    {"DFLMONO.MDX", TableGroup::Food, kCheckNameFood},
};

struct NotMadeCase {
    TableCase table;
    Damage damage;
    bool withManifest;
};

// Each table gives seven cases, the unlisted missing file and six kinds of damage with the list,
// which makes 140 for the 20 tables.
std::vector<NotMadeCase> NotMadeCases() {
    std::vector<NotMadeCase> cases;
    for (const TableCase& table : kTables) {
        // Without the data set's list only a file that is not there is known to be bad.
        cases.push_back({table, Damage::Missing, false});
        for (Damage damage : {Damage::Missing, Damage::Empty, Damage::Halved, Damage::LastByteCut,
                              Damage::Random, Damage::HugeFirstLength}) {
            cases.push_back({table, damage, true});
        }
    }
    return cases;
}

class CheckNotMade : public ::testing::TestWithParam<NotMadeCase> {};

// Both forms of the check that reads the file say it was not made and name the file; the other
// checks still run and find what they found before; the report's summary says NOT CHECKED and
// the run hands the check to the window.
TEST_P(CheckNotMade, NamesTheFileAndNeverReadsAsNoneFound) {
    const NotMadeCase& p = GetParam();
    // The order matters: build intact data, damage one file, then open again so that the tables
    // are loaded from the damaged copy.
    FindingData d(p.withManifest);
    Apply(d.data, p.table.file, p.damage);
    // Opening must succeed in spite of the bad file; the problem belongs to one group of tables
    // and must not stop the start.
    d.Reopen();
    CInteractionTables& tables = d.data.Tables();
    std::vector<std::uint32_t> ids = d.Ids();

    using Several = int (*)(CProgressMonitor&, CInteractionTables&, std::span<const std::uint32_t>,
                            std::string&);
    using Single = int (*)(CProgressMonitor&, CInteractionTables&, std::uint32_t, std::string&);
    // Pairs the check over several drugs with the one for a single drug, so that one loop can put
    // all four checks through the same steps.
    struct Form {
        TableGroup group;
        Several several;
        Single single;
    };
    const Form forms[] = {
        {TableGroup::Interactions, &CheckCombinations, &CheckCombinationsFor},
        {TableGroup::Conditions, &CheckDiseases, &CheckDiseasesFor},
        {TableGroup::Therapy, &CheckDuplication, &CheckDuplicationFor},
        {TableGroup::Food, &CheckFood, &CheckFoodFor},
    };
    // Only a file that is not there is called missing; an empty one counts as damaged.
    const std::string named = std::string("The data file ") + p.table.file +
                              (p.damage == Damage::Missing ? " is missing." : " is damaged.");
    for (const Form& form : forms) {
        CFakeProgressMonitor progress;
        std::string several;
        std::string single;
        int a = form.several(progress, tables, ids, several);
        int b = form.single(progress, tables, ids[1], single);
        if (form.group == p.table.group) {
            EXPECT_EQ(a, kCheckNotMade);
            EXPECT_EQ(b, kCheckNotMade);
            // This compares with a section built from the problem the tables hold. The search for
            // the file name below is still needed, as both sides would agree even if that problem
            // named the wrong file.
            EXPECT_EQ(several,
                      CheckNotMadeSection(p.table.checkName, *tables.GetProblem(p.table.group)));
            EXPECT_NE(several.find(named), std::string::npos) << several;
            EXPECT_EQ(single, several);
            EXPECT_FALSE(tables.IsOpen(p.table.group));
        } else {
            // Zero would mean nothing found, and FindingData gives every check something to find,
            // so this shows that the damage stays within its own group.
            EXPECT_GT(a, 0);
        }
    }

    CFakeProgressMonitor progress;
    CRecordingPrompts prompts;
    CheckerRunResult run =
        RunChecker(progress, prompts, tables, ids, CheckSelection{true, true, true, true});
    // A check that can't be made does not stop the run: the report still comes out, with the gap
    // stated in it.
    ASSERT_EQ(run.outcome, CheckerRunOutcome::Report);
    // One damaged file affects one check, so exactly one entry is expected; fatal because the next
    // lines read it.
    ASSERT_EQ(run.notMade.size(), 1u);
    EXPECT_EQ(run.notMade[0].checkName, p.table.checkName);
    EXPECT_EQ(run.notMade[0].problem.fileName, p.table.file);
    // The \f3 is two characters of report markup, standing between the check's name and the
    // warning.
    EXPECT_NE(run.report.find(std::string(p.table.checkName) + ":  \\f3NOT CHECKED: " + named),
              std::string::npos);
    EXPECT_NE(run.report.find("WARNING: Not every check could be made."), std::string::npos);
    EXPECT_NE(NotMadeSummary(run.notMade).find(p.table.file), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, CheckNotMade, ::testing::ValuesIn(NotMadeCases()),
                         [](const auto& info) {
                             // Gives names such as DRUGINTR_MED_Missing_Listed. The last part is
                             // needed to keep names unique, because Missing occurs both with and
                             // without the list.
                             std::string name = info.param.table.file;
                             for (char& ch : name) {
                                 if (ch == '.') {
                                     ch = '_';
                                 }
                             }
                             return name + "_" + DamageName(info.param.damage) +
                                    (info.param.withManifest ? "_Listed" : "_Unlisted");
                         });

// The intact data with its list of files: every check runs and nothing is reported not made.
TEST(CheckNotMade, IntactListedDataChecksEverything) {
    // The counterpart to the damage cases: the list is present and the files match it, so a
    // failure here would mean that the list itself turns good data away.
    FindingData d(true);
    d.Reopen();
    CFakeProgressMonitor progress;
    CRecordingPrompts prompts;
    CheckerRunResult run = RunChecker(progress, prompts, d.data.Tables(), d.Ids(),
                                      CheckSelection{true, true, true, true});
    ASSERT_EQ(run.outcome, CheckerRunOutcome::Report);
    EXPECT_TRUE(run.notMade.empty());
    EXPECT_EQ(run.report.find("NOT CHECKED"), std::string::npos);
    // With nothing to report the summary is empty, not a sentence saying that all went well.
    EXPECT_EQ(NotMadeSummary(run.notMade), "");
}

} // namespace
} // namespace qla
