#pragma once

#include "base/app_options.h"

namespace qla {

// The Tip of the Day dialog as data: a copy of the application's tip counter and "show tips"
// flag. Next Tip cycles through the 73 tips; only OK writes the counter and the flag back, so the
// tips shown in a cancelled run come again next time.
class CTipModel {
public:
    static constexpr int kTipCount = 73;
    static constexpr int kFirstTipString = 2000; // tip n is string 1999 + n

    explicit CTipModel(const CAppOptions& options)
        : m_counter(options.WCount()), m_welcome(options.Welcome()) {}

    // Steps to the next tip and answers its string id. A counter out of range (a damaged setting
    // below 1) shows the first tip until it has climbed back into range.
    int NextTip();
    int Counter() const { return m_counter; }
    bool Welcome() const { return m_welcome; }
    void SetWelcome(bool on) { m_welcome = on; }
    // OK: each setter writes its key and keeps the value only when the write succeeded.
    void Ok(CAppOptions& options) const;

private:
    int m_counter;
    bool m_welcome;
};

} // namespace qla
