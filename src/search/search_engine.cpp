/*
 * Searches the loaded drug tables for up to kTermCount terms and marks, per searcher and per term,
 * which record numbers match. RunSearch prepares one matcher per term, runs the bulk text search
 * first and then the other searchers whose section flag is chosen. Each searcher allocates its hit
 * tables in the criteria, fills them by record number and passes through Finish, which keeps or
 * releases them. The operators between terms play no part here, because every term's hits are
 * stored separately. Cancellation and the found flag are shared across the searchers, and a
 * shortage of memory ends the search with the earlier hits intact.
 */
#include "search/search_engine.h"

#include "base/progress_monitor.h"
#include "base/string_table.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "data/file_utils.h"
#include "search/record_block_reader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

namespace qla {

namespace {

// These introductions are joined to the record's own text before matching, so a term such as
// "daily" can hit on the fixed words too.
constexpr std::string_view kMinMaxIntro = "minimum/maximum adult daily dose:";
constexpr std::string_view kAllergyIntro = "this drug may cause an allergic reaction in patients "
                                           "with a history of sensitivity to the following:  ";

// A short text of a loaded table as the database copies it out: up to its NUL, at most 200
// characters, but without the copy.
std::string_view TableText(CRecordFileSet* set, std::uint16_t n) {
    // Record number 0 means that the field is not set, so it yields an empty text just as a
    // missing table does.
    if (!set || n == 0) {
        return {};
    }
    std::span<const char> bytes = set->GetRecordBytes(n);
    if (!bytes.data()) {
        return {};
    }
    // The length is bounded by the record's size, so a record without a NUL is not read past its
    // end.
    std::size_t length = ::strnlen(bytes.data(), bytes.size());
    return {bytes.data(), length < 200 ? length : 200};
}

// The database's text of a tree entry, appended; the drug entries, which are nearly all of a
// related list, are built here from the loaded tables without the database's copies.
void AppendEntryText(CDrugDatabase& db, std::uint32_t id, std::string& out) {
    const unsigned kind = DrugIdKindOf(id);
    if (kind != kKindDrugByGeneric && kind != kKindDrugByName) {
        out += db.GetEntryText(id);
        return;
    }
    DrugRecord record;
    db.GetDrugRecord(DrugIdNumber(id), record);
    // The two drug kinds differ just in which name they show; strength and form are appended
    // alike.
    out += TableText(db.GetTable(CatalogueTable::Names),
                     kind == kKindDrugByGeneric ? record.genericName : record.name);
    out += ' ';
    std::string_view strength = TableText(db.GetTable(CatalogueTable::Strengths), record.strength);
    // An absent strength drops its separating space as well, so the name and form stay one space
    // apart.
    if (!strength.empty()) {
        out += strength;
        out += ' ';
    }
    std::string_view form = TableText(db.GetTable(CatalogueTable::Forms), record.form);
    // Whatever follows a '%' in the form is left out: "TABLET%X" adds "TABLET". Without a '%',
    // find returns npos and substr takes the whole text.
    out += form.substr(0, form.find('%'));
}

// Whole word wins over prefix, and prefix over suffix, if a term has more than one of these set.
// Terms are numbered from 1 here.
CWordMatcher::Mode ModeOf(const CSearchCriteria& criteria, int n) {
    if (criteria.IsWholeWord(n)) {
        return CWordMatcher::Mode::WholeWord;
    }
    if (criteria.IsPrefix(n)) {
        return CWordMatcher::Mode::Prefix;
    }
    if (criteria.IsSuffix(n)) {
        return CWordMatcher::Mode::Suffix;
    }
    return CWordMatcher::Mode::Anywhere;
}

// A dose value in thousandths as a decimal: three decimals, trailing zeros and then a bare point
// dropped, a zero before the point below 1.
std::string FormatDoseValue(std::int32_t value) {
    std::string text;
    // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow.
    std::int64_t v = value;
    if (v < 0) {
        text += '-';
        v = -v;
    }
    text += std::to_string(v / 1000);
    std::int64_t fraction = v % 1000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros lost by to_string are put back before trailing ones go: 1050 leaves the
        // fraction 50, which becomes "050", then "05", giving "1.05". Likewise 500 gives "0.5",
        // and 2000 has no fraction and gives "2".
        digits.insert(0, 3 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return text;
}

// The result is a string table number. Unit codes other than 2 to 4 share string 27, so a dose
// range is given a unit string whatever its code.
int DoseUnitString(unsigned unit) {
    switch (unit) {
    case 2:
        return 28;
    case 3:
        return 29;
    case 4:
        return 30;
    default:
        return 27;
    }
}

// Zero tells the caller to add no unit at all, unlike DoseUnitString, which has a default.
int UnitsKindString(unsigned kind) {
    switch (kind) {
    case 2:
        return 31;
    case 3:
        return 32;
    case 4:
        return 33;
    case 5:
        return 34;
    default:
        return 0;
    }
}

} // namespace

std::string_view SearcherStatusText(Searcher searcher) {
    switch (searcher) {
    case Searcher::BulkText:
        return "Bulk Text";
    case Searcher::Names:
        return "Names";
    case Searcher::RelatedDrugs:
        return "Related Drugs";
    case Searcher::LabelWarnings:
        return "Label Warnings";
    case Searcher::MinMaxInfo:
        return "Min/Max Info";
    case Searcher::Allergy:
        return "Allergy";
    case Searcher::DrugFood:
        return "Drug/Food Interaction";
    case Searcher::Notes:
        return "Notes";
    default:
        return {};
    }
}

std::string BuildNotFoundMessage(const CSearchCriteria& criteria) {
    std::string text = "No entries found for:";
    text += LoadStringOr(156, "\n");
    text += criteria.GetRequestText(true);
    text += '.';
    return text;
}

// Builds a matcher for this single call, and n selects just the matching mode, not the term.
// RunSearch instead builds its matchers once and reuses them for every record.
bool MatchText(const CSearchCriteria& criteria, std::string_view text, std::string_view term,
               int n) {
    return CWordMatcher(term, ModeOf(criteria, n)).Match(text);
}

// Ranges that are not usable are left out, but the introduction stays, so the result is never
// empty. A dose of 500 to 4000 adds the range "0.5 - 4" followed by its unit string.
std::string BuildMinMaxSearchText(const DoseRecord& dose) {
    std::string text(kMinMaxIntro);
    auto lowestDose = static_cast<std::int32_t>(dose.lowestDose);
    auto highestDose = static_cast<std::int32_t>(dose.highestDose);
    // A range counts when its lower end is not zero and does not exceed the upper end: 0 to 4000
    // is skipped, as is 5000 to 4000. The comparison is made on signed values.
    if (lowestDose != 0 && lowestDose <= highestDose) {
        text += "\\m4\\rDose:  ";
        text += FormatDoseValue(lowestDose);
        text += " - ";
        text += FormatDoseValue(highestDose);
        text += ' ';
        text += LoadStringOr(DoseUnitString(dose.DoseUnit()));
    }
    auto lowestUnits = static_cast<std::int32_t>(dose.lowestUnits);
    auto highestUnits = static_cast<std::int32_t>(dose.highestUnits);
    if (lowestUnits != 0 && lowestUnits <= highestUnits) {
        text += "\\m4\\rUnits:  ";
        text += FormatDoseValue(lowestUnits);
        text += " - ";
        text += FormatDoseValue(highestUnits);
        if (int id = UnitsKindString(dose.UnitsKind())) {
            text += ' ';
            text += LoadStringOr(id);
        }
    }
    return text;
}

// Cuts at the last opening parenthesis, not at the matching one: "Dose (see (a))" becomes "Dose
// (see ". A simple "Dose (a)" becomes "Dose " with its space kept. The result is a view into the
// caller's text.
std::string_view CutTrailingParenthesis(std::string_view text) {
    if (!text.empty() && text.back() == ')') {
        std::size_t open = text.rfind('(');
        // Requiring at least one character before the parenthesis keeps a text such as "(abc)"
        // whole instead of cutting it to nothing.
        if (open != std::string_view::npos && open >= 1) {
            return text.substr(0, open);
        }
    }
    return text;
}

// Working state of one RunSearch call. The arrays count terms from 0 while the criteria number
// them from 1, so term n sits at n - 1.
struct CSearchEngine::Prepared {
    CSearchCriteria& criteria;
    std::array<CWordMatcher, kTermCount> matchers;
    std::array<bool, kTermCount> active = {};
    // These point into the criteria's hit tables of the searcher now running. Allocate and
    // ReleaseHits can move or free that storage, so each searcher must set them again after its
    // Allocate.
    std::array<std::uint8_t*, kTermCount> hits = {};
};

CSearchEngine::CSearchEngine(CDrugDatabase& database, NoteTextFn notes)
    : m_db(database), m_notes(std::move(notes)) {}

// Once a cancel is seen it sticks: the monitor is not asked again, the running loop ends, and
// RunSearch starts no further searcher.
bool CSearchEngine::Stopped(CProgressMonitor& monitor) {
    if (!m_cancelled && monitor.IsCancelled()) {
        m_cancelled = true;
    }
    return m_cancelled;
}

void CSearchEngine::ShowSearcher(CProgressMonitor& monitor, Searcher searcher) {
    std::string text = "Searching in:  ";
    text += SearcherStatusText(searcher);
    text += '.';
    monitor.SetSecondStatus(text);
    monitor.SetTickRate(CProgressMonitor::kTickRateSlow);
}

// Gives a zeroed table to each term that is present; three records take four bytes. A shortage of
// memory shows up as bad_alloc from assign, which RunSearch catches, rather than through the
// return value.
bool CSearchEngine::Allocate(CSearchCriteria& criteria, Searcher searcher, std::size_t records) {
    criteria.ReleaseHits(searcher);
    for (int n = 1; n <= kTermCount; ++n) {
        if (criteria.HasTerm(n)) {
            // Index 0 is not a record; the table has one byte per record number 1 .. records.
            criteria.Hits(searcher, n).assign(records + 1, 0);
        }
    }
    return true;
}

// The found flag is raised here but not lowered, so one successful searcher is enough for
// RunSearch to answer true.
void CSearchEngine::Finish(CSearchCriteria& criteria, Searcher searcher, bool found) {
    if (found) {
        m_found = true;
    } else {
        // A missing table means no hits, so the evaluation need not look.
        criteria.ReleaseHits(searcher);
    }
}

// Bit i stands for term i + 1, so a text matching the first and third terms gives 5. All active
// terms are tried even after a match, because each one needs its own hits.
unsigned CSearchEngine::MatchBits(const Prepared& prepared, std::string_view text) {
    // The matchers read the text without case, so the record needs no lower-cased copy.
    unsigned bits = 0;
    for (std::size_t i = 0; i < kTermCount; ++i) {
        if (prepared.active[i] && prepared.matchers[i].Match(text)) {
            bits |= 1u << i;
        }
    }
    return bits;
}

// The record number must lie within the tables allocated for the current searcher. Inactive terms
// have no table, and they are not written because MatchBits never sets their bits.
bool CSearchEngine::MatchRecord(Prepared& prepared, std::size_t r, std::string_view text) {
    unsigned bits = MatchBits(prepared, text);
    for (std::size_t i = 0; i < kTermCount; ++i) {
        if (bits & (1u << i)) {
            prepared.hits[i][r] = 1;
        }
    }
    return bits != 0;
}

// Unlike the other searchers, this one runs whatever sections are chosen and filters record by
// record through the section index. Without a usable index it searches all the section texts.
void CSearchEngine::RunBulkText(Prepared& prepared, CProgressMonitor& monitor) {
    CSearchCriteria& criteria = prepared.criteria;
    CRecordBlockReader reader(m_db.GetTable(CatalogueTable::SectionTexts));
    const std::int32_t count = reader.GetCount();

    // One section number per record, read at index 1 so that it lines up with record numbers.
    std::vector<std::uint8_t> sectionIndex;
    {
        // A path set in m_sectionIndexPath replaces the file in the data folder, and the soundness
        // check below is then not made.
        std::string path = m_sectionIndexPath.empty()
                               ? ResolveFileName(m_db.GetDataFolder(), "IDXSEC.MED")
                               : m_sectionIndexPath;
        std::ifstream in(path, std::ios::binary);
        // A section index that the data set's list calls damaged would sort sections wrongly:
        // every section is searched instead, and the search says so.
        if (m_sectionIndexPath.empty() && !m_db.IsDataFileSound("IDXSEC.MED")) {
            m_unread.push_back("The data file IDXSEC.MED is damaged: the search looked in every "
                               "section instead of the ones chosen.");
            // Closing the stream makes the test below fail, so the index stays empty and no
            // filtering takes place.
            in.close();
        }
        if (in.is_open() && in) {
            // One spare byte at the front lets record k use index k; the file's first byte lands
            // at index 1.
            sectionIndex.assign(static_cast<std::size_t>(count) + 1, 0);
            in.read(reinterpret_cast<char*>(sectionIndex.data()) + 1, count);
            if (in.gcount() < count) {
                // An index shorter than the table is dropped whole, since the records past its end
                // would otherwise keep the value 0 and be filtered by it.
                sectionIndex.clear();
            }
        }
    }
    m_hadSectionIndex = !sectionIndex.empty();

    ShowSearcher(monitor, Searcher::BulkText);
    Allocate(criteria, Searcher::BulkText, static_cast<std::size_t>(count));
    for (int n = 1; n <= kTermCount; ++n) {
        // Fetched after Allocate, because assigning the tables can move their storage.
        prepared.hits[static_cast<std::size_t>(n - 1)] =
            criteria.Hits(Searcher::BulkText, n).data();
    }
    bool found = false;
    std::int32_t unread = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        if (Stopped(monitor)) {
            break;
        }
        // The filter comes before the read, so records of sections not chosen cost no read and are
        // not counted as unread.
        if (m_hadSectionIndex &&
            !criteria.HasSection(SectionFlagOf(sectionIndex[static_cast<std::size_t>(k)]))) {
            continue;
        }
        std::span<const char> bytes = reader.GetRecordBytes(k);
        // A null pointer marks a record that could not be read. It is counted for the message
        // after the loop, and the search goes on with the next one.
        if (!bytes.data()) {
            ++unread;
            continue;
        }
        std::string_view text = reader.GetText(k);
        // A closing remark in parentheses is removed before matching, so a term found just there
        // gives no hit.
        text = CutTrailingParenthesis(text);
        monitor.Tick();
        if (MatchRecord(prepared, static_cast<std::size_t>(k), text)) {
            found = true;
        }
    }
    if (unread > 0) {
        m_unread.push_back("The data file SECTION.MED is damaged: " + std::to_string(unread) +
                           (unread == 1 ? " section text" : " section texts") +
                           " could not be read and were not searched.");
    }
    // After a cancel this still runs, so hits made before the stop are kept.
    Finish(criteria, Searcher::BulkText, found);
}

// Common loop for searchers whose text comes from one record at a time. The view returned by
// textOf need only last until the next call, which lets the callers build their texts in the
// shared m_scratch.
template <typename TextOf>
void CSearchEngine::RunRecords(Prepared& prepared, CProgressMonitor& monitor, Searcher searcher,
                               std::int32_t count, TextOf textOf) {
    CSearchCriteria& criteria = prepared.criteria;
    ShowSearcher(monitor, searcher);
    // A negative count would become a huge size in the cast below; as 0 it leaves nothing to loop
    // over.
    if (count < 0) {
        count = 0;
    }
    Allocate(criteria, searcher, static_cast<std::size_t>(count));
    for (int n = 1; n <= kTermCount; ++n) {
        prepared.hits[static_cast<std::size_t>(n - 1)] = criteria.Hits(searcher, n).data();
    }
    bool found = false;
    for (std::int32_t r = 1; r <= count; ++r) {
        if (Stopped(monitor)) {
            break;
        }
        std::string_view text = textOf(r);
        // An empty text stands for a missing or unusable record: it cannot hit and does not tick
        // the monitor.
        if (text.empty()) {
            continue;
        }
        monitor.Tick();
        if (MatchRecord(prepared, static_cast<std::size_t>(r), text)) {
            found = true;
        }
    }
    Finish(criteria, searcher, found);
}

// Hits are stored per drug, though the text searched belongs to the drug's generic name. If drugs
// 1 and 7 share a generic name, its list is read and matched at drug 1, and drug 7 takes the
// remembered bits.
void CSearchEngine::RunRelated(Prepared& prepared, CProgressMonitor& monitor) {
    CSearchCriteria& criteria = prepared.criteria;
    const Searcher searcher = Searcher::RelatedDrugs;
    ShowSearcher(monitor, searcher);
    std::int32_t count = m_db.GetDrugCount();
    if (count < 0) {
        count = 0;
    }
    Allocate(criteria, searcher, static_cast<std::size_t>(count));
    for (int n = 1; n <= kTermCount; ++n) {
        prepared.hits[static_cast<std::size_t>(n - 1)] = criteria.Hits(searcher, n).data();
    }
    // Drugs sharing a generic name share its related list, so each list's text is built and
    // matched once: per generic name, bit 7 once known, bit 6 for an empty text, bits 0-2 the
    // terms that matched.
    constexpr std::uint8_t kKnown = 0x80;
    constexpr std::uint8_t kEmpty = 0x40;
    std::vector<std::uint8_t> byGeneric;
    // The related lists and the tree are read on demand; reading them in blocks saves a file
    // read per list and per entry.
    CRecordBlockReader lists(m_db.GetTable(CatalogueTable::RelatedLists));
    CRecordBlockReader tree(m_db.GetTable(CatalogueTable::NameTree));
    bool found = false;
    for (std::int32_t r = 1; r <= count; ++r) {
        if (Stopped(monitor)) {
            break;
        }
        DrugRecord drug;
        // Without a generic name there is no related list to look up, so the drug gets no hit.
        if (!m_db.GetDrugRecord(static_cast<std::uint16_t>(r), drug) || drug.genericName == 0) {
            continue;
        }
        // The table grows to the highest generic name number met so far. This must come before the
        // reference below is taken, as a resize can move the elements.
        if (byGeneric.size() <= drug.genericName) {
            byGeneric.resize(static_cast<std::size_t>(drug.genericName) + 1, 0);
        }
        std::uint8_t& known = byGeneric[drug.genericName];
        if (!(known & kKnown)) {
            m_scratch.clear();
            std::span<const char> list = lists.GetRecordBytes(drug.genericName);
            std::size_t entries = 0;
            // The record holds a 16-bit count followed by 16-bit tree record numbers. A count of 6
            // in a record of 10 bytes is cut to (10 - 2) / 2 = 4 entries; a record under two bytes
            // has none.
            if (list.size() >= 2) {
                // A count that claims more than the record holds is cut to what it holds.
                entries = std::min<std::size_t>(GetU16(list.data()), (list.size() - 2) / 2);
            }
            std::vector<std::uint16_t>& records = m_related;
            records.clear();
            for (std::size_t e = 0; e < entries; ++e) {
                records.push_back(GetU16(list.data() + 2 + 2 * e));
            }
            for (std::uint16_t treeRecord : records) {
                std::span<const char> bytes = tree.GetRecordBytes(treeRecord);
                // A tree record too short for its 32-bit entry is read as 0, and an entry whose
                // number part is 0 is skipped.
                std::uint32_t entry = bytes.size() >= 4 ? GetU32(bytes.data()) : 0;
                if (DrugIdNumber(entry) == 0) {
                    continue;
                }
                if (!m_scratch.empty()) {
                    m_scratch += "\\r"; // one name per line, as the drug text lists them
                }
                AppendEntryText(m_db, entry, m_scratch);
            }
            // The term bits stay below kEmpty, so the flags cannot mix: a match of the first and
            // third terms is stored as 0x85. An empty list is remembered too, so it is not read
            // again for the next drug.
            known = m_scratch.empty()
                        ? (kKnown | kEmpty)
                        : static_cast<std::uint8_t>(kKnown | MatchBits(prepared, m_scratch));
        }
        if (known & kEmpty) {
            continue;
        }
        monitor.Tick();
        for (std::size_t i = 0; i < kTermCount; ++i) {
            if (prepared.active[i] && (known & (1u << i))) {
                // The remembered match is copied to this drug's own number, since the tables are
                // indexed by drug and not by generic name.
                prepared.hits[i][static_cast<std::size_t>(r)] = 1;
                found = true;
            }
        }
    }
    Finish(criteria, searcher, found);
}

// Clears the state and hits of the previous search first, so one engine can serve several
// searches. The answer is true when a completed or cancelled searcher found something, even if the
// search did not reach its end.
bool CSearchEngine::RunSearch(CSearchCriteria& criteria, CProgressMonitor& monitor) {
    m_found = false;
    m_cancelled = false;
    m_outOfMemory = false;
    m_hadSectionIndex = false;
    m_unread.clear();
    criteria.ReleaseAllHits();
    monitor.SetStatus(criteria.GetStatusText());

    Prepared prepared{criteria, {}, {}, {}};
    for (int n = 1; n <= kTermCount; ++n) {
        auto i = static_cast<std::size_t>(n - 1);
        // Matchers are built for absent terms too, but this flag keeps them from being consulted.
        prepared.active[i] = criteria.HasTerm(n);
        prepared.matchers[i] = CWordMatcher(criteria.GetMatchTerm(n), ModeOf(criteria, n));
    }
    // With no section texts the whole search ends here, before names or any other table is looked
    // at.
    if (m_db.GetSectionCount() <= 0) {
        return false;
    }

    // Tracks the searcher at work so that the handler below knows whose tables to give back.
    Searcher current = Searcher::BulkText;
    try {
        RunBulkText(prepared, monitor);
        // Gate for the searchers after the bulk text: each needs its section chosen and no cancel
        // so far. The current searcher is set before the body runs, because the body is what can
        // run out of memory.
        auto run = [&](Searcher searcher, std::uint32_t flag, auto&& body) {
            if (!criteria.HasSection(flag) || m_cancelled) {
                return;
            }
            current = searcher;
            body();
        };
        run(Searcher::Names, kSearchNames, [&] {
            RunRecords(prepared, monitor, Searcher::Names, m_db.GetNameCount(),
                       [&](std::int32_t r) -> std::string_view {
                           const char* text = m_db.GetNameRecord(static_cast<std::uint16_t>(r));
                           // A null name becomes an empty view, which RunRecords skips; building a
                           // view straight from null would be undefined.
                           return text ? std::string_view(text) : std::string_view();
                       });
        });
        run(Searcher::RelatedDrugs, kSearchRelated, [&] { RunRelated(prepared, monitor); });
        run(Searcher::LabelWarnings, kSearchLabelWarnings, [&] {
            RunRecords(prepared, monitor, Searcher::LabelWarnings, m_db.GetLabelCount(),
                       [&](std::int32_t r) -> std::string_view {
                           const char* text = m_db.GetLabelText(static_cast<std::uint16_t>(r));
                           return text ? std::string_view(text) : std::string_view();
                       });
        });
        run(Searcher::MinMaxInfo, kSearchDosage, [&] {
            RunRecords(prepared, monitor, Searcher::MinMaxInfo, m_db.GetDoseCount(),
                       [&](std::int32_t r) -> std::string_view {
                           DoseRecord dose;
                           if (!m_db.GetDoseRecord(static_cast<std::uint16_t>(r), dose)) {
                               return {};
                           }
                           // The text is kept in the member because the returned view must outlive
                           // this lambda; a local string would be gone before the match.
                           m_scratch = BuildMinMaxSearchText(dose);
                           return m_scratch;
                       });
        });
        // Allergy and drug/food texts share one section flag, so choosing interactions runs both,
        // each with its own hit tables.
        run(Searcher::Allergy, kSearchInteractions, [&] {
            RunRecords(prepared, monitor, Searcher::Allergy, m_db.GetAllergyCount(),
                       [&](std::int32_t r) -> std::string_view {
                           const char* text = m_db.GetAllergyText(static_cast<std::uint16_t>(r));
                           // Tested before the introduction is added, since an empty record would
                           // otherwise match terms found in the introduction alone.
                           if (!text || *text == '\0') {
                               return {};
                           }
                           m_scratch = kAllergyIntro;
                           m_scratch += text;
                           return m_scratch;
                       });
        });
        run(Searcher::DrugFood, kSearchInteractions, [&] {
            RunRecords(prepared, monitor, Searcher::DrugFood, m_db.GetDrugFoodCount(),
                       [&](std::int32_t r) -> std::string_view {
                           const char* text = m_db.GetDrugFoodText(static_cast<std::uint16_t>(r));
                           return text ? std::string_view(text) : std::string_view();
                       });
        });
        run(Searcher::Notes, kSearchNotes, [&] {
            // Without a notes function the count is 0, so the lambda that calls it is never
            // reached.
            RunRecords(prepared, monitor, Searcher::Notes, m_notes ? m_db.GetDrugCount() : 0,
                       [&](std::int32_t r) -> std::string_view {
                           m_scratch = m_notes(static_cast<std::uint16_t>(r));
                           return m_scratch;
                       });
        });
    } catch (const std::bad_alloc&) {
        // The searcher that ran out gives back what it took and the search closes; the hits of
        // the searchers before it stay.
        criteria.ReleaseHits(current);
        // The failed searcher did not reach Finish, so it has not raised the found flag; the
        // answer rests on the searchers before it.
        m_outOfMemory = true;
    }
    return m_found;
}

// Visits each readable section text in record order, starting at 1. Neither the section choice nor
// the cut of a trailing parenthesis applies here, so the visitor gets the text as the reader gives
// it. The reader is local, so the view should be used during the visit and not stored.
void CSearchEngine::ForEachSectionText(
    const std::function<void(std::int32_t, std::string_view)>& visit) {
    CRecordBlockReader reader(m_db.GetTable(CatalogueTable::SectionTexts));
    for (std::int32_t k = 1; k <= reader.GetCount(); ++k) {
        if (reader.GetRecordBytes(k).data()) {
            visit(k, reader.GetText(k));
        }
    }
}

} // namespace qla
