#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qla {

// String-table numbers of the interaction report's texts.
namespace report_id {
inline constexpr int kCheckedFor = 89;
inline constexpr int kSummaryCombinationPairs = 90;
inline constexpr int kSummaryCombinationDrugs = 91;
inline constexpr int kSummaryDiseaseDrugs = 92;
inline constexpr int kSummaryDiseaseConditions = 93;
inline constexpr int kSummaryDuplication = 94;
inline constexpr int kSummaryFoodDrugs = 95;
inline constexpr int kSummaryFoodInteractions = 96;
inline constexpr int kDetailsFollow = 97;
inline constexpr int kCheckingFor = 216;
inline constexpr int kHeaderGeneral = 1009;
inline constexpr int kAllDrugs = 1010;
inline constexpr int kDiseaseHeading = 1011;
inline constexpr int kDuplicationHeading = 1014;
inline constexpr int kCombinationsHeading = 1017;
inline constexpr int kListedDrug = 1019;
inline constexpr int kFoodHeading = 1020;
inline constexpr int kHeaderDisclaimer = 1029;
inline constexpr int kHeaderSituation = 1030;
inline constexpr int kHeaderConsult = 1031;
inline constexpr int kDuplicationExplained = 1034;
inline constexpr int kDuplicatedDrugs = 1035;
inline constexpr int kCombinationsExplained = 1036;
inline constexpr int kInteractingDrugs = 1037;
inline constexpr int kFoodDrugs = 1039;
inline constexpr int kCombinationsHeadingFor = 1044;
inline constexpr int kCombinationsExplainedFor = 1045;
inline constexpr int kInteractingWith = 1046;
inline constexpr int kDiseaseExplainedFor = 1053;
inline constexpr int kDiseaseHeadingFor = 1055;
inline constexpr int kBothExplained = 1056;
inline constexpr int kBothConsult = 1057;
inline constexpr int kContraindicatedLine = 1058;
inline constexpr int kHarmfulHeading = 1059;
inline constexpr int kTreatsHeading = 1060;
inline constexpr int kIndicatedLine = 1061;
inline constexpr int kDuplicateLine = 1062;
inline constexpr int kDuplicateToHeading = 1063;
inline constexpr int kDuplicationExplainedFor = 1064;
inline constexpr int kDuplicationHeadingFor = 1065;
inline constexpr int kFoodDrugLine = 1066;
inline constexpr int kPageReferences = 61221;
} // namespace report_id

// Fills %s, %d and %i from args in order (numbers come already written out); %% is one percent
// sign. A code with no argument left, or any other code, stays as written.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// Appends string id; a string the table does not hold is passed over.
void AppendString(std::string& out, int id);
void AppendStrings(std::string& out, std::initializer_list<int> ids);
// Appends string id formatted with args; passed over when the table does not hold it.
void AppendFormatted(std::string& out, int id, std::initializer_list<std::string_view> args);

} // namespace qla
