/*
 * Drives one search through its stages: criteria are set, Collect runs an engine that fills their
 * hit tables, and an evaluator then works through tree entries with them. Both stages share
 * m_criteria, so setting new criteria or collecting again drops the evaluator first. Until an
 * evaluation starts, Results is empty.
 */
#include "search/search_run.h"

#include "search/search_results_model.h"

namespace qla {

CSearchRun::CSearchRun(CDrugDatabase& database, NoteTextFn notes)
    : m_db(database), m_notes(std::move(notes)) {}

CSearchRun::~CSearchRun() = default;

void CSearchRun::SetNotes(NoteTextFn notes) {
    m_notes = std::move(notes);
}

SearchValidation CSearchRun::SetRequest(const CSearchDialogModel& model) {
    // A request that fails the check leaves the criteria and any evaluation under way untouched.
    SearchValidation check = model.Validate();
    if (check.Passed()) {
        m_evaluator.reset();
        m_criteria.Clear();
        model.FillCriteria(m_criteria);
    }
    return check;
}

void CSearchRun::SetCriteria(const CSearchCriteria& criteria) {
    m_evaluator.reset();
    m_criteria = criteria;
}

CSearchRun::Collected CSearchRun::Collect(CProgressMonitor& monitor) {
    // The evaluator reads the hit tables the collection replaces.
    m_evaluator.reset();
    // The engine is kept after the run, since UnreadData and RanOutOfMemory ask it later.
    m_engine = std::make_unique<CSearchEngine>(m_db, m_notes);
    bool found = m_engine->RunSearch(m_criteria, monitor);
    if (m_engine->WasCancelled()) {
        return Collected::Cancelled;
    }
    return found ? Collected::Found : Collected::NothingFound;
}

const std::vector<std::string>& CSearchRun::UnreadData() const {
    static const std::vector<std::string> kNone;
    return m_engine ? m_engine->GetUnreadData() : kNone;
}

void CSearchRun::StartEvaluation() {
    StartEvaluation(ReadNameTreeEntries(m_db));
}

void CSearchRun::StartEvaluation(std::vector<std::uint32_t> treeEntries) {
    m_evaluator = std::make_unique<CSearchEvaluator>(m_criteria, m_db, std::move(treeEntries));
}

bool CSearchRun::Step(int limit) {
    // Without an evaluator this reports true, so a caller that steps until the end finishes at
    // once.
    return !m_evaluator || m_evaluator->Step(limit);
}

void CSearchRun::EvaluateToEnd() {
    if (m_evaluator) {
        m_evaluator->RunToEnd();
    }
}

void CSearchRun::StopEvaluation() {
    // A finished evaluation is not stopped, so a late request does not reach the evaluator.
    if (m_evaluator && !m_evaluator->IsDone()) {
        m_evaluator->Stop();
    }
}

const std::vector<std::uint32_t>& CSearchRun::Results() const {
    static const std::vector<std::uint32_t> kNone;
    return m_evaluator ? m_evaluator->Results() : kNone;
}

void CSearchRun::FillResults(CSearchResultsModel& results) const {
    results.SetRequest(m_criteria);
    results.SetResults(Results(), WasStopped());
}

void CSearchRun::ReleaseHits() {
    m_criteria.ReleaseAllHits();
}

} // namespace qla
