/*
 * Binds a drug panel to its MDI frame. The constructor wires the panel's signals and commands into
 * the frame but shows no drug yet; that takes two further steps in order. RestoreState settles the
 * drug, from the item given or from the saved desktop state, and InitialUpdate then opens it in
 * the panel. Both answer false when there is no drug to show. Later queries read the panel's
 * request rather than m_item.
 */
#include "druginfo/ui/full_mdi_wnd.h"

#include "base/ui/app_services.h"
#include "base/ui/qt_text.h"
#include "data/drug_records.h"
#include "druginfo/ui/drug_text_style.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_drug_panel.h"
#include "format/ui/section_icons.h"

#include <QAction>

namespace qla {

CFullMDIWnd::CFullMDIWnd(SDrugInfoServices& services, const DrugItem* item, QWidget* parent)
    : CCommonFrame(services.app, kFrameDrugInfo, parent), m_services(services) {
    // The item is copied, so the caller's pointer need not outlive the constructor. With null,
    // m_item stays empty until RestoreState reads one.
    if (item) {
        m_item = *item;
    }
    setWindowIcon(SectionToolIcon(0));
    m_panel = new CFullDrugPanel(services, this);
    setWidget(m_panel);
    // The main menu carries the window's keys; the frame routes them here.
    m_panel->SetOwnShortcuts(!(services.app && services.app->MdiArea()));
    m_panel->TextView()->ControlWidget()->SetSkipResize([this] { return isMinimized(); });
    connect(m_panel, &CFullDrugPanel::titleChanged, this, &CCommonFrame::SetTitle);
    connect(m_panel, &CFullDrugPanel::closeRequested, this, [this] { CloseFrame(); });
    connect(m_panel, &CFullDrugPanel::commandStatesChanged, this,
            &CCommonFrame::CommandStatesChanged);
    for (int id : {CFullDrugPanel::kCopy, CFullDrugPanel::kHighlighter, CFullDrugPanel::kNote,
                   CFullDrugPanel::kBookmark, CFullDrugPanel::kPrint, CFullDrugPanel::kCustomPrint,
                   CFullDrugPanel::kPrintPreview, CFullDrugPanel::kClose}) {
        // id is captured by value because the handlers outlive the loop variable.
        SetCommandHandler(
            id, [this, id] { m_panel->RunCommand(id); },
            [this, id] { return m_panel->IsCommandEnabled(id); });
    }
}

bool CFullMDIWnd::RestoreState(int n) {
    if (!CCommonFrame::RestoreState(n)) {
        return false;
    }
    SetTitle(QString::fromLatin1(CFullDrugPanel::kDefaultTitle));
    CAppServices* app = Services();
    // A positive n names a saved entry, which replaces m_item; otherwise the item from the
    // constructor is required.
    if (n > 0) {
        if (!app) {
            return false;
        }
        auto request = CFullDrugPanel::ReadState(app->Store(), app->Database(), n);
        if (!request) {
            return false;
        }
        m_item = *request;
    } else if (!m_item) {
        return false;
    }
    if (!m_item->title.empty()) {
        SetTitle(TextToQString(m_item->title));
    }
    // An identifier of 0 counts as no drug, even when a title was found.
    return m_item->drug != 0;
}

bool CFullMDIWnd::SaveState(int n) {
    bool ok = CCommonFrame::SaveState(n);
    CAppServices* app = Services();
    return ok && app && m_panel->WriteState(app->Store(), n);
}

bool CFullMDIWnd::InitialUpdate() {
    if (!m_item || !m_panel->Open(*m_item)) {
        return false;
    }
    RestoreFocus();
    return true;
}

void CFullMDIWnd::RefreshBookmarks() {
    m_panel->RefreshIndicators();
}

void CFullMDIWnd::RefreshNotes() {
    m_panel->RefreshIndicators();
}

bool CFullMDIWnd::ShowsDrug(const DrugItem& item) const {
    const DrugItem& shown = m_panel->Request();
    // Only the number part of the identifiers is compared, but the search must match too: the same
    // drug reached by another search is not taken as shown here.
    return DrugIdNumber(shown.drug) == DrugIdNumber(item.drug) && shown.search == item.search;
}

std::uint32_t CFullMDIWnd::GetCurrentDrug() const {
    return m_panel->DrugIdentifier();
}

void CFullMDIWnd::RestoreFocus() {
    m_panel->FocusText();
}

void CFullMDIWnd::OnColoursOrFontsChanged() {
    if (CAppServices* app = Services()) {
        // The shared style is renewed before the panel is told, so the panel does not work from
        // the old one.
        ApplyDrugTextStyle(app->Store(), app->Options(), palette());
    }
    m_panel->OnColoursOrFontsChanged();
}

void CFullMDIWnd::OnTooltipsChanged(bool on) {
    m_panel->SetTooltips(on);
}

} // namespace qla
