/*
 * Works out how much of the start-up screen's minimum time is left.
 */
#include "app/splash_timing.h"

namespace qla {

std::uint32_t CSplashTiming::Remaining(std::uint32_t now) const {
    if (!m_started) {
        return 0;
    }
    // With a start of 4294967000 and now at 704, the wrapped difference is 1000, so 500 remain.
    std::uint32_t passed = now - m_start;
    return passed >= kMinimumMs ? 0 : kMinimumMs - passed;
}

} // namespace qla
