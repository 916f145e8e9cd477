#pragma once

#include <cstdint>
#include <vector>

namespace qla {

// The entry numbers a tree shows, in ascending order, one per row. Kept in one block with a gap
// at the place of the last change, so that changes near one another (opening the headings of a
// tree from the top, closing them from the bottom, adding drugs to a short list) move only the
// rows between them instead of every row after them.
class CRowMap {
public:
    // Room for capacity rows; false (and no rows) when the memory is not there.
    bool Reset(int capacity);
    void Clear();
    int Size() const { return m_gapStart + (Capacity() - m_gapEnd); }
    int Capacity() const { return static_cast<int>(m_rows.size()); }
    // The entry at the row; the row must be below Size().
    std::int32_t At(int row) const {
        return row < m_gapStart ? m_rows[static_cast<std::size_t>(row)]
                                : m_rows[static_cast<std::size_t>(row + (m_gapEnd - m_gapStart))];
    }
    // The first row whose entry is not below the entry (Size() when there is none).
    int LowerBound(std::int32_t entry) const;
    // Appends a row; the entry must be above every entry already there.
    void PushBack(std::int32_t entry);
    // Replaces the rows [first, last) by the entries, which keep the order; false when the rows
    // would not fit.
    bool Replace(int first, int last, const std::int32_t* entries, int count);

private:
    void MoveGap(int row);

    std::vector<std::int32_t> m_rows;
    int m_gapStart = 0;
    int m_gapEnd = 0;
};

} // namespace qla
