/*
 * Turns the flags of a drug tree and a class tree into a list's table file, and handles the steps
 * around such a write. SaveList takes both filters as they stand and derives the identifier table
 * from the class tree, while CreateEmptyList builds its three tables from entry counts alone.
 * CheckSaveTarget puts failed access and space tests to the user, and WriteFlagFiles produces the
 * pair of bare flag files. Nothing is kept here between calls: results go to disk and, for
 * WriteFlagFiles, into the list's flag paths.
 */
#include "lists/list_file.h"

#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "data/mem_record_file.h"
#include "lists/drug_list.h"
#include "lists/drug_tree.h"
#include "lists/list_messages.h"
#include "lists/safe_file_writer.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include <cstdio>
#include <vector>

namespace qla {

namespace {

// Shifting fixes the order at low byte first whatever the host's own: 0x0000012C is stored as 2C
// 01 00 00.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// Two bytes per entry, low byte first. For three entries a general list gets 00 00 01 00 01 00,
// any other list 01 00 00 00 00 00. A negative count gives an empty vector.
std::vector<unsigned char> FlagWords(int count, bool general) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(count, 0)) * 2, 0);
    for (int i = 0; i < count; ++i) {
        bool on = general ? i != 0 : i == 0;
        bytes[static_cast<std::size_t>(i) * 2] = on ? 1 : 0;
    }
    return bytes;
}

// A path the save checks apply to: one naming a drive, or an absolute path here.
bool NamesAVolume(const std::string& path) {
    return (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '/');
}

} // namespace

bool SaveList(const std::string& path, CDrugTree& drugTree, CDrugTree& classTree) {
    CRecordFile* drugFlags = drugTree.GetFilter();
    CRecordFile* classFlags = classTree.GetFilter();
    if (!drugFlags || !classFlags) {
        return false;
    }
    std::vector<unsigned char> ids;
    // Holds the place of the count, which is known only after the walk over the entries.
    PutU32(ids, 0);
    std::uint32_t count = 0;
    // Entries are numbered from 1. Identifiers are not checked for repeats, so a drug flagged
    // under two classes is stored and counted twice.
    for (int e = 1; e <= classTree.GetEntryCount(); ++e) {
        std::uint32_t value = classTree.GetEntry(e);
        if (classTree.GetFlag(e) != 0 && tree_entry::IsDrug(value)) {
            PutU32(ids, value);
            ++count;
        }
    }
    // Overwrites the placeholder in the same byte order PutU32 uses.
    ids[0] = static_cast<unsigned char>(count);
    ids[1] = static_cast<unsigned char>(count >> 8);
    ids[2] = static_cast<unsigned char>(count >> 16);
    ids[3] = static_cast<unsigned char>(count >> 24);
    CMemRecordFile filterTable;
    // The count itself takes a record, hence count + 1: with no drug flagged the table still has
    // one record holding 0.
    if (!filterTable.Create(ids.data(), 4, static_cast<std::int32_t>(count + 1))) {
        return false;
    }
    CRecordFile* tables[3] = {drugFlags, classFlags, &filterTable};
    return WriteTableFile(path, tables, kListTableNames);
}

bool CreateEmptyList(const std::string& path, int drugEntries, int classEntries) {
    auto drugWords = FlagWords(drugEntries, false);
    auto classWords = FlagWords(classEntries, false);
    CMemRecordFile drug;
    CMemRecordFile cls;
    CMemRecordFile filter;
    if (!drug.Create(drugWords.data(), 2, drugEntries) ||
        !cls.Create(classWords.data(), 2, classEntries) || !filter.Create(nullptr, 4, 0)) {
        return false;
    }
    CRecordFile* tables[3] = {&drug, &cls, &filter};
    return WriteTableFile(path, tables);
}

bool CheckSaveTarget(const std::string& path, const std::string& second, const std::string& third,
                     std::uint64_t needed, CUserPrompts& prompts) {
    if (!NamesAVolume(path)) {
        return true;
    }
    // Retry starts again with the write test, so a path passes only when both tests succeed in the
    // same round.
    for (;;) {
        if (!CanWriteFile(path)) {
            std::string text =
                FormatListMessage(ListMessageText(list_message::kCannotWrite), {path});
            if (prompts.ShowText(text, PromptButtons::RetryCancel, PromptIcon::Stop) ==
                PromptAnswer::Retry) {
                continue;
            }
            return false;
        }
        if (!HasFreeSpaceFor(path, second, third, needed)) {
            if (prompts.ShowMessage(list_message::kNotEnoughSpace, PromptButtons::RetryCancel,
                                    PromptIcon::Stop) == PromptAnswer::Retry) {
                continue;
            }
            return false;
        }
        return true;
    }
}

bool WriteFlagFiles(CDrugList& list, const std::string& first, const std::string& second) {
    bool general = list.GetKind() == CDrugList::Kind::General;
    if (!general && !list.IsNew() && !list.IsMarkedForConversion()) {
        list.SetFlagPaths(first, second);
        return true;
    }
    auto drugWords = FlagWords(list.GetDrugEntryCount(), general);
    auto classWords = FlagWords(list.GetClassEntryCount(), general);
    CSafeFileWriter firstFile(first);
    if (!firstFile.Open()) {
        if (list.GetPrompts()) {
            list.GetPrompts()->ShowMessage(list_message::kConversionAccess, PromptButtons::Ok,
                                           PromptIcon::Information);
        }
        // Clearing the paths keeps the list from pointing at flag files that were not written.
        list.SetFlagPaths({}, {});
        return false;
    }
    if (!firstFile.Write(drugWords.data(), drugWords.size()) || !firstFile.Commit() ||
        !WriteFileSafely(second, classWords.data(), classWords.size())) {
        // The first file may already be committed when the second fails, so both are removed
        // rather than leaving half a pair. The list's flag paths stay as they were.
        std::remove(first.c_str());
        std::remove(second.c_str());
        return false;
    }
    list.SetFlagPaths(first, second);
    return true;
}

} // namespace qla
