#pragma once

#include "search/search_criteria.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CSettingsStore;

// Message numbers of the search dialog's checks.

// Controls of the search dialog that a failed check puts the focus on.
inline constexpr int kCtlSearchText1 = 167;
inline constexpr int kCtlSearchText2 = 312;
inline constexpr int kCtlSearchText3 = 313;
inline constexpr int kCtlSearchSections = 229;

// Items of the operator combo boxes.
enum SearchOperatorIndex : int { kOpIndexNone = 0, kOpIndexAnd, kOpIndexOr, kOpIndexAndNot };

inline constexpr std::size_t kSearchHistoryLength = 10;

// The outcome of the dialog's checks: the message to show (0 when all passed) and the control
// that gets the focus.
struct SearchValidation {
    int messageId = 0;
    int control = 0;
    bool Passed() const { return messageId == 0; }
};

// The message a search text earns by the text rules, 0 when it passes (an empty text passes).
int CheckSearchText(std::string_view text);

// A text's new history: the current text (when not empty), then the old entries in order, each
// skipped when it equals one already taken ignoring case and surrounding spaces; at most ten.
std::vector<std::string> BuildSearchHistory(std::string_view current,
                                            const std::vector<std::string>& entries);

// The state of the search dialog, apart from its window: what it shows, its checks, the criteria
// it fills and its memory in the "Search" settings. The dialog copies its controls in and out.
class CSearchDialogModel {
public:
    CSearchDialogModel();

    // Reads the histories, the last texts, the operators, availability, form and sections, and
    // which form of the dialog was used last.
    void Load(CSettingsStore& settings);
    // Writes what closing with OK keeps: the form, each history with its current text, the
    // availability and form indexes, the operators and the sections.
    void Save(CSettingsStore& settings);

    // The checks of "Start Search", in their order; the first failure is answered.
    SearchValidation Validate() const;
    // Fills the criteria from the texts and operators (basic form: every section, any
    // availability and form). Call after Validate passed.
    void FillCriteria(CSearchCriteria& criteria) const;

    // Text i (0-2), operator i (0-1, an index of the operator combo boxes).
    std::array<std::string, kTermCount> texts;
    std::array<int, 2> operators = {kOpIndexNone, kOpIndexNone};
    int availabilityIndex = 0;
    int formIndex = 0;
    std::uint32_t sections = kAllSearchSections; // list order
    bool basic = false;
    std::array<std::vector<std::string>, kTermCount> histories;
};

} // namespace qla
