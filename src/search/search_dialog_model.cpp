/*
 * Carries the search dialog's state between the settings, the controls and the search request.
 * Load() brings stored numbers into range, Validate() names the first problem and its control,
 * FillCriteria() builds the request, and Save() merges the current texts into the histories before
 * writing. Validate() and FillCriteria() follow the same rule: a further term counts only if its
 * operator is set, its text is not empty and the term before it counts. FillCriteria() does not
 * check texts itself, so Validate() belongs before it.
 */
#include "search/search_dialog_model.h"

#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/string_ids.h"

#include <algorithm>

namespace qla {

namespace {

namespace keys = settings;

// This table and the two after it are indexed by the same field number, 0 to 2, so their order
// must agree.
constexpr std::array<std::string_view, kTermCount> kItemKeys = {keys::kItems1, keys::kItems2,
                                                                keys::kItems3};
constexpr std::array<std::string_view, kTermCount> kPrefixes = {
    keys::kFirstPrefix, keys::kSecondPrefix, keys::kThirdPrefix};
constexpr std::array<std::string_view, kTermCount> kCurrentKeys = {keys::kCurrent1, keys::kCurrent2,
                                                                   keys::kCurrent3};

std::string HistoryKey(int field, std::size_t entry) {
    return keys::NumberedName(kPrefixes[static_cast<std::size_t>(field)], static_cast<int>(entry));
}

// The text without surrounding spaces and in lower case, for comparing history entries.
std::string HistoryForm(std::string_view text) {
    // A text of blanks only compares as "", so all such entries count as one.
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(" \t");
    std::string out(text.substr(first, last - first + 1));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The dialog and the settings hold list positions, while the criteria hold the bit values of
// SearchOperator. A position outside the known ones counts as no operator.
SearchOperator OperatorOfIndex(int index) {
    switch (index) {
    case kOpIndexAnd:
        return kOpAnd;
    case kOpIndexOr:
        return kOpOr;
    case kOpIndexAndNot:
        return kOpAndNot;
    default:
        return kOpNone;
    }
}

} // namespace

// Returns the string id of the message for the first rule broken, or 0 when the text can be
// searched. An empty text passes, since only Validate() knows whether the field is required.
int CheckSearchText(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (text.front() == ' ') {
        return kStrSearchLeadingSpace;
    }
    if (text.back() == ' ') {
        return kStrSearchTrailingSpace;
    }
    if (text == "*") {
        return kStrSearchOnlyWildcard;
    }
    if (text == "**") {
        return kStrSearchJustWildcards;
    }
    // Starting at 1 skips a leading asterisk; the next one must then be the last character. "*ab*"
    // passes, with the star found at 3 of 4 characters, while "a*b" and "ab**" are refused.
    std::size_t star = text.find('*', 1);
    if (star != std::string_view::npos && star != text.size() - 1) {
        return kStrSearchMiddleWildcard;
    }
    bool leading = text.front() == '*';
    bool trailing = text.back() == '*';
    // Catches "* pain" and "pain *", which the tests for outer spaces let through because an
    // asterisk stands at the edge.
    if ((leading && text.size() > 1 && text[1] == ' ') ||
        (trailing && text.size() > 1 && text[text.size() - 2] == ' ')) {
        return kStrSearchSpaceByWildcard;
    }
    return 0;
}

// Lists the current text first, then the older entries in their order. Of entries that differ only
// in case or outer blanks the first is kept as spelled: "Aspirin" with "aspirin " and "Pain" gives
// "Aspirin", "Pain".
std::vector<std::string> BuildSearchHistory(std::string_view current,
                                            const std::vector<std::string>& entries) {
    std::vector<std::string> list;
    std::vector<std::string> seen;
    auto take = [&](std::string_view text) {
        // Once the list is full the remaining, older entries fall away.
        if (list.size() >= kSearchHistoryLength) {
            return;
        }
        std::string form = HistoryForm(text);
        if (std::find(seen.begin(), seen.end(), form) != seen.end()) {
            return;
        }
        seen.push_back(std::move(form));
        list.emplace_back(text);
    };
    if (!current.empty()) {
        take(current);
    }
    for (const std::string& entry : entries) {
        take(entry);
    }
    return list;
}

CSearchDialogModel::CSearchDialogModel() = default;

void CSearchDialogModel::Load(CSettingsStore& settings) {
    const std::string_view section = keys::kSearchSection;
    for (int field = 0; field < kTermCount; ++field) {
        auto f = static_cast<std::size_t>(field);
        int count = settings.GetProfileInt(section, kItemKeys[f], 0);
        // Keeps a damaged count from driving the loop below beyond the history length.
        count = std::clamp(count, 0, static_cast<int>(kSearchHistoryLength));
        histories[f].clear();
        for (int entry = 0; entry < count; ++entry) {
            histories[f].push_back(settings.GetProfileString(
                section, HistoryKey(field, static_cast<std::size_t>(entry)), ""));
        }
        texts[f] = settings.GetProfileString(section, kCurrentKeys[f], "");
    }
    int operands = settings.GetProfileInt(section, keys::kOperands, 0);
    // Both positions share one number, the first in the low nibble: 0x21 gives 1 and 2. A nibble
    // above 3 is cut to 3.
    operators[0] = std::clamp(operands & 0x0F, 0, 3);
    operators[1] = std::clamp((operands >> 4) & 0x0F, 0, 3);
    availabilityIndex =
        std::clamp(settings.GetProfileInt(section, keys::kAvailabilityIndex, 0), 0, 2);
    // Kept by older versions; nothing uses it.
    (void)settings.GetProfileInt(section, keys::kTakenIndex, 0);
    formIndex = std::clamp(settings.GetProfileInt(section, keys::kFormIndex, 0), 0, 27);
    // Drops bits that stand for no section. The result may be 0, which Validate() reports in the
    // full dialog.
    sections = static_cast<std::uint32_t>(settings.GetProfileInt(section, keys::kSearchGroups,
                                                                 keys::kSearchGroupsDefault)) &
               kAllSearchSections;
    basic = settings.GetProfileInt(section, keys::kBasicDialog, 0) == 1;
}

void CSearchDialogModel::Save(CSettingsStore& settings) {
    const std::string_view section = keys::kSearchSection;
    settings.WriteProfileInt(section, keys::kBasicDialog, basic ? 1 : 0);
    for (int field = 0; field < kTermCount; ++field) {
        auto f = static_cast<std::size_t>(field);
        // The member is replaced too, so the histories in memory match what is stored. An empty
        // text adds nothing to its history.
        histories[f] = BuildSearchHistory(texts[f], histories[f]);
        // Load() reads only as many entries as this count says, so stored entries with higher
        // numbers are ignored.
        settings.WriteProfileInt(section, kItemKeys[f], static_cast<int>(histories[f].size()));
        for (std::size_t entry = 0; entry < histories[f].size(); ++entry) {
            settings.WriteProfileString(section, HistoryKey(field, entry), histories[f][entry]);
        }
        settings.WriteProfileString(section, kCurrentKeys[f], texts[f]);
    }
    settings.WriteProfileInt(section, keys::kAvailabilityIndex, availabilityIndex);
    settings.WriteProfileInt(section, keys::kFormIndex, formIndex);
    settings.WriteProfileInt(section, keys::kOperands,
                             (operators[0] & 0x0F) | ((operators[1] & 0x0F) << 4));
    settings.WriteProfileInt(section, keys::kSearchGroups, static_cast<int>(sections));
}

SearchValidation CSearchDialogModel::Validate() const {
    if (texts[0].empty()) {
        return {kStrSearchNoText, kCtlSearchText1};
    }
    if (int id = CheckSearchText(texts[0])) {
        return {id, kCtlSearchText1};
    }
    // The third text is looked at only when the second counts, so a malformed text in a field the
    // search would ignore does not block it.
    if (operators[0] != kOpIndexNone && !texts[1].empty()) {
        if (int id = CheckSearchText(texts[1])) {
            return {id, kCtlSearchText2};
        }
        if (operators[1] != kOpIndexNone && !texts[2].empty()) {
            if (int id = CheckSearchText(texts[2])) {
                return {id, kCtlSearchText3};
            }
        }
    }
    // The basic form searches every section whatever the stored selection is, so an empty
    // selection matters only in the full one.
    if (!basic && (sections & kAllSearchSections) == 0) {
        return {kStrSearchNoSections, kCtlSearchSections};
    }
    return {};
}

void CSearchDialogModel::FillCriteria(CSearchCriteria& criteria) const {
    // The filters are overridden in the criteria only. The dialog's own selections stay as they
    // were and are saved unchanged.
    if (basic) {
        criteria.SetSections(kAllSearchSections);
        criteria.SetAvailability(0);
        criteria.SetForm(0);
    } else {
        criteria.SetSections(sections & kAllSearchSections);
        criteria.SetAvailability(static_cast<std::uint16_t>(availabilityIndex));
        criteria.SetForm(static_cast<std::uint16_t>(formIndex));
    }
    criteria.SetTerm(1, texts[0]);
    // The criteria may still hold an earlier search, so unused terms and operators are reset
    // explicitly. Without a second term the third goes too, even if it has a text and an operator.
    if (operators[0] == kOpIndexNone || texts[1].empty()) {
        criteria.SetTerm(2, {});
        criteria.SetTerm(3, {});
        criteria.SetOperators(kOpNone, kOpNone);
        return;
    }
    criteria.SetTerm(2, texts[1]);
    if (operators[1] == kOpIndexNone || texts[2].empty()) {
        criteria.SetTerm(3, {});
        criteria.SetOperators(OperatorOfIndex(operators[0]), kOpNone);
        return;
    }
    criteria.SetTerm(3, texts[2]);
    criteria.SetOperators(OperatorOfIndex(operators[0]), OperatorOfIndex(operators[1]));
}

} // namespace qla
