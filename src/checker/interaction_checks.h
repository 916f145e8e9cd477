#pragma once

#include "checker/interaction_tables.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qla {

class CProgressMonitor;

// The four interaction checks, each in a several-drugs form (the drugs against each other) and a
// single-drug form (one drug against the whole database). Drugs are drug identifiers: bits 0-15
// the drug number. Each appends its section of report markup to text and returns its count of
// findings; a check that finds the run already cancelled returns 0 and appends nothing. A check
// whose tables cannot be opened (a file missing, empty or damaged) returns kCheckNotMade and
// appends a section saying that it could not be made and naming the file: finding nothing and
// not looking are never shown alike. A cancel during a check lets its loops run out and returns
// the count reached so far.
//
// Status lines appended when each check starts.
inline constexpr const char* kStatusCombinations = "\n    Drug Combinations";
inline constexpr const char* kStatusDiseases = "\n    Drug Disease Contraindications";
inline constexpr const char* kStatusDiseasesFor = "\n    Drug-Disease Combinations";
inline constexpr const char* kStatusDuplication = "\n    Duplicate Therapy";
inline constexpr const char* kStatusDuplicationFor = "\n    Drug Duplication";
inline constexpr const char* kStatusFood = "\n    Drug and Food Interactions";
inline constexpr const char* kStatusFoodFor = "\n    Drug-Food Combinations";

inline constexpr int kCheckNotMade = -1;

// The names the report gives the four checks.
inline constexpr const char* kCheckNameCombinations = "Drug Combinations";
inline constexpr const char* kCheckNameDiseases = "Drug-Disease Combinations";
inline constexpr const char* kCheckNameDuplication = "Drug Duplication";
inline constexpr const char* kCheckNameFood = "Drug-Food Combinations";

// The sentence naming the file a check could not use: "The data file X is missing." or
// "... is damaged.".
std::string TableProblemText(const TableProblem& problem);
// The section of a check that could not be made, in report markup.
std::string CheckNotMadeSection(std::string_view checkName, const TableProblem& problem);

// Pairs of drugs that interact, one per pair and monograph.
int CheckCombinations(CProgressMonitor& progress, CInteractionTables& tables,
                      std::span<const std::uint32_t> drugs, std::string& text);
// Drugs of the database that interact with the drug.
int CheckCombinationsFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t drug,
                         std::string& text);

// Ordered pairs of drugs where one is contraindicated for a condition the other treats.
int CheckDiseases(CProgressMonitor& progress, CInteractionTables& tables,
                  std::span<const std::uint32_t> drugs, std::string& text);
// Conditions the drug is contraindicated for.
int CheckDiseasesFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t drug,
                     std::string& text);

// Two per pair of drugs sharing an ingredient code in one duplication class.
int CheckDuplication(CProgressMonitor& progress, CInteractionTables& tables,
                     std::span<const std::uint32_t> drugs, std::string& text);
// Drugs of the database that duplicate the drug (the drug itself included).
int CheckDuplicationFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t drug,
                        std::string& text);

// Drugs with at least one drug-food monograph.
int CheckFood(CProgressMonitor& progress, CInteractionTables& tables,
              std::span<const std::uint32_t> drugs, std::string& text);
// Drug-food monographs of the drug.
int CheckFoodFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t drug,
                 std::string& text);

} // namespace qla
