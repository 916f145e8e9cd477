#pragma once

#include "lists/drug_list.h"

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
};

} // namespace qla
