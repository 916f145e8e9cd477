/*
 * Runs a search over the drug information, prints a saved results file, and writes out the texts a
 * search reads. A search goes from the command words into a CSearchDialogModel, which CSearchRun
 * checks before the database is opened. The run then collects candidates, evaluates them and fills
 * a CSearchResultsModel, which is printed and, if asked, saved. Notes must be attached before
 * collecting starts. Exit status 2 means a bad request and 3 a database or output file that
 * failed, while 4 marks a search that could not read everything.
 */
#include "base/progress_monitor.h"
#include "base/string_table.h"
#include "cli/cli_support.h"
#include "cli/command.h"
#include "data/drug_database.h"
#include "data/file_utils.h"
#include "search/search_criteria.h"
#include "search/search_dialog_model.h"
#include "search/search_engine.h"
#include "search/search_evaluator.h"
#include "search/search_results_model.h"
#include "search/search_run.h"
#include "userdata/annotation_notes.h"
#include "userdata/user_store.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qla;

constexpr const char* kSearchUsage =
    "search [--sections MASK] [--availability 0|1|2] [--form INDEX] [--save FILE] TEXT "
    "[OP TEXT [OP TEXT]]   search the drug information (OP: and, or, andnot)";
constexpr const char* kSrlUsage = "srl dump FILE           print a search results file";
constexpr const char* kCorpusUsage =
    "export-corpus FILE      write the section texts the search reads, one per line";

// Returns the status for a bad command line, so a caller can report and leave in one statement.
int Usage(const char* usage, const std::string& message) {
    std::fprintf(stderr, "qla: %s\nusage: qla %s\n", message.c_str(), usage);
    return 2;
}

// Only the exact lower-case words match. For any other word index keeps its old value.
bool ParseOperator(const std::string& word, int& index) {
    if (word == "and") {
        index = kOpIndexAnd;
    } else if (word == "or") {
        index = kOpIndexOr;
    } else if (word == "andnot") {
        index = kOpIndexAndNot;
    } else {
        return false;
    }
    return true;
}

// Both bounds are allowed values. The number may already be stored when the range test fails, so
// callers use it only after a true result.
bool ParseRanged(const std::string& text, long long low, long long high, long long& value) {
    return cli::ParseNumber(text, value) && value >= low && value <= high;
}

// Prints its own message on failure, which leaves the caller only the exit status to return.
bool OpenDatabase(const cli::Context& context, CDrugDatabase& db) {
    cli::CCliPrompts prompts;
    if (!db.Open(cli::ProgramDataDir(context), &prompts)) {
        std::fprintf(stderr, "qla: cannot open the drug data in %s\n",
                     cli::ProgramDataDir(context).c_str());
        return false;
    }
    return true;
}

int RunSearchCommand(cli::Context& context) {
    CSearchDialogModel model;
    model.basic = false;
    model.sections = kAllSearchSections;
    std::string savePath;
    std::vector<std::string> words;
    const auto& args = context.args;
    // Cleared by "--", after which each word is search text: "search -- --form" looks for
    // "--form". A second "--" is text too.
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        long long value = 0;
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--sections" && i + 1 < args.size()) {
            // The index moves on to the value before parsing, so args[i] in the message is the
            // rejected value and not the option name.
            if (!ParseRanged(args[++i], 0, kAllSearchSections, value)) {
                return Usage(kSearchUsage, "bad section mask \"" + args[i] + "\"");
            }
            model.sections = static_cast<std::uint32_t>(value);
        } else if (options && arg == "--availability" && i + 1 < args.size()) {
            if (!ParseRanged(args[++i], 0, 2, value)) {
                return Usage(kSearchUsage, "bad availability \"" + args[i] + "\"");
            }
            model.availabilityIndex = static_cast<int>(value);
        } else if (options && arg == "--form" && i + 1 < args.size()) {
            if (!ParseRanged(args[++i], 0, 27, value)) {
                return Usage(kSearchUsage, "bad form index \"" + args[i] + "\"");
            }
            model.formIndex = static_cast<int>(value);
        } else if (options && arg == "--save" && i + 1 < args.size()) {
            savePath = args[++i];
        } else {
            words.push_back(arg);
        }
    }
    // Texts and operators alternate, so only 1, 3 or 5 words make a complete request.
    if (words.empty() || words.size() % 2 == 0 || words.size() > 5) {
        return Usage(kSearchUsage, "expected TEXT [OP TEXT [OP TEXT]]");
    }
    model.texts[0] = words[0];
    // With five words, w = 1 gives n = 0 and fills operators[0] and texts[1], then w = 3 gives n =
    // 1 and fills operators[1] and texts[2].
    for (std::size_t w = 1; w + 1 < words.size(); w += 2) {
        std::size_t n = w / 2; // operator 0 or 1
        if (!ParseOperator(words[w], model.operators[n])) {
            return Usage(kSearchUsage, "unknown operator \"" + words[w] + "\"");
        }
        model.texts[n + 1] = words[w + 1];
    }
    // The file name is checked up front, so a wrong extension is refused before the search is
    // done.
    if (!savePath.empty() && !CSearchResultsModel::HasResultsExtension(savePath)) {
        std::fprintf(stderr, "%s\n", CSearchResultsModel::ExtensionRequiredMessage().c_str());
        return 2;
    }
    // The request is checked before the data is opened, as the dialog checks it.
    CDrugDatabase db;
    // The run is tied to db while it is still closed. OpenDatabase must succeed before Collect is
    // called.
    CSearchRun run(db);
    SearchValidation check = run.SetRequest(model);
    if (!check.Passed()) {
        std::fprintf(stderr, "%s\n", LoadStringOr(check.messageId).c_str());
        return 2;
    }
    if (!OpenDatabase(context, db)) {
        return 3;
    }
    // The notes come from the user data store when there is one; a search without it finds no
    // notes.
    CUserStore store;
    const std::string storePath = cli::UserDataDir(context) + "USER.DAT";
    bool notesUnread = false;
    // A negative size is taken as no store, which is not an error. A store that exists but cannot
    // be opened is reported, and the search goes on without notes.
    if (GetFileSizeByName(storePath) >= 0) {
        if (store.OpenForReading(storePath, CUserStore::kSignature, CUserStore::kVersion,
                                 CUserStore::kKeySize)) {
            // The lambda refers to store and does not copy it, so store has to stay open for as
            // long as the run may ask for notes.
            run.SetNotes([&store](std::uint16_t drug) { return LoadNote(store, drug); });
        } else {
            std::fprintf(stderr,
                         "qla search: not everything was searched: the notes in %s "
                         "cannot be read: %s\n",
                         storePath.c_str(), store.LastError().c_str());
            notesUnread = true;
        }
    }

    qla::CNullProgressMonitor progress;
    const bool found = run.Collect(progress) == CSearchRun::Collected::Found;
    // What could not be read is told whatever was found, and the search does not count as
    // complete: exit status 4.
    for (const std::string& unread : run.UnreadData()) {
        std::fprintf(stderr, "qla search: not everything was searched: %s\n", unread.c_str());
    }
    // Unread data and unread notes lead to the same status, 4.
    const int incomplete = run.UnreadData().empty() && !notesUnread ? 0 : 4;
    if (!found) {
        std::fprintf(stderr, "%s\n", run.NotFoundMessage().c_str());
        // Incomplete wins over not found, so 1 is returned only when nothing was reported as
        // unread.
        return incomplete ? incomplete : 1;
    }
    // The evaluation has to be started and run to its end before FillResults takes over the
    // results.
    run.StartEvaluation();
    run.EvaluateToEnd();
    CSearchResultsModel results;
    run.FillResults(results);
    // The whole listing is made in memory and written at once.
    std::string listing;
    // Room for about 40 bytes a line plus the status line. It is only an estimate, and the string
    // grows if labels are longer.
    listing.reserve(results.GetResults().size() * 40 + 64);
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::uint32_t entry : results.GetResults()) {
        // Holds "0x", five hex digits and a tab. The loop takes the digits from the highest down,
        // shifting by 16, 12, 8, 4 and 0, so entry 0x12345 gives "0x12345". Bits above the low 20
        // are not shown.
        char code[9] = {'0', 'x', 0, 0, 0, 0, 0, '\t', 0};
        for (int i = 0; i < 5; ++i) {
            code[2 + i] = kHex[(entry >> (4 * (4 - i))) & 0xFu];
        }
        listing.append(code, 8);
        // Up to the label's first NUL, as a C string would be printed.
        listing.append(db.FormatDrugLabel(DrugIdNumber(entry)).c_str());
        listing += '\n';
    }
    listing.append(results.GetStatusLine().c_str());
    listing += '\n';
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    if (!savePath.empty()) {
        cli::CCliPrompts prompts;
        // The listing is already printed by now. A failed save returns 3, even when the search was
        // also incomplete.
        if (!results.Save(savePath, prompts)) {
            return 3;
        }
    }
    return incomplete;
}

// Works from the results file alone and opens no drug database.
int RunSrl(cli::Context& context) {
    const auto& args = context.args;
    if (args.size() != 2 || args[0] != "dump") {
        return Usage(kSrlUsage, "expected dump FILE");
    }
    CSearchResultsModel model;
    cli::CCliPrompts prompts;
    if (!model.Load(args[1], prompts)) {
        return 1;
    }
    const SearchResultsFile& f = model.GetFile();
    std::printf("file type: %u\n", f.fileType);
    std::printf("header size: %u\n", f.headerSize);
    std::printf("version: %g\n", static_cast<double>(f.version));
    std::printf("title: %s\n", f.title.c_str());
    std::printf("entries: %u\n", f.entryCount);
    for (std::size_t i = 0; i < f.terms.size(); ++i) {
        std::printf("term %zu: %s\n", i + 1, f.terms[i].c_str());
    }
    std::printf("operator 1: %d\n", f.operator1);
    std::printf("operator 2: %d\n", f.operator2);
    const char* flagNames[3] = {"prefix", "suffix", "whole-word"};
    // The nine flags are stored in groups of three, one group to a row: k = 1 prints flags 3, 4
    // and 5 as the suffix row.
    for (std::size_t k = 0; k < 3; ++k) {
        std::printf("%s flags: %u %u %u\n", flagNames[k], f.flags[3 * k], f.flags[3 * k + 1],
                    f.flags[3 * k + 2]);
    }
    std::printf("list state: %d %d\n", f.listState1, f.listState2);
    std::printf("found: %u\n", f.foundCount);
    std::printf("sections: %u\n", f.sections);
    std::printf("results: %zu\n", f.results.size());
    for (std::uint32_t entry : f.results) {
        // Prints the whole 32-bit entry in eight digits, unlike the search listing, which shows
        // five.
        std::printf("0x%08X\n", static_cast<unsigned>(entry));
    }
    return 0;
}

int RunExportCorpus(cli::Context& context) {
    if (context.args.size() != 1) {
        return Usage(kCorpusUsage, "expected FILE");
    }
    CDrugDatabase db;
    if (!OpenDatabase(context, db)) {
        return 3;
    }
    // The file is opened only after the database, so a database failure leaves an existing file
    // untouched. The pointer closes it on every return.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(context.args[0].c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        std::fprintf(stderr, "qla: cannot write %s\n", context.args[0].c_str());
        return 3;
    }
    CSearchEngine engine(db);
    std::string line;
    bool ok = true;
    engine.ForEachSectionText([&](std::int32_t, std::string_view text) {
        line.assign(text);
        // One record per line: line breaks inside a text would split it.
        for (char& c : line) {
            // Each break character becomes one space, so a CR LF pair turns into two and the text
            // keeps its length.
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        line += '\n';
        // After the first short write ok stays false and no later text is written, though the walk
        // itself goes on.
        ok = ok && std::fwrite(line.data(), 1, line.size(), out.get()) == line.size();
    });
    // Writes are buffered, so a full disk may show up only at the flush. Closing the file through
    // the pointer would drop that error.
    if (!ok || std::fflush(out.get()) != 0) {
        std::fprintf(stderr, "qla: cannot write %s\n", context.args[0].c_str());
        return 3;
    }
    return 0;
}

// The usage texts serve both the command list in the help and the messages from Usage.
cli::Registrar searchReg{{"search", kSearchUsage, &RunSearchCommand}};
cli::Registrar srlReg{{"srl", kSrlUsage, &RunSrl}};
cli::Registrar corpusReg{{"export-corpus", kCorpusUsage, &RunExportCorpus}};

} // namespace
