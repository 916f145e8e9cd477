#pragma once

#include "base/drug_item.h"

#include <optional>

class QWidget;

namespace qla {

class CQlaApp;
struct SDrugInfoServices;

// Registers the drug information window (kind 2) with the application.
void RegisterInfoWindowKinds(CQlaApp& app);

// What the drug information windows use of the application, filled from it.
SDrugInfoServices& InfoServices(CQlaApp& app);

// The main frame's three list commands: each shows its dialog over parent and answers the drug
// chosen, none when the user cancelled. List of Bookmarks saves and reloads the bookmarks and
// tells every window after each removal.
std::optional<DrugItem> RunListOfNotes(CQlaApp& app, QWidget* parent);
std::optional<DrugItem> RunListOfBookmarks(CQlaApp& app, QWidget* parent);
std::optional<DrugItem> RunTopicHistory(CQlaApp& app, QWidget* parent);

} // namespace qla
