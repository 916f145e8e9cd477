// The report window's summary facts as a saved desktop holds them: any text must decode without a
// fault, and whatever decodes must give a summary and encode back to the same text.
#include "checker/check_summary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto facts = qla::DecodeSummaryFacts(text);
    if (facts) {
        (void)qla::BuildCheckSummary(*facts);
        auto again = qla::DecodeSummaryFacts(qla::EncodeSummaryFacts(*facts));
        if (!again || qla::EncodeSummaryFacts(*again) != qla::EncodeSummaryFacts(*facts)) {
            std::abort();
        }
    }
    return 0;
}
