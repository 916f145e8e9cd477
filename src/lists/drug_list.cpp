/*
 * Prepares a drug list's files, loads its drug and class trees with the list's flags as filters,
 * and carries out edits and saves. Prepare must run before LoadTrees, since it reads the entry
 * counts and creates or checks the files that loading relies on. Edits go to both trees and set
 * m_modified, while counting and enumerating the list's drugs use the class tree alone. A list
 * that does not fit the current data is marked for conversion, and its drugs are then put back
 * from their identifiers.
 */
#include "lists/drug_list.h"

#include "base/own_user_files.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "data/mem_record_file.h"
#include "lists/list_conversion.h"
#include "lists/list_file.h"
#include "lists/load_tree_exception.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"

#include <cstdio>
#include <vector>

namespace qla {

namespace {

int EntriesOf(const std::string& treePath) {
    std::int64_t size = GetFileSizeByName(treePath);
    // A tree file holds four bytes per entry, so 4000 bytes give 1000. A size of zero or less
    // counts as no entries.
    return size > 0 ? static_cast<int>(size / 4) : 0;
}

} // namespace

CDrugList::CDrugList(Setup setup)
    : m_kind(setup.kind), m_listPath(std::move(setup.listPath)), m_new(setup.isNew),
      m_folders(std::move(setup.folders)), m_entryText(std::move(setup.entryText)),
      m_prompts(setup.prompts), m_drugTreePath(std::move(setup.drugTreePath)),
      m_classTreePath(std::move(setup.classTreePath)) {}

CDrugList::~CDrugList() = default;

std::string CDrugList::ProgramDataFile(const std::string& name) const {
    return ResolveFileName(m_folders.programData, name);
}

void CDrugList::SetCompanionPaths(std::string tc, std::string cdp) {
    m_tcPath = std::move(tc);
    m_cdpPath = std::move(cdp);
}

void CDrugList::SetFlagPaths(std::string first, std::string second) {
    m_flagPath1 = std::move(first);
    m_flagPath2 = std::move(second);
}

void CDrugList::SetTrees(std::unique_ptr<CDrugTree> drugTree,
                         std::unique_ptr<CDrugTree> classTree) {
    // The list takes ownership, and trees it held before are destroyed, so pointers from
    // GetDrugTree and GetClassTree do not survive this call.
    m_drugTree = std::move(drugTree);
    m_classTree = std::move(classTree);
}

void CDrugList::ReadEntryCounts() {
    std::string gbtree = ProgramDataFile("GBTREE.MED");
    std::string tctree = ProgramDataFile("TCTREE.MED");
    // The counts come from the program-data trees even when the setup names other tree files to
    // load; only empty paths are filled in below.
    m_drugEntries = EntriesOf(gbtree);
    m_classEntries = EntriesOf(tctree);
    if (m_drugTreePath.empty()) {
        m_drugTreePath = gbtree;
    }
    if (m_classTreePath.empty()) {
        m_classTreePath = tctree;
    }
}

bool CDrugList::Prepare() {
    // Must come first: CreateEmptyList needs the counts, and LoadTrees needs the tree paths.
    ReadEntryCounts();
    if (m_kind == Kind::General) {
        m_listPath = m_folders.userData + "Normal.QLA";
        return WriteFlagFiles(*this, m_listPath, m_folders.userData + "Normal.TC");
    }
    if (m_listPath.empty()) {
        return false;
    }
    if (m_new) {
        return CreateEmptyList(m_listPath, m_drugEntries, m_classEntries);
    }
    // A list that is already a table file passes unchecked here; LoadListFilters compares its size
    // with the current data. For a bare list, CheckListFiles gets the whole object and can mark it
    // for conversion, so the mark is tested only afterwards.
    if (!IsTableFile(m_listPath)) {
        if (!CheckListFiles(*this)) {
            return false;
        }
        if (m_markedForConversion) {
            // The old flags are dropped: the list's drugs come back from its identifiers.
            return WriteFlagFiles(*this, m_listPath, m_tcPath);
        }
    }
    return true;
}

void CDrugList::LoadTrees() {
    m_drugTree = LoadTree(m_drugTreePath, 0, m_entryText);
    m_classTree = LoadTree(m_classTreePath, 0, m_entryText);
    if (m_kind == Kind::General) {
        // The flag files must be attached before they are removed below. They are removed even
        // when attaching fails, so the result is kept in ok and the exception is thrown only after
        // the cleanup.
        bool ok = m_drugTree->SetFilterFile(m_flagPath1) && m_classTree->SetFilterFile(m_flagPath2);
        RemoveOwnUserFile(m_folders.userData, m_flagPath1, OwnUserFile::GeneralListFlags);
        RemoveOwnUserFile(m_folders.userData, m_flagPath2, OwnUserFile::GeneralListFlags);
        if (!ok) {
            throw xLoadTreeException();
        }
        m_drugTree->SetFilterMask(1);
        m_classTree->SetFilterMask(1);
        return;
    }
    LoadListFilters();
}

void CDrugList::LoadListFilters() {
    // A copy, so the path stays the same here even if a helper given *this calls SetListPath.
    const std::string path = m_listPath;
    if (!IsTableFile(path)) {
        // The result is not tested here: if the path still holds no table file afterwards, the
        // IsTableFile checks below end in an exception.
        GatherBareList(*this);
    } else if (!m_new) {
        CTableInfo first;
        // The first table holds two bytes per drug-tree entry, so 1000 entries require a dataSize
        // of 2000. Another size means the flags belong to a different tree and cannot be matched
        // by position.
        if (GetTableInfo(path, 0, first) && !first.needsConversion &&
            static_cast<std::int64_t>(first.dataSize) != 2LL * m_drugEntries) {
            // Made for other data: its identifiers are what can be carried over.
            m_markedForConversion = true;
            m_conversionSource = SetAsideList(path, m_folders.programData);
            if (m_conversionSource.empty()) {
                throw xLoadTreeException();
            }
        }
    }
    // The table is looked up again because the steps above may have changed the file at this path.
    CTableInfo info;
    if (IsTableFile(path) && GetTableInfo(path, 0, info) && !info.needsConversion) {
        std::vector<std::unique_ptr<CMemRecordFile>> tables;
        // The first table filters the drug tree and the second the class tree; each is moved into
        // its tree, so tables must not be used afterwards.
        if (!ReadTables(path, tables, 2) || !m_drugTree->SetFilter(std::move(tables[0])) ||
            !m_classTree->SetFilter(std::move(tables[1]))) {
            throw xLoadTreeException();
        }
        m_drugTree->SetFilterMask(1);
        m_classTree->SetFilterMask(1);
    } else if (!IsTableFile(path) || !ConvertOldVersion(*this)) {
        throw xLoadTreeException();
    }
    // The mark can also come from Prepare, in which case m_conversionSource may be empty; the
    // steps below test for that.
    if (m_markedForConversion) {
        if (m_prompts) {
            std::string text = "Your personal list ";
            text += m_listPath;
            text += " will be converted to My Drugs and will use the updated data.  ";
            text += "Due to the extent of the data changes in Quellora 4.5, you may want to verify "
                    "that the drugs in your original list are shown ";
            text += "in the converted file.  Depending on the size of your personal list, this "
                    "conversion may take several seconds to complete.";
            m_prompts->ShowText(text, PromptButtons::Ok, PromptIcon::Information);
        }
        // The set-aside file holds the user's former list; it goes only once the converted list
        // is safely written and every drug of it came back. Otherwise it stays, and the user
        // is told where.
        ListCarryOver carried;
        bool saved = AddListIdentifiers(*this, m_conversionSource, &carried);
        if (!saved) {
            // The trees then differ from the file on disk, so the list counts as changed.
            m_modified = true;
        }
        if (saved && carried.Complete()) {
            if (!m_conversionSource.empty()) {
                std::remove(m_conversionSource.c_str());
            }
        } else if (!m_conversionSource.empty() && m_prompts) {
            m_prompts->ShowText(CarryOverWarning(m_listPath, m_conversionSource, carried),
                                PromptButtons::Ok, PromptIcon::Exclamation);
        }
    }
    if (m_new) {
        // The empty file was needed only to load the filters. Once it is gone, a new list has no
        // file until Save writes one.
        std::remove(path.c_str());
    }
}

void CDrugList::SetDrugInList(CDrugTree& tree, std::uint32_t identifier, bool on) {
    // A drug can stand at several places in a tree, so each position gets the flag.
    tree.ForEachPosition(identifier, [&](int entry) { tree.SetListFlag(entry, 1, on); });
    // GetRowCount is read next, so the rows must first be rebuilt from the new flags.
    tree.UpdateRows();
    // Entry 1 is the placeholder. Adding the first drug leaves it showing beside the new rows, so
    // it is cleared; if the identifier has no position in the tree, the count stays at 1 and the
    // placeholder remains.
    if (on && tree.GetRowCount() > 1) {
        tree.SetListFlag(1, 1, false);
        tree.UpdateRows();
    }
    // Removing the last drug leaves no rows, so the placeholder is switched back on.
    if (tree.GetRowCount() == 0) {
        tree.SetListFlag(1, 1, true);
        tree.UpdateRows();
    }
}

int CDrugList::ShowIdentifier(CDrugTree& tree, std::uint32_t identifier) {
    std::uint32_t code = tree_entry::Code(identifier);
    for (int e = 1; e <= tree.GetEntryCount(); ++e) {
        // Only the bits kept by Code are compared, so entries that differ in other bits still
        // match.
        if (tree_entry::Code(tree.GetEntry(e)) != code) {
            continue;
        }
        int row = tree.FindRow(e);
        if (row < 0) {
            tree.RevealEntry(e);
            row = tree.FindRow(e);
        }
        // The first matching entry decides: if it has no row even after RevealEntry, the result is
        // -1 and later positions are not tried.
        return row;
    }
    return -1;
}

void CDrugList::AddDrug(std::uint32_t identifier) {
    // Both trees are required, so a drug is never changed in one and missed in the other.
    if (!m_drugTree || !m_classTree) {
        return;
    }
    SetDrugInList(*m_drugTree, identifier, true);
    SetDrugInList(*m_classTree, identifier, true);
    m_modified = true;
}

void CDrugList::RemoveDrug(std::uint32_t identifier) {
    if (!m_drugTree || !m_classTree) {
        return;
    }
    SetDrugInList(*m_drugTree, identifier, false);
    SetDrugInList(*m_classTree, identifier, false);
    m_modified = true;
}

int CDrugList::CountListDrugs() const {
    if (!m_classTree) {
        return 0;
    }
    int drugs = 0;
    for (int e = 1; e <= m_classTree->GetEntryCount(); ++e) {
        // This counts entries, not distinct drugs: a drug flagged under two classes adds 2.
        if (tree_entry::IsDrug(m_classTree->GetEntry(e)) && m_classTree->GetFlag(e) != 0) {
            ++drugs;
        }
    }
    return drugs;
}

std::uint32_t CDrugList::ListDrugAt(int position) const {
    if (!m_classTree || position < 0) {
        return 0;
    }
    for (int e = 1; e <= m_classTree->GetEntryCount(); ++e) {
        const std::uint32_t entry = m_classTree->GetEntry(e);
        // The decrement comes last in the condition, so only flagged drug entries use up a
        // position. For position 1 the first such entry lowers it to 0 and the second is returned.
        if (tree_entry::IsDrug(entry) && m_classTree->GetFlag(e) != 0 && position-- == 0) {
            return entry;
        }
    }
    return 0;
}

std::uint64_t CDrugList::NeededSaveBytes() const {
    // Widening before the arithmetic keeps large counts from overflowing an int. With 3 drugs and
    // trees of 1000 and 500 entries the result is 12 + 4 + 3000 = 3016.
    return static_cast<std::uint64_t>(CountListDrugs()) * 4 + 4 +
           (static_cast<std::uint64_t>(m_drugEntries) + m_classEntries) * 2;
}

bool CDrugList::Save(const std::string& path) {
    if (!m_drugTree || !m_classTree || path.empty()) {
        return false;
    }
    // Without prompts these checks are skipped and SaveList is tried directly. A refusal here has
    // already been shown to the user, so m_toldUser keeps the window from adding its own message.
    if (m_prompts && !CheckSaveTarget(path, {}, {}, NeededSaveBytes(), *m_prompts)) {
        m_toldUser = true;
        return false;
    }
    if (!SaveList(path, *m_drugTree, *m_classTree)) {
        return false;
    }
    // The state changes only after a successful write, so a failed save leaves the old path and
    // the new and modified marks in place.
    m_listPath = path;
    m_new = false;
    m_modified = false;
    return true;
}

} // namespace qla
