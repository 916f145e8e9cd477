// The pill identification table over arbitrary bytes, and requests over whatever it read.
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"

#include <cstdint>
#include <string_view>

std::size_t g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qla::CPillTable table;
    g_sink += table.Parse(bytes);
    g_sink += table.Products().size() + table.Problem().size();
    // The matcher is built whatever Parse made of the bytes, so requests also run over a table
    // without products.
    const qla::CPillMatcher matcher(table);
    // The third request takes its first field from the input itself. substr shortens it when fewer
    // than 8 bytes exist, and empty input leaves all three fields empty.
    for (const qla::PillRequest& r :
         {qla::PillRequest{"ql 3", "", ""}, qla::PillRequest{"", "white", "round"},
          qla::PillRequest{std::string(bytes.substr(0, 8)), "", ""}}) {
        for (const qla::PillMatch& m : matcher.Find(r, 50)) {
            g_sink += m.product->label.size() + static_cast<std::size_t>(m.rank);
        }
    }
    return 0;
}
