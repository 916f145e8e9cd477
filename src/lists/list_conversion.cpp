/*
 * Decides whether a drug list can be opened and brings older forms up to date. A bare list is a
 * file of 2-byte flag words with a .tc file for the class tree and a .cdp file of drug
 * identifiers; a table file holds all three. CheckListFiles comes first for a bare list, since it
 * stores the companion paths that MakeIdentifierFile and GatherBareList read. AddListIdentifiers
 * finds drugs again by identifier, while ConvertOldVersion moves flags by entry position through a
 * map file. Failures come back as false or an empty string, some after a message to the user.
 */
#include "lists/list_conversion.h"

#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "data/mem_record_file.h"
#include "data/record_file.h"
#include "lists/drug_list.h"
#include "lists/list_file.h"
#include "lists/list_messages.h"
#include "lists/safe_file_writer.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>
#include <vector>

namespace qla {

namespace fs = std::filesystem;

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

std::string BaseOf(const std::string& listPath) {
    // Cuts four characters without looking at them, so the path must end in a dot and three
    // letters: "A.QLA" gives "A". Shorter paths come back whole.
    return listPath.size() >= 4 ? listPath.substr(0, listPath.size() - 4) : listPath;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool OpensForReadWrite(const std::string& path) {
    // Opening for both reading and writing without truncation fails on a missing file, so this
    // test creates and changes nothing.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    return file.is_open();
}

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes, std::int64_t size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A file that has become shorter than the size given counts as a failure, so callers never
    // work on a partly filled buffer.
    return in.gcount() == size;
}

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Tell(CDrugList& list, const std::string& text, PromptIcon icon) {
    if (list.GetPrompts()) {
        // The list is marked as having told the user only when there are prompts to show the text
        // with.
        list.SetToldUser();
        list.GetPrompts()->ShowText(text, PromptButtons::Ok, icon);
    }
}

} // namespace

std::string CompanionPath(const std::string& listPath, const std::string& ext) {
    std::string wanted = BaseOf(listPath) + ext;
    std::string folder = FolderOf(wanted);
    if (folder.empty()) {
        return wanted;
    }
    // The second argument is what follows the folder in the path, so FolderOf has to return a
    // leading part of it.
    return ResolveFileName(folder, wanted.substr(folder.size()));
}

bool IsOpenableListFile(const std::string& path) {
    if (IsTableFile(path)) {
        return true;
    }
    if (!EndsWithNoCase(path, ".QLA") || !IsFile(path)) {
        return false;
    }
    // One companion is enough here; whether its contents fit the trees is left to CheckListFiles.
    return IsFile(CompanionPath(path, ".tc")) || IsFile(CompanionPath(path, ".cdp"));
}

bool CheckListFiles(CDrugList& list) {
    const std::string& path = list.GetListPath();
    if (!EndsWithNoCase(path, ".QLA")) {
        return false;
    }
    std::string tc = CompanionPath(path, ".tc");
    std::string cdp = CompanionPath(path, ".cdp");
    // Must come before MakeIdentifierFile, which takes both paths from the list.
    list.SetCompanionPaths(tc, cdp);
    if (IsFile(path) && IsFile(tc)) {
        // Flag words are 2 bytes, so a file of 24000 bytes fits a tree of 12000 entries. When both
        // files match the current trees, the list can be used as it is.
        if (OpensForReadWrite(path) && OpensForReadWrite(tc) &&
            GetFileSizeByName(path) / 2 == list.GetDrugEntryCount() &&
            GetFileSizeByName(tc) / 2 == list.GetClassEntryCount()) {
            return true;
        }
        // The flags belong to trees of another size, so their positions no longer name the right
        // drugs. Only identifiers can carry the list over, from the .cdp file or worked out with
        // the old class tree.
        if (IsFile(cdp) || MakeIdentifierFile(list, list.ProgramDataFile("TCTREE.$ED"))) {
            list.SetMarkedForConversion(true);
            return true;
        }
        Tell(list, ListMessageText(list_message::kOldClassTreeMissing), PromptIcon::Exclamation);
        return false;
    }
    if (IsFile(cdp)) {
        list.SetMarkedForConversion(true);
        return true;
    }
    Tell(list, FormatListMessage(ListMessageText(list_message::kCannotLocateList), {path}),
         PromptIcon::Information);
    return false;
}

bool MakeIdentifierFile(CDrugList& list, const std::string& oldClassTreePath) {
    const std::string& tc = list.GetTcPath();
    std::int64_t tcSize = GetFileSizeByName(tc);
    std::int64_t treeSize = GetFileSizeByName(oldClassTreePath);
    // The tree has 4 bytes per entry and the .tc file 2, so a matching tree is exactly twice as
    // long: 6000 bytes of flags need 12000 bytes of tree, which is 3000 entries. With any other
    // size, flags and entries would not pair up.
    if (tcSize < 0 || treeSize < 0 || treeSize != 2 * tcSize) {
        return false;
    }
    std::int64_t n = treeSize / 4;
    std::vector<unsigned char> out;
    try {
        std::vector<unsigned char> words;
        std::vector<unsigned char> tree;
        if (!ReadWhole(tc, words, tcSize) || !ReadWhole(oldClassTreePath, tree, treeSize)) {
            return false;
        }
        // Room for the count, which is known only after the loop. The identifiers follow from
        // record 2 on, where AddListIdentifiers starts reading; two drugs give 12 bytes, the first
        // four holding 2.
        out.assign(4, 0);
        std::uint32_t taken = 0;
        for (std::int64_t e = 2; e <= n; ++e) {
            std::size_t i = static_cast<std::size_t>(e - 1);
            std::uint16_t word = static_cast<std::uint16_t>(words[i * 2] | (words[i * 2 + 1] << 8));
            std::uint32_t entry = U32(&tree[i * 4]);
            if (word == 1 && tree_entry::IsDrug(entry)) {
                for (int b = 0; b < 4; ++b) {
                    out.push_back(static_cast<unsigned char>(entry >> (8 * b)));
                }
                ++taken;
            }
        }
        for (int b = 0; b < 4; ++b) {
            out[static_cast<std::size_t>(b)] = static_cast<unsigned char>(taken >> (8 * b));
        }
    } catch (const std::bad_alloc&) {
        Tell(list, ListMessageText(list_message::kNotEnoughMemory), PromptIcon::Exclamation);
        return false;
    }
    CSafeFileWriter cdp(list.GetCdpPath());
    if (!cdp.Open()) {
        return true;
    }
    return cdp.Write(out.data(), out.size()) && cdp.Commit();
}

bool GatherBareList(CDrugList& list) {
    const std::string path = list.GetListPath();
    // The loaded trees give the counts when they are there; the counts kept in the list serve
    // otherwise.
    int drugEntries =
        list.GetDrugTree() ? list.GetDrugTree()->GetEntryCount() : list.GetDrugEntryCount();
    int classEntries =
        list.GetClassTree() ? list.GetClassTree()->GetEntryCount() : list.GetClassEntryCount();
    CRecordFile flags;
    CRecordFile tcFlags;
    CRecordFile ids;
    if (!flags.LoadFixed(path, 2) || !tcFlags.LoadFixed(list.GetTcPath(), 2) ||
        !ids.LoadFixed(list.GetCdpPath(), 4) || flags.GetCount() != drugEntries ||
        tcFlags.GetCount() != classEntries) {
        return false;
    }
    // Written beside the bare files and renamed over the list file in one step, keeping its
    // permissions: the bare files stay whole until the table file is in place.
    CRecordFile* tables[3] = {&flags, &tcFlags, &ids};
    if (!WriteTableFile(path, tables)) {
        Tell(list, FormatListMessage(ListMessageText(list_message::kGatherFailed), {path}),
             PromptIcon::Exclamation);
        return false;
    }
    std::remove(list.GetTcPath().c_str());
    std::remove(list.GetCdpPath().c_str());
    list.SetCompanionPaths({}, {});
    return true;
}

std::string SetAsidePath(const std::string& listPath, int number) {
    // "A.QLA" gives "A.SUB" for number 0 and "A.SUB3" for number 3.
    std::string sub = BaseOf(listPath) + ".SUB";
    return number == 0 ? sub : sub + std::to_string(number);
}

namespace {

// Renames from to to only when nothing is at to; the answer is errno-like: 0, EEXIST or another
// failure.
int RenameNoReplace(const std::string& from, const std::string& to) {
    // The system checks and renames in one step, so a file created at the target in the meantime
    // is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the no-replace rename: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

constexpr int kMostSetAsideCopies = 1000;

} // namespace

std::string SetAsideList(const std::string& path, const std::string& programDataFolder) {
    if (path.size() < 4) {
        return {};
    }
    std::string sub;
    // Names already taken are passed over, from .SUB through .SUB1 up to .SUB999. Any other error
    // would meet the next name too, so it ends the search with the list still in place.
    for (int n = 0; n < kMostSetAsideCopies && sub.empty(); ++n) {
        std::string candidate = SetAsidePath(path, n);
        int error = RenameNoReplace(path, candidate);
        if (error == 0) {
            sub = candidate;
        } else if (error != EEXIST) {
            return {};
        }
    }
    if (sub.empty()) {
        return {};
    }
    std::error_code ec;
    std::string empty = ResolveFileName(programDataFolder, "EMPTYPL.MED");
    if (!fs::copy_file(empty, path, fs::copy_options::overwrite_existing, ec)) {
        // Without the empty list in its place the user's list goes back where it was.
        std::rename(sub.c_str(), path.c_str());
        return {};
    }
    return sub;
}

bool AddListIdentifiers(CDrugList& list, const std::string& path, ListCarryOver* carried) {
    CDrugTree* drugTree = list.GetDrugTree();
    CDrugTree* classTree = list.GetClassTree();
    if (!drugTree || !classTree) {
        return false;
    }
    auto table = ReadTable(path.empty() ? list.GetListPath() : path, 2);
    if (!table) {
        return false;
    }
    ListCarryOver count;
    // Record 1 holds the count and is no identifier.
    for (std::int32_t n = 2; n <= table->GetCount(); ++n) {
        std::uint32_t identifier = 0;
        if (table->ReadLong(n, identifier) && identifier != 0) {
            ++count.read;
            bool found = false;
            // The callbacks only set a flag, so a drug with several positions, or one in both
            // trees, counts once.
            drugTree->ForEachPosition(identifier, [&found](int) { found = true; });
            classTree->ForEachPosition(identifier, [&found](int) { found = true; });
            count.found += found ? 1 : 0;
            list.SetDrugInList(*drugTree, identifier, true);
            list.SetDrugInList(*classTree, identifier, true);
        }
    }
    // Handed over before the save, so the caller has the counts even when saving fails.
    if (carried) {
        *carried = count;
    }
    // The result goes to the list's own path even when the identifiers came from another file.
    return SaveList(list.GetListPath(), *drugTree, *classTree);
}

std::string CarryOverWarning(const std::string& listPath, const std::string& keptPath,
                             const ListCarryOver& carried) {
    std::string text;
    // The wording presumes that something was lost: 7 found of 10 read gives "Only 7 of the 10".
    // Callers should compare the two counts before asking for the text.
    if (carried.read == 0 || carried.found == 0) {
        text =
            "None of the drugs of your list " + listPath + " could be found in the updated data.";
    } else {
        text = "Only " + std::to_string(carried.found) + " of the " + std::to_string(carried.read) +
               " drugs of your list " + listPath + " could be found in the updated data.";
    }
    text += "  Your original list is kept unchanged as " + keptPath + ".";
    return text;
}

bool ConvertOldVersion(CDrugList& list) {
    const std::string path = list.GetListPath();
    CDrugTree* drugTree = list.GetDrugTree();
    CDrugTree* classTree = list.GetClassTree();
    CTableInfo info;
    if (!drugTree || !classTree || !GetTableInfo(path, 0, info)) {
        return false;
    }
    std::string text = path;
    text += " will be converted to use the most current drug information. Verify ";
    text += "that the drugs in your original list are shown in the converted list.  Save your My "
            "Drug list to keep the converted information. Depending ";
    text += "on the size of your list, this conversion may take several seconds to complete.";
    Tell(list, text, PromptIcon::Information);

    // Version 3 of "A.QLA" is copied to "A.3". An existing copy is kept, and a failed copy does
    // not stop the conversion.
    std::string copy = BaseOf(path) + "." + std::to_string(info.version);
    std::error_code ec;
    if (!fs::exists(copy, ec)) {
        fs::copy_file(path, copy, ec);
    }

    auto old = ReadTable(path, 0);
    if (!old) {
        return false;
    }
    auto classFlags = std::make_unique<CMemRecordFile>();
    if (!classFlags->Create(nullptr, 2, classTree->GetEntryCount()) ||
        !classTree->SetFilter(std::move(classFlags))) {
        return false;
    }
    classTree->SetFilterMask(1);

    // The name joins the two versions: 3 and 4 would give "34.GBF".
    std::string mapName = std::to_string(info.version) + std::to_string(kTableFileVersion) + ".GBF";
    CRecordFile map;
    bool haveMap = map.LoadFixed(ResolveFileName(list.GetFolders().programDir, mapName), 4);

    int count = drugTree->GetEntryCount();
    std::vector<unsigned char> words(static_cast<std::size_t>(count) * 2, 0);
    // Without a map nothing is carried over and the drug flags stay 0. With one, the shorter of
    // the two tables sets the limit.
    std::int32_t mapped = haveMap ? std::min(old->GetCount(), map.GetCount()) : 0;
    for (std::int32_t i = 0; i < mapped; ++i) {
        std::uint16_t word = 0;
        std::uint32_t to = 0;
        old->ReadShort(i + 1, word);
        map.ReadLong(i + 1, to);
        // The map holds positions counted from 0, and 0 itself means no counterpart. A value of 7
        // puts the word into bytes 14 and 15, which is entry 8. The upper bound keeps the write
        // inside the buffer.
        if (to != 0 && word != 0 && to < static_cast<std::uint32_t>(count)) {
            words[to * 2] = static_cast<unsigned char>(word);
            words[to * 2 + 1] = static_cast<unsigned char>(word >> 8);
        }
    }
    auto drugFlags = std::make_unique<CMemRecordFile>();
    if (!drugFlags->Create(words.data(), 2, count) || !drugTree->SetFilter(std::move(drugFlags))) {
        return false;
    }
    drugTree->SetFilterMask(1);

    // The class tree's flags are derived from the drugs now flagged, by identifier, because the
    // map covers the drug tree alone. Flagged headings are skipped here.
    for (int e = 1; e <= count; ++e) {
        std::uint32_t entry = drugTree->GetEntry(e);
        if (drugTree->GetFlag(e) != 0 && tree_entry::IsDrug(entry)) {
            list.SetDrugInList(*classTree, entry, true);
        }
    }
    // The converted flags exist only in memory so far; the list file is not rewritten here.
    list.SetModified(true);
    return true;
}

} // namespace qla
