#pragma once

#include "druginfo/drug_info.h"

#include <functional>
#include <string>

class QWidget;

namespace qla {

class CAnnotationListener;
class CAppServices;
class CBookmarkList;
class CDrugDatabase;
class CFontSet;
class CFormatDrugControl;
class CNotesIndex;
class CSettingsStore;
class CTopicHistory;
class CUserPrompts;
class CUserStore;
struct DrugItem;
struct FormatColors;

// What the drug information windows and dialogs use of the application: all owned by the
// application object and living as long as it does. Null members are missing services: a
// window without a store neither loads nor saves annotations, one without a database shows no
// text.
struct SDrugInfoServices {
    // The running program the windows belong to; null for a window on its own.
    CAppServices* app = nullptr;
    CDrugDatabase* database = nullptr;
    CUserStore* store = nullptr;
    CNotesIndex* notes = nullptr;
    CBookmarkList* bookmarks = nullptr;
    CTopicHistory* history = nullptr;
    CSettingsStore* settings = nullptr;
    CUserPrompts* prompts = nullptr;
    // Told when a window changed the notes or the bookmarks, so every window can follow.
    CAnnotationListener* listener = nullptr;
    // Null: the shared colours and the shared font set. A changed user font is put into the
    // same set (every control keeps a pointer to it) before the windows are told.
    const FormatColors* colors = nullptr;
    CFontSet* fonts = nullptr;
    EmergencyPhones phones;
    // Opens a drug from a list dialog (the main frame's OpenDrugInformation).
    std::function<void(const DrugItem&)> openDrug;
    // Runs a command of the main frame (Add To of the context menu); null: not offered.
    std::function<void(int)> frameCommand;
    // Print (6003), Custom Print (6004) or Print Preview (57609) of a window's text under the
    // drug's title; null: printing is not offered.
    std::function<void(int command, QWidget* window, CFormatDrugControl& control,
                       const std::string& title)>
        print;
};

} // namespace qla
