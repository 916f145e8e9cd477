/*
 * Runs the four kinds of check, each in one form for a list of drugs and one for a single drug,
 * appending report text to the caller's string and returning a count. Every check first asks
 * whether the run was cancelled, then opens its table group and writes a "not checked" section if
 * that fails. It then fetches the drugs, looks for matches and writes its headings at the first
 * use. A cancel ends the loops early, so text and count may then be partial. What the count
 * measures differs from check to check.
 */
#include "checker/interaction_checks.h"

#include "base/progress_monitor.h"
#include "base/string_table.h"
#include "checker/interaction_tables.h"
#include "checker/report_text.h"
#include "data/drug_database.h"
#include "data/drug_records.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qla {

namespace {

// Pairs the drug number, needed to compose the name, with the record, which holds the clinical key
// that the interaction tables are searched by.
struct CheckedDrug {
    std::uint16_t number = 0;
    DrugRecord record;
};

// A drug takes part in a check only when its record can be read and it has clinical data.
std::optional<CheckedDrug> FetchDrug(CDrugDatabase& database, std::uint32_t id) {
    CheckedDrug drug;
    drug.number = DrugIdNumber(id);
    // The read must come first, because it fills the record whose key is tested next. Key 0 stands
    // for no clinical data.
    if (!database.GetDrugRecord(drug.number, drug.record) || drug.record.clinicalKey == 0) {
        return std::nullopt;
    }
    return drug;
}

// A drug that cannot be checked keeps an empty slot instead of being left out. The index therefore
// stays that of the id list, and the names, conditions and therapy records gathered beside it line
// up.
std::vector<std::optional<CheckedDrug>> FetchDrugs(CDrugDatabase& database,
                                                   std::span<const std::uint32_t> ids) {
    std::vector<std::optional<CheckedDrug>> drugs;
    drugs.reserve(ids.size());
    for (std::uint32_t id : ids) {
        drugs.push_back(FetchDrug(database, id));
    }
    return drugs;
}

// Report names of a drug list, composed on first use.
class CReportNames {
public:
    // Keeps references to the database and the drug list, so both must outlive this object, and
    // the list must not change size after this.
    CReportNames(CDrugDatabase& database, const std::vector<std::optional<CheckedDrug>>& drugs)
        : m_database(database), m_drugs(drugs), m_names(drugs.size()) {}

    // The slot i must hold a drug, as it is dereferenced without a test; the checks skip empty
    // slots before asking for a name. The returned reference stays good because m_names is never
    // resized.
    const std::string& Get(size_t i) {
        if (!m_names[i]) {
            m_names[i] = m_database.FormatDrugName(m_drugs[i]->number, false, false);
        }
        return *m_names[i];
    }

private:
    CDrugDatabase& m_database;
    const std::vector<std::optional<CheckedDrug>>& m_drugs;
    std::vector<std::optional<std::string>> m_names;
};

// The polling and ticking of a check's loops. Once the run is cancelled every later step is
// refused, so the loops run out without work and without pumping events again.
class CSteps {
public:
    explicit CSteps(CProgressMonitor& progress) : m_progress(progress) {}

    // The answer is latched: after the first cancel the monitor is not asked again. True means go
    // on.
    bool Poll() {
        if (!m_cancelled) {
            m_cancelled = m_progress.IsCancelled();
        }
        return !m_cancelled;
    }
    // Used in loop conditions after the bounds test, so each pass polls once and moves the busy
    // icon on. Poll alone is for places where a decision is needed but no step of work is counted.
    bool Next() {
        if (!Poll()) {
            return false;
        }
        m_progress.Tick();
        return true;
    }
    bool Cancelled() const { return m_cancelled; }

private:
    CProgressMonitor& m_progress;
    bool m_cancelled = false;
};

// The drug-combinations checks gather pairs per drug-drug monograph and write them out in
// ascending monograph order, each monograph's text and references once after its pairs.
struct MonographTables {
    // The monograph number is the index in all three arrays, so slot 0 stays unused and walking
    // the slots gives ascending order without a sort.
    std::array<bool, kMonographSlots> found = {};
    std::array<std::string, kMonographSlots> pairs;
    std::array<std::string, kMonographSlots> references;
};

// Monograph numbers are three digits, but the tables hold 1-499: a master record naming a
// higher number is passed over like one with no monograph.
bool IsUsableMonograph(int monograph) {
    return monograph > 0 && monograph < kMonographSlots;
}

// The heading and the closing break are written even when the master record has no page reference,
// so each monograph's block ends the same way.
std::string ReferencesText(CInteractionTables& tables, std::uint16_t master) {
    std::string text = "\\m8\\f3Additional References:\\m8\\f0\\r";
    std::string reference = tables.GetPageReference(master);
    if (!reference.empty()) {
        AppendFormatted(text, report_id::kPageReferences, {reference});
    }
    text += "\\r";
    return text;
}

// The name a single-drug check lists a database drug under: the drug name, the generic name in
// parentheses when it is another name, and for duplication the form.
std::string ListingName(CDrugDatabase& database, const DrugRecord& record, bool withForm) {
    // With a different generic name and a form the result has the shape "Name (Generic), form". A
    // drug listed under its own generic name has no parentheses, and form 0 adds nothing.
    std::string name = database.GetNameText(record.name);
    if (record.genericName != record.name) {
        name += " (";
        name += database.GetNameText(record.genericName);
        name += ")";
    }
    if (withForm && record.form != 0) {
        name += ", ";
        name += database.GetFormText(record.form, false);
    }
    return name;
}

// The drugs of the class tree for each partner key, in tree order, gathered in one walk of the
// tree. Listing a partner's drugs is then a walk of its own entries instead of the whole tree for
// every pair, which made the single-drug check grow with partners times tree size.
class CPartnerDrugs {
public:
    CPartnerDrugs(CInteractionTables& tables, CSteps& steps,
                  const std::vector<InteractionPair>& pairs) {
        // One flag for each possible 16-bit key makes the test inside the tree walk a plain index,
        // and drugs whose key no pair names are never stored.
        std::vector<bool> wanted(0x10000, false);
        for (const InteractionPair& pair : pairs) {
            wanted[pair.partnerKey] = true;
        }
        CDrugDatabase& database = tables.Database();
        std::int32_t count = tables.GetTreeCount();
        // Tree positions start at 1. A cancel stops the walk and leaves the lists incomplete,
        // which does no harm as long as the caller polls the same steps before writing them out.
        for (std::int32_t n = 1; n <= count && steps.Next(); ++n) {
            std::uint32_t entry = tables.GetTreeEntry(n);
            unsigned kind = DrugIdKindOf(entry);
            if (entry == 0 || (kind != kKindDrugByGeneric && kind != kKindDrugByName)) {
                continue;
            }
            DrugRecord record;
            // Only a successful read may be tested, as the key comes from the record it fills.
            if (database.GetDrugRecord(DrugIdNumber(entry), record) && wanted[record.clinicalKey]) {
                m_byKey[record.clinicalKey].push_back(record);
            }
        }
    }

    // A key with no drugs gives one shared empty list, so callers can loop over the result without
    // a test. The reference otherwise points into this object and must not outlive it.
    const std::vector<DrugRecord>& Of(std::uint16_t clinicalKey) const {
        static const std::vector<DrugRecord> none;
        auto it = m_byKey.find(clinicalKey);
        return it == m_byKey.end() ? none : it->second;
    }

private:
    std::unordered_map<std::uint16_t, std::vector<DrugRecord>> m_byKey;
};

// Lists into pairsText every drug of the class tree with the clinical key, once per name: the
// tree holds a drug under each of its classes, and a name already in the text is not repeated.
int ListDrugsWithKey(CInteractionTables& tables, CSteps& steps, const CPartnerDrugs& partners,
                     std::uint16_t clinicalKey, std::string& pairsText) {
    CDrugDatabase& database = tables.Database();
    // Loaded once, ahead of the loop, since the same line format serves each listed drug.
    const std::string_view format = LoadString(report_id::kListedDrug).value_or("");
    int listed = 0;
    for (const DrugRecord& record : partners.Of(clinicalKey)) {
        if (!steps.Next()) {
            break;
        }
        std::string name = ListingName(database, record, false);
        // The text is shared by the pairs that lead to the same monograph, so a drug listed for an
        // earlier pair is neither written nor counted again.
        if (pairsText.find(name) == std::string::npos) {
            pairsText += FormatText(format, {name});
            ++listed;
        }
    }
    return listed;
}

// The drug-food monograph numbers of a drug, from its map record: slots are filled from the
// first, so the last non-zero slot gives how many there are.
std::vector<std::uint8_t> FoodMonographsOf(CInteractionTables& tables, const CheckedDrug& drug) {
    ClinicalRecord clinical;
    // The clinical record leads to the map: without a record, or with map number 0, the drug has
    // no food monographs. An empty first slot means the same.
    if (!tables.Database().GetClinicalRecord(drug.record.clinicalKey, clinical) ||
        clinical.drugFoodMap == 0) {
        return {};
    }
    auto map = tables.GetFoodMap(clinical.drugFoodMap);
    if (!map || (*map)[0] == 0) {
        return {};
    }
    size_t count = 1;
    // For the slots 12, 7, 0, 0, 0 the scan comes down from slot 4, stops at slot 1 and gives a
    // count of 2. It need not look at slot 0, which is known to be filled, and stopping at 1 keeps
    // the unsigned index from wrapping.
    for (size_t slot = 4; slot >= 1; --slot) {
        if ((*map)[slot] != 0) {
            count = slot + 1;
            break;
        }
    }
    return std::vector<std::uint8_t>(map->begin(), map->begin() + count);
}

// A code of 0 is an unused place. Without skipping it, two drugs with places to spare would seem
// to share an ingredient.
bool ShareIngredient(const TherapyRecord& a, const TherapyRecord& b) {
    for (std::uint16_t code : a.ingredients) {
        if (code == 0) {
            continue;
        }
        for (std::uint16_t other : b.ingredients) {
            if (other == code) {
                return true;
            }
        }
    }
    return false;
}

bool Contains(const std::vector<std::uint16_t>& list, std::uint16_t value) {
    for (std::uint16_t v : list) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

bool ContainsCondition(const std::vector<Contraindication>& list, std::uint16_t condition) {
    for (const Contraindication& c : list) {
        if (c.condition == condition) {
            return true;
        }
    }
    return false;
}

// One match of the several-drugs disease check: drug `contra` is contraindicated for condition
// `condition`, which drug `implying` is used to treat.
std::string ContraindicationEntry(int severity, const std::string& contra,
                                  const std::string& condition, const std::string& implying,
                                  const std::string& reference) {
    // The backslash codes are the report's own markup and stay in the text. The entry opens with
    // the implying drug and the condition, then gives the implied condition, the contraindication,
    // the advice and the reference.
    std::string entry = "\\m0\\f1\\r" + implying + "\\r" + condition + "\\r" +
                        "\\m8\\f3\\rDrug and Implied Condition or Disease:";
    if (severity == 0) {
        entry +=
            FormatText("\\f0\\rThe drug %s is associated with \\f1%s\\f0.", {implying, condition});
    } else {
        entry += FormatText("\\f0\\rThe drug %s is associated with the condition \\f1%s\\f0.",
                            {implying, condition});
    }
    entry += "\\r";
    entry += "\\f3\\rDrug Contraindicated with the Implied Condition or Disease:\\f0";
    entry += FormatText("\\f1\\r%s\\f0 is contraindicated for patients with %s.\\r",
                        {contra, condition});
    entry += "\\f3\\rPatient Management:\\f0";
    // Severity 0 says the therapy should be changed, 1 advises caution and a doctor's weighing of
    // risks, and any other value advises caution alone. The caller lets through nothing above 2.
    if (severity == 0) {
        entry +=
            FormatText("\\f0\\rIf you have %s, your drug therapy should be changed.", {condition});
        entry += "  Consult with your doctor.\\r";
    } else if (severity == 1) {
        entry += FormatText("\\f0\\rIf you have %s, you should use caution when taking %s.",
                            {condition, contra});
        entry +=
            "  Careful consideration of the risks vs. the benefits of this drug therapy should "
            "be made by your doctor.\\r";
    } else {
        entry += FormatText("\\f0\\rIf you have %s you should use caution when taking %s.\\r",
                            {condition, contra});
    }
    entry += "\\f3\\rReferences:\\f0";
    entry += FormatText("\\f0\\r%s\\r", {reference});
    return entry;
}

// The reference of a contraindication: its text, "(no ref.)" for number 0, none when the number
// names no record.
std::optional<std::string> ContraindicationReference(CInteractionTables& tables,
                                                     const Contraindication& c) {
    // The answer for number 0 is a real text, so callers keep such an entry and drop just those
    // whose number leads nowhere.
    if (c.Reference() == 0) {
        return std::string("(no ref.)");
    }
    return tables.GetReferenceText(c.Reference());
}

// Ends a check whose tables did not open: its section says so, its count says it was not made.
int NotMade(CInteractionTables& tables, TableGroup group, std::string_view checkName,
            std::string& text) {
    // When no problem is on record an empty one is used, whose empty file name selects the general
    // wording about unreadable data files.
    TableProblem problem = tables.GetProblem(group).value_or(TableProblem{});
    text += CheckNotMadeSection(checkName, problem);
    return kCheckNotMade;
}

} // namespace

std::string TableProblemText(const TableProblem& problem) {
    if (problem.fileName.empty()) {
        return "Its data files could not be read.";
    }
    return "The data file " + problem.fileName +
           (problem.missing ? " is missing." : " is damaged.");
}

// Written into the report in place of findings, so a reader cannot take a check that failed to run
// for one that found nothing.
std::string CheckNotMadeSection(std::string_view checkName, const TableProblem& problem) {
    std::string text = "\\m0\\r\\r\\f1";
    text += checkName;
    text += ": NOT CHECKED\\f0\\r";
    text += TableProblemText(problem);
    text += " This check could not be made, so nothing it would find is listed here. That is not "
            "a finding that there is nothing to report. Reinstall the program's data and check "
            "again.\\r";
    return text;
}

// Compares each drug with those before it in the list and returns the number of matches, not of
// drugs. Headings go straight into text, while the matches are held per monograph until the loops
// end, because two pairs far apart in the list may share one monograph.
int CheckCombinations(CProgressMonitor& progress, CInteractionTables& tables,
                      std::span<const std::uint32_t> ids, std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    CTableGroupScope scope(tables, TableGroup::Interactions);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Interactions, kCheckNameCombinations, text);
    }
    progress.AppendStatus(kStatusCombinations);
    // Two strings and a flag for each monograph slot make this a large object, so it is kept on
    // the heap rather than the stack.
    auto monographs = std::make_unique<MonographTables>();
    auto drugs = FetchDrugs(tables.Database(), ids);
    CReportNames names(tables.Database(), drugs);
    CSteps steps(progress);
    int count = 0;
    bool introduced = false;

    for (size_t i = 0; i < drugs.size() && steps.Next(); ++i) {
        if (!drugs[i]) {
            continue;
        }
        for (const InteractionPair& pair :
             tables.GetInteractionPairs(drugs[i]->record.clinicalKey)) {
            if (!steps.Next()) {
                break;
            }
            // With j below i a drug is never compared with itself and two places in the list meet
            // just once. For three drugs the comparisons are 1-0, 2-0 and 2-1. The match is made
            // through the pairs of the later drug.
            for (size_t j = 0; j < i && steps.Next(); ++j) {
                if (!drugs[j] || drugs[j]->record.clinicalKey != pair.partnerKey) {
                    continue;
                }
                int k = tables.GetMonographNumber(pair.master);
                if (!IsUsableMonograph(k)) {
                    continue;
                }
                if (!introduced) {
                    AppendStrings(text, {report_id::kCombinationsHeading,
                                         report_id::kCombinationsExplained,
                                         report_id::kInteractingDrugs});
                    introduced = true;
                }
                // Matches are appended but the references are assigned, so a monograph reached by
                // several pairs keeps one references block, that of the last pair.
                monographs->pairs[k] += "\\m0\\r\\f1" + names.Get(i) + "\\r" + names.Get(j) + "\\r";
                monographs->references[k] = ReferencesText(tables, pair.master);
                monographs->found[k] = true;
                ++count;
            }
        }
    }

    // After a cancel the gathered matches are dropped, though the headings may already be in text.
    if (steps.Poll()) {
        for (int k = 1; k < kMonographSlots; ++k) {
            if (!monographs->found[k]) {
                continue;
            }
            text += monographs->pairs[k];
            // A monograph whose text cannot be had still leaves its pairs and references in the
            // report.
            if (auto monograph = tables.GetDrugMonograph(k)) {
                text += *monograph;
                text += "\\r\\r";
            }
            text += monographs->references[k];
        }
    }
    progress.SetTickRate(CProgressMonitor::kTickRateSlow);
    return count;
}

// Here one drug is known and its partners are only clinical keys, so the database drugs carrying
// each key must be found and listed by name. The count is that of the drugs listed, not of the
// pairs.
int CheckCombinationsFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t id,
                         std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    progress.SetTickRate(CProgressMonitor::kTickRateFast);
    CTableGroupScope scope(tables, TableGroup::Interactions);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Interactions, kCheckNameCombinations, text);
    }
    progress.AppendStatus(kStatusCombinations);
    auto monographs = std::make_unique<MonographTables>();
    auto drug = FetchDrug(tables.Database(), id);
    if (!drug) {
        return 0;
    }
    std::vector<InteractionPair> pairs = tables.GetInteractionPairs(drug->record.clinicalKey);
    // Leaves before the name is composed and before any tree walk when there is nothing to look
    // up.
    if (pairs.empty() || progress.IsCancelled()) {
        return 0;
    }
    const std::string name = tables.Database().FormatDrugName(drug->number, false, false);
    CSteps steps(progress);
    // Left empty until a pair has a usable monograph, because filling it walks the whole class
    // tree. It is then filled once, for all the pairs together, and used for those that follow.
    std::optional<CPartnerDrugs> partners;
    int count = 0;
    bool introduced = false;

    for (const InteractionPair& pair : pairs) {
        if (!steps.Next()) {
            break;
        }
        int k = tables.GetMonographNumber(pair.master);
        if (!IsUsableMonograph(k)) {
            continue;
        }
        if (!introduced) {
            AppendStrings(
                text, {report_id::kCombinationsHeadingFor, report_id::kCombinationsExplainedFor});
            AppendFormatted(text, report_id::kInteractingWith, {name});
            introduced = true;
        }
        if (!partners) {
            partners.emplace(tables, steps, pairs);
        }
        // Several partner keys may share monograph k; their drugs then gather in one text, and
        // only newly listed names add to the count.
        count += ListDrugsWithKey(tables, steps, *partners, pair.partnerKey, monographs->pairs[k]);
        monographs->references[k] = ReferencesText(tables, pair.master);
        monographs->found[k] = true;
    }

    for (int k = 1; k < kMonographSlots; ++k) {
        // The flag is tested first, so events are pumped just for monographs in use. After a
        // cancel the remaining slots are run through without writing.
        if (!monographs->found[k] || !steps.Poll()) {
            continue;
        }
        text += monographs->pairs[k];
        if (auto monograph = tables.GetDrugMonograph(k)) {
            text += "\\r";
            text += *monograph;
            text += "\\r\\r";
        }
        text += monographs->references[k];
    }
    return count;
}

// Looks for a drug that should not be taken with a condition which another drug of the list
// treats. The records of all drugs are gathered first, and each pair is then compared in both
// directions.
int CheckDiseases(CProgressMonitor& progress, CInteractionTables& tables,
                  std::span<const std::uint32_t> ids, std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    progress.SetTickRate(CProgressMonitor::kTickRateMedium);
    CTableGroupScope scope(tables, TableGroup::Conditions);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Conditions, kCheckNameDiseases, text);
    }
    progress.AppendStatus(kStatusDiseases);
    auto drugs = FetchDrugs(tables.Database(), ids);
    CReportNames names(tables.Database(), drugs);
    std::vector<std::vector<Contraindication>> contraindications(drugs.size());
    std::vector<std::vector<std::uint16_t>> indications(drugs.size());
    for (size_t i = 0; i < drugs.size(); ++i) {
        // Empty slots keep empty lists, which the pair loop skips along with drugs that have no
        // conditions.
        if (drugs[i]) {
            contraindications[i] = tables.GetContraindications(drugs[i]->record.clinicalKey);
            indications[i] = tables.GetIndications(drugs[i]->record.clinicalKey);
        }
    }
    CSteps steps(progress);
    int count = 0;
    bool introduced = false;

    // Pass 0: the later drug is contraindicated for a condition the earlier drug implies; pass 1
    // the other way round.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < drugs.size() && steps.Next(); ++i) {
            for (size_t j = 0; j < i && steps.Next(); ++j) {
                // For i = 2 and j = 0, pass 0 tests the contraindications of drug 2 against the
                // indications of drug 0, and pass 1 swaps the two. All findings of the first
                // direction are thus written before those of the second.
                size_t contra = pass == 0 ? i : j;
                size_t implying = pass == 0 ? j : i;
                if (!drugs[contra] || !drugs[implying] || contraindications[contra].empty() ||
                    indications[implying].empty()) {
                    continue;
                }
                // Counted once per pair and pass: three matching conditions write three entries
                // but add 1. A pair that matches in both directions adds 1 in each pass.
                bool wrote = false;
                for (const Contraindication& c : contraindications[contra]) {
                    if (!steps.Next()) {
                        break;
                    }
                    for (std::uint16_t condition : indications[implying]) {
                        if (condition != c.condition) {
                            continue;
                        }
                        if (!introduced) {
                            AppendString(text, report_id::kDiseaseHeading);
                            text += "\\f2\\r\\rDrugs contraindicated with implied diseases or "
                                    "conditions:\\f0";
                            introduced = true;
                        }
                        int severity = c.SeverityClass();
                        // The entry's wording covers classes 0 to 2, so higher ones are not
                        // reported.
                        if (severity > 2) {
                            continue;
                        }
                        auto conditionName = tables.GetConditionName(c.condition);
                        auto reference = ContraindicationReference(tables, c);
                        // An entry needs both texts; one that lacks either is left out whole
                        // rather than written with a gap.
                        if (!conditionName || !reference) {
                            continue;
                        }
                        text += ContraindicationEntry(severity, names.Get(contra), *conditionName,
                                                      names.Get(implying), *reference);
                        wrote = true;
                    }
                }
                if (wrote) {
                    ++count;
                }
            }
        }
    }
    return count;
}

// Writes two lists for one drug, the conditions it treats and those it may be harmful with, and
// stars the conditions found in both. Only lines of the second list are counted, so a drug that
// merely treats conditions gives text and a count of 0.
int CheckDiseasesFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t id,
                     std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    progress.SetTickRate(CProgressMonitor::kTickRateSlow);
    int count = 0;
    {
        // The inner block ends the life of the scope before the tick rate is set for what follows.
        CTableGroupScope scope(tables, TableGroup::Conditions);
        if (!scope.IsOpen()) {
            return NotMade(tables, TableGroup::Conditions, kCheckNameDiseases, text);
        }
        progress.AppendStatus(kStatusDiseasesFor);
        auto drug = FetchDrug(tables.Database(), id);
        if (drug) {
            const std::string name = tables.Database().FormatDrugName(drug->number, false, false);
            std::vector<Contraindication> contra =
                tables.GetContraindications(drug->record.clinicalKey);
            std::vector<std::uint16_t> indicated = tables.GetIndications(drug->record.clinicalKey);
            CSteps steps(progress);
            bool starred = false;

            // Both lambdas work on the locals by reference, so they share the cancel state and the
            // starred flag. Either one can set the flag that brings in the note at the end.
            auto writeIndications = [&] {
                AppendFormatted(text, report_id::kTreatsHeading, {name});
                for (std::uint16_t condition : indicated) {
                    if (!steps.Next()) {
                        break;
                    }
                    auto conditionName = tables.GetConditionName(condition);
                    if (!conditionName) {
                        continue;
                    }
                    // The star is decided by looking the condition up in the other list, so it
                    // appears in both lists whenever both lines are written.
                    bool both = ContainsCondition(contra, condition);
                    starred = starred || both;
                    AppendFormatted(text, report_id::kIndicatedLine,
                                    {(both ? "*" : "") + *conditionName});
                }
            };
            auto writeContraindications = [&] {
                AppendFormatted(text, report_id::kHarmfulHeading, {name});
                for (const Contraindication& c : contra) {
                    if (!steps.Next()) {
                        break;
                    }
                    auto conditionName = tables.GetConditionName(c.condition);
                    auto reference = ContraindicationReference(tables, c);
                    if (!conditionName || !reference) {
                        continue;
                    }
                    bool both = Contains(indicated, c.condition);
                    starred = starred || both;
                    AppendFormatted(text, report_id::kContraindicatedLine,
                                    {(both ? "*" : "") + *conditionName, *reference});
                    // Counted after the line is written, so a contraindication without a name or
                    // reference is not included.
                    ++count;
                }
            };

            if (!indicated.empty() || !contra.empty()) {
                AppendStrings(text,
                              {report_id::kDiseaseHeadingFor, report_id::kDiseaseExplainedFor});
            }
            if (!indicated.empty()) {
                writeIndications();
            }
            if (!contra.empty()) {
                writeContraindications();
            }
            // The note explains the star, so it is left out when no line carries one, and also
            // after a cancel.
            if (starred && steps.Poll()) {
                AppendStrings(text, {report_id::kBothExplained, report_id::kBothConsult});
            }
        }
    }
    progress.SetTickRate(CProgressMonitor::kTickRateSlow);
    return count;
}

// Two drugs duplicate each other when their therapy records have the same duplication class and at
// least one ingredient in common. The class alone is not enough, nor is the ingredient.
int CheckDuplication(CProgressMonitor& progress, CInteractionTables& tables,
                     std::span<const std::uint32_t> ids, std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    CTableGroupScope scope(tables, TableGroup::Therapy);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Therapy, kCheckNameDuplication, text);
    }
    progress.AppendStatus(kStatusDuplication);
    auto drugs = FetchDrugs(tables.Database(), ids);
    CReportNames names(tables.Database(), drugs);
    // Read once per drug before the pair loops, which would otherwise fetch the same record again
    // for each comparison.
    std::vector<std::optional<TherapyRecord>> therapy(drugs.size());
    for (size_t i = 0; i < drugs.size(); ++i) {
        if (drugs[i]) {
            therapy[i] = tables.GetTherapy(drugs[i]->record.clinicalKey);
        }
    }
    CSteps steps(progress);
    int count = 0;
    bool introduced = false;

    for (size_t i = 0; i < drugs.size() && steps.Next(); ++i) {
        for (size_t j = 0; j < i && steps.Next(); ++j) {
            // The presence of both records is tested first, because the comparisons after it
            // dereference them. A drug without a therapy record therefore matches nothing.
            if (!therapy[i] || !therapy[j] ||
                therapy[i]->duplicationClass != therapy[j]->duplicationClass ||
                !ShareIngredient(*therapy[i], *therapy[j])) {
                continue;
            }
            if (!introduced) {
                AppendStrings(text,
                              {report_id::kDuplicationHeading, report_id::kDuplicationExplained,
                               report_id::kDuplicatedDrugs});
                introduced = true;
            }
            text += "\\m0\\f1\\r" + names.Get(i) + "\\r" + names.Get(j) + "\\r";
            // A match adds two, one for each drug it names, unlike the combinations check, which
            // adds one per pair.
            count += 2;
        }
    }
    return count;
}

// Compares one drug's therapy record with those of the database drugs, taken by number instead of
// through the class tree. The drug meets itself on the way and matches when it has any ingredient
// code, so it can appear in its own list.
int CheckDuplicationFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t id,
                        std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    progress.SetTickRate(CProgressMonitor::kTickRateMedium);
    CTableGroupScope scope(tables, TableGroup::Therapy);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Therapy, kCheckNameDuplication, text);
    }
    progress.AppendStatus(kStatusDuplicationFor);
    CDrugDatabase& database = tables.Database();
    auto drug = FetchDrug(database, id);
    if (!drug) {
        return 0;
    }
    // Without a therapy record of its own the drug has nothing to compare, so the walk is not
    // started.
    auto own = tables.GetTherapy(drug->record.clinicalKey);
    if (!own) {
        return 0;
    }
    const std::string name = database.FormatDrugName(drug->number, false, false);
    const std::string_view format = LoadString(report_id::kDuplicateLine).value_or("");
    CSteps steps(progress);
    std::string list;
    int count = 0;
    bool introduced = false;

    // The drug records are walked up to the first one that is missing or has no clinical data.
    for (std::uint32_t n = 1; n <= 0xFFFF && steps.Next(); ++n) {
        DrugRecord record;
        if (!database.GetDrugRecord(static_cast<std::uint16_t>(n), record) ||
            record.clinicalKey == 0) {
            break;
        }
        auto therapy = tables.GetTherapy(record.clinicalKey);
        if (!therapy || therapy->duplicationClass != own->duplicationClass ||
            !ShareIngredient(*own, *therapy)) {
            continue;
        }
        if (!introduced) {
            AppendStrings(text,
                          {report_id::kDuplicationHeadingFor, report_id::kDuplicationExplainedFor});
            AppendFormatted(text, report_id::kDuplicateToHeading, {name});
            introduced = true;
        }
        // The form is part of the listed name, so two forms of one drug get a line each, while
        // records that give the same name and form are listed and counted once.
        std::string listed = ListingName(database, record, true);
        if (list.find(listed) == std::string::npos) {
            list += FormatText(format, {listed});
            ++count;
        }
    }
    // The lines were kept apart from text because the search for repeats must not look at the
    // heading, which contains the checked drug's own name and could hide its line.
    text += list;
    return count;
}

// Counts drugs, not monographs: a drug with two food monographs adds 1. Each drug is written with
// its own monographs after it, so one shared by two drugs appears twice.
int CheckFood(CProgressMonitor& progress, CInteractionTables& tables,
              std::span<const std::uint32_t> ids, std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    CTableGroupScope scope(tables, TableGroup::Food);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Food, kCheckNameFood, text);
    }
    progress.AppendStatus(kStatusFood);
    CDrugDatabase& database = tables.Database();
    int count = 0;
    bool introduced = false;
    // Short enough not to need polling: one map read per drug.
    for (std::uint32_t id : ids) {
        auto drug = FetchDrug(database, id);
        if (!drug) {
            continue;
        }
        std::vector<std::uint8_t> monographs = FoodMonographsOf(tables, *drug);
        if (monographs.empty()) {
            continue;
        }
        // Only a drug with food monographs gets this far, so a list without any leaves text
        // untouched and returns 0.
        if (!introduced) {
            AppendStrings(text, {report_id::kFoodHeading, report_id::kFoodDrugs});
            introduced = true;
        }
        text += "\\m0\\r\\f1";
        text += database.FormatDrugName(drug->number, false, false);
        for (std::uint8_t monograph : monographs) {
            if (auto monographText = tables.GetFoodMonograph(monograph)) {
                text += *monographText;
            }
        }
        ++count;
    }
    return count;
}

// Counts the drug's food monographs, where the several-drugs form counts drugs. Their numbers are
// first marked in a table and the texts written from it afterwards.
int CheckFoodFor(CProgressMonitor& progress, CInteractionTables& tables, std::uint32_t id,
                 std::string& text) {
    if (progress.IsCancelled()) {
        return 0;
    }
    progress.SetTickRate(CProgressMonitor::kTickRateMedium);
    CTableGroupScope scope(tables, TableGroup::Food);
    if (!scope.IsOpen()) {
        return NotMade(tables, TableGroup::Food, kCheckNameFood, text);
    }
    progress.AppendStatus(kStatusFoodFor);
    CDrugDatabase& database = tables.Database();
    std::array<bool, kFoodMonographSlots> found = {};
    int count = 0;
    if (auto drug = FetchDrug(database, id)) {
        std::vector<std::uint8_t> monographs = FoodMonographsOf(tables, *drug);
        if (!monographs.empty()) {
            AppendStrings(text, {report_id::kFoodHeading, report_id::kFoodDrugs});
            AppendFormatted(text, report_id::kFoodDrugLine,
                            {database.FormatDrugName(drug->number, false, false)});
            for (std::uint8_t monograph : monographs) {
                // Marking puts the texts in ascending order and writes a repeated number once:
                // slots 12 and 7 are written as 7, then 12. A 0 would mark slot 0, which the
                // writing loop never visits.
                found[monograph] = true;
            }
            count = static_cast<int>(monographs.size());
        }
    }
    // When the drug could not be fetched or has no food monographs nothing is marked, so this loop
    // adds no text and the count stays 0.
    CSteps steps(progress);
    for (int monograph = 1; monograph < kFoodMonographSlots && steps.Next(); ++monograph) {
        if (!found[monograph]) {
            continue;
        }
        if (auto monographText = tables.GetFoodMonograph(monograph)) {
            text += *monographText;
        }
    }
    return count;
}

} // namespace qla
