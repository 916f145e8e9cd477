#pragma once

#include "base/drug_item.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace qla {

class CAppServices;
class CFormatDrugControl;
class CWindowKinds;
struct SDrugInfoServices;

// Print (6003), Custom Print (6004) or Print Preview (57609) of a window's text under the drug's
// title.
using InfoPrinting = std::function<void(int command, QWidget* window, CFormatDrugControl& control,
                                        const std::string& title)>;

// Registers the drug information window (kind 2); its windows use services, and print through
// printing (none: printing is not offered).
void RegisterInfoWindowKinds(CWindowKinds& kinds, CAppServices& services,
                             InfoPrinting printing = {});

// What the drug information windows use of the application, filled from it.
SDrugInfoServices& InfoServices(CAppServices& app);

// The main frame's three list commands: each shows its dialog over parent and answers the drug
// chosen, none when the user cancelled. List of Bookmarks saves and reloads the bookmarks and
// tells every window after each removal.
std::optional<DrugItem> RunListOfNotes(CAppServices& app, QWidget* parent);
std::optional<DrugItem> RunListOfBookmarks(CAppServices& app, QWidget* parent);
std::optional<DrugItem> RunTopicHistory(CAppServices& app, QWidget* parent);

// The note of a drug in the note dialog over parent; OK stores it and tells every window. False
// when the user cancelled.
bool RunNoteDialog(CAppServices& app, std::uint16_t drugNumber, QWidget* parent);

} // namespace qla
