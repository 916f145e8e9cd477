/*
 * Works out which rows of the text image to copy to the window at each tick, wrapping from the
 * last row to the first.
 */
#include "app/credits_scroll.h"

#include <algorithm>

namespace qla {

std::vector<CCreditsScroll::SBand> CCreditsScroll::Bands() const {
    std::vector<SBand> bands;
    // Without this, every band would have 0 rows and the loop would never end.
    if (m_textHeight == 0) {
        return bands;
    }
    int source = m_offset;
    int target = 0;
    while (target < m_visibleHeight) {
        if (source >= m_textHeight) {
            source = 0;
        }
        // With 100 text rows, 40 visible and offset 80, the bands are {80, 20, 0} and {0, 20, 20}.
        int rows = std::min(m_textHeight - source, m_visibleHeight - target);
        bands.push_back({source, rows, target});
        target += rows;
        source += rows;
    }
    return bands;
}

std::vector<CCreditsScroll::SBand> CCreditsScroll::Tick() {
    std::vector<SBand> bands = Bands();
    m_offset += kStep;
    // An offset equal to the height may stay, since Bands() treats it as 0.
    if (m_offset > m_textHeight) {
        m_offset = 0;
    }
    return bands;
}

} // namespace qla
