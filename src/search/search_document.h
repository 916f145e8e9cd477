#pragma once

#include "base/drug_item.h"
#include "search/search_results_model.h"
#include "search/search_results_tree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qla {

class CDrugDatabase;
class CSearchRun;
class CUserPrompts;

// The section-number mask a drug information window highlights in (bit s for section number
// s) for a selection in the search dialog's list order. Notes are not part of the drug text;
// a selection of only Notes gives a mask that highlights nowhere rather than 0, which would
// mean every section.
std::uint16_t HighlightMaskOfSections(std::uint32_t listOrderSections);

// What a search results window holds apart from its window: the results file's contents, the
// search run whose evaluation it drives a step at a time, and the outlines it lists.
class CSearchDocument {
public:
    // classTree: the entries of the class tree in order, for the class outline.
    CSearchDocument(CDrugDatabase& database, std::string userDataFolder,
                    std::vector<std::uint32_t> classTree);
    ~CSearchDocument();

    // Takes a run whose collection found something and starts its evaluation.
    void Start(std::unique_ptr<CSearchRun> run);
    struct StepOutcome {
        bool listChanged = false; // the outlines were rebuilt with more results
        bool finished = false;    // the evaluation is over ("Search Complete"/"Cancelled")
    };
    // One timer step: up to 100 tree entries. The outlines follow at the first result and at
    // every twelfth of the tree; at the end they take the whole list, the results go into the
    // model and the window's temporary file is written.
    StepOutcome Step(CUserPrompts& prompts);
    // The user stopped the evaluation; the next Step ends it with what was found.
    void Stop();
    bool IsEvaluating() const;
    // Position through the tree in percent, while evaluating.
    int Percent() const;
    // Results found so far (while evaluating) or held.
    int FoundCount() const;

    // Loads a results file (its messages shown); the outlines show its list.
    bool Load(const std::string& path, CUserPrompts& prompts);
    // Saves under path; false when refused or failed (the user was told).
    bool Save(const std::string& path, CUserPrompts& prompts);

    // The window's title, and the status shown under the list.
    std::string Title() const { return m_model.GetTitle(); }
    std::string StatusLine() const;
    // The file the window shows: its own "SEARCH.TMP" until saved under a name.
    const std::string& Path() const { return m_model.GetPath(); }
    bool IsSavedUnderName() const { return !m_model.IsTemporary(); }
    // Forgets the file (deleted from under the window), so closing asks nothing.
    void ForgetFile();
    bool HasFile() const { return !m_forgotten; }

    // The drug item that opens a result: the drug's label, the terms as the text holds them
    // (without their asterisks) and the masks of the sections they were searched in.
    DrugItem ItemFor(std::uint32_t entry) const;

    CSearchResultsModel& Model() { return m_model; }
    const CSearchResultsModel& Model() const { return m_model; }
    CSearchResultsTrees& Trees() { return m_trees; }
    CSearchRun* Run() const { return m_run.get(); }

private:
    CDrugDatabase& m_db;
    CSearchResultsModel m_model;
    CSearchResultsTrees m_trees;
    std::unique_ptr<CSearchRun> m_run;
    int m_listedCount = 0;
    bool m_forgotten = false;
};

} // namespace qla
