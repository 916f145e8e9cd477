#pragma once

#include "data/record_file.h"
#include "data/record_file_set.h"
#include "lists/row_map.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;

// The text of a tree entry by its identifier (the database's GetEntryText). A tree without one
// shows empty texts.
using EntryTextFn = std::function<void(std::uint32_t identifier, std::string& text)>;

// One drug outline ("GBTREE.MED" by name, "TCTREE.MED" by class): the entries in outline order,
// which headings are open, the visible rows, and an optional filter through a list's flag words.
// Rows count from 0 in the order of the row map; entries count from 1.
class CDrugTree {
public:
    explicit CDrugTree(EntryTextFn entryText = {});
    CDrugTree(const CDrugTree&) = delete;
    CDrugTree& operator=(const CDrugTree&) = delete;

    // Virtual operations, in this order.
    virtual int GetRowLevel(int row) const;
    virtual bool RowHasChildren(int row) const;
    virtual bool IsRowOpen(int row) const;
    virtual bool IsRowLast(int row) const;
    virtual void OpenRow(int row);
    virtual void CloseRow(int row);
    virtual void GetRowText(int row, std::string& text) const;
    // -1 for row 0 and for rows at level 0 or 1; else the nearest earlier row one level up.
    virtual int GetHeadingRow(int row) const;
    virtual long GetRowData(long value) const { return value; }
    virtual int GetMinRowHeight() const { return 18; }
    virtual int GetMinItemHeight() const { return 18; }
    // Icon slot of the database's icon table: N while the entry is open, else N - 1, where N is
    // the entry's icon number; -1 for an entry without an icon.
    virtual int GetRowIcon(int row) const;
    // The main window's width, at least 400.
    virtual int GetListWidth() const;
    // Calls back with each entry number that holds the identifier's kind and number. Drugs are
    // found through the drug position map, where a drug's generic-name and drug-name positions
    // count as one kind.
    virtual void ForEachPosition(std::uint32_t identifier,
                                 const std::function<void(int)>& callback);
    virtual int GetEntryAtRow(int row) const;
    // Level of the entry; -1 for an entry outside the tree.
    virtual int GetLevel(int entry) const;
    // -1 for row 0 and for rows at level 0; else the nearest earlier row one level up.
    virtual int GetParentRow(int row) const;
    virtual int GetIconNumber(int entry) const;
    virtual void GetEntryTextOf(int entry, std::string& text) const;
    // (The row count has two slots; GetRowCount serves both.)
    virtual std::uint32_t GetRowCode(int row) const;
    // The 32-bit entry; 0 outside the tree.
    virtual std::uint32_t GetEntry(int entry) const;
    virtual CRecordFileSet* GetTable() const { return m_table.get(); }
    // Takes a loaded entry table; true when the tree then holds one.
    virtual bool Attach(std::unique_ptr<CRecordFileSet> table);
    virtual int GetCount() const { return m_count; }
    virtual CRecordFile* GetFilter() const { return m_filter.get(); }
    virtual void AddLetter(int entry, std::string_view text);
    // Bit 28 set and, with a filter and a nonzero mask, (flag word & mask) != 0.
    virtual bool IsShown(int entry) const;
    // Opens the headings above the entry so that it becomes a row.
    virtual void RevealEntry(int entry);
    // The row showing the entry, or -1.
    virtual int FindRow(int entry) const;
    // Take a flag table of one u16 word per entry; refused (false, nothing changes) unless its
    // record count equals the entry count.
    virtual bool SetFilter(std::unique_ptr<CRecordFile> table);
    virtual bool SetFilterFile(const std::string& path);
    virtual void ClearFilter();
    virtual void SetFilterMask(std::uint16_t mask);
    // Sets or clears flag bits of an entry; headings above follow, so that a heading is in the
    // list exactly as long as one entry beneath it is.
    virtual void SetListFlag(int entry, std::uint16_t bits, bool on);
    virtual void ClearListFlags(std::uint16_t bits);
    virtual std::uint16_t GetFilterMask() const { return m_filterMask; }
    virtual void Rebuild();
    virtual std::uint32_t GetEntryValue(int entry) const { return GetEntry(entry); }
    // The nearest earlier entry one level up; -1 for level 0 and outside the tree.
    virtual int GetParent(int entry) const;
    virtual int GetEntryCount() const { return m_count; }
    // Writes the in-memory entries (with their current open and shown bits); true on success.
    // The file is replaced only once the new one is complete.
    virtual bool SaveTree(const std::string& path) const;
    virtual ~CDrugTree();
    virtual int GetRowCount() const { return m_rowCount; }
    virtual int CountTopEntries() const;

    // Outside the slot table.
    // The flag word of an entry; 0 without a filter or outside it.
    std::uint16_t GetFlag(int entry) const;
    // The first entry whose text starts with the character (upper-cased), or -1.
    int GetLetterEntry(unsigned char c) const;
    void SetWindowWidth(int width) { m_windowWidth = width; }
    // Brings the rows up to date with the flag words changed since they were last made: the rows
    // Rebuild would make, in time that depends on the entries changed rather than on the tree.
    void UpdateRows();

private:
    bool IsEntry(int entry) const { return entry >= 1 && entry <= m_count; }
    bool IsRow(int row) const { return row >= 0 && row < m_rowCount; }
    std::uint32_t RowEntry(int row) const;
    void StoreEntry(int entry, std::uint32_t value);
    void SetFlag(int entry, std::uint16_t value);
    bool BuildPositionMap();
    // Makes the rows of the entries [first, last) again from their shown state.
    void RemakeRows(int first, int last);
    // The row map no longer follows from the flag words: the next update rebuilds it.
    void RowsOutOfDate();

    EntryTextFn m_entryText;
    int m_count = 0;
    std::unique_ptr<CRecordFileSet> m_table;
    // Working copy of the table (index = entry number); every change is also written to the table.
    std::vector<std::uint32_t> m_entries;
    CRowMap m_rowMap;
    int m_rowCount = 0;
    // Entries whose flag word changed since the rows were made, while they are few enough to
    // update one at a time; m_rowsOutOfDate once they are not (or the filter itself changed).
    std::vector<std::int32_t> m_changedFlags;
    bool m_rowsOutOfDate = false;
    std::vector<std::int32_t> m_scratchRows;
    std::unique_ptr<std::array<std::int32_t, 256>> m_letters;
    std::unique_ptr<CRecordFile> m_filter;
    // Working copy of the flag words (index = entry number), written through to the filter table.
    std::vector<std::uint16_t> m_flags;
    std::uint16_t m_filterMask = 0;
    // Up to two entry numbers per drug number (0 = none); built on first use.
    std::vector<std::array<std::int32_t, 2>> m_positions;
    bool m_positionsBuilt = false;
    int m_windowWidth = 0;
};

// Loads a tree file (4-byte entries, after skip leading bytes) into a new tree. Throws
// xLoadTreeException when the file is missing, holds no entry or cannot be attached.
std::unique_ptr<CDrugTree> LoadTree(const std::string& path, std::uint32_t skip,
                                    EntryTextFn entryText = {});

} // namespace qla
