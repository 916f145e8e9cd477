#pragma once

#include "checker/interaction_report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CUserPrompts;

// One drug of the sheet's list: its name as listed and its drug-tree entry (kind 4).
struct CheckerDrug {
    std::uint32_t entry = 0;
    std::string name;
};

// What the interactions checker's sheet holds and decides, apart from its widgets: the drugs
// taken from the active window and which of them are selected, the list title, the ticked
// checks, and the answers of New, Open and Start.
class CCheckerSheetModel {
public:
    // How the sheet closes.
    static constexpr int kExitStart = 0;          // run the checks
    static constexpr int kExitNewWithDrugs = 221; // a new My Drugs list holding the listed drugs
    static constexpr int kExitNewEmpty = 6031;    // a new, empty My Drugs list
    static constexpr int kExitOpen = 6032;        // open a My Drugs list

    static constexpr int kPageDrugs = 0;
    static constexpr int kPageChecks = 1;

    // The drugs of the active window, every one selected. fromWindow is false when no window
    // lists drugs: the list is empty, titled "Untitled", and both selection buttons stay off.
    // caption is the window's caption; a "My Drugs - " caption names the list.
    void SetDrugs(std::vector<CheckerDrug> drugs, bool fromWindow, std::string_view caption);
    // The list's name from a window caption: what follows "My Drugs - " without the mark of
    // unsaved changes, else "Untitled".
    static std::string ListTitleFromCaption(std::string_view caption);

    const std::vector<CheckerDrug>& Drugs() const { return m_drugs; }
    const std::string& ListTitle() const { return m_listTitle; }

    bool IsSelected(int index) const;
    void SetSelected(int index, bool on);
    int SelectedCount() const;
    void SelectAll();
    void ClearAll();
    // Select All is on while something is left to select, Clear All while something is selected.
    bool SelectAllEnabled() const;
    bool ClearAllEnabled() const;

    CheckSelection& Checks() { return m_checks; }
    const CheckSelection& Checks() const { return m_checks; }

    // New: the exit code, or none to stay in the sheet. With drugs listed and askToInclude on,
    // message 170 asks whether the new list takes them (Yes, No, Cancel).
    std::optional<int> OnNew(CUserPrompts& prompts, bool askToInclude) const;

    // Start: the message to show and the page to show with it, or none when the run may start.
    struct Refusal {
        int message = 0;
        int page = kPageDrugs;
    };
    std::optional<Refusal> ValidateStart() const;
    // The selected drugs' entries, in list order.
    std::vector<std::uint32_t> SelectedEntries() const;
    // Every listed drug's entry (for a new My Drugs list).
    std::vector<std::uint32_t> ListedEntries() const;
    // The report's title: the drug's name when exactly one is selected, else the list title.
    std::string ReportTitle() const;

private:
    std::vector<CheckerDrug> m_drugs;
    std::vector<bool> m_selected;
    bool m_fromWindow = false;
    std::string m_listTitle = "Untitled";
    CheckSelection m_checks;
};

} // namespace qla
