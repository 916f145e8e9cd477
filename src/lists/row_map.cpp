/*
 * Stores the rows in one array of fixed capacity whose unused slots form a single gap,
 * [m_gapStart, m_gapEnd). Reset sets the capacity; an edit first slides the gap to its place and
 * then writes into it, while lookups step over the gap through At.
 */
#include "lists/row_map.h"

#include <algorithm>
#include <new>

namespace qla {

bool CRowMap::Reset(int capacity) {
    try {
        m_rows.assign(static_cast<std::size_t>(std::max(capacity, 0)), -1);
    } catch (const std::bad_alloc&) {
        m_rows.clear();
        m_gapStart = m_gapEnd = 0;
        return false;
    }
    Clear();
    return true;
}

void CRowMap::Clear() {
    m_gapStart = 0;
    m_gapEnd = Capacity();
}

// Binary search over rows, not slots: with rows 3, 7, 9 the entry 8 gives row 2.
int CRowMap::LowerBound(std::int32_t entry) const {
    int low = 0;
    int high = Size();
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (At(middle) < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void CRowMap::PushBack(std::int32_t entry) {
    MoveGap(Size());
    if (m_gapStart < m_gapEnd) {
        m_rows[static_cast<std::size_t>(m_gapStart++)] = entry;
    }
}

// With the gap at slots [2, 5), moving it to row 4 copies slots 5 and 6 to 2 and 3 and leaves the
// gap at [4, 7). Source and destination may overlap, hence the backward copy in the other
// direction.
void CRowMap::MoveGap(int row) {
    if (row == m_gapStart) {
        return;
    }
    auto* rows = m_rows.data();
    int gap = m_gapEnd - m_gapStart;
    if (row < m_gapStart) {
        // Rows [row, gapStart) move up behind the gap.
        std::copy_backward(rows + row, rows + m_gapStart, rows + m_gapEnd);
    } else {
        // Rows [gapEnd, row + gap) move down in front of the gap.
        std::copy(rows + m_gapEnd, rows + row + gap, rows + m_gapStart);
    }
    m_gapStart = row;
    m_gapEnd = row + gap;
}

bool CRowMap::Replace(int first, int last, const std::int32_t* entries, int count) {
    int size = Size();
    first = std::clamp(first, 0, size);
    last = std::clamp(last, first, size);
    // Tested before anything moves, so a refusal leaves the rows as they were.
    if (size - (last - first) + count > Capacity()) {
        return false;
    }
    // With the gap at last, the replaced rows lie directly before it, and pulling m_gapStart back
    // to first drops them without a copy.
    MoveGap(last);
    m_gapStart = first;
    std::copy(entries, entries + count, m_rows.data() + m_gapStart);
    m_gapStart += count;
    return true;
}

} // namespace qla
