#pragma once

#include "search/ui/search_window_kinds.h"

#include <functional>

class QWidget;

namespace qla {

class CAppServices;
class CCommonFrame;
class CSearchCriteria;

// What the Search command works with: the program's services, the main window the dialogs sit
// on, the window active when it started, the application's search request and its
// search-available flag, and the opener that creates and fills a new window.
struct SSearchCommandHost {
    CAppServices& services;
    QWidget* parent = nullptr;
    CCommonFrame* activeChild = nullptr;
    CSearchCriteria& request;
    std::function<void(bool)> setSearchAvailable;
    // Creates and fills the window (showing its failure); false when it did not open.
    std::function<bool(CCommonFrame*)> createAndFill;
    SSearchHooks hooks;
    // The help topic of the Search dialog ("How Do I?").
    std::function<void()> help;
};

// The Search command (6012): the Search dialog over the application's request, the progress
// dialog over the collection, then "No entries found for:" or a results window that evaluates
// the request. Search stays unavailable until that window's evaluation ends or it closes.
void RunSearchCommand(SSearchCommandHost& host);

} // namespace qla
