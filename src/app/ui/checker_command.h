#pragma once

namespace qla {

class CMainFrame;
class CQlaApp;

// The Interactions Checker command (F7): the sheet over the active window's drugs, then a new or
// opened My Drugs list, or the checks with their progress dialog and the report window. Enabled
// with no active child, over a report, or over a window that offers drugs; never while the sheet
// is up.
void RegisterCheckerCommand(CQlaApp& app, CMainFrame& frame);
void RunInteractionsChecker(CQlaApp& app, CMainFrame& frame);
bool InteractionsCheckerEnabled(CQlaApp& app, CMainFrame& frame);

} // namespace qla
