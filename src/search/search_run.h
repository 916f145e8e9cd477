#pragma once

#include "search/search_criteria.h"
#include "search/search_dialog_model.h"
#include "search/search_engine.h"
#include "search/search_evaluator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qla {

class CDrugDatabase;
class CProgressMonitor;
class CSearchResultsModel;

// One search from the request to its results: the dialog's request checked and turned into
// criteria, the collection over the database, the evaluation over the drug tree a step at a
// time, and what the results file keeps. qla runs it through at once; the search window runs the
// collection inside its progress dialog and the evaluation on a timer.
class CSearchRun {
public:
    enum class Collected {
        Found,        // some searcher recorded a hit: the results window opens
        NothingFound, // "No entries found for:" and the request
        Cancelled     // the user cancelled the progress dialog
    };

    // The database is only stored here, so a caller may check the request before opening it.
    explicit CSearchRun(CDrugDatabase& database, NoteTextFn notes = {});
    CSearchRun(const CSearchRun&) = delete;
    CSearchRun& operator=(const CSearchRun&) = delete;
    ~CSearchRun();

    // The user's notes for the Notes searcher; without them that searcher finds nothing.
    void SetNotes(NoteTextFn notes);

    // The request from the dialog: checked as "Start Search" checks it; on success the criteria
    // are filled from it, otherwise they stay as they were.
    SearchValidation SetRequest(const CSearchDialogModel& model);
    // Criteria filled elsewhere (their hit tables are dropped at the collection).
    void SetCriteria(const CSearchCriteria& criteria);
    const CSearchCriteria& Criteria() const { return m_criteria; }

    // Stage 1, the collection. A cancelled collection keeps what it found, but the search ends.
    Collected Collect(CProgressMonitor& monitor);
    // Whether the collection ran out of memory and closed early (what was found still counts).
    bool RanOutOfMemory() const { return m_engine && m_engine->RanOutOfMemory(); }
    // What the collection could not read (each named), empty when everything was searched.
    const std::vector<std::string>& UnreadData() const;
    // "No entries found for:", a line break, the request one operator per line, and ".".
    std::string NotFoundMessage() const { return BuildNotFoundMessage(m_criteria); }

    // Stage 2, the evaluation, over the database's drug tree by name or over the given entries.
    void StartEvaluation();
    void StartEvaluation(std::vector<std::uint32_t> treeEntries);
    // Evaluates the next entries (100 by default); true once the evaluation is over.
    bool Step(int limit = CSearchEvaluator::kEntriesPerStep);
    // Runs the remaining steps at once.
    void EvaluateToEnd();
    // The user stopped the evaluation: what was found stays and the status says "Cancelled".
    void StopEvaluation();
    bool IsEvaluationStarted() const { return m_evaluator != nullptr; }
    bool IsEvaluationDone() const { return !m_evaluator || m_evaluator->IsDone(); }
    bool WasStopped() const { return m_evaluator && m_evaluator->WasStopped(); }
    int Percent() const { return m_evaluator ? m_evaluator->Percent() : 0; }
    bool CrossedTwelfth() const { return m_evaluator && m_evaluator->CrossedTwelfth(); }
    int EntryCount() const { return m_evaluator ? m_evaluator->EntryCount() : 0; }
    const std::vector<std::uint32_t>& Results() const;
    int FoundCount() const { return static_cast<int>(Results().size()); }

    // What the results window and its file keep: the request and the results so far, with
    // whether the evaluation was stopped.
    void FillResults(CSearchResultsModel& results) const;
    // Frees the hit tables once the evaluation needs them no more.
    void ReleaseHits();

private:
    CDrugDatabase& m_db;
    CSearchCriteria m_criteria;
    NoteTextFn m_notes;
    std::unique_ptr<CSearchEngine> m_engine;
    std::unique_ptr<CSearchEvaluator> m_evaluator;
};

} // namespace qla
