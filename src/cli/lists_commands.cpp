// qla commands on the drug trees and on table files (My Drugs lists).
#include "base/string_table.h"
#include "cli/cli_support.h"
#include "data/drug_database.h"
#include "data/file_utils.h"
#include "lists/drug_tree.h"
#include "lists/load_tree_exception.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"
#include "lists/tree_find.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

using qla::cli::Context;
namespace te = qla::tree_entry;

int Fail(const std::string& text) {
    std::fprintf(stderr, "qla: %s\n", text.c_str());
    return 1;
}

int Usage(const char* usage) {
    std::fprintf(stderr, "usage: qla %s\n", usage);
    return 2;
}

constexpr const char* kTreeUsage = "tree name|class [--open-all]";

// One line per row: row, level, kind, the identifier bits (0-19) and the text.
int RunTree(Context& context) {
    const auto& args = context.args;
    bool openAll = args.size() == 2 && args[1] == "--open-all";
    if (args.empty() || args.size() > 2 || (args.size() == 2 && !openAll) ||
        (args[0] != "name" && args[0] != "class")) {
        return Usage(kTreeUsage);
    }
    std::string folder = qla::cli::ProgramDataDir(context);
    qla::CDrugDatabase database;
    qla::cli::CCliPrompts prompts;
    if (!database.Open(folder, &prompts)) {
        return Fail("cannot open the drug database in " + folder);
    }
    std::string path =
        qla::ResolveFileName(folder, args[0] == "name" ? "GBTREE.MED" : "TCTREE.MED");
    std::unique_ptr<qla::CDrugTree> tree;
    try {
        tree = qla::LoadTree(path, 0, qla::EntryTextFrom(database));
    } catch (const qla::xLoadTreeException&) {
        return Fail("cannot load the tree " + path);
    }
    if (openAll) {
        // Opening a heading puts its children right after it, so one pass opens them all.
        for (int row = 0; row < tree->GetRowCount(); ++row) {
            if (tree->RowHasChildren(row) && !tree->IsRowOpen(row)) {
                tree->OpenRow(row);
            }
        }
    }
    std::string text;
    for (int row = 0; row < tree->GetRowCount(); ++row) {
        std::uint32_t code = tree->GetRowCode(row);
        tree->GetRowText(row, text);
        std::printf("%d\t%d\t%d\t0x%05" PRIX32 "\t%s\n", row, tree->GetRowLevel(row),
                    te::Kind(code), code, text.c_str());
    }
    return 0;
}

constexpr const char* kListUsage = "list dump FILE";

// The header and directory of a table file and, for a My Drugs list, its drug identifiers.
int RunList(Context& context) {
    const auto& args = context.args;
    if (args.size() != 2 || args[0] != "dump") {
        return Usage(kListUsage);
    }
    const std::string& path = args[1];
    std::int64_t count = qla::GetTableCount(path);
    if (count < 0) {
        return Fail(path + " is not a table file");
    }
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
        auto ids = qla::ReadTable(path, 2);
        if (!ids) {
            return Fail(path + ": the drug table cannot be read");
        }
        std::uint32_t drugs = 0;
        ids->ReadLong(1, drugs);
        std::printf("drugs %" PRIu32 "\n", drugs);
        for (std::int32_t n = 2; n <= ids->GetCount(); ++n) {
            std::uint32_t id = 0;
            ids->ReadLong(n, id);
            std::printf("0x%08" PRIX32 "\tkind %d\tnumber %u\n", id, te::Kind(id), te::Number(id));
        }
    }
    return 0;
}

qla::cli::Registrar regTree{
    {"tree", "tree name|class [--open-all]  rows of the drug tree by name or by class", &RunTree}};
qla::cli::Registrar regList{
    {"list", "list dump FILE          header, tables and drugs of a table file", &RunList}};

} // namespace
