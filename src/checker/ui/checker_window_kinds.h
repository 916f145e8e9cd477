#pragma once

namespace qla {

class CAppServices;
class CWindowKinds;

// Registers the interactions report window (kind 4); the maker gives an empty window that a
// saved desktop fills.
void RegisterCheckerWindowKinds(CWindowKinds& kinds, CAppServices& services);

} // namespace qla
