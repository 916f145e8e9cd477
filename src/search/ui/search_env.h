#pragma once

#include "base/drug_item.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <string>

class QWidget;

namespace qla {

class CAppOptions;
class CAppServices;
class CBookmarkList;
class CDrugDatabase;
class CSettingsStore;
class CUserPrompts;

// What a search window needs of the program. The application fills it from its own services;
// tests fill it with theirs.
struct CSearchEnv {
    CAppServices* app = nullptr; // null for a window on its own
    CDrugDatabase* database = nullptr;
    CSettingsStore* store = nullptr;
    CUserPrompts* prompts = nullptr;
    // The "search_prompt" option: ask to save results when an unsaved window closes.
    std::function<bool()> savePrompt;
    std::string userDataFolder; // ends with '/'
    std::string programDataFolder;
    // Opens a drug information window (queued, so the caller's event ends first).
    std::function<void(const DrugItem&)> openDrug;
    // Chooses a file to save to; empty for Cancel. Unset: the program's own save dialog.
    std::function<QString(const QString& title, const QString& folder, const QString& name)>
        chooseSaveFile;
    // The evaluation of a window ended, or the window went: Search may run again.
    std::function<void()> evaluationEnded;
    // The drug of the window's selection changed (Add To, the checker).
    std::function<void(std::uint32_t)> currentDrugChanged;
    // Bookmark state of a drug for the toolbar; unset: never bookmarked.
    std::function<bool(std::uint16_t)> isBookmarked;
    // The Bookmark and Note commands on a drug; unset: the window offers neither.
    std::function<void(std::uint16_t)> toggleBookmark;
    std::function<void(std::uint16_t, QWidget*)> editNote;
};

} // namespace qla
