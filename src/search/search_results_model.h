#pragma once

#include "data/file_utils.h"
#include "search/search_criteria.h"
#include "search/search_results_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

class CUserPrompts;

// Message numbers and fixed texts of the results window.
inline constexpr std::string_view kResultsListNoMemoryText =
    "Unable to update Search Results List.\rInsufficient memory or disk space.";
inline constexpr std::string_view kSearchTempFileName = "SEARCH.TMP";
inline constexpr std::string_view kSearchResultsTitlePrefix = "Search Results - ";

// The state of a search results window apart from its window: what the results file stores
// (terms, operators, wildcard flags, sections, the list), the title, the count and the file it
// belongs to, with loading and saving and their messages.
class CSearchResultsModel {
public:
    CSearchResultsModel() = default;
    virtual ~CSearchResultsModel() = default;

    // Takes over what the file keeps of a request (its hit tables stay with the caller) and
    // builds the title.
    void SetRequest(const CSearchCriteria& criteria);
    // Where the window's own temporary results file lives: "SEARCH.TMP" in the user-data folder.
    // The window's file is that file until it is saved under a name.
    void SetUserDataFolder(const std::string& folder);
    // Sets the temporary file itself; empty for a model that has none (a save then deletes
    // nothing).
    void SetTempPath(std::string path);

    // The evaluation's results, in tree order, and how it ended.
    void SetResults(std::vector<std::uint32_t> results, bool cancelled = false);

    // Loads a results file, showing the message of the first check that fails. On success the
    // window's file is path.
    bool Load(const std::string& path, CUserPrompts& prompts);
    // Saves to path (its own temporary file included), with the disk-space check and the file
    // messages. The file is written beside path and moved into place only once complete, so a
    // failed save leaves an old file at path as it was; the temporary file is deleted only after
    // a save under another name succeeded.
    // durable: the file is flushed to the disk before it replaces the old one; the window's own
    // scratch copy skips that, as it is written at the end of every evaluation, on the timer.
    bool Save(const std::string& path, CUserPrompts& prompts, bool durable = true);
    // Writes the results to the window's temporary file (at the end of the evaluation).
    bool SaveTemporary(CUserPrompts& prompts) {
        return !m_tempPath.empty() && Save(m_tempPath, prompts, false);
    }

    // "Search Results - " and the request text without line breaks.
    std::string BuildTitle() const;
    const std::string& GetTitle() const { return m_file.title; }
    // "Search Complete - %d found" or "Search Cancelled - %d found".
    std::string GetStatusLine() const;
    // The question asked when an unsaved window closes (string 1004 with the title).
    std::string GetCloseQuestion() const;

    // The drug item strings for opening a result: the typed terms joined by "|", and the section
    // selection in decimal once per term, joined the same way.
    std::string GetSearchTermsString() const;
    std::string GetSectionMasksString() const;

    const std::vector<std::uint32_t>& GetResults() const { return m_file.results; }
    int GetFoundCount() const { return m_file.foundCount; }
    const std::string& GetTypedTerm(int n) const;
    std::uint16_t GetSections() const { return m_file.sections; }
    const SearchResultsFile& GetFile() const { return m_file; }
    // The request the window shows, rebuilt from what the file keeps (no hit tables).
    CSearchCriteria GetRequest() const;

    const std::string& GetPath() const { return m_path; }
    const std::string& GetTempPath() const { return m_tempPath; }
    bool IsTemporary() const { return m_path.empty() || m_path == m_tempPath; }
    bool WasCancelled() const { return m_cancelled; }

    void SetListState(std::int32_t first, std::int32_t second) {
        m_file.listState1 = first;
        m_file.listState2 = second;
    }

    // Whether a name carries the ".SRL" extension (in any case), and the refusal when not.
    static bool HasResultsExtension(std::string_view path);
    static std::string ExtensionRequiredMessage();
    // Whether a file may be deleted from the results file dialog (only .SRL files).
    static bool CanDelete(std::string_view path) { return HasResultsExtension(path); }

protected:
    // File steps of a save, open to tests that make them fail.
    virtual FileHandle CreateFileFor(const std::string& path);
    virtual bool WriteFileData(FileHandle handle, std::string_view bytes);
    virtual bool SyncFile(FileHandle handle);
    virtual bool ReplaceFile(const std::string& from, const std::string& to);

private:
    SearchResultsFile m_file;
    std::string m_path;
    std::string m_tempPath;
    bool m_cancelled = false;
};

} // namespace qla
