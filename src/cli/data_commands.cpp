// qla commands on the drug database: what the catalogue holds and the lookups on one drug.
#include "base/string_ids.h"
#include "base/string_table.h"
#include "cli/cli_support.h"
#include "data/drug_database.h"
#include "data/file_utils.h"

#include <cstdio>
#include <string>

namespace {

using qla::CDrugDatabase;
using qla::cli::Context;

// Shows the database's messages on stderr, with the catalogue's own message text when the string
// table does not have it.
class CDataPrompts : public qla::cli::CCliPrompts {
public:
    qla::PromptAnswer ShowMessage(int stringId, qla::PromptButtons buttons,
                                  qla::PromptIcon icon) override {
        // The string table is asked first. The built-in text stands in for one message, the
        // missing data file; another message without text is shown as an empty line, and its
        // buttons still get an answer from ShowText.
        auto text = qla::LoadString(stringId);
        if (!text && stringId == qla::kStrDataFileMissing) {
            text = qla::kMsgDataFileMissingText;
        }
        return ShowText(text ? *text : std::string_view(), buttons, icon);
    }
};

void PrintLine(const std::string& text) {
    std::printf("%s\n", text.c_str());
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

bool OpenDatabase(const Context& context, CDrugDatabase& db) {
    CDataPrompts prompts;
    return db.Open(qla::cli::ProgramDataDir(context), &prompts);
}

// The one number argument of a command, 0..65535 (or any 32-bit value with wide).
bool NumberArgument(const Context& context, std::size_t index, const char* what,
                    unsigned long long limit, unsigned long long& value) {
    // The index is tested before the argument is read, so a command without arguments ends here
    // with a message. The sign is tested before the cast, so the conversion to unsigned keeps the
    // number as it was. The caller's value is written just on success; with limit 0xFFFF, 65535
    // passes and 65536 does not.
    long long parsed = 0;
    if (index >= context.args.size() || !qla::cli::ParseNumber(context.args[index], parsed) ||
        parsed < 0 || static_cast<unsigned long long>(parsed) > limit) {
        std::fprintf(stderr, "qla: expected %s\n", what);
        return false;
    }
    value = static_cast<unsigned long long>(parsed);
    return true;
}

// Checks that every argument after the first is one of the allowed flags.
bool FlagsOnly(const Context& context, std::initializer_list<const char*> allowed) {
    // Argument 0 is the number the command works on, so the flags start at 1. With --short
    // allowed, "form 5 --long" stops here and names --long.
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        bool known = false;
        for (const char* flag : allowed) {
            known = known || context.args[i] == flag;
        }
        if (!known) {
            std::fprintf(stderr, "qla: unknown option '%s'\n", context.args[i].c_str());
            return false;
        }
    }
    return true;
}

bool HasFlag(const Context& context, const char* flag) {
    // Starting at 1 also makes this safe to call before the arguments are checked, as RunName
    // does: with no arguments the loop does not run and the answer is false.
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        if (context.args[i] == flag) {
            return true;
        }
    }
    return false;
}

int RunInfo(Context& context) {
    if (!context.args.empty()) {
        return Fail("qla: info takes no arguments");
    }
    CDrugDatabase db;
    // A failed open does not end the command. The table list below is still printed, so that the
    // missing files show, and the failure comes back as status 1 at the end.
    const bool opened = OpenDatabase(context, db);
    for (const qla::CatalogueEntry& entry : qla::Catalogue()) {
        // Minus one stands for a missing table, which keeps it apart from a table that is there
        // with 0 records.
        std::int64_t count = -1;
        switch (entry.table) {
        case qla::CatalogueTable::ClassOverviews:
            count = db.GetClassOverviewFile() ? db.GetClassOverviewFile()->GetCount() : -1;
            break;
        case qla::CatalogueTable::InsightCodes:
            // This table is held as plain bytes, 6 to a record, so 600 bytes count as 100 records.
            count =
                db.HasInsightCodes() ? static_cast<std::int64_t>(db.GetInsightCodeBytes() / 6) : -1;
            break;
        default: {
            // The other tables are record file sets; a null pointer means the table is not there.
            qla::CRecordFileSet* set = db.GetTable(entry.table);
            count = set ? set->GetCount() : -1;
            break;
        }
        }
        std::string line(entry.dataFile);
        line += count < 0 ? "\tmissing" : "\t" + std::to_string(count);
        PrintLine(line);
    }
    // NDC.MED is counted from its size on disk, at 11 bytes a record: 1100 bytes give 100. A
    // negative size means the file was not found.
    std::int64_t ndcSize =
        qla::GetFileSizeByName(qla::ResolveFileName(qla::cli::ProgramDataDir(context), "NDC.MED"));
    PrintLine(ndcSize < 0 ? "NDC.MED\tmissing" : "NDC.MED\t" + std::to_string(ndcSize / 11));
    return opened ? 0 : 1;
}

// Runs a lookup on one drug number given as the first argument.
template <typename Lookup>
int DrugCommand(Context& context, std::initializer_list<const char*> flags, Lookup lookup) {
    // Number and flags are checked before the database is opened, so a mistyped command costs no
    // file access. The limit of 0xFFFF is what makes the cast to 16 bits below lossless. What the
    // lookup returns becomes the exit status.
    unsigned long long drug = 0;
    if (!NumberArgument(context, 0, "a drug number", 0xFFFF, drug) || !FlagsOnly(context, flags)) {
        return 1;
    }
    CDrugDatabase db;
    if (!OpenDatabase(context, db)) {
        return 1;
    }
    return lookup(db, static_cast<std::uint16_t>(drug));
}

int RunLabel(Context& context) {
    return DrugCommand(context, {}, [](CDrugDatabase& db, std::uint16_t drug) {
        PrintLine(db.FormatDrugLabel(drug));
        return 0;
    });
}

int RunName(Context& context) {
    // Both flags are read before DrugCommand has checked the arguments. That does no harm, since
    // an unknown option still makes DrugCommand return before the lookup runs. The lookup may hold
    // the flags by reference because it is called before DrugCommand returns.
    const bool alwaysSecond = HasFlag(context, "--always-second");
    const bool secondLast = HasFlag(context, "--second-last");
    return DrugCommand(context, {"--always-second", "--second-last"},
                       [&](CDrugDatabase& db, std::uint16_t drug) {
                           PrintLine(db.FormatDrugName(drug, alwaysSecond, secondLast));
                           return 0;
                       });
}

int RunAvailability(Context& context) {
    return DrugCommand(context, {}, [](CDrugDatabase& db, std::uint16_t drug) {
        // The availability is a single character, made into a one-character string for PrintLine.
        PrintLine(std::string(1, db.GetAvailability(drug)));
        return 0;
    });
}

int RunNdc(Context& context) {
    return DrugCommand(context, {}, [](CDrugDatabase& db, std::uint16_t drug) {
        PrintLine(db.GetNdc(drug));
        return 0;
    });
}

int RunPicture(Context& context) {
    const std::string media = qla::cli::MediaDir(context);
    return DrugCommand(context, {}, [&](CDrugDatabase& db, std::uint16_t drug) {
        // The picture is found through the drug's NDC code, not its number, so two lookups are
        // chained here.
        std::string path = CDrugDatabase::GetPicturePath(db.GetNdc(drug), media);
        // A drug without a picture path prints nothing and still ends with status 0; a script has
        // to test for empty output.
        if (!path.empty()) {
            PrintLine(path);
        }
        return 0;
    });
}

int RunEntry(Context& context) {
    // This does not go through DrugCommand because an entry identifier takes up to 32 bits:
    // 0x10005 is accepted here, while DrugCommand would refuse it as above 0xFFFF.
    unsigned long long id = 0;
    if (!NumberArgument(context, 0, "a drug identifier", 0xFFFFFFFFull, id) ||
        !FlagsOnly(context, {})) {
        return 1;
    }
    CDrugDatabase db;
    if (!OpenDatabase(context, db)) {
        return 1;
    }
    PrintLine(db.GetEntryText(static_cast<std::uint32_t>(id)));
    return 0;
}

int RunForm(Context& context) {
    unsigned long long form = 0;
    // The number is a form, not a drug, so the steps of DrugCommand are written out here in the
    // same order: arguments first, then the database, then the lookup.
    if (!NumberArgument(context, 0, "a form number", 0xFFFF, form) ||
        !FlagsOnly(context, {"--short"})) {
        return 1;
    }
    CDrugDatabase db;
    if (!OpenDatabase(context, db)) {
        return 1;
    }
    PrintLine(db.GetFormText(static_cast<std::uint16_t>(form), HasFlag(context, "--short")));
    return 0;
}

// These objects add the commands to the list during static initialisation. The usage strings carry
// their own padding to line up in the help.
qla::cli::Registrar regInfo{
    {"info", "info                    catalogue tables with their record counts", &RunInfo}};
qla::cli::Registrar regLabel{{"label", "label N                 label of drug N", &RunLabel}};
qla::cli::Registrar regName{
    {"name", "name N [--always-second] [--second-last]  display name of drug N", &RunName}};
qla::cli::Registrar regAvailability{
    {"availability", "availability N          F, O or * for drug N", &RunAvailability}};
qla::cli::Registrar regNdc{{"ndc", "ndc N                   NDC code of drug N", &RunNdc}};
qla::cli::Registrar regPicture{
    {"picture", "picture N               picture file of drug N (needs --media)", &RunPicture}};
qla::cli::Registrar regEntry{
    {"entry", "entry ID                text of drug-tree entry ID (decimal or 0x-hex)", &RunEntry}};
qla::cli::Registrar regForm{
    {"form", "form F [--short]        full or short text of form F", &RunForm}};

} // namespace
