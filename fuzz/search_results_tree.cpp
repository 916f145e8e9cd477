// The outlines of a search results window over arbitrary tree entries and results: the class
// outline cut down to the results, the list by name over them, and a walk over every row with
// the headings opened and closed as a user would.
//
// Input: byte 0 splits the rest: the first (byte 0 % 8 + 1) / 8 of the 4-byte entries form the
// class tree, the others are the results.
#include "search/search_results_tree.h"
#include "lists/drug_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::size_t g_sink = 0;

namespace {

void Texts(std::uint32_t id, std::string& text) {
    text = std::to_string(id & 0xFFFFFu);
}

void Walk(qla::CDrugTree& tree) {
    std::string text;
    for (int row = 0; row < tree.GetRowCount() && row < 4096; ++row) {
        tree.GetRowText(row, text);
        g_sink += text.size() + static_cast<std::size_t>(tree.GetRowLevel(row)) +
                  (tree.IsRowLast(row) ? 1 : 0) +
                  static_cast<std::size_t>(tree.GetRowIcon(row) + 1) +
                  static_cast<std::size_t>(tree.GetHeadingRow(row) + 1);
        if (tree.RowHasChildren(row) && (row % 3) == 0) {
            if (tree.IsRowOpen(row)) {
                tree.CloseRow(row);
            } else {
                tree.OpenRow(row);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 1; i + 4 <= size; i += 4) {
        entries.push_back(static_cast<std::uint32_t>(data[i]) |
                          static_cast<std::uint32_t>(data[i + 1]) << 8 |
                          static_cast<std::uint32_t>(data[i + 2]) << 16 |
                          static_cast<std::uint32_t>(data[i + 3]) << 24);
    }
    const std::size_t split = entries.size() * ((data[0] % 8) + 1) / 8;
    std::vector<std::uint32_t> outline(entries.begin(),
                                       entries.begin() + static_cast<std::ptrdiff_t>(split));
    std::vector<std::uint32_t> results(entries.begin() + static_cast<std::ptrdiff_t>(split),
                                       entries.end());
    qla::CSearchResultsTrees trees(&Texts, outline);
    trees.SetResults(results);
    Walk(trees.NameTree());
    Walk(trees.ClassTree());
    // The list grows as the evaluation goes on.
    results.insert(results.end(), outline.begin(), outline.end());
    trees.SetResults(results);
    Walk(trees.NameTree());
    Walk(trees.ClassTree());
    return 0;
}
