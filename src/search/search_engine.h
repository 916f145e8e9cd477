#pragma once

#include "search/search_criteria.h"
#include "search/word_matcher.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CDrugDatabase;
class CProgressMonitor;
struct DoseRecord;

// The user's note of a drug by its drug number; empty when it has none.
using NoteTextFn = std::function<std::string(std::uint16_t drugNumber)>;

// The status text a searcher shows in the progress dialog's second field.
std::string_view SearcherStatusText(Searcher searcher);

// The message of a search that found nothing: "No entries found for:", a line break, the request
// text with line breaks and a full stop.
std::string BuildNotFoundMessage(const CSearchCriteria& criteria);

// The word matcher on already lower-cased text and term: the term must stand in the text where
// term n's wildcard flags allow (whole word, start of a word, end of a word, or anywhere).
bool MatchText(const CSearchCriteria& criteria, std::string_view text, std::string_view term,
               int n);

// The text the Min/Max Info searcher matches for a dose record (before lower-casing).
std::string BuildMinMaxSearchText(const DoseRecord& dose);

// A section text as the bulk searcher matches it: a text ending with ")" loses everything from its
// last "(" on, unless that "(" is its first character.
std::string_view CutTrailingParenthesis(std::string_view text);

// The collection stage of a search: every selected searcher walks its record file once and marks
// the records whose text matches each term in the criteria's hit tables.
class CSearchEngine {
public:
    explicit CSearchEngine(CDrugDatabase& database, NoteTextFn notes = {});

    // The section index file; by default "IDXSEC.MED" of the database's folder.
    void SetSectionIndexPath(std::string path) { m_sectionIndexPath = std::move(path); }

    // Runs the collection over the criteria (whose old hit tables are dropped). Answers the found
    // flag: whether any searcher recorded a hit. Cancelling through the monitor stops the searcher
    // at its next record and skips the rest; what was found stays.
    bool RunSearch(CSearchCriteria& criteria, CProgressMonitor& monitor);

    bool WasFound() const { return m_found; }
    bool WasCancelled() const { return m_cancelled; }
    // Whether the last search ran out of memory and closed early.
    bool RanOutOfMemory() const { return m_outOfMemory; }
    // Whether the last search had a usable section index.
    bool HadSectionIndex() const { return m_hadSectionIndex; }
    // What the last search could not read, one sentence each naming the data file ("The data
    // file SECTION.MED is damaged: 3 section texts could not be read."): a search that could
    // not look at everything must not pass for one that found nothing there. Empty when it read
    // all it was asked to.
    const std::vector<std::string>& GetUnreadData() const { return m_unread; }

    // The section texts the bulk searcher reads, in record order (for exporting them).
    void ForEachSectionText(const std::function<void(std::int32_t, std::string_view)>& visit);

private:
    struct Prepared;

    // The terms (bit n-1 for term n) that match a record's raw text.
    unsigned MatchBits(const Prepared& prepared, std::string_view text);
    // Marks the term hits of record r from its raw text; true when any term matched.
    bool MatchRecord(Prepared& prepared, std::size_t r, std::string_view text);
    bool Allocate(CSearchCriteria& criteria, Searcher searcher, std::size_t records);
    void Finish(CSearchCriteria& criteria, Searcher searcher, bool found);
    bool Stopped(CProgressMonitor& monitor);
    void ShowSearcher(CProgressMonitor& monitor, Searcher searcher);

    void RunBulkText(Prepared& prepared, CProgressMonitor& monitor);
    template <typename TextOf>
    void RunRecords(Prepared& prepared, CProgressMonitor& monitor, Searcher searcher,
                    std::int32_t count, TextOf textOf);
    void RunRelated(Prepared& prepared, CProgressMonitor& monitor);

    CDrugDatabase& m_db;
    NoteTextFn m_notes;
    std::string m_sectionIndexPath;
    bool m_found = false;
    bool m_cancelled = false;
    bool m_outOfMemory = false;
    std::vector<std::string> m_unread;
    bool m_hadSectionIndex = false;
    std::string m_scratch; // a record text the searcher builds
    std::vector<std::uint16_t> m_related;
};

} // namespace qla
