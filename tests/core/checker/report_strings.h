/*
 * Fixed pieces of the report that tests join, in report order, into the one string they expect, so
 * each space and code counts in the comparison. A doubled backslash puts a real backslash in the
 * text: "\\r" is two characters, not a carriage return. Pieces with %s are formats and have to be
 * filled in before they can match a finished report. Each constant is a pointer, so a chain of +
 * needs a std::string among its first two operands, as in std::string(kHeader) + "\\m0\\r".
 */
#pragma once

// The report texts as the report must show them, written out here so that the tests check the
// string table's texts too.
namespace qla::test::text {

inline constexpr const char* kCombinationsIntro =
    "\\m0\\r\\f9\\s1Drug Combinations\\f0\\r\\f1Are these drugs safe to take together?\\f0\\r"
    "When two different drugs are taken together the effect may be different than when they are "
    "taken alone, causing unwanted effects or harmful interactions.  These interactions and the "
    "resulting effects may be influenced by many factors, some of which may not be accounted for "
    "in this report."
    "\\f2\\r\\rDrugs found to interact with each other:\\f0";

// Single-drug form. It stops after "in this report." because its heading names the drug and so is
// held apart, in kInteractWith.
inline constexpr const char* kCombinationsIntroFor =
    "\\s1\\m0\\r\\f9\\s1Drug Combinations\\f0\\r\\f1Are these drugs safe to take together?\\f0\\r"
    "When two different drugs are taken together the effect may be different than when they are "
    "taken alone, causing unwanted effects or harmful interactions.  These interactions and the "
    "resulting effects may be influenced by many factors, some of which may not be accounted for "
    "in this report.";
// With "Betacor" for %s this reads "Drugs found to interact with Betacor are:". The codes before
// the words are ordered differently from those in kCombinationsIntro's heading, so neither can be
// cut from the other.
inline constexpr const char* kInteractWith = "\\r\\f2\\rDrugs found to interact with %s are:\\f0";

// This piece and kPageReferences carry "\\r" at the end, where the section intros have it near the
// front.
inline constexpr const char* kAdditionalReferences = "\\m8\\f3Additional References:\\m8\\f0\\r";
inline constexpr const char* kPageReferences =
    "\\m8\\f0Page References, \\f6Evaluation of Drug Interactions\\f0, %s\\r";

inline constexpr const char* kDiseaseIntro =
    "\\m0\\r\\f9\\s2Drug-Disease Combinations\\f1\\rWhat drugs should not be used with my medical "
    "condition?\\f0\\rThe drugs covered by this Interactions Checker report can be used to treat "
    "certain conditions or diseases.  Another drug listed may be unsafe to take with these "
    "conditions."
    "\\f2\\r\\rDrugs contraindicated with implied diseases or conditions:\\f0";

// Differs from kDiseaseIntro in more than the dropped heading: "\\m0" also stands before "\\f0"
// after the question.
inline constexpr const char* kDiseaseIntroFor =
    "\\m0\\r\\f9\\s2Drug-Disease Combinations\\f1\\rWhat drugs should not be used with my medical "
    "condition?"
    "\\m0\\f0\\rThe drugs covered by this Interactions Checker report can be used to treat certain "
    "conditions or diseases.  Another drug listed may be unsafe to take with these conditions.";
inline constexpr const char* kTreats =
    "\\m0\\f2\\r\\r%s is used to treat people with these conditions:";
inline constexpr const char* kHarmful =
    "\\m0\\r\\r\\f2%s is potentially harmful for people with these conditions:";
// Says "This drug" and has no %s, so the same text fits whichever drug is being described.
inline constexpr const char* kBoth =
    "\\r\\r*This drug has \\f3both\\f0 indications and contraindications for this condition. This "
    "means that under certain circumstances this drug is used in the treatment of this condition, "
    "while in other cases it should not be used.  "
    "\\m0\\f3 If you have questions or concerns, consult with you doctor or pharmacist about your "
    "particular situation.";

inline constexpr const char* kDuplicationIntro =
    "\\m0\\r\\r\\f9\\s3Drug Duplication\\f1\\rAm I taking 2 drugs that do the same thing?\\f0"
    "\\f0\\rDrug Duplication suggests that at least one ingredient of a drug listed acts the same "
    "or very similarly to the ingredient of another drug listed.  Taking both drugs could cause "
    "enhanced effects or be harmful."
    "\\r\\r\\f2Drugs found to be duplicated:\\f0";

// Not kDuplicationIntro with the heading removed: it opens with three "\\r" instead of two, and
// has "duplication" in lower case and "very similar" for "very similarly".
inline constexpr const char* kDuplicationIntroFor =
    "\\m0\\r\\r\\r\\f9\\s3Drug Duplication\\f1\\rAm I taking 2 drugs that do the same thing?"
    "\\m0\\f0\\rDrug duplication suggests that at least one ingredient of a drug listed acts the "
    "same or very similar to the ingredient of another drug listed.  Taking both drugs could cause "
    "enhanced effects or be harmful.";
// The drug name ends the text, with no colon or "\\f0" after it as in kInteractWith.
inline constexpr const char* kDuplicateTo = "\\m0\\r\\r\\f2Drugs found to be duplicate to %s";

inline constexpr const char* kFoodIntro =
    "\\m0\\r\\r\\r\\f9\\s4Drug-Food Combinations\\f1\\rCould any of these drugs interact with "
    "food?\\f0\\rSome drugs taken in combination with certain foods may produce unfavorable "
    "results.  How drugs interact with food and the effects on the patient may be influenced by "
    "many factors, some of which may not be accounted for in this report."
    "\\f2\\r\\rDrugs found to interact with food:\\f0";

// The drug list is not included: "\\m0\\r" follows, then a line per drug ending in "\\r". Adjacent
// literals join with nothing between them, so the two spaces that open some of these lines keep
// the sentences apart.
inline constexpr const char* kHeader =
    "\\f9\\s0Interactions Checker General Information\\f0\\r\\r\\r\\f1Disclaimer:\\f0  This "
    "information was written for doctors and pharmacists by the clinical experts at Corvane."
    "  \\f1It is general information, not advice for one person, and it does not replace the "
    "care of the doctors and pharmacists who know you."
    "  Your individual situation may affect how this information should be interpreted.\\f0"
    "  Consult your doctor or pharmacist with any questions about this information or your current "
    "treatment.\\r\\r\\r\\f1This Interactions Checker report covers the following drugs:\\f0";

// Needs no closing "\\r", since each summary line begins with "\\m0\\r\\f0".
inline constexpr const char* kCheckedFor =
    "\\m0\\r\\r\\f1The following interactions were checked for:";
// Goes between the last summary line and the first section, and only if some selected check found
// something: counts of 1, 0, 2, 1 bring it in once, all zeros leave it out.
inline constexpr const char* kDetails =
    "\\m0\\r\\r\\f0View detailed information about each check and interaction found.  References "
    "to medical literature are given so that you and/or your healthcare provider can look up more "
    "information about the interactions described.  Move between each section with the tab "
    "key.\\r\\r\\r\\r\\r";

} // namespace qla::test::text
