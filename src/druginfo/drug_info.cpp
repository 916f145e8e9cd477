/*
 * Turns one drug's database records into a single string of display markup. LoadDrugInfo must run
 * first: it fills the drug record, the clinical record and the related list, which the later steps
 * read as shared state. BuildDrugText then fetches the label list and the section directory, walks
 * the directory in order and calls the append helpers, which add to the end of the same string.
 * The related drugs and the important note close the text.
 */
#include "druginfo/drug_info.h"

#include "base/settings_store.h"
#include "base/string_table.h"
#include "data/drug_database.h"

#include <array>
#include <cstdio>

namespace qla {

namespace {

// Indexed by section directory position, so the order must follow the directory. An entry left out
// would still compile and leave an empty heading at the end.
constexpr std::array<std::string_view, kSectionDirectoryEntries> kHeadings = {
    "\\m5\\f0",
    "\\m0\\r\\s1\\f1\\i36 Uses:\\f0\\m5\\r",
    "\\m0\\r\\s2\\f1\\i37 How to Use This Medication:\\f0\\m5\\r",
    "\\m0\\r\\s3\\f1\\i38 Side Effects:\\f0\\m5\\r",
    "\\m0\\r\\s4\\f1\\i39 Precautions:\\f0\\m5\\r",
    "\\m0\\r\\s5\\f1\\i40 Interactions:\\f0\\m5\\r",
    "\\m0\\r\\s6\\f1\\i41 Drug Tips & Label Warnings:\\f0\\m5\\r",
    "\\m0\\r\\s7\\f1\\i42 Dosage Information:\\f0\\m5\\r",
    "\\m0\\r\\s8\\f1\\i43 Storage:\\f0\\m5\\r",
    "\\m5\\f3",
    "\\m0\\r\\s10\\f1\\i45 Important Note:\\f0\\m5\\rTHIS ",
};

constexpr std::string_view kNamesStart = "\\m0\\s0\\f1\\i35 Drug Name:         \\f0\\m5 ";
constexpr std::string_view kGenericStart = "\\r\\f1Generic Name:     \\f0";
constexpr std::string_view kTitleStart = "\\r\\r\\f1Information Title: ";
constexpr std::string_view kCheckerSentence =
    "\\f3Use the Interactions Checker located on the main toolbar for additional interaction "
    "information for this drug.";
constexpr std::string_view kAllergyStart =
    "\\f3\\m5This drug may cause an allergic reaction in patients with a history of sensitivity to "
    "the following:  ";
constexpr std::string_view kDoseStart = "\\f3Minimum/Maximum Adult Daily Dose:\\r\\f0";
constexpr std::string_view kRelatedHeading = "\\m0\\r\\s9\\f1\\i44 Related Drugs:\\m5\\r";
constexpr std::string_view kRelatedBelow =
    "  \\f0Below are the names and availability of other drug forms that also have the generic "
    "name \\f1";
constexpr std::string_view kRelatedCheck =
    "\\f0.  Some may not be available at all pharmacies, and others may be that are not listed "
    "here.  Check with your doctor or pharmacist.\\r\\r";

constexpr int kClassSentenceId = 5008;
constexpr std::string_view kClassSentenceText =
    "\\f0belongs to the class\\f1 %s\\f0. View other drugs in that class by changing the drug list "
    "sort. To do this, click on the Sort button over a Drug List.  ";
// The class sentence is formatted into a buffer of this size, terminator included.
constexpr std::size_t kClassSentenceBuffer = 400;

struct UnitName {
    int id;
    std::string_view text;
};
constexpr UnitName kGram = {27, "gm (gram)"};
// Indexed by the unit code of a dose record. Id 0 marks a code without a unit of its own, which
// UnitText turns into grams, as it does for codes past the end.
constexpr UnitName kDoseUnits[] = {
    {0, {}},
    {0, {}},
    {28, "mg  (milligram)"},
    {29, "mcg (microgram)"},
    {30, "meq (milliequivalent)"},
    {100, "gtt (drops)"},
    {101, "u (unit)"},
    {102, "ku (1000 unit)"},
};
constexpr UnitName kCountUnits[] = {
    {0, {}},
    {0, {}},
    {31, "ml (milliliter)"},
    {32, "IN (inhalation)"},
    {33, "SC (scoop)"},
    {34, "AP (applicatorful)"},
};

std::string UnitString(const UnitName& unit) {
    return LoadStringOr(unit.id, unit.text);
}

} // namespace

EmergencyPhones EmergencyPhones::Load(CSettingsStore& store) {
    EmergencyPhones phones;
    std::string home = store.GetProfileString(kSection, kHomeKey, kHomeDefault);
    std::string canada = store.GetProfileString(kSection, kCanadaKey, kCanadaDefault);
    if (!home.empty()) {
        phones.home = home;
    }
    if (!canada.empty()) {
        phones.canada = canada;
    }
    return phones;
}

// The value is widened to 64 bits because the lowest 32-bit value has no positive counterpart. The
// remainder is padded to three digits to keep its place value: 1050 splits into 1 and "050", which
// trims to "05" and gives "1.05".
std::string FormatDose(std::int32_t value) {
    long long v = value;
    std::string out;
    if (v < 0) {
        out.push_back('-');
        v = -v;
    }
    out += std::to_string(v / 1000);
    char decimals[4];
    std::snprintf(decimals, sizeof decimals, "%03lld", v % 1000);
    std::string frac(decimals);
    while (!frac.empty() && frac.back() == '0') {
        frac.pop_back();
    }
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    return out;
}

// The database is kept by reference and must outlive this object, while the phone numbers are held
// as its own copy.
CDrugInfo::CDrugInfo(CDrugDatabase& database, EmergencyPhones phones)
    : m_db(database), m_phones(std::move(phones)) {}

std::string_view CDrugInfo::Heading(int position) {
    if (position < 0 || position >= kSectionDirectoryEntries) {
        return {};
    }
    return kHeadings[static_cast<std::size_t>(position)];
}

// The records and lists are cleared first so that nothing in them carries over from an earlier
// drug. A false result can also follow a successful lookup, when the monograph or the related list
// is missing, and the records then stay filled.
bool CDrugInfo::LoadDrugInfo(std::uint16_t drugNumber) {
    m_drug = {};
    m_clinical = {};
    m_related.clear();
    m_labels = {};
    m_reserved = 0;
    if (!m_db.GetDrugRecord(drugNumber, m_drug)) {
        return false;
    }
    m_db.GetClinicalRecord(m_drug.clinicalKey, m_clinical);
    m_drugNumber = drugNumber;
    m_related = m_db.GetRelatedList(m_drug.genericName);
    return m_drug.monograph > 0 && !m_related.empty();
}

// Joins name, strength and form with spaces. A strength of zero, or one without text, drops its
// own space too, so no double gap is added.
std::string CDrugInfo::DrugLabel() {
    std::string label = m_db.GetNameText(m_drug.name);
    label += ' ';
    if (m_drug.strength > 0) {
        std::string strength = m_db.GetStrengthText(m_drug.strength);
        if (!strength.empty()) {
            label += strength;
            label += ' ';
        }
    }
    label += m_db.GetFormText(m_drug.form, true);
    return label;
}

// Record 0 means the section is absent, and a null text adds nothing, so callers can pass
// directory entries unchecked.
void CDrugInfo::AppendSectionText(std::string& out, std::uint16_t sectionRecord) {
    if (sectionRecord == 0) {
        return;
    }
    if (const char* text = m_db.GetSectionText(sectionRecord)) {
        out += text;
    }
}

// Ends with the opening of the information title, so the caller has to append the title itself
// next.
void CDrugInfo::AppendNames(std::string& out) {
    out += kNamesStart;
    out += DrugLabel();
    out += kGenericStart;
    out += m_db.GetNameText(m_drug.genericName);
    out += kTitleStart;
}

void CDrugInfo::AppendEmergency(std::string& out) const {
    out += kEmergencyStart;
    out += m_phones.home;
    out += kEmergencyCanada;
    out += m_phones.canada;
    out += '.';
}

// The first zero ends the list. Entries without text are skipped, and the separator depends on
// what has been written rather than on the index, so a skipped first entry leaves no leading "; ".
void CDrugInfo::AppendAllergies(std::string& out) {
    out += kAllergyStart;
    bool first = true;
    for (std::uint8_t allergy : m_clinical.allergies) {
        if (allergy == 0) {
            break;
        }
        const char* text = m_db.GetAllergyText(allergy);
        if (text == nullptr || *text == 0) {
            continue;
        }
        if (!first) {
            out += "; ";
        }
        out += text;
        first = false;
    }
}

void CDrugInfo::AppendLabelWarnings(std::string& out) {
    out += "\\f3\\i45\\m5";
    for (std::size_t k = 0; k < m_labels.labels.size(); ++k) {
        std::uint8_t label = m_labels.labels[k];
        if (label == 0) {
            break;
        }
        if (k > 0) {
            out += "\\r\\m0\\i45\\m5";
        }
        const char* text = m_db.GetLabelText(label);
        if (text != nullptr && *text != 0) {
            out += text;
            out += '.';
        }
    }
}

// The flag picks the table, because the same code names different units in the two dose ranges:
// code 2 is milligrams in the first and milliliters in the second. A count code without an entry
// falls back to the drug's form text.
std::string CDrugInfo::UnitText(unsigned code, bool second) {
    if (second) {
        if (code < std::size(kCountUnits) && kCountUnits[code].id != 0) {
            return UnitString(kCountUnits[code]);
        }
        return m_db.GetFormText(m_drug.form, true);
    }
    if (code < std::size(kDoseUnits) && kDoseUnits[code].id != 0) {
        return UnitString(kDoseUnits[code]);
    }
    return UnitString(kGram);
}

void CDrugInfo::AppendDose(std::string& out) {
    DoseRecord dose;
    m_db.GetDoseRecord(m_clinical.dose, dose);
    // The limits are signed on disk; a damaged record with a huge value must not pass as valid.
    const auto min1 = static_cast<std::int32_t>(dose.lowestDose);
    const auto max1 = static_cast<std::int32_t>(dose.highestDose);
    const auto min2 = static_cast<std::int32_t>(dose.lowestUnits);
    const auto max2 = static_cast<std::int32_t>(dose.highestUnits);
    // Limits are in thousandths. A range of 500 to 2000 in milligrams gives "0.5 - 2 mg
    // (milligram)", while equal limits print the single value.
    auto range = [&](std::int32_t lo, std::int32_t hi, const std::string& unit) {
        if (lo < hi) {
            out += FormatDose(lo);
            out += " - ";
        }
        out += FormatDose(hi);
        out += ' ';
        out += unit;
    };
    out += kDoseStart;
    if (min1 > 0 && min1 <= max1) {
        range(min1, max1, UnitText(dose.DoseUnit(), false));
        if (min2 > max2) {
            return;
        }
        // A zero lower limit means there is no second range, so no "OR" is written and the test
        // below skips the range too.
        if (min2 != 0) {
            out += " OR ";
        }
    }
    if (min2 > 0 && min2 <= max2) {
        range(min2, max2, UnitText(dose.UnitsKind(), true));
    }
}

void CDrugInfo::AppendRelated(std::string& out) {
    const std::string label = DrugLabel();
    out += kRelatedHeading;
    out += label;
    out += "\\f0 is available ";
    char availability = m_db.GetAvailability(m_drugNumber);
    if (availability == 'F') {
        out += "by \\f3Prescription.";
    } else if (availability == 'O') {
        out += "\\f3Over the counter.";
    }
    out += kRelatedBelow;
    out += m_db.GetNameText(m_drug.genericName);
    out += kRelatedCheck;

    for (std::uint16_t treeRecord : m_related) {
        std::uint32_t id = 0;
        // An entry that cannot be read becomes id 0. Its line is still written, with the number 0
        // and no name.
        if (!m_db.GetTreeEntry(treeRecord, id)) {
            id = 0;
        }
        out += "\\i";
        // Bits 20 to 24 of the id supply the number, so it lies between 0 and 31. An id of
        // 0x00300000 gives 3.
        out += std::to_string((id >> 20) & 0x1F);
        out += ' ';
        if (id != 0) {
            out += m_db.GetEntryText(id);
        }
        out += " - ";
        char entryAvailability = m_db.GetAvailability(DrugIdNumber(id));
        if (entryAvailability == 'F') {
            out += "\\f3Prescription\\f0";
        } else if (entryAvailability == 'O') {
            out += "\\f3Over the counter\\f0";
        }
        out += "\\r";
    }

    out += "\\r\\f1";
    out += label;
    out += ' ';
    ClassList classes;
    if (m_db.GetClassList(m_drugNumber, classes) && classes.classes[0] != 0) {
        std::string names;
        for (std::uint8_t cls : classes.classes) {
            if (cls == 0) {
                break;
            }
            std::string name = m_db.GetClassName(cls);
            if (name.empty()) {
                continue;
            }
            if (!names.empty()) {
                names += " / ";
            }
            names += name;
        }
        std::string pattern = LoadStringOr(kClassSentenceId, kClassSentenceText);
        std::string sentence;
        // The placeholder is replaced by hand, so a pattern without it is used unchanged and other
        // percent signs stay as they are.
        std::size_t at = pattern.find("%s");
        if (at == std::string::npos) {
            sentence = pattern;
        } else {
            sentence = pattern.substr(0, at) + names + pattern.substr(at + 2);
        }
        // With the terminator counted, 399 characters remain. Long class names can push the end of
        // the sentence out, but the break is appended afterwards and so survives.
        if (sentence.size() > kClassSentenceBuffer - 1) {
            sentence.resize(kClassSentenceBuffer - 1);
        }
        out += sentence;
        out += "\\r";
    }
}

// Labels are fetched before the early return, so they are refreshed even when the result is false.
// Nothing after that check can fail, which is why out is touched only on success.
bool CDrugInfo::BuildDrugText(std::string& out) {
    m_labels = {};
    m_db.GetLabelList(m_drug.clinicalKey, m_labels);
    SectionDirectory directory;
    if (m_related.empty() || !m_db.GetSectionDirectory(m_drug.monograph, directory)) {
        return false;
    }
    const auto& sections = directory.sections;
    // The caller's string may already hold text, and this mark keeps the title trimming below from
    // reaching into it.
    const std::size_t start = out.size();
    const bool hasAllergy = m_clinical.allergies[0] != 0;
    const bool hasLabel = m_labels.labels[0] != 0;

    for (int p = 0; p <= kSectionStorage; ++p) {
        const std::uint16_t record = sections[static_cast<std::size_t>(p)];
        const bool present = record != 0;
        // The names come from the drug record, so they are written even when this section has no
        // record.
        if (p == kSectionNames) {
            AppendNames(out);
            out += kHeadings[0];
            AppendSectionText(out, record);
            // The information title loses a trailing parenthesised part.
            if (out.size() > start && out.back() == ')') {
                // The cut runs from the last opening bracket to the end, so "Sample (Oral)"
                // becomes "Sample ".
                std::size_t open = out.rfind('(');
                if (open != std::string::npos && open >= start) {
                    out.erase(open);
                }
            }
            continue;
        }
        if (present) {
            out += kHeadings[static_cast<std::size_t>(p)];
            if (p == kSectionDosage && m_clinical.dose > 0) {
                AppendDose(out);
                out += "\\r\\r";
            }
            AppendSectionText(out, record);
        }
        if (p == kSectionPrecautions && sections[kSectionMedicalAlert] != 0) {
            // If the section has a record, its heading is already out and a break is enough.
            // Otherwise the heading is written here so that the added sentence does not stand
            // without one. The allergy and label branches do the same.
            out += present ? std::string_view("\\r") : kHeadings[kSectionPrecautions];
            AppendEmergency(out);
        } else if (p == kSectionInteractions) {
            if (hasAllergy) {
                out += present ? std::string_view("\\r") : kHeadings[kSectionInteractions];
                AppendAllergies(out);
                out += ".  ";
            } else {
                out += "\\r";
            }
            out += kCheckerSentence;
        } else if (p == kSectionLabelWarnings && hasLabel) {
            out += present ? std::string_view("\\r") : kHeadings[kSectionLabelWarnings];
            AppendLabelWarnings(out);
        }
    }
    AppendRelated(out);
    // This heading ends with the word "THIS ", and the section text is appended directly after it
    // to carry the sentence on.
    out += kHeadings[kSectionImportantNote];
    AppendSectionText(out, sections[kSectionImportantNote]);
    out += "\\r\\r";
    return true;
}

} // namespace qla
