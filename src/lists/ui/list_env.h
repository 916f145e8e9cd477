#pragma once

#include "lists/drug_list.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qla {

class CAppServices;
class CDrugDatabase;
class CSettingsStore;
class CUserPrompts;

// What a list window needs of the program: the database, the settings, the message boxes and
// the folders. The application gives its own; tests give theirs.
struct CListEnv {
    // The running program; null for a window on its own.
    CAppServices* app = nullptr;
    CDrugDatabase* database = nullptr;
    CSettingsStore* store = nullptr;
    CUserPrompts* prompts = nullptr;
    CListFolders folders;
    // Print (6003), Custom Print (6004) or Print Preview (57609) of a My Drugs list: its lines
    // (with generic names or without) and its file; null: printing is not offered.
    using PrintLines = std::function<std::vector<std::string>(bool generic)>;
    using PrintList = std::function<void(int command, QWidget* window, const PrintLines& lines,
                                         const std::string& listPath)>;
    PrintList printList;
};

} // namespace qla
