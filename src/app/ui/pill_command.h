#pragma once

namespace qla {

class CMainFrame;
class CQlaApp;

// Identify a Pill (Drug Lists menu): the pill finder over the data's pill table, offered only
// when the data has one. A chosen product opens in a drug information window once the finder
// closes; its picture opens over the finder.
void RegisterPillCommand(CQlaApp& app, CMainFrame& frame);

} // namespace qla
