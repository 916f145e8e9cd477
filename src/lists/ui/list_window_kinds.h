#pragma once

#include "lists/ui/list_env.h"

namespace qla {

class CAppServices;
class CWindowKinds;

// Registers the drug list window's maker (general and My Drugs lists); its windows use services,
// and My Drugs lists print through printing (none: printing is not offered).
void RegisterListWindowKinds(CWindowKinds& kinds, CAppServices& services,
                             CListEnv::PrintList printing = {});

} // namespace qla
