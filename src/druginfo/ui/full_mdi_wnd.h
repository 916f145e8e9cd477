#pragma once

#include "base/drug_item.h"
#include "base/ui/common_frame.h"
#include "druginfo/ui/drug_info_services.h"

#include <optional>

namespace qla {

class CFullDrugPanel;

// A drug information window: an MDI child of kind 2 around the drug's panel. It fills the
// frame's hooks (desktop state, commands, broadcasts) from the panel.
class CFullMDIWnd : public CCommonFrame {
    Q_OBJECT
public:
    // item: the drug to open (a new window); null for a window restored from the desktop.
    CFullMDIWnd(SDrugInfoServices& services, const DrugItem* item, QWidget* parent = nullptr);

    CFullDrugPanel* Panel() const { return m_panel; }

    bool RestoreState(int n) override;
    bool SaveState(int n) override;
    bool InitialUpdate() override;
    void RefreshBookmarks() override;
    void RefreshNotes() override;
    bool ShowsDrug(const DrugItem& item) const override;
    std::uint32_t GetCurrentDrug() const override;
    void RestoreFocus() override;
    bool Save() override { return false; }
    bool SaveAs() override { return false; }
    void OnColoursOrFontsChanged() override;
    void OnTooltipsChanged(bool on) override;

private:
    SDrugInfoServices& m_services;
    CFullDrugPanel* m_panel = nullptr;
    std::optional<DrugItem> m_item;
};

} // namespace qla
