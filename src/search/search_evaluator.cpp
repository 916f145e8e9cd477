/*
 * Decides which drugs of the name tree satisfy a search, from the hit tables held in the criteria.
 * Step takes the tree entries in order and hands each drug to Evaluate, which looks up the drug's
 * record numbers in the database, turns the marks on those records into three truth values, and
 * passes them through CombineHits, the form filter and the availability filter. The hit tables
 * must be filled before the first step, because a searcher without tables contributes nothing.
 * Position and results stay in the evaluator between calls, so the walk can be spread over many
 * steps.
 */
#include "search/search_evaluator.h"

#include "data/drug_database.h"
#include "data/drug_records.h"
#include "lists/tree_entry.h"

#include <array>

namespace qla {

namespace {

// An operator outside the three keeps the left value; CombineHits asks IsSet first and so does not
// rely on that case.
bool Apply(SearchOperator op, bool left, bool right) {
    switch (op) {
    case kOpAnd:
        return left && right;
    case kOpOr:
        return left || right;
    case kOpAndNot:
        return left && !right;
    default:
        return left;
    }
}

bool IsSet(SearchOperator op) {
    return op == kOpAnd || op == kOpOr || op == kOpAndNot;
}

} // namespace

// There is no precedence between the operators. For hits true, false, false with OR then AND, the
// first step gives true and the second gives false, whereas binding AND first would give true.
// Operator 2 is not consulted while operator 1 is unset.
bool CombineHits(const CSearchCriteria& criteria, bool hit1, bool hit2, bool hit3) {
    SearchOperator op1 = criteria.GetOperator1();
    if (!IsSet(op1)) {
        return hit1;
    }
    bool result = Apply(op1, hit1, hit2);
    SearchOperator op2 = criteria.GetOperator2();
    if (!IsSet(op2)) {
        return result;
    }
    return Apply(op2, result, hit3);
}

// Indexes past the table give 0, like index 0. Index 2 gives 26, and so does entry code 30 in
// FormNumberOfCode, so that pair matches in PassesForm.
int FormNumberOfIndex(unsigned formIndex) {
    static constexpr std::array<int, 28> kByIndex = {0,  1,  26, 27, 25, 12, 2,  22, 4,  9,
                                                     19, 24, 20, 28, 15, 14, 10, 18, 23, 5,
                                                     13, 6,  8,  16, 7,  3,  17, 29};
    return formIndex < kByIndex.size() ? kByIndex[formIndex] : 0;
}

// Codes 1 to 24 and 28 stand for themselves, while 29, 30 and 31 become 25, 26 and 27. Codes 25 to
// 27 therefore map to nothing and must not be passed through unchanged.
int FormNumberOfCode(unsigned formCode) {
    if ((formCode >= 1 && formCode <= 24) || formCode == 28) {
        return static_cast<int>(formCode);
    }
    switch (formCode) {
    case 29:
        return 25;
    case 30:
        return 26;
    case 31:
        return 27;
    default:
        return 0;
    }
}

bool PassesForm(const CSearchCriteria& criteria, std::uint32_t treeEntry) {
    if (criteria.GetForm() == 0) {
        return true;
    }
    int wanted = FormNumberOfIndex(criteria.GetForm());
    int has = FormNumberOfCode(static_cast<unsigned>(tree_entry::Icon(treeEntry)));
    // Zero means "no form" on both sides, so without the two checks an unknown index would match
    // an unknown code.
    return wanted != 0 && has != 0 && wanted == has;
}

bool PassesAvailability(const CSearchCriteria& criteria, char availability) {
    switch (criteria.GetAvailability()) {
    case 0:
        return true;
    case 1:
        return availability == 'O';
    case 2:
        return availability == 'F';
    default:
        return false;
    }
}

bool PassesAvailability(const CSearchCriteria& criteria, CDrugDatabase& database,
                        std::uint16_t drug) {
    // Answering here spares a database lookup for each drug when no availability was asked for.
    if (criteria.GetAvailability() == 0) {
        return true;
    }
    return PassesAvailability(criteria, database.GetAvailability(drug));
}

CSearchEvaluator::CSearchEvaluator(const CSearchCriteria& criteria, CDrugDatabase& database,
                                   std::vector<std::uint32_t> treeEntries)
    : m_criteria(criteria), m_db(database), m_entries(std::move(treeEntries)) {}

bool CSearchEvaluator::Evaluate(std::uint32_t treeEntry) {
    const std::uint16_t drugNumber = tree_entry::Number(treeEntry);
    std::array<bool, kTermCount> h = {false, false, false};
    // Marks only ever turn a term on, so the terms may be met by different records of the drug:
    // term 1 in a section text and term 2 in the note together satisfy an AND.
    auto mark = [&](Searcher searcher, std::size_t record) {
        for (int n = 1; n <= kTermCount; ++n) {
            if (m_criteria.HasHit(searcher, n, record)) {
                h[static_cast<std::size_t>(n - 1)] = true;
            }
        }
    };

    DrugRecord drug;
    m_db.GetDrugRecord(drugNumber, drug);

    if (m_criteria.HasHitTables(Searcher::BulkText)) {
        SectionDirectory directory;
        if (m_db.GetSectionDirectory(drug.monograph, directory)) {
            for (unsigned s = 0; s < 10; ++s) {
                std::uint16_t record = directory.sections[s];
                // Record 0 means the monograph lacks this section. The request's section choice is
                // applied here, per drug, so a hit in a section that was not chosen does not
                // count.
                if (record != 0 && m_criteria.HasSection(SectionFlagOf(s))) {
                    mark(Searcher::BulkText, record);
                }
            }
        }
    }
    if (m_criteria.HasHitTables(Searcher::Names)) {
        if (drug.name != 0) {
            mark(Searcher::Names, drug.name);
        }
        if (drug.genericName != 0) {
            mark(Searcher::Names, drug.genericName);
        }
    }
    if (m_criteria.HasHitTables(Searcher::Notes)) {
        mark(Searcher::Notes, drugNumber);
    }
    if (m_criteria.HasHitTables(Searcher::RelatedDrugs)) {
        mark(Searcher::RelatedDrugs, drugNumber);
    }
    if (m_criteria.HasHitTables(Searcher::LabelWarnings)) {
        LabelList labels;
        if (m_db.GetLabelList(drug.clinicalKey, labels)) {
            for (std::uint8_t label : labels.labels) {
                // The list is filled from the front, and its first zero ends it.
                if (label == 0) {
                    break;
                }
                mark(Searcher::LabelWarnings, label);
            }
        }
    }
    // One read of the clinical record serves all three searchers, and it is skipped when none of
    // them has tables.
    bool needClinical = m_criteria.HasHitTables(Searcher::MinMaxInfo) ||
                        m_criteria.HasHitTables(Searcher::DrugFood) ||
                        m_criteria.HasHitTables(Searcher::Allergy);
    ClinicalRecord clinical;
    if (needClinical && m_db.GetClinicalRecord(drug.clinicalKey, clinical)) {
        if (m_criteria.HasHitTables(Searcher::MinMaxInfo) && m_criteria.HasSection(kSearchDosage) &&
            clinical.dose != 0) {
            mark(Searcher::MinMaxInfo, clinical.dose);
        }
        if (m_criteria.HasHitTables(Searcher::DrugFood) &&
            m_criteria.HasSection(kSearchInteractions) && clinical.drugFoodMap != 0) {
            mark(Searcher::DrugFood, clinical.drugFoodMap);
        }
        if (m_criteria.HasHitTables(Searcher::Allergy) &&
            m_criteria.HasSection(kSearchInteractions)) {
            for (std::uint8_t allergy : clinical.allergies) {
                if (allergy == 0) {
                    break;
                }
                mark(Searcher::Allergy, allergy);
            }
        }
    }

    // The availability test comes last because it may read the database; drugs that already failed
    // on hits or form never reach it.
    return CombineHits(m_criteria, h[0], h[1], h[2]) && PassesForm(m_criteria, treeEntry) &&
           PassesAvailability(m_criteria, m_db, drugNumber);
}

bool CSearchEvaluator::Step(int limit) {
    // Cleared before the early return, so a call after the end does not repeat an old crossing.
    m_crossedTwelfth = false;
    if (IsDone()) {
        return true;
    }
    const int count = EntryCount();
    // At least 1, since trees of fewer than 12 entries would otherwise cause a division by zero.
    // With 6000 entries a twelfth is 500: a step from position 401 to 501 goes from 400/500 = 0 to
    // 500/500 = 1 and reports a crossing.
    const int twelfth = count / 12 > 0 ? count / 12 : 1;
    const int before = (m_position - 1) / twelfth;
    for (int done = 0; done < limit && m_position <= count; ++done, ++m_position) {
        std::uint32_t entry = m_entries[static_cast<std::size_t>(m_position - 1)];
        if (!tree_entry::IsDrug(entry)) {
            continue;
        }
        if (Evaluate(entry)) {
            m_results.push_back(entry);
        }
    }
    m_crossedTwelfth = (m_position - 1) / twelfth != before;
    return IsDone();
}

void CSearchEvaluator::RunToEnd() {
    // Ends because each default step either advances the position or finds the walk done or
    // stopped.
    while (!Step()) {
    }
}

int CSearchEvaluator::Percent() const {
    const int count = EntryCount();
    if (count <= 0) {
        return 100;
    }
    int done = m_position - 1;
    if (done > count) {
        done = count;
    }
    // Widened before multiplying, so that a large position times 100 cannot overflow an int.
    return static_cast<int>(static_cast<long long>(done) * 100 / count);
}

std::vector<std::uint32_t> ReadNameTreeEntries(CDrugDatabase& database) {
    std::vector<std::uint32_t> entries;
    CRecordFileSet* set = database.GetTable(CatalogueTable::NameTree);
    if (!set) {
        return entries;
    }
    const std::int32_t count = set->GetCount();
    entries.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 1; i <= count; ++i) {
        std::uint32_t entry = 0;
        if (!set->ReadLong(i, entry)) {
            // An unreadable entry still takes its place as 0, because an entry's number is its
            // index plus one and dropping it would shift all later ones.
            entry = 0;
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace qla
