#pragma once

namespace qla {

class CAppServices;
class CWindowKinds;

// Registers the drug list window's maker (general and My Drugs lists); its windows use services.
void RegisterListWindowKinds(CWindowKinds& kinds, CAppServices& services);

} // namespace qla
