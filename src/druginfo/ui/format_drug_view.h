#pragma once

#include "druginfo/ui/format_view.h"
#include "format/format_drug_control.h"

namespace qla {

// A format view whose control reads drug text: the drug font set, the colour kinds, sections,
// icons and note markers.
class CFormatDrugView : public CFormatView {
    Q_OBJECT
public:
    explicit CFormatDrugView(bool interactive = true, CFontSet* fonts = nullptr,
                             QWidget* parent = nullptr);

    CFormatDrugControl& DrugControl() { return static_cast<CFormatDrugControl&>(Control()); }
};

} // namespace qla
