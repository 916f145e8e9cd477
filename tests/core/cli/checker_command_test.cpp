/*
 * Builds a small drug catalogue with its interaction tables in a temporary folder, runs the check
 * command on it and compares the output with a report built in process. SetUp writes the data, Run
 * starts the command on that folder, and Report opens the same folder through the library, so both
 * sides read the same files. Tests that delete a data file do so after SetUp has written it, which
 * changes what later runs in that test see.
 */
#include "base/progress_monitor.h"
#include "checker/interaction_data_writer.h"
#include "checker/interaction_report.h"
#include "checker/interaction_tables.h"
#include "data/data_folder_writer.h"
#include "data/drug_database.h"
#include "print/print_text_file.h"

#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using qla::test::QlaRun;

// Two interacting drugs with a shared ingredient and a food monograph.
class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override {
        qla::CDataFolderWriter catalogue;
        qla::CInteractionDataWriter tables;
        // The food map belongs to the first clinical record only, so the food text can come only
        // from Alphamab. The monograph carries font codes around a word, which lets the plain
        // output be told from the markup.
        std::uint16_t map = tables.AddFoodMap({1, 0, 0, 0, 0});
        tables.SetFoodMonograph(1, "Take \\f1with\\f0 food.");
        qla::ClinicalRecord clinical;
        clinical.drugFoodMap = map;
        std::uint16_t k1 = catalogue.AddClinical(clinical);
        std::uint16_t k2 = catalogue.AddClinical({});
        std::uint16_t form = catalogue.AddForm("Tablet");
        for (auto [name, key] : {std::pair{"Alphamab", k1}, std::pair{"Betacor", k2}}) {
            qla::DrugRecord drug;
            drug.clinicalKey = key;
            drug.name = drug.genericName = catalogue.AddName(name);
            drug.form = form;
            tables.AddClassTreeEntry(
                qla::MakeDrugId(qla::kKindDrugByName, catalogue.AddDrug(drug)));
        }
        // The pair is stored once, under the second key and pointing at the first. Its master
        // entry carries monograph number 8, which must match the number given to SetDrugMonograph.
        tables.SetInteractions(k2, {{k1, tables.AddMaster(8, "p. 12")}});
        tables.SetDrugMonograph(8, "Raised levels.");
        std::uint16_t codes = tables.AddIngredients({4});
        // Both keys get the same therapy value and ingredient list, so the duplication check has
        // something to compare.
        tables.SetTherapy(k1, 2, codes);
        tables.SetTherapy(k2, 2, codes);
        ASSERT_TRUE(catalogue.Write(m_folder.Path()));
        ASSERT_TRUE(tables.Write(m_folder.Path()));
    }

    // The arguments travel as one command line, so a value with a space needs its own quotes, as
    // in --title 'My list'.
    QlaRun Run(const std::string& args) {
        return qla::test::RunQlaCommandLine("--data '" + m_folder.Path() + "' check " + args);
    }

    // This returns a value, so it uses EXPECT_TRUE, as ASSERT_TRUE works only in void functions. A
    // cancelled build becomes a marker text that fails the comparison.
    std::string Report(std::vector<std::uint32_t> drugs, qla::CheckSelection checks) {
        qla::CDrugDatabase database;
        EXPECT_TRUE(database.Open(m_folder.Path(), nullptr));
        qla::CInteractionTables tables(database);
        qla::CNullProgressMonitor progress;
        return qla::BuildReport(progress, tables, drugs, checks).value_or("<cancelled>");
    }

    qla::test::CTempFolder m_folder{"qla-checker-command"};
};

TEST_F(CheckCommand, PrintsTheReportByteForByte) {
    const std::vector<std::uint32_t> both = {qla::MakeDrugId(4, 1), qla::MakeDrugId(4, 2)};
    QlaRun run = Run("1 2");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string report = Report(both, {true, true, true, true});
    EXPECT_EQ(run.out, report);
    EXPECT_NE(report.find("Raised levels."), std::string::npos);
    // The title goes to stderr, which leaves stdout equal to the report alone.
    EXPECT_EQ(run.err, "Drug Interactions\n");

    run = Run("--plain --title 'My list' 1 2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, qla::MarkupFileText(report));
    // The phrase is found unbroken only if the font codes around "with" are gone.
    EXPECT_NE(run.out.find("Take with food."), std::string::npos);
    EXPECT_EQ(run.err, "Drug Interactions - My list\n");

    qla::CheckSelection food;
    food.food = true;
    food.duplication = true;
    run = Run("--checks food,duplication 1 2");
    EXPECT_EQ(run.out, Report(both, food));
}

TEST_F(CheckCommand, OneDrugGivesTheSingleDrugReportTitledWithItsName) {
    QlaRun run = Run("2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Report({qla::MakeDrugId(4, 2)}, {true, true, true, true}));
    EXPECT_NE(run.out.find("All drugs in the Quellora database"), std::string::npos);
    EXPECT_EQ(run.err, "Drug Interactions - Betacor Tablet\n");
}

TEST_F(CheckCommand, RefusesBadArguments) {
    // In turn: no drug, an unknown check name, a check list without names, zero, a number above
    // the 16-bit limit of 65535, and a number with a letter in front.
    for (const char* args : {"", "--checks food,wine 1", "--checks , 1", "0", "70000", "x1"}) {
        SCOPED_TRACE(args);
        QlaRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
    // The arguments are now good and the data is not, so the status is 1 instead of 2.
    fs::remove(m_folder / "CDP.MED");
    QlaRun run = Run("1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Couldn't find or load one of the program's data files."),
              std::string::npos);
}

} // namespace

// A check that could not be made must not pass for one that found nothing: with the interaction
// table gone the report still prints, says NOT CHECKED and names the file, and the exit status
// is not 0.
TEST_F(CheckCommand, MissingInteractionTableIsNotNoneFound) {
    // The run on complete data must succeed first, so that the later failure can be put down to
    // the removed file.
    ASSERT_EQ(Run("1 2").status, 0);
    fs::remove(m_folder / "DRUGINTR.MED");
    QlaRun run = Run("--plain 1 2");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out.find("0 pairs of drugs with interactions found"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Drug Combinations:  NOT CHECKED: The data file DRUGINTR.MED is "
                           "missing."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("DRUGINTR.MED"), std::string::npos) << run.err;
}
