/*
 * Adds the check command, which turns drug numbers given on the command line into an interactions
 * report on stdout. The arguments are read first, and a bad one ends the run with status 2 before
 * a database is opened. The database is then opened, the interaction tables are built over it, and
 * BuildReport fills both the report and the list of checks it could not make. The Registrar at the
 * end adds the command to the shared command list during static initialisation.
 */
#include "base/progress_monitor.h"
#include "checker/interaction_report.h"
#include "checker/interaction_tables.h"
#include "cli/cli_support.h"
#include "cli/command.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "print/print_text_file.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The report markup goes to stdout byte for byte; the report window's title to stderr. A check
// that could not be made is named on stderr and the exit status is 3: the report is printed but
// is not complete.
constexpr const char* kUsage =
    "check [--checks LIST] [--title T] [--plain] N...  interactions report for drug numbers N "
    "(LIST: combinations,disease,duplication,food)";

int Fail(const std::string& message) {
    std::fprintf(stderr, "qla check: %s\nusage: qla %s\n", message.c_str(), kUsage);
    return 2;
}

bool ParseChecks(const std::string& list, qla::CheckSelection& checks) {
    // The caller's defaults are cleared first, so the list replaces them: "food,disease" leaves
    // just those two on. An unknown or empty word, as in "food,,disease", gives false, and so does
    // an empty list, since no word sets any.
    checks = {};
    std::stringstream words(list);
    std::string word;
    bool any = false;
    while (std::getline(words, word, ',')) {
        if (word == "combinations") {
            checks.combinations = true;
        } else if (word == "disease") {
            checks.disease = true;
        } else if (word == "duplication") {
            checks.duplication = true;
        } else if (word == "food") {
            checks.food = true;
        } else {
            return false;
        }
        any = true;
    }
    return any;
}

int RunCheck(qla::cli::Context& context) {
    // Without --checks all four kinds are checked.
    qla::CheckSelection checks{true, true, true, true};
    std::string title;
    bool haveTitle = false;
    bool plain = false;
    std::vector<std::uint32_t> drugs;
    const auto& args = context.args;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--checks" && i + 1 < args.size()) {
            if (!ParseChecks(args[++i], checks)) {
                return Fail("unknown check in \"" + args[i] + "\"");
            }
        } else if (args[i] == "--title" && i + 1 < args.size()) {
            title = args[++i];
            haveTitle = true;
        } else if (args[i] == "--plain") {
            plain = true;
        } else {
            long long number = 0;
            // The range test comes before the cast to 16 bits below; without it 65537 would turn
            // into drug 1.
            if (!qla::cli::ParseNumber(args[i], number) || number < 1 || number > 0xFFFF) {
                return Fail("\"" + args[i] + "\" is not a drug number");
            }
            drugs.push_back(
                qla::MakeDrugId(qla::kKindDrugByName, static_cast<std::uint16_t>(number)));
        }
    }
    if (drugs.empty()) {
        return Fail("give at least one drug number");
    }

    qla::cli::CCliPrompts prompts;
    qla::CDrugDatabase database;
    if (!database.Open(qla::cli::ProgramDataDir(context), &prompts)) {
        return 1;
    }
    qla::CInteractionTables tables(database);
    qla::CNullProgressMonitor progress;
    std::vector<qla::CheckNotMadeInfo> notMade;
    // An empty result means no report and status 1. Checks that could not be made still leave a
    // report, with their details in notMade.
    std::optional<std::string> report = qla::BuildReport(progress, tables, drugs, checks, &notMade);
    if (!report) {
        return 1;
    }
    // As the checker sheet does: one drug titles the report with its name.
    if (!haveTitle && drugs.size() == 1) {
        title = database.GetEntryText(drugs[0]);
    }
    std::string out = plain ? qla::MarkupFileText(*report) : *report;
    // Written by length, so a zero byte in the report would not cut it short.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::string windowTitle = qla::ReportWindowTitle(title);
    std::fprintf(stderr, "%s\n", windowTitle.c_str());
    if (!notMade.empty()) {
        std::fprintf(stderr, "qla check: %s\n", qla::NotMadeSummary(notMade).c_str());
        return 3;
    }
    return 0;
}

qla::cli::Registrar reg{{"check", kUsage, &RunCheck}};

} // namespace
