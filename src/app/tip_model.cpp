/*
 * Steps a private copy of the tip counter and hands it to the options on Ok.
 */
#include "app/tip_model.h"

namespace qla {

int CTipModel::NextTip() {
    // A counter of 73 goes to 0 and then 1, giving string 2000; a counter of 5 becomes 6, giving
    // 2005.
    if (m_counter >= kTipCount) {
        m_counter = 0;
    }
    ++m_counter;
    if (m_counter >= 1 && m_counter <= kTipCount) {
        return kFirstTipString - 1 + m_counter;
    }
    return kFirstTipString;
}

void CTipModel::Ok(CAppOptions& options) const {
    options.SetWelcome(m_welcome);
    options.SetWCount(m_counter);
}

} // namespace qla
