/*
 * Holds the list of drugs offered for checking, a parallel list of selection flags and the choice
 * of checks, and answers the sheet's questions from them. SetDrugs replaces the drugs and flags
 * together, and the other methods rely on the two having the same length. Before a start,
 * ValidateStart decides whether the run may go ahead; SelectedEntries and ReportTitle then read
 * the same flags to supply its input and its title.
 */
#include "checker/checker_sheet_model.h"

#include "base/string_ids.h"
#include "base/user_prompts.h"

#include <algorithm>

namespace qla {

void CCheckerSheetModel::SetDrugs(std::vector<CheckerDrug> drugs, bool fromWindow,
                                  std::string_view caption) {
    m_fromWindow = fromWindow;
    // Without a source window any drugs passed in are dropped, so the flags sized from m_drugs
    // below are empty too.
    m_drugs = fromWindow ? std::move(drugs) : std::vector<CheckerDrug>();
    m_selected.assign(m_drugs.size(), true);
    m_listTitle = fromWindow ? ListTitleFromCaption(caption) : std::string("Untitled");
}

// "My Drugs - Home*" gives "Home". Just one '*' is removed, and "My Drugs - *" leaves an empty
// name, which becomes "Untitled".
std::string CCheckerSheetModel::ListTitleFromCaption(std::string_view caption) {
    constexpr std::string_view kPrefix = "My Drugs - ";
    if (!caption.starts_with(kPrefix)) {
        return "Untitled";
    }
    std::string_view name = caption.substr(kPrefix.size());
    if (name.ends_with('*')) {
        name.remove_suffix(1);
    }
    return name.empty() ? std::string("Untitled") : std::string(name);
}

// An index out of range, such as -1 for no row, counts as not selected.
bool CCheckerSheetModel::IsSelected(int index) const {
    return index >= 0 && index < static_cast<int>(m_selected.size()) && m_selected[index];
}

void CCheckerSheetModel::SetSelected(int index, bool on) {
    if (index >= 0 && index < static_cast<int>(m_selected.size())) {
        m_selected[index] = on;
    }
}

int CCheckerSheetModel::SelectedCount() const {
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}

void CCheckerSheetModel::SelectAll() {
    std::fill(m_selected.begin(), m_selected.end(), true);
}

void CCheckerSheetModel::ClearAll() {
    std::fill(m_selected.begin(), m_selected.end(), false);
}

bool CCheckerSheetModel::SelectAllEnabled() const {
    return m_fromWindow && SelectedCount() < static_cast<int>(m_drugs.size());
}

bool CCheckerSheetModel::ClearAllEnabled() const {
    return m_fromWindow && SelectedCount() > 0;
}

// An empty list needs no question, so askToInclude matters only when drugs are listed. The default
// branch covers Cancel and keeps the sheet open.
std::optional<int> CCheckerSheetModel::OnNew(CUserPrompts& prompts, bool askToInclude) const {
    if (m_drugs.empty()) {
        return kExitNewEmpty;
    }
    if (!askToInclude) {
        return kExitNewWithDrugs;
    }
    switch (prompts.ShowMessage(kStrCheckerIncludeDrugs, PromptButtons::YesNoCancel,
                                PromptIcon::Question)) {
    case PromptAnswer::Yes:
        return kExitNewWithDrugs;
    case PromptAnswer::No:
        return kExitNewEmpty;
    default:
        return std::nullopt;
    }
}

// The checks are tested before the drugs, so with neither chosen the user is sent to the checks
// page first.
std::optional<CCheckerSheetModel::Refusal> CCheckerSheetModel::ValidateStart() const {
    if (!m_checks.duplication && !m_checks.disease && !m_checks.combinations && !m_checks.food) {
        return Refusal{kStrCheckerNoChecks, kPageChecks};
    }
    if (SelectedCount() == 0) {
        return Refusal{kStrCheckerNoDrugs, kPageDrugs};
    }
    return std::nullopt;
}

std::vector<std::uint32_t> CCheckerSheetModel::SelectedEntries() const {
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 0; i < m_drugs.size(); ++i) {
        if (m_selected[i]) {
            entries.push_back(m_drugs[i].entry);
        }
    }
    return entries;
}

std::vector<std::uint32_t> CCheckerSheetModel::ListedEntries() const {
    std::vector<std::uint32_t> entries;
    entries.reserve(m_drugs.size());
    for (const CheckerDrug& drug : m_drugs) {
        entries.push_back(drug.entry);
    }
    return entries;
}

// The drug is found by scanning the flags, since its position is not kept. With no drug or several
// selected the list title is used.
std::string CCheckerSheetModel::ReportTitle() const {
    if (SelectedCount() == 1) {
        for (std::size_t i = 0; i < m_drugs.size(); ++i) {
            if (m_selected[i]) {
                return m_drugs[i].name;
            }
        }
    }
    return m_listTitle;
}

} // namespace qla
