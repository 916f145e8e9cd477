#pragma once

#include <string>

namespace qla {

class CDrugList;

// Conversion of lists that do not fit the current data: bare lists (three files without a
// header: base.QLA and base.tc flag words, base.cdp identifiers), table files made for other
// data, and table files of older versions.

// The checks on a list whose file is not a table file; true when the window may open. May mark
// the list for conversion.
bool CheckListFiles(CDrugList& list);
// Writes the ".cdp" file from the ".tc" flags and the old class tree.
bool MakeIdentifierFile(CDrugList& list, const std::string& oldClassTreePath);
// Turns a bare list that fits the current trees into a table file at the list path.
bool GatherBareList(CDrugList& list);
// Moves the list file to base + ".SUB" and puts an empty list ("EMPTYPL.MED" of the program-data
// folder) in its place; the ".SUB" path, or empty on failure (the list file is then back). A
// ".SUB" already there is another list's original and is never replaced: the copy then goes to
// the first free of ".SUB1", ".SUB2", and so on.
std::string SetAsideList(const std::string& path, const std::string& programDataFolder);
// The set-aside name number of a list (0: base + ".SUB", n: base + ".SUB" + n).
std::string SetAsidePath(const std::string& listPath, int number);

// How many drugs a conversion read from the old list and how many of them the current data
// still has.
struct ListCarryOver {
    int read = 0;
    int found = 0;
    // Only a list whose every drug came back may lose its original.
    bool Complete() const { return read > 0 && found == read; }
};
// Adds the identifiers of table 2 of the list file at path (the list's own file when empty) to
// both trees and saves the list to its own path; carried, when given, counts the drugs.
bool AddListIdentifiers(CDrugList& list, const std::string& path, ListCarryOver* carried = nullptr);
// The warning after a conversion that did not bring every drug back: how many came back and
// where the user's original list is kept.
std::string CarryOverWarning(const std::string& listPath, const std::string& keptPath,
                             const ListCarryOver& carried);
// Converts a table file whose version calls for conversion through the version's map file.
bool ConvertOldVersion(CDrugList& list);

// The companion of a bare list: base (the list path less its last four characters) + ext,
// matched without regard to case when such a file exists.
std::string CompanionPath(const std::string& listPath, const std::string& ext);

// A file the list window can open: a table file, or a bare ".QLA" list of an older version whose
// ".tc" or ".cdp" companion exists (the window gathers or converts it as it opens).
bool IsOpenableListFile(const std::string& path);

} // namespace qla
