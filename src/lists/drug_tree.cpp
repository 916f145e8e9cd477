/*
 * Keeps a drug outline as a flat array of 32-bit entries whose levels alone give the hierarchy: an
 * entry's descendants are the deeper entries that directly follow it. The row map lists the
 * visible entries in ascending order. Attach fills both; opening or closing a row changes the open
 * and shown bits and remakes the rows of that subtree at once. Changed flag words are only queued,
 * so the rows lag behind them until UpdateRows or Rebuild runs. Row numbers can shift with such an
 * update, while entry numbers stay fixed until another table is attached.
 */
#include "lists/drug_tree.h"

#include "lists/load_tree_exception.h"
#include "lists/safe_file_writer.h"
#include "lists/tree_entry.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace qla {

namespace te = tree_entry;

namespace {

constexpr std::size_t kInitialPositions = 9000;
constexpr std::size_t kPositionGrowth = 256;
// Past this many changed flag words the rows are rebuilt instead of updated one by one.
constexpr std::size_t kMaxChangedFlags = 512;

} // namespace

CDrugTree::CDrugTree(EntryTextFn entryText) : m_entryText(std::move(entryText)) {}

CDrugTree::~CDrugTree() = default;

std::uint32_t CDrugTree::RowEntry(int row) const {
    // A row out of range reads as 0, an entry with no bits set, so the bit queries built on this
    // answer false without their own range check.
    return IsRow(row) ? m_entries[static_cast<std::size_t>(m_rowMap.At(row))] : 0;
}

void CDrugTree::StoreEntry(int entry, std::uint32_t value) {
    if (m_entries[entry] == value) {
        return;
    }
    m_entries[entry] = value;
    if (m_table) {
        m_table->WriteLong(entry, value);
    }
}

int CDrugTree::GetRowLevel(int row) const {
    return te::Level(RowEntry(row));
}

bool CDrugTree::RowHasChildren(int row) const {
    return (RowEntry(row) & te::kHasChildren) != 0;
}

bool CDrugTree::IsRowOpen(int row) const {
    return (RowEntry(row) & te::kOpen) != 0;
}

bool CDrugTree::IsRowLast(int row) const {
    if (!IsRow(row)) {
        return false;
    }
    int entry = m_rowMap.At(row);
    std::uint32_t value = m_entries[entry];
    bool last = (value & te::kLast) != 0;
    if (!m_filter || m_filterMask == 0) {
        return last;
    }
    // A row can fail the mask while the row map still lags behind a changed flag word.
    if ((GetFlag(entry) & m_filterMask) == 0) {
        return false;
    }
    int level = te::Level(value);
    if (level == 0 || last) {
        return last;
    }
    // With a filter the file's last sibling may be out of the list: the row ends its tree line
    // when no later sibling up to the group's last one is in the list.
    for (int e = entry + 1; e <= m_count; ++e) {
        std::uint32_t next = m_entries[e];
        if (te::Level(next) != level) {
            continue;
        }
        if ((GetFlag(e) & m_filterMask) != 0) {
            return false;
        }
        if (next & te::kLast) {
            break;
        }
    }
    return true;
}

void CDrugTree::OpenRow(int row) {
    if (!IsRow(row)) {
        return;
    }
    // Only direct children become shown; deeper entries keep their bits. With a level 1 heading at
    // entry 10 and levels 2, 3, 2, 1 at entries 11 to 14, entries 11 and 13 are shown, the scan
    // stops at 14, and the rows of 11 to 13 are remade.
    int entry = m_rowMap.At(row);
    int level = te::Level(m_entries[entry]);
    StoreEntry(entry, m_entries[entry] | te::kOpen);
    int end = entry + 1;
    for (; end <= m_count; ++end) {
        int l = te::Level(m_entries[end]);
        if (l <= level) {
            break;
        }
        if (l == level + 1) {
            StoreEntry(end, m_entries[end] | te::kShown);
        }
    }
    // Settles queued flag changes elsewhere in the tree first, because RemakeRows below covers
    // just this subtree.
    UpdateRows();
    RemakeRows(entry + 1, end);
}

void CDrugTree::CloseRow(int row) {
    if (!IsRow(row)) {
        return;
    }
    // The whole subtree loses both its shown and its open bits, not just the direct children.
    // Opening the row again therefore shows one level, with the headings in it closed.
    int entry = m_rowMap.At(row);
    int level = te::Level(m_entries[entry]);
    StoreEntry(entry, m_entries[entry] & ~te::kOpen);
    int end = entry + 1;
    for (; end <= m_count; ++end) {
        if (te::Level(m_entries[end]) <= level) {
            break;
        }
        StoreEntry(end, m_entries[end] & ~(te::kShown | te::kOpen));
    }
    UpdateRows();
    RemakeRows(entry + 1, end);
}

void CDrugTree::GetRowText(int row, std::string& text) const {
    GetEntryTextOf(IsRow(row) ? m_rowMap.At(row) : 0, text);
}

int CDrugTree::GetHeadingRow(int row) const {
    if (!IsRow(row) || row == 0 || GetRowLevel(row) <= 1) {
        return -1;
    }
    return GetParentRow(row);
}

int CDrugTree::GetRowIcon(int row) const {
    std::uint32_t value = RowEntry(row);
    int icon = te::Icon(value);
    if (icon == 0) {
        return -1;
    }
    return (value & te::kOpen) ? icon : icon - 1;
}

int CDrugTree::GetListWidth() const {
    return std::max(m_windowWidth, 400);
}

bool CDrugTree::BuildPositionMap() {
    try {
        m_positions.assign(kInitialPositions, {0, 0});
        for (int e = 1; e <= m_count; ++e) {
            std::uint32_t value = m_entries[e];
            if (!te::IsDrug(value)) {
                continue;
            }
            std::size_t drug = te::Number(value);
            // The map grows past the highest drug number met so far: drug 9100 in a map of 9000
            // resizes it to 9356. New slots hold 0, which is no valid entry number and so marks a
            // free slot.
            if (drug >= m_positions.size()) {
                m_positions.resize(drug + kPositionGrowth, {0, 0});
            }
            auto& slots = m_positions[drug];
            // A third position replaces the second.
            slots[slots[0] == 0 ? 0 : 1] = e;
        }
    } catch (const std::bad_alloc&) {
        // A half-filled map would hide positions, so it is dropped. ForEachPosition then scans the
        // entries instead and tries to build the map again on its next call.
        m_positions.clear();
        return false;
    }
    return true;
}

void CDrugTree::ForEachPosition(std::uint32_t identifier,
                                const std::function<void(int)>& callback) {
    if (!m_positionsBuilt) {
        m_positionsBuilt = BuildPositionMap();
    }
    if (m_positionsBuilt && te::IsDrug(identifier)) {
        std::size_t drug = te::Number(identifier);
        if (drug >= m_positions.size()) {
            return;
        }
        // Taken as a copy, so the loop holds no reference into the map while the callbacks run.
        auto slots = m_positions[drug];
        for (int e : slots) {
            if (e != 0) {
                callback(e);
            }
        }
        return;
    }
    // Headings, placeholders and a tree without its map: compare kind and number exactly.
    std::uint32_t code = te::Code(identifier);
    for (int e = 1; e <= m_count; ++e) {
        if (te::Code(m_entries[e]) == code) {
            callback(e);
        }
    }
}

int CDrugTree::GetEntryAtRow(int row) const {
    return IsRow(row) ? m_rowMap.At(row) : -1;
}

int CDrugTree::GetLevel(int entry) const {
    return IsEntry(entry) ? te::Level(m_entries[entry]) : -1;
}

int CDrugTree::GetParentRow(int row) const {
    if (!IsRow(row) || row == 0) {
        return -1;
    }
    int level = GetRowLevel(row);
    if (level == 0) {
        return -1;
    }
    for (int r = row - 1; r >= 0; --r) {
        if (GetRowLevel(r) == level - 1) {
            return r;
        }
    }
    return -1;
}

int CDrugTree::GetIconNumber(int entry) const {
    return te::Icon(GetEntry(entry));
}

void CDrugTree::GetEntryTextOf(int entry, std::string& text) const {
    text.clear();
    if (!IsEntry(entry) || !m_entryText) {
        return;
    }
    m_entryText(m_entries[entry], text);
}

std::uint32_t CDrugTree::GetRowCode(int row) const {
    return te::Code(RowEntry(row));
}

std::uint32_t CDrugTree::GetEntry(int entry) const {
    return IsEntry(entry) ? m_entries[entry] : 0;
}

bool CDrugTree::Attach(std::unique_ptr<CRecordFileSet> table) {
    m_table = std::move(table);
    m_entries.clear();
    m_rowMap.Reset(0);
    m_positions.clear();
    m_positionsBuilt = false;
    m_count = 0;
    m_rowCount = 0;
    if (!m_table) {
        return false;
    }
    try {
        // One element more than there are entries, so that entry numbers index the array directly
        // and element 0 stays unused.
        int count = std::max(0, m_table->GetCount());
        m_entries.assign(static_cast<std::size_t>(count) + 1, 0);
        for (int e = 1; e <= count; ++e) {
            std::uint32_t value = 0;
            m_table->ReadLong(e, value);
            m_entries[e] = value;
        }
        m_count = count;
        // A row map that cannot get its room takes the same way out as a failed allocation. The
        // tree is then empty although the answer is true, so callers that need entries must also
        // check the count.
        if (!m_rowMap.Reset(count)) {
            throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        // No row map: the tree has no rows.
        m_entries.clear();
        m_rowMap.Reset(0);
        m_count = 0;
        return true;
    }
    Rebuild();
    if (!m_letters) {
        m_letters = std::make_unique<std::array<std::int32_t, 256>>();
        m_letters->fill(-1);
    }
    std::string text;
    for (int e = 1; e <= m_count; ++e) {
        GetEntryTextOf(e, text);
        AddLetter(e, text);
    }
    return true;
}

void CDrugTree::AddLetter(int entry, std::string_view text) {
    if (text.empty() || !m_letters) {
        return;
    }
    auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[0])));
    auto& slot = (*m_letters)[c];
    // The first entry for a letter keeps the slot, whatever comes later: with "aspirin" at entry
    // 40 and "Atenolol" at 41, the slot for A stays 40. Empty slots hold -1.
    if (slot <= 0) {
        slot = entry;
    }
}

int CDrugTree::GetLetterEntry(unsigned char c) const {
    if (!m_letters) {
        return -1;
    }
    return (*m_letters)[static_cast<unsigned char>(std::toupper(c))];
}

std::uint16_t CDrugTree::GetFlag(int entry) const {
    return m_filter && IsEntry(entry) && static_cast<std::size_t>(entry) < m_flags.size()
               ? m_flags[static_cast<std::size_t>(entry)]
               : 0;
}

void CDrugTree::SetFlag(int entry, std::uint16_t value) {
    if (m_filter && IsEntry(entry) && static_cast<std::size_t>(entry) < m_flags.size()) {
        auto& word = m_flags[static_cast<std::size_t>(entry)];
        // Nothing is queued while a rebuild is already due, since Rebuild reads all flag words
        // afresh. An entry changed twice is queued twice; UpdateRows removes the duplicates. When
        // the queue is full, the next change discards it and asks for a rebuild.
        if (word != value && !m_rowsOutOfDate) {
            if (m_changedFlags.size() < kMaxChangedFlags) {
                m_changedFlags.push_back(entry);
            } else {
                RowsOutOfDate();
            }
        }
        word = value;
        m_filter->WriteShort(entry, value);
    }
}

bool CDrugTree::IsShown(int entry) const {
    if (!IsEntry(entry) || (m_entries[entry] & te::kShown) == 0) {
        return false;
    }
    // A mask of 0 switches the filtering off even while a filter table is set.
    return !m_filter || m_filterMask == 0 || (GetFlag(entry) & m_filterMask) != 0;
}

void CDrugTree::RevealEntry(int entry) {
    int parent = GetParent(entry);
    if (parent < 0) {
        return;
    }
    // OpenRow needs the parent to be a row, so the headings above it are opened first, from the
    // top down.
    if (!IsShown(parent)) {
        RevealEntry(parent);
    }
    // Looked up only after the recursion, because opening the higher headings moves the rows. A
    // parent that the filter keeps out has no row, and nothing is opened for it.
    int row = FindRow(parent);
    if (row >= 0) {
        OpenRow(row);
    }
}

int CDrugTree::FindRow(int entry) const {
    // Binary search, which works because the row map is in ascending entry order. With rows
    // holding 1, 2, 5 and 9, a search for 5 looks at row 1, finds 2, moves up and returns row 2.
    int low = 0;
    int high = m_rowCount - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int e = m_rowMap.At(middle);
        if (e == entry) {
            return middle;
        }
        if (e < entry) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

bool CDrugTree::SetFilter(std::unique_ptr<CRecordFile> table) {
    if (!table || table->GetCount() != m_count) {
        return false;
    }
    // Filled before any member changes, so a failed allocation leaves the old filter in place.
    std::vector<std::uint16_t> flags(static_cast<std::size_t>(m_count) + 1, 0);
    for (int e = 1; e <= m_count; ++e) {
        table->ReadShort(e, flags[static_cast<std::size_t>(e)]);
    }
    m_filter = std::move(table);
    m_flags = std::move(flags);
    // The rows are not remade here: they follow at the next UpdateRows, or at once when
    // SetFilterMask is called. The mask in force stays as it was.
    RowsOutOfDate();
    return true;
}

bool CDrugTree::SetFilterFile(const std::string& path) {
    auto table = std::make_unique<CRecordFile>();
    if (!table->LoadFixed(path, 2)) {
        return false;
    }
    return SetFilter(std::move(table));
}

void CDrugTree::ClearFilter() {
    m_filter.reset();
    m_flags.clear();
    m_filterMask = 0;
    RowsOutOfDate();
}

void CDrugTree::SetFilterMask(std::uint16_t mask) {
    m_filterMask = mask;
    Rebuild();
}

void CDrugTree::SetListFlag(int entry, std::uint16_t bits, bool on) {
    if (!m_filter || !IsEntry(entry)) {
        return;
    }
    int parent = GetParent(entry);
    if (on) {
        // Goes up to level 0 first, so the headings over a listed entry carry the bits too;
        // without them the filter would hide the headings.
        if (parent > 0) {
            SetListFlag(parent, bits, true);
        }
        SetFlag(entry, static_cast<std::uint16_t>(GetFlag(entry) | bits));
        return;
    }
    if (parent > 0) {
        int parentLevel = te::Level(m_entries[parent]);
        // The entry's own word is cleared last, so it still takes part in this count. With
        // children 11 and 12 both at 1, clearing 11 counts 2 and the parent keeps its bits;
        // clearing 12 afterwards counts 1, and the parent is cleared as well. Two are enough to
        // decide, so the scan stops there.
        int flagged = 0;
        for (int e = parent + 1; e <= m_count && flagged < 2; ++e) {
            int l = te::Level(m_entries[e]);
            if (l <= parentLevel) {
                break;
            }
            if (l == parentLevel + 1 && GetFlag(e) == 1) {
                ++flagged;
            }
        }
        if (flagged < 2) {
            SetListFlag(parent, bits, false);
        }
    }
    SetFlag(entry, static_cast<std::uint16_t>(GetFlag(entry) & ~bits));
}

void CDrugTree::ClearListFlags(std::uint16_t bits) {
    if (m_filter) {
        for (int e = 1; e <= m_count; ++e) {
            std::uint16_t word = GetFlag(e);
            if (word & bits) {
                SetFlag(e, static_cast<std::uint16_t>(word & ~bits));
            }
        }
    }
    // Removing the bits from the mask can leave it 0, which ends the filtering. Entries whose
    // words did not change may then appear, so the queue of changed flags is not enough and the
    // rows need a rebuild.
    m_filterMask = static_cast<std::uint16_t>(m_filterMask & ~bits);
    RowsOutOfDate();
}

void CDrugTree::Rebuild() {
    m_rowMap.Clear();
    // Going through the entries in ascending order gives the sorted row map that FindRow and
    // RemakeRows depend on.
    for (int e = 1; e <= m_count; ++e) {
        if (IsShown(e)) {
            m_rowMap.PushBack(e);
        }
    }
    m_rowCount = m_rowMap.Size();
    m_changedFlags.clear();
    m_rowsOutOfDate = false;
}

void CDrugTree::RowsOutOfDate() {
    m_rowsOutOfDate = true;
    m_changedFlags.clear();
}

void CDrugTree::UpdateRows() {
    if (m_rowsOutOfDate) {
        Rebuild();
        return;
    }
    // Sorting brings duplicates together, so each changed entry is remade once, as a range of one
    // entry.
    std::sort(m_changedFlags.begin(), m_changedFlags.end());
    auto end = std::unique(m_changedFlags.begin(), m_changedFlags.end());
    for (auto it = m_changedFlags.begin(); it != end; ++it) {
        RemakeRows(*it, *it + 1);
    }
    m_changedFlags.clear();
}

void CDrugTree::RemakeRows(int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, m_count + 1);
    if (first >= last) {
        return;
    }
    // The two bounds enclose the rows that now show entries of the range. With rows holding 3, 7,
    // 8 and 12 and the range 7 to 10, they are rows 1 and 3; if 7 and 9 are shown now, the rows
    // become 3, 7, 9 and 12. An empty range inserts or removes rows as needed.
    int from = m_rowMap.LowerBound(first);
    int to = m_rowMap.LowerBound(last);
    m_scratchRows.clear();
    for (int e = first; e < last; ++e) {
        if (IsShown(e)) {
            m_scratchRows.push_back(e);
        }
    }
    // If the replacement fails, the full rebuild gives the same rows from the entries.
    if (!m_rowMap.Replace(from, to, m_scratchRows.data(), static_cast<int>(m_scratchRows.size()))) {
        Rebuild();
        return;
    }
    m_rowCount = m_rowMap.Size();
}

int CDrugTree::GetParent(int entry) const {
    int level = GetLevel(entry);
    if (level <= 0) {
        return -1;
    }
    for (int e = entry - 1; e >= 1; --e) {
        if (te::Level(m_entries[e]) == level - 1) {
            return e;
        }
    }
    return -1;
}

bool CDrugTree::SaveTree(const std::string& path) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(m_count) * 4);
    for (int e = 1; e <= m_count; ++e) {
        std::uint32_t v = m_entries[e];
        // The low byte goes first whatever the machine's byte order: 0x12345678 is written as 78
        // 56 34 12. No header precedes the entries.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    }
    return WriteFileSafely(path, bytes.data(), bytes.size());
}

int CDrugTree::CountTopEntries() const {
    int top = 0;
    for (int e = 1; e <= m_count; ++e) {
        if (te::Level(m_entries[e]) == 0) {
            ++top;
        }
    }
    return top;
}

std::unique_ptr<CDrugTree> LoadTree(const std::string& path, std::uint32_t skip,
                                    EntryTextFn entryText) {
    // The exception code is the top byte of skip, so a skip below 0x01000000 gives code 0.
    auto code = static_cast<std::uint8_t>(skip >> 24);
    auto table = std::make_unique<CRecordFileSet>();
    if (!table->LoadFixed(path, 4, skip) || table->GetCount() <= 0) {
        throw xLoadTreeException(code);
    }
    auto tree = std::make_unique<CDrugTree>(std::move(entryText));
    // The count catches the case where Attach ran out of memory, which it reports as true with an
    // empty tree.
    if (!tree->Attach(std::move(table)) || tree->GetEntryCount() == 0) {
        throw xLoadTreeException(code);
    }
    return tree;
}

} // namespace qla
