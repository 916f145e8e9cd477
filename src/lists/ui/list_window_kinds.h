#pragma once

namespace qla {

class CQlaApp;

// Registers the drug list window's maker (general and My Drugs lists).
void RegisterListWindowKinds(CQlaApp& app);

} // namespace qla
