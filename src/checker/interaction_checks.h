#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qla {

class CInteractionTables;
class CProgressMonitor;

// The four interaction checks, each in a several-drugs form (the drugs against each other) and a
// single-drug form (one drug against the whole database). Drugs are drug identifiers: bits 0-15
// the drug number. Each appends its section of report markup to text and returns its count of
// findings; a check that finds the run already cancelled, or cannot open its tables, returns 0
// and appends nothing. A cancel during a check lets its loops run out and returns the count
// reached so far.
//
// Status lines appended when each check starts.
inline constexpr const char* kStatusCombinations = "\n    Drug Combinations";
inline constexpr const char* kStatusDiseases = "\n    Drug Disease Contraindications";
inline constexpr const char* kStatusDiseasesFor = "\n    Drug-Disease Combinations";
inline constexpr const char* kStatusDuplication = "\n    Duplicate Therapy";
inline constexpr const char* kStatusDuplicationFor = "\n    Drug Duplication";
inline constexpr const char* kStatusFood = "\n    Drug and Food Interactions";
inline constexpr const char* kStatusFoodFor = "\n    Drug-Food Combinations";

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
