#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;
class CDrugTree;

// The lines a My Drugs list prints: one per drug entry of its class tree that the list's flags
// mark, in entry order, so a drug filed under two classes prints twice.
using DrugLineText = std::function<std::string(std::uint16_t drug)>;
std::vector<std::string> GatherPrintLines(const CDrugTree& classTree, const DrugLineText& text);

// Drug name, strength and short form.
std::vector<std::string> GetPrintLines(const CDrugTree& classTree, CDrugDatabase& database);
// The same, always followed by " (" generic name ")".
std::vector<std::string> GetGenericPrintLines(const CDrugTree& classTree, CDrugDatabase& database);

// The printed list's title: the list file's name with " - List of Drugs" when the name has at
// most 15 characters, else "List of Drugs" alone.
std::string ListPrintHeader(std::string_view listPath);

} // namespace qla
