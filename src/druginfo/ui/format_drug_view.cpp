/*
 * Swaps the base view's plain control for a CFormatDrugControl, which DrugControl's static_cast
 * relies on.
 */
#include "druginfo/ui/format_drug_view.h"

namespace qla {

CFormatDrugView::CFormatDrugView(bool interactive, CFontSet* fonts, QWidget* parent)
    : CFormatView(interactive, parent) {
    ReplaceControl(std::make_unique<CFormatDrugControl>(interactive, fonts));
}

} // namespace qla
