/*
 * Collects the printed lines of a list and its title. GatherPrintLines walks the class tree and
 * picks the flagged drugs; the two functions after it differ only in the database call that words
 * each line.
 */
#include "lists/list_print_lines.h"

#include "data/drug_database.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"

namespace qla {

namespace te = tree_entry;

std::vector<std::string> GatherPrintLines(const CDrugTree& classTree, const DrugLineText& text) {
    std::vector<std::string> lines;
    const int count = classTree.GetEntryCount();
    for (int entry = 1; entry <= count; ++entry) {
        const std::uint32_t value = classTree.GetEntry(entry);
        if (classTree.GetFlag(entry) != 0 && te::IsDrug(value)) {
            // The callback gets the drug number taken from the entry value, not the entry's
            // position in the tree.
            lines.push_back(text(te::Number(value)));
        }
    }
    return lines;
}

std::vector<std::string> GetPrintLines(const CDrugTree& classTree, CDrugDatabase& database) {
    return GatherPrintLines(classTree,
                            [&](std::uint16_t drug) { return database.FormatDrugLabel(drug); });
}

std::vector<std::string> GetGenericPrintLines(const CDrugTree& classTree, CDrugDatabase& database) {
    return GatherPrintLines(
        classTree, [&](std::uint16_t drug) { return database.FormatDrugName(drug, true, true); });
}

std::string ListPrintHeader(std::string_view listPath) {
    constexpr std::size_t kLongestName = 15;
    const std::size_t slash = listPath.find_last_of('/');
    const std::string_view name =
        slash == std::string_view::npos ? listPath : listPath.substr(slash + 1);
    // The extension counts towards the limit: "Heart.QLA" has 9 characters and is shown, while a
    // name of 16 gives the plain title.
    if (name.size() > kLongestName) {
        return "List of Drugs";
    }
    return std::string(name) + " - List of Drugs";
}

} // namespace qla
