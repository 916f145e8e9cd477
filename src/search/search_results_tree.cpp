/*
 * Turns packed 32-bit tree entries into the rows of a results window. BuildResultsList flattens
 * results to one level, while BuildResultsOutline filters a class outline in three passes: mark,
 * copy, then set the tree-line bits. CSearchResultsList serves flat rows straight from its vector,
 * and MakeMemoryTree wraps entries in a record table for a CDrugTree. CSearchResultsTrees holds
 * both outlines and rebuilds the class side on demand after new results arrive. Rows count from 0
 * and entries from 1, so row 0 is entry 1.
 */
#include "search/search_results_tree.h"

#include "data/mem_record_file.h"
#include "data/record_file_set.h"
#include "lists/tree_entry.h"

#include <array>
#include <unordered_set>

namespace qla {

namespace te = tree_entry;

namespace {

// Bits that describe an entry's place in one particular outline. They are cleared before an entry
// is reused, because a last or open mark from the source tree would be wrong among other
// neighbours.
constexpr std::uint32_t kOutlineBits = te::kShown | te::kLast | te::kHasChildren | te::kOpen;
constexpr int kLevels = 8;

// A single entry that is its own last row, so neither builder returns an empty list.
std::vector<std::uint32_t> Placeholder() {
    return {te::Make(te::kNoDrugs, 0, 0, 0, te::kShown | te::kLast)};
}

} // namespace

std::vector<std::uint32_t> BuildResultsList(const std::vector<std::uint32_t>& results) {
    if (results.empty()) {
        return Placeholder();
    }
    std::vector<std::uint32_t> list;
    list.reserve(results.size());
    for (std::uint32_t entry : results) {
        list.push_back((entry & ~(kOutlineBits | te::kLevelMask)) | te::kShown);
    }
    list.back() |= te::kLast;
    return list;
}

std::vector<std::uint32_t> BuildResultsOutline(const std::vector<std::uint32_t>& outline,
                                               const std::vector<std::uint32_t>& results) {
    std::unordered_set<std::uint16_t> drugs;
    for (std::uint32_t entry : results) {
        if (te::IsDrug(entry)) {
            drugs.insert(te::Number(entry));
        }
    }
    // Which entries stay: the drugs found and, through the chain of headings above each, their
    // headings.
    std::vector<bool> keep(outline.size(), false);
    // above[l] is the index of the latest entry at level l, and known[l] tells whether it still
    // lies on the current path. With levels 0, 1, 2, 1, 2 and only the last drug found, above
    // holds 0, 3, 4, so those entries are kept and the heading at 1 is dropped.
    std::array<std::size_t, kLevels> above{};
    std::array<bool, kLevels> known{};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const int level = te::Level(outline[i]);
        above[static_cast<std::size_t>(level)] = i;
        known[static_cast<std::size_t>(level)] = true;
        // A new entry ends the deeper branches before it. Without this, an outline that skips a
        // level would keep a heading from another branch.
        for (int deeper = level + 1; deeper < kLevels; ++deeper) {
            known[static_cast<std::size_t>(deeper)] = false;
        }
        if (te::IsDrug(outline[i]) && drugs.count(te::Number(outline[i])) != 0) {
            // The loop includes the drug's own level, recorded just above, so the drug is marked
            // together with its headings.
            for (int l = 0; l <= level; ++l) {
                if (known[static_cast<std::size_t>(l)]) {
                    keep[above[static_cast<std::size_t>(l)]] = true;
                }
            }
        }
    }
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (keep[i]) {
            kept.push_back((outline[i] & ~kOutlineBits) | te::kShown);
        }
    }
    if (kept.empty()) {
        return Placeholder();
    }
    // From the end: an entry is last when no later entry of its level follows before the
    // outline climbs above it; a heading has children when the next entry is deeper.
    std::array<bool, kLevels> siblingAfter{};
    // For kept levels 0, 1, 1, 0 the walk marks entry 3 last, entry 2 last, entry 1 not last
    // because 2 follows it, and entry 0 open with children but not last because 3 follows it.
    for (std::size_t i = kept.size(); i-- > 0;) {
        const int level = te::Level(kept[i]);
        if (i + 1 < kept.size() && te::Level(kept[i + 1]) > level) {
            kept[i] |= te::kHasChildren | te::kOpen;
        }
        if (!siblingAfter[static_cast<std::size_t>(level)]) {
            kept[i] |= te::kLast;
        }
        siblingAfter[static_cast<std::size_t>(level)] = true;
        // Passing a shallower entry backwards leaves its branch, so siblings seen there must not
        // count for the branch before it.
        for (int deeper = level + 1; deeper < kLevels; ++deeper) {
            siblingAfter[static_cast<std::size_t>(deeper)] = false;
        }
    }
    return kept;
}

std::vector<std::uint32_t> ReadTreeEntries(const std::string& path) {
    std::vector<std::uint32_t> entries;
    CRecordFile file;
    if (!file.LoadFixed(path, 4)) {
        return entries;
    }
    entries.reserve(static_cast<std::size_t>(file.GetCount()));
    for (std::int32_t n = 1; n <= file.GetCount(); ++n) {
        std::uint32_t entry = 0;
        // Records are numbered from 1. One that cannot be read is skipped, and the entries after
        // it move up.
        if (file.ReadLong(n, entry)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::unique_ptr<CDrugTree> MakeMemoryTree(const std::vector<std::uint32_t>& entries,
                                          EntryTextFn entryText) {
    auto tree = std::make_unique<CDrugTree>(std::move(entryText));
    std::vector<char> bytes;
    bytes.reserve(entries.size() * 4);
    for (std::uint32_t e : entries) {
        // Low byte first on any host: 0x12345678 is stored as 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((e >> shift) & 0xFF));
        }
    }
    auto part = std::make_unique<CMemRecordFile>();
    auto table = std::make_unique<CRecordFileSet>();
    // With no entries, or when a step fails, the tree is still returned, just with no table
    // attached.
    if (!entries.empty() &&
        part->Create(bytes.data(), 4, static_cast<std::int32_t>(entries.size())) &&
        table->AdoptPart(std::move(part))) {
        tree->Attach(std::move(table));
    }
    return tree;
}

// The base is initialised before m_text, so it takes its copy before the function is moved from.
CSearchResultsList::CSearchResultsList(EntryTextFn entryText)
    : CDrugTree(entryText), m_text(std::move(entryText)) {
    SetResults({});
}

void CSearchResultsList::SetResults(const std::vector<std::uint32_t>& results) {
    m_entries = BuildResultsList(results);
}

int CSearchResultsList::GetRowLevel(int) const {
    return 0;
}

bool CSearchResultsList::RowHasChildren(int) const {
    return false;
}

bool CSearchResultsList::IsRowOpen(int) const {
    return false;
}

bool CSearchResultsList::IsRowLast(int row) const {
    return row == Count() - 1;
}

void CSearchResultsList::OpenRow(int) {}

void CSearchResultsList::CloseRow(int) {}

void CSearchResultsList::GetRowText(int row, std::string& text) const {
    GetEntryTextOf(row + 1, text);
}

int CSearchResultsList::GetHeadingRow(int) const {
    return -1;
}

int CSearchResultsList::GetRowIcon(int row) const {
    // Icon numbers in entries start at 1 and 0 means none, so icon 3 becomes index 2 and 0 becomes
    // -1.
    int icon = te::Icon(GetEntry(row + 1));
    return icon == 0 ? -1 : icon - 1;
}

void CSearchResultsList::ForEachPosition(std::uint32_t identifier,
                                         const std::function<void(int)>& callback) {
    for (int entry = 1; entry <= Count(); ++entry) {
        std::uint32_t value = m_entries[static_cast<std::size_t>(entry - 1)];
        // A drug matches by number alone, so entries of the same drug that differ in other bits
        // are all reported; anything else must match by its whole code.
        bool same = te::IsDrug(identifier)
                        ? te::IsDrug(value) && te::Number(value) == te::Number(identifier)
                        : te::Code(value) == te::Code(identifier);
        if (same) {
            callback(entry);
        }
    }
}

int CSearchResultsList::GetEntryAtRow(int row) const {
    return IsEntry(row + 1) ? row + 1 : -1;
}

int CSearchResultsList::GetLevel(int entry) const {
    return IsEntry(entry) ? 0 : -1;
}

int CSearchResultsList::GetParentRow(int) const {
    return -1;
}

int CSearchResultsList::GetIconNumber(int entry) const {
    return te::Icon(GetEntry(entry));
}

void CSearchResultsList::GetEntryTextOf(int entry, std::string& text) const {
    text.clear();
    if (IsEntry(entry) && m_text) {
        m_text(GetEntry(entry), text);
    }
}

std::uint32_t CSearchResultsList::GetRowCode(int row) const {
    return te::Code(GetEntry(row + 1));
}

// A number outside 1 to Count() gives 0, so the row methods can pass row + 1 without a range check
// of their own.
std::uint32_t CSearchResultsList::GetEntry(int entry) const {
    return IsEntry(entry) ? m_entries[static_cast<std::size_t>(entry - 1)] : 0;
}

void CSearchResultsList::RevealEntry(int) {}

int CSearchResultsList::FindRow(int entry) const {
    return IsEntry(entry) ? entry - 1 : -1;
}

int CSearchResultsList::GetParent(int) const {
    return -1;
}

// The name list is built from the member, not the parameter, which has already been moved from;
// this relies on m_entryText being declared before m_nameTree.
CSearchResultsTrees::CSearchResultsTrees(EntryTextFn entryText,
                                         std::vector<std::uint32_t> classTree)
    : m_entryText(std::move(entryText)), m_classEntries(std::move(classTree)),
      m_nameTree(std::make_unique<CSearchResultsList>(m_entryText)) {}

void CSearchResultsTrees::SetResults(const std::vector<std::uint32_t>& results) {
    m_results = results;
    m_nameTree->SetResults(results);
    // The name list has already changed in place; the class outline waits for the next ClassTree
    // call.
    m_classStale = true;
}

CDrugTree& CSearchResultsTrees::NameTree() {
    return *m_nameTree;
}

// A rebuild replaces the tree object, so a reference from an earlier call must not be used after
// SetResults and another call here. NameTree keeps returning the same object.
CDrugTree& CSearchResultsTrees::ClassTree() {
    if (m_classStale || !m_classTree) {
        m_classTree = MakeMemoryTree(HasClassTree() ? BuildResultsOutline(m_classEntries, m_results)
                                                    : BuildResultsList(m_results),
                                     m_entryText);
        m_classStale = false;
    }
    return *m_classTree;
}

} // namespace qla
