/*
 * Drives a search run one step at a time and carries what it finds into the results model and the
 * outline trees. Start must hand over a run before Step has work to do, and the Step that finishes
 * it destroys it. While a run is held, count, percent and status line come from the run;
 * afterwards the count and status come from the model. Load fills the same model and trees from a
 * file instead.
 */
#include "search/search_document.h"

#include "data/drug_database.h"
#include "lists/tree_entry.h"
#include "search/search_run.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace qla {

namespace {

// Section numbers of the drug text, by bit of the dialog's list; -1 for Notes.
constexpr std::array<int, 11> kSectionNumberOfListBit = {0, 1, 2, 6, 3, 4, 5, 7, 8, 9, -1};
// Bit 15 lies above the highest section number in the table, 9, so this mask cannot coincide with
// a real section.
constexpr std::uint16_t kNowhere = 0x8000;

std::string WithoutAsterisks(const std::string& term) {
    std::string text;
    for (char c : term) {
        if (c != '*') {
            text += c;
        }
    }
    return text;
}

} // namespace

// List bits 3 and 4 (0x18) map to sections 6 and 3 and give 0x48. An empty selection gives
// kNowhere, just as Notes alone does.
std::uint16_t HighlightMaskOfSections(std::uint32_t listOrderSections) {
    std::uint16_t mask = 0;
    for (std::size_t bit = 0; bit < kSectionNumberOfListBit.size(); ++bit) {
        int number = kSectionNumberOfListBit[bit];
        // The test for a negative number also protects the shift below, since shifting by -1 is
        // undefined.
        if ((listOrderSections >> bit) & 1u && number >= 0) {
            mask = static_cast<std::uint16_t>(mask | (1u << number));
        }
    }
    return mask != 0 ? mask : kNowhere;
}

// The trees' callback keeps a reference to the database, so the database must outlive this
// document.
CSearchDocument::CSearchDocument(CDrugDatabase& database, std::string userDataFolder,
                                 std::vector<std::uint32_t> classTree)
    : m_db(database), m_trees([&database](std::uint32_t id,
                                          std::string& text) { text = database.GetEntryText(id); },
                              std::move(classTree)) {
    m_model.SetUserDataFolder(userDataFolder);
}

// Defined here because unique_ptr needs the complete CSearchRun to delete it, and the header
// merely declares that class.
CSearchDocument::~CSearchDocument() = default;

// The run must not be null. Clearing the listed count makes the first result of the new run show
// at once.
void CSearchDocument::Start(std::unique_ptr<CSearchRun> run) {
    m_run = std::move(run);
    m_model.SetRequest(m_run->Criteria());
    m_run->StartEvaluation();
    m_listedCount = 0;
    m_trees.SetResults({});
}

CSearchDocument::StepOutcome CSearchDocument::Step(CUserPrompts& prompts) {
    StepOutcome outcome;
    if (!m_run) {
        return outcome;
    }
    bool done = m_run->Step();
    const int found = m_run->FoundCount();
    if (done) {
        // Results are copied into the model before the hits are released and the run is destroyed;
        // the trees and the temporary file are then fed from the model.
        m_run->FillResults(m_model);
        m_run->ReleaseHits();
        m_run.reset();
        m_trees.SetResults(m_model.GetResults());
        m_model.SaveTemporary(prompts);
        outcome.listChanged = true;
        outcome.finished = true;
        return outcome;
    }
    // The first result shows at once; after that the list follows every twelfth of the tree.
    if (found != m_listedCount && (m_listedCount == 0 || m_run->CrossedTwelfth())) {
        m_trees.SetResults(m_run->Results());
        // Remembering the count avoids rebuilding the outlines when a twelfth passes without new
        // results.
        m_listedCount = found;
        outcome.listChanged = true;
    }
    return outcome;
}

// The run is kept, so IsEvaluating stays true until a Step reports it done.
void CSearchDocument::Stop() {
    if (m_run) {
        m_run->StopEvaluation();
    }
}

bool CSearchDocument::IsEvaluating() const {
    return m_run != nullptr;
}

int CSearchDocument::Percent() const {
    return m_run ? m_run->Percent() : 100;
}

int CSearchDocument::FoundCount() const {
    return m_run ? m_run->FoundCount() : m_model.GetFoundCount();
}

std::string CSearchDocument::StatusLine() const {
    if (m_run) {
        return "Searching - " + std::to_string(m_run->FoundCount()) + " found";
    }
    return m_model.GetStatusLine();
}

bool CSearchDocument::Load(const std::string& path, CUserPrompts& prompts) {
    // A failed load returns before the trees or the forgotten flag are touched.
    if (!m_model.Load(path, prompts)) {
        return false;
    }
    m_forgotten = false;
    m_trees.SetResults(m_model.GetResults());
    return true;
}

bool CSearchDocument::Save(const std::string& path, CUserPrompts& prompts) {
    if (!m_model.Save(path, prompts)) {
        return false;
    }
    m_forgotten = false;
    return true;
}

void CSearchDocument::ForgetFile() {
    m_forgotten = true;
}

DrugItem CSearchDocument::ItemFor(std::uint32_t entry) const {
    DrugItem item;
    item.drug = tree_entry::Code(entry);
    item.title = m_db.FormatDrugLabel(tree_entry::Number(entry));
    const std::string mask = std::to_string(HighlightMaskOfSections(m_model.GetSections()));
    for (int n = 1; n <= 3; ++n) {
        // A term made of asterisks alone becomes empty and is skipped, which keeps both '|' lists
        // equally long: "asp*", "" and "*pain" give "asp|pain" with two masks.
        std::string term = WithoutAsterisks(m_model.GetTypedTerm(n));
        if (term.empty()) {
            continue;
        }
        if (!item.search.empty()) {
            item.search += '|';
            item.sections += '|';
        }
        item.search += term;
        item.sections += mask;
    }
    return item;
}

} // namespace qla
