// qla commands on the drug trees and on table files (My Drugs lists).
#include "base/string_table.h"
#include "cli/cli_support.h"
#include "data/drug_database.h"
#include "data/file_utils.h"
#include "lists/drug_list.h"
#include "lists/drug_tree.h"
#include "lists/list_conversion.h"
#include "lists/load_tree_exception.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"
#include "lists/tree_find.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

using qla::cli::Context;
namespace te = qla::tree_entry;
namespace fs = std::filesystem;

int Fail(const std::string& text) {
    // Status 1 is for work that failed, while Usage gives 2 for a wrong command line, so a script
    // can tell them apart.
    std::fprintf(stderr, "qla: %s\n", text.c_str());
    return 1;
}

int Usage(const char* usage) {
    std::fprintf(stderr, "usage: qla %s\n", usage);
    return 2;
}

std::string WithSlash(std::string folder) {
    // An empty folder stays empty and so means the current one; adding a slash would turn it into
    // the root folder.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool IsFile(const std::string& path) {
    std::error_code error;
    // The form with an error code does not throw: a path that cannot be examined counts as no
    // file.
    return fs::is_regular_file(path, error);
}

// Entries of the name tree: what a list's first flag table must hold to fit this data.
int DrugTreeEntries(const std::string& dataFolder) {
    std::int64_t size = qla::GetFileSizeByName(qla::ResolveFileName(dataFolder, "GBTREE.MED"));
    // An entry takes 4 bytes, so a file of 4000 bytes has 1000 entries. A missing or empty file
    // gives 0.
    return size > 0 ? static_cast<int>(size / 4) : 0;
}

// The map files of older list versions sit beside the programs, as the window finds them.
std::string ProgramDir() {
    std::error_code error;
    // The link leads to the running program itself, so the result does not depend on the current
    // folder. If it cannot be read, the folder is left empty.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : WithSlash(exe.parent_path().string());
}

void PrintRows(qla::CDrugTree& tree, bool openAll) {
    if (openAll) {
        // Opening a heading puts its children right after it, so one pass opens them all.
        for (int row = 0; row < tree.GetRowCount(); ++row) {
            // The row count is read again on each turn, because opening a row makes the list
            // longer. Headings inside a newly opened heading come later in the same loop and are
            // opened in their turn.
            if (tree.RowHasChildren(row) && !tree.IsRowOpen(row)) {
                tree.OpenRow(row);
            }
        }
    }
    std::string text;
    for (int row = 0; row < tree.GetRowCount(); ++row) {
        std::uint32_t code = tree.GetRowCode(row);
        // The text buffer is shared by all rows and refilled for each one, so it has to be printed
        // before the next row is read.
        tree.GetRowText(row, text);
        std::printf("%d\t%d\t%d\t0x%05" PRIX32 "\t%s\n", row, tree.GetRowLevel(row), te::Kind(code),
                    code, text.c_str());
    }
}

// Messages about copies in a scratch folder name the user's own folder instead.
class CFolderNamingPrompts : public qla::CUserPrompts {
public:
    // The inner prompts are held by reference and must live longer than this object. Until Rename
    // is called m_from is empty and messages pass through unchanged.
    explicit CFolderNamingPrompts(qla::CUserPrompts& inner) : m_inner(inner) {}
    void Rename(std::string from, std::string to) {
        m_from = std::move(from);
        m_to = std::move(to);
    }
    qla::PromptAnswer ShowMessage(int stringId, qla::PromptButtons buttons,
                                  qla::PromptIcon icon) override {
        // A message given by number has no text here to change, so it is passed on as it is.
        return m_inner.ShowMessage(stringId, buttons, icon);
    }
    qla::PromptAnswer ShowText(std::string_view text, qla::PromptButtons buttons,
                               qla::PromptIcon icon) override {
        std::string shown(text);
        // An empty m_from would be found at every position, so it skips the loop. The search goes
        // on behind the name just put in, which matters when the new name contains the old one:
        // with "/tmp/a/" replaced by "/x/tmp/a/", starting again from the front would never end.
        for (std::size_t at = m_from.empty() ? std::string::npos : shown.find(m_from);
             at != std::string::npos; at = shown.find(m_from, at + m_to.size())) {
            shown.replace(at, m_from.size(), m_to);
        }
        return m_inner.ShowText(shown, buttons, icon);
    }

private:
    qla::CUserPrompts& m_inner;
    std::string m_from;
    std::string m_to;
};

// A list as the list window holds it: the database, the folders and the list model.
class CListSession {
public:
    // The folders are settled once, here; the database is opened separately, so the caller can
    // report that failure in its own words.
    explicit CListSession(Context& context)
        : m_dataFolder(qla::cli::ProgramDataDir(context)),
          m_userFolder(WithSlash(qla::cli::UserDataDir(context))) {}

    bool OpenDatabase() { return m_database.Open(m_dataFolder, &m_prompts); }
    const std::string& DataFolder() const { return m_dataFolder; }
    qla::CDrugDatabase& Database() { return m_database; }
    // While a scratch copy is opened, its messages name the user's folder.
    void NameFolderAs(std::string scratch, std::string folder) {
        m_naming.Rename(std::move(scratch), std::move(folder));
    }

    // The window's opening steps (Prepare, then the trees with the list's filters, converting
    // what needs it). False when the window would not open; the messages went to stderr.
    bool Open(const std::string& path, bool isNew) {
        // The commands open the database before they call this, as the setup takes the texts of
        // the tree entries from it. With isNew set the path names a list that need not exist yet.
        qla::CDrugList::Setup setup;
        setup.kind = qla::CDrugList::Kind::MyDrugs;
        setup.listPath = path;
        setup.isNew = isNew;
        setup.folders.programData = WithSlash(m_dataFolder);
        setup.folders.programDir = ProgramDir();
        setup.folders.userData = m_userFolder;
        setup.entryText = qla::EntryTextFrom(m_database);
        // The model gets the renaming prompts, not the plain ones, so that NameFolderAs has effect
        // on its messages.
        setup.prompts = &m_naming;
        m_list = std::make_unique<qla::CDrugList>(std::move(setup));
        try {
            // Prepare has to succeed before the trees are loaded. It can fail by its result and
            // the loading by an exception; both come out of here as false.
            if (!m_list->Prepare()) {
                return false;
            }
            m_list->LoadTrees();
        } catch (const qla::xLoadTreeException&) {
            return false;
        }
        return true;
    }

    // There is no list before Open has been called, so calling this earlier would follow a null
    // pointer.
    qla::CDrugList& List() { return *m_list; }

private:
    std::string m_dataFolder;
    std::string m_userFolder;
    qla::CDrugDatabase m_database;
    qla::cli::CCliPrompts m_prompts;
    CFolderNamingPrompts m_naming{m_prompts};
    // Declared last and so destroyed first, while the database and prompts that its setup refers
    // to still exist.
    std::unique_ptr<qla::CDrugList> m_list;
};

constexpr const char* kTreeUsage = "tree name|class [--open-all] [--filter FILE] [--letters]";

// One line per row: row, level, kind, the identifier bits (0-19) and the text. With --filter,
// the rows a My Drugs list shows; with --letters, the name index of Find Drug instead.
int RunTree(Context& context) {
    const auto& args = context.args;
    if (args.empty() || (args[0] != "name" && args[0] != "class")) {
        return Usage(kTreeUsage);
    }
    bool openAll = false;
    bool letters = false;
    std::string filter;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--open-all") {
            openAll = true;
        } else if (args[i] == "--letters") {
            letters = true;
        } else if (args[i] == "--filter" && i + 1 < args.size()) {
            filter = args[++i];
        } else {
            return Usage(kTreeUsage);
        }
    }
    // The options have all been read by now, so a wrong command line does not open the database.
    CListSession session(context);
    if (!session.OpenDatabase()) {
        return Fail("cannot open the drug database in " + session.DataFolder());
    }
    const bool byName = args[0] == "name";
    std::string path =
        qla::ResolveFileName(session.DataFolder(), byName ? "GBTREE.MED" : "TCTREE.MED");
    std::unique_ptr<qla::CDrugTree> tree;
    try {
        // The tree fetches its entry texts through the session's database, so the session has to
        // stay alive as long as the tree is used.
        tree = qla::LoadTree(path, 0, qla::EntryTextFrom(session.Database()));
    } catch (const qla::xLoadTreeException&) {
        return Fail("cannot load the tree " + path);
    }
    if (!filter.empty()) {
        // Only a list that fits this data is shown as it is; anything else would be converted.
        qla::CTableInfo first;
        // The tests build on each other: the file must be a table file before its first table is
        // described, and needsConversion means something just when that description was read.
        if (!qla::IsTableFile(filter) || !qla::GetTableInfo(filter, 0, first) ||
            first.needsConversion) {
            return Fail(filter +
                        " is not a My Drugs list of this data (qla list check tells more)");
        }
        // The first table of a list holds the flags for the name tree and the second those for the
        // class tree, so the table must match the tree loaded above.
        auto table = qla::ReadTable(filter, byName ? 0 : 1);
        // SetFilter takes over the table and refuses one that does not fit the tree, which is how
        // a list made for other data is noticed here.
        if (!table || !tree->SetFilter(std::move(table))) {
            return Fail(filter + " was made for other data (qla list convert converts it)");
        }
        tree->SetFilterMask(1);
    }
    if (letters) {
        std::string text;
        for (int c = 0; c < 256; ++c) {
            int entry = tree->GetLetterEntry(static_cast<unsigned char>(c));
            // An entry of 0 or less means the character has none. Characters that toupper would
            // change are passed over, so 'A' is listed and 'a' is not, while digits are kept.
            if (entry > 0 && c == std::toupper(c)) {
                tree->GetEntryTextOf(entry, text);
                std::printf("%c\t%d\t%s\n", c, entry, text.c_str());
            }
        }
        // The letter index replaces the rows, so --open-all has no effect together with --letters.
        return 0;
    }
    PrintRows(*tree, openAll);
    return 0;
}

constexpr const char* kListUsage =
    "list dump|new|add|remove|show|convert|check FILE ... (qla --help lists the forms)";

// The header and directory of a table file and, for a My Drugs list, its drug identifiers.
int RunDump(const std::string& path) {
    // A negative count is the sign that the file is no table file; zero tables is a valid answer.
    std::int64_t count = qla::GetTableCount(path);
    if (count < 0) {
        return Fail(path + " is not a table file");
    }
    // The whole directory is read before the first line is printed, so a table that cannot be read
    // leaves stdout empty.
    std::vector<qla::CTableInfo> tables;
    for (std::int64_t i = 0; i < count; ++i) {
        qla::CTableInfo info;
        if (!qla::GetTableInfo(path, static_cast<int>(i), info)) {
            return Fail(path + ": table " + std::to_string(i) + " cannot be read");
        }
        tables.push_back(info);
    }
    std::printf("magic 0x%08" PRIX32 "\n", qla::kTableFileMagic);
    int version = qla::GetTableFileVersion(path);
    // The version is printed together with whether opening the list would convert it.
    std::printf("version %d%s\n", version,
                qla::VersionCallsForConversion(static_cast<std::uint32_t>(version))
                    ? " (converted on opening)"
                    : "");
    std::printf("tables %" PRId64 "\n", count);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& info = tables[i];
        std::printf("table %zu \"%s\" fixed %d length %u count %" PRId32 " size %" PRId32
                    " offset %" PRId64 "\n",
                    i, info.name.c_str(), info.fixed ? 1 : 0, info.recordLength, info.count,
                    info.dataSize, qla::GetTableOffset(path, static_cast<int>(i)));
    }
    // A My Drugs list: its third table holds the number of drugs and their identifiers.
    if (tables.size() == 3 && tables[2].recordLength == 4) {
        // Three tables with 4-byte records in the last one is what this command takes for a My
        // Drugs list. For other table files the output ends with the directory.
        auto ids = qla::ReadTable(path, 2);
        if (!ids) {
            return Fail(path + ": the drug table cannot be read");
        }
        std::uint32_t drugs = 0;
        // Records are numbered from 1, and the first one is the count. If the read stores nothing,
        // 0 is printed.
        ids->ReadLong(1, drugs);
        std::printf("drugs %" PRIu32 "\n", drugs);
        // The identifiers start at record 2, and the loop goes by the size of the table, not by
        // the stored number. With three drugs the table has 4 records and the loop reads 2, 3 and
        // 4.
        for (std::int32_t n = 2; n <= ids->GetCount(); ++n) {
            std::uint32_t id = 0;
            ids->ReadLong(n, id);
            std::printf("0x%08" PRIX32 "\tkind %d\tnumber %u\n", id, te::Kind(id), te::Number(id));
        }
    }
    return 0;
}

// New My Drugs: an empty list for the current data, written as the window saves it.
int RunNew(Context& context, const std::string& path) {
    // Tested before anything is opened, so that an existing list is not overwritten by an empty
    // one.
    if (IsFile(path)) {
        return Fail(path + " already exists");
    }
    CListSession session(context);
    if (!session.OpenDatabase()) {
        return Fail("cannot open the drug database in " + session.DataFolder());
    }
    // Open builds the empty list in memory, and it is Save that writes the file. Either failure
    // gives the same message.
    if (!session.Open(path, true) || !session.List().Save(path)) {
        return Fail("cannot write the list " + path);
    }
    return 0;
}

// The drug numbers of the command line, each a drug of the data (as `qla drug-text N` takes).
bool ParseDrugs(const std::vector<std::string>& args, std::size_t from,
                qla::CDrugDatabase& database, std::vector<std::uint16_t>& drugs, int& status) {
    for (std::size_t i = from; i < args.size(); ++i) {
        long long value = 0;
        // Text that is not a number from 1 to 65535 is a mistake on the command line and gives
        // status 2.
        if (!qla::cli::ParseNumber(args[i], value) || value < 1 || value > 0xFFFF) {
            std::fprintf(stderr, "qla: %s is not a drug number\n", args[i].c_str());
            status = 2;
            return false;
        }
        // A well-formed number can still be too high for this data, which is status 1. With 3000
        // drugs, "abc" gives 2 and 3001 gives 1.
        if (value > database.GetDrugCount()) {
            std::fprintf(stderr, "qla: the data has no drug %lld\n", value);
            status = 1;
            return false;
        }
        drugs.push_back(static_cast<std::uint16_t>(value));
    }
    return true;
}

// Add To / Remove through the list model: both trees change, the list is saved in place.
int RunChange(Context& context, const std::string& path, bool add) {
    CListSession session(context);
    if (!session.OpenDatabase()) {
        return Fail("cannot open the drug database in " + session.DataFolder());
    }
    std::vector<std::uint16_t> drugs;
    int status = 0;
    // The numbers start at argument 2, after the verb and the file. All of them are checked before
    // the list is opened, so one bad number means that none of the drugs is added or removed.
    if (!ParseDrugs(context.args, 2, session.Database(), drugs, status)) {
        return status;
    }
    // A bare list of an older version is turned away here, before Open would start on it.
    if (!qla::IsTableFile(path)) {
        return Fail(path + " is not a My Drugs list (qla list convert converts an older one)");
    }
    if (!session.Open(path, false)) {
        return Fail("cannot open the list " + path);
    }
    qla::CDrugList& list = session.List();
    for (std::uint16_t drug : drugs) {
        // The list model works with tree identifiers, so the plain number is joined with the kind
        // for a named drug.
        std::uint32_t id = te::Make(te::kNamedDrug, drug);
        if (add) {
            list.AddDrug(id);
        } else {
            list.RemoveDrug(id);
        }
    }
    // An unmodified list is not written, and the command still ends with status 0.
    if (list.IsModified() && !list.Save(path)) {
        return Fail("cannot save the list " + path);
    }
    return 0;
}

int RunShow(Context& context, const std::string& path, const std::vector<std::string>& rest) {
    bool byName = true;
    bool openAll = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--sort" && i + 1 < rest.size() &&
            (rest[i + 1] == "name" || rest[i + 1] == "class")) {
            // The step forward both reads the word and keeps the loop from taking it for an
            // option. A --sort without name or class after it ends in the usage message.
            byName = rest[++i] == "name";
        } else if (rest[i] == "--open-all") {
            openAll = true;
        } else {
            return Usage("list show FILE [--sort name|class] [--open-all]");
        }
    }
    // This and the next tests make sure the list fits the data before it is opened. Show is meant
    // for reading and does not save, so lists that need converting are refused with a hint.
    if (!qla::IsTableFile(path)) {
        return Fail(path + " is not a My Drugs list (qla list check tells more)");
    }
    CListSession session(context);
    if (!session.OpenDatabase()) {
        return Fail("cannot open the drug database in " + session.DataFolder());
    }
    qla::CTableInfo first;
    if (!qla::GetTableInfo(path, 0, first) || first.needsConversion) {
        return Fail(path + " is of an older version (qla list convert converts it)");
    }
    auto table = qla::ReadTable(path, 0);
    // The first table holds one flag record for each entry of the name tree, so a different count
    // means the list belongs to other data.
    if (!table || table->GetCount() != DrugTreeEntries(session.DataFolder())) {
        return Fail(path + " was made for other data (qla list convert converts it)");
    }
    if (!session.Open(path, false)) {
        return Fail("cannot open the list " + path);
    }
    qla::CDrugList& list = session.List();
    // Both trees are loaded by Open with the list's flags, so sorting is just a choice of which
    // one to print.
    PrintRows(byName ? *list.GetDrugTree() : *list.GetClassTree(), openAll);
    return 0;
}

// A drug stands under each of its classes; the user counts it once.
std::size_t DistinctDrugs(const qla::CDrugTree& classTree) {
    // The set is keyed by drug number: a drug flagged under two classes is met twice in the loop
    // and counted once.
    std::set<std::uint16_t> drugs;
    for (int e = 1; e <= classTree.GetEntryCount(); ++e) {
        // Headings also have entries and flags, so the kind is tested first. Tree entries are
        // numbered from 1.
        if (te::IsDrug(classTree.GetEntry(e)) && classTree.GetFlag(e) != 0) {
            drugs.insert(te::Number(classTree.GetEntry(e)));
        }
    }
    return drugs.size();
}

// What kind of list a file is, before the window opens it.
std::string DescribeList(const std::string& path, int drugEntries) {
    if (!qla::IsTableFile(path)) {
        // A bare list is known by the files beside it with the same name. If neither is there,
        // nothing shows that the file is a list at all.
        bool tc = IsFile(qla::CompanionPath(path, ".tc"));
        bool cdp = IsFile(qla::CompanionPath(path, ".cdp"));
        if (!tc && !cdp) {
            return "not a My Drugs list";
        }
        std::int64_t size = qla::GetFileSizeByName(path);
        // A bare list has 2 bytes for each entry of the name tree: with 1000 entries, 2000 bytes
        // fit. The .tc file has to be there too for the list to be gathered as it is.
        if (tc && size / 2 == drugEntries) {
            return "bare list of an older version, fitting this data: gathered into a table file";
        }
        // When the size does not fit, the .cdp file decides, since it gives the drug identifiers
        // directly; with just the .tc file they have to be made first.
        return cdp ? "bare list made for other data: converted from its drug identifiers"
                   : "bare list made for other data: its identifiers are made from the old class "
                     "tree, then converted";
    }
    qla::CTableInfo first;
    if (!qla::GetTableInfo(path, 0, first)) {
        return "damaged table file";
    }
    // Age is tested before size, so an old list is described by its version even when its size
    // does not fit either.
    if (first.needsConversion) {
        return "list of version " + std::to_string(qla::GetTableFileVersion(path)) +
               ": converted through its map file";
    }
    // The size should be 2 bytes for each entry, 2000 for 1000 entries. The product is made in 64
    // bits so that it cannot overflow an int.
    if (static_cast<std::int64_t>(first.dataSize) != 2LL * drugEntries) {
        return "list made for other data: converted from its drug identifiers";
    }
    return "My Drugs list of this data: opens as it is";
}

// The list window's whole opening sequence on a list, in place (convert), or on copies in a
// scratch folder so that nothing of the user's changes (check).
int RunOpenSequence(Context& context, const std::string& path, bool inPlace) {
    CListSession session(context);
    if (!session.OpenDatabase()) {
        return Fail("cannot open the drug database in " + session.DataFolder());
    }
    if (!IsFile(path)) {
        return Fail(path + " does not exist");
    }
    int drugEntries = DrugTreeEntries(session.DataFolder());
    // The list is described before it is opened, because converting in place would change the file
    // the description is about.
    std::printf("%s\n", DescribeList(path, drugEntries).c_str());
    std::string target = path;
    fs::path scratch;
    std::error_code error;
    if (!inPlace) {
        // The call to mkdtemp writes the new folder's name over the X characters, so it needs a
        // buffer it may change, ended by a zero byte.
        std::string pattern = (fs::temp_directory_path(error) / "qla-list-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            return Fail("cannot make a scratch folder");
        }
        scratch = buffer.data();
        // The files beside the list are copied under their own names, since they are found again
        // from the name of the list. The empty extension stands for the list itself.
        for (const char* ext : {"", ".tc", ".cdp"}) {
            std::string from = *ext ? qla::CompanionPath(path, ext) : path;
            if (IsFile(from)) {
                fs::copy_file(from, scratch / fs::path(from).filename(), error);
            }
        }
        // From here on the work is done on target, which is the copy for check and the user's own
        // file for convert.
        target = (scratch / fs::path(path).filename()).string();
        // This has to come before Open, whose messages would otherwise name the scratch folder.
        // The path is made absolute so that the message has a folder to show even for a bare file
        // name.
        session.NameFolderAs(WithSlash(scratch.string()),
                             WithSlash(fs::absolute(path, error).parent_path().string()));
    }
    bool opened = session.Open(target, false);
    // A list changed by the opening, for instance by a conversion, is saved, and a failed save
    // counts as a list that would not open. For check this tries the saving as well, on the copy.
    if (opened && session.List().IsModified()) {
        opened = session.List().Save(target);
    }
    if (opened) {
        // The drugs are counted from the class tree in memory, after any conversion, so the number
        // is that of the finished list.
        std::printf("drugs %zu\n", DistinctDrugs(*session.List().GetClassTree()));
    }
    if (!inPlace) {
        // The scratch folder goes before the result is looked at, so it is removed after a failure
        // as well.
        fs::remove_all(scratch, error);
    }
    if (!opened) {
        std::fprintf(stderr, "qla: the list window would not open %s\n", path.c_str());
        return 1;
    }
    if (inPlace) {
        std::printf("saved %s\n", path.c_str());
    }
    return 0;
}

int RunList(Context& context) {
    const auto& args = context.args;
    // The verb and the file are needed by all forms, and this test makes the two reads below
    // valid.
    if (args.size() < 2) {
        return Usage(kListUsage);
    }
    const std::string& verb = args[0];
    const std::string& path = args[1];
    // The number of arguments is part of each match, so a known verb with too few or too many
    // words ends at the usage message: "list add FILE" without a drug number does, for example.
    if (verb == "dump" && args.size() == 2) {
        return RunDump(path);
    }
    if (verb == "new" && args.size() == 2) {
        return RunNew(context, path);
    }
    if ((verb == "add" || verb == "remove") && args.size() >= 3) {
        return RunChange(context, path, verb == "add");
    }
    if (verb == "show") {
        // The words after the file are passed on unchecked; RunShow reads them and prints its own
        // usage line.
        return RunShow(context, path, {args.begin() + 2, args.end()});
    }
    if ((verb == "convert" || verb == "check") && args.size() == 2) {
        // Convert and check run the same steps; the last argument decides whether they work on the
        // user's file or on copies.
        return RunOpenSequence(context, path, verb == "convert");
    }
    return Usage(kListUsage);
}

// The two registrations make the commands known during static initialisation. The option lists are
// written again here in a longer form, so a changed option has to be changed in the usage
// constants as well.
qla::cli::Registrar regTree{
    {"tree",
     "tree name|class [--open-all] [--filter LIST] [--letters]  rows of the drug tree by name "
     "or class, through a list's flags; or the Find Drug letter index",
     &RunTree}};
qla::cli::Registrar regList{
    {"list",
     "list dump|new|check|convert FILE | add|remove FILE N... | show FILE [--sort name|class] "
     "[--open-all]  read, make, change, check and convert My Drugs lists",
     &RunList}};

} // namespace
