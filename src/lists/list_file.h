#pragma once

#include <cstdint>
#include <string>

namespace qla {

class CDrugList;
class CDrugTree;
class CUserPrompts;

// A My Drugs list file (".QLA"): a table file with three fixed-length tables, "Drug tree" (one
// u16 flag word per drug-tree entry), "Class tree" (one per class-tree entry) and "Filter table"
// (u32: the number of drugs, then the identifiers of the flagged class-tree drugs).
inline constexpr const char* kListTableNames[3] = {"Drug tree", "Class tree", "Filter table"};
inline constexpr const char* kListFileFilter = "My Drugs (*.QLA)|*.QLA||";

// Writes the list of the two trees' filters; the old file survives a failed write.
bool SaveList(const std::string& path, CDrugTree& drugTree, CDrugTree& classTree);
// Writes an empty list: word 1 set and all others clear in both flag tables (entry 1 is the
// placeholder row), no identifiers, tables named "Unknown".
bool CreateEmptyList(const std::string& path, int drugEntries, int classEntries);
// The checks before a list is written, asking Retry/Cancel until they pass or the user cancels:
// the folder takes a new file (message 167), the disk has the room (message 181).
bool CheckSaveTarget(const std::string& path, const std::string& second, const std::string& third,
                     std::uint64_t needed, CUserPrompts& prompts);
// For a general list, a new list or a list marked for conversion, writes the two bare flag
// files anew (a general list: every word 1 but the first; otherwise only the first) and makes
// them the list's flag paths; for any other list the paths simply become its flag paths.
bool WriteFlagFiles(CDrugList& list, const std::string& first, const std::string& second);

} // namespace qla
