/*
 * Connects the report's window kind to a maker that builds the window without a report.
 */
#include "checker/ui/checker_window_kinds.h"

#include "base/ui/app_services.h"
#include "base/ui/window_kinds.h"
#include "checker/ui/checker_mdi_wnd.h"

namespace qla {

void RegisterCheckerWindowKinds(CWindowKinds& kinds, CAppServices& services) {
    kinds.RegisterChildKind(kFrameCheckerReport,
                            [&services](const SChildRequest&) -> CCommonFrame* {
                                return new CCheckerMDIWnd(&services);
                            });
}

} // namespace qla
