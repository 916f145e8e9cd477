/*
 * Keeps a search request and its found entries in the layout of the results file, and loads and
 * saves them. SetRequest copies the criteria into that structure and GetRequest rebuilds criteria
 * from it, so the title is made the same way for a new search and a loaded one. The model also
 * tracks a current and a temporary path: a successful Save makes the chosen path current and
 * removes the temporary file. Load replaces the held data only once a file has been accepted, and
 * both report failures through the prompts.
 */
#include "search/search_results_model.h"

#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/user_prompts.h"
#include "data/drug_records.h"
#include "data/file_utils.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qla {

namespace {

constexpr std::string_view kCannotLoad = "Something is wrong with this file.\nCannot load.";
constexpr std::string_view kNotResults = "This file is not a search results file.\nCannot load.";
constexpr std::string_view kCannotCreate = "Unable to Create file.";
constexpr std::string_view kCannotOpen = "Unable to Open file.";
constexpr std::string_view kCannotWrite = "Unable to write to file.";

// The file has its own numbering, in which 0 is AND, so "none" needs -1. CriteriaOperator is the
// inverse, and the two must change together.
std::int16_t FileOperator(SearchOperator op) {
    switch (op) {
    case kOpAnd:
        return 0;
    case kOpOr:
        return 1;
    case kOpAndNot:
        return 2;
    default:
        return -1;
    }
}

SearchOperator CriteriaOperator(std::int16_t op) {
    switch (op) {
    case 0:
        return kOpAnd;
    case 1:
        return kOpOr;
    case 2:
        return kOpAndNot;
    // An unknown number from a file reads as no operator.
    default:
        return kOpNone;
    }
}

// The value is inserted as plain text and not searched again, so a title or path that itself
// contains "%s" stays as it is.
std::string ReplaceFirst(std::string text, std::string_view token, std::string_view value) {
    std::size_t at = text.find(token);
    if (at != std::string::npos) {
        text.replace(at, token.size(), value);
    }
    return text;
}

// A fresh name beside the target, so that the finished file can be renamed over it.
std::string SiblingTempName(const std::string& target) {
    // Seeded once per process, and each call takes the next number. A target "a.SRL" gives a name
    // such as "a.SRL.0012ab34.part".
    static std::mt19937 generator{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(generator()));
    return target + suffix;
}

} // namespace

void CSearchResultsModel::SetRequest(const CSearchCriteria& criteria) {
    for (int n = 1; n <= kTermCount; ++n) {
        m_file.terms[static_cast<std::size_t>(n - 1)] = criteria.GetTypedTerm(n);
    }
    m_file.operator1 = FileOperator(criteria.GetOperator1());
    m_file.operator2 = FileOperator(criteria.GetOperator2());
    for (int i = 0; i < kTermCount; ++i) {
        auto bit = static_cast<int>(i);
        auto u = static_cast<std::size_t>(i);
        // Spreads each bit mask over three numbers, one per term: prefix flags 5 (binary 101)
        // become 1, 0, 1 in flags[0] to flags[2].
        m_file.flags[u] = (criteria.GetPrefixFlags() >> bit) & 1u;
        m_file.flags[3 + u] = (criteria.GetSuffixFlags() >> bit) & 1u;
        m_file.flags[6 + u] = (criteria.GetWholeWordFlags() >> bit) & 1u;
    }
    m_file.sections = static_cast<std::uint16_t>(criteria.GetSections() & kAllSearchSections);
    // Must come last, because BuildTitle reads the terms, flags, operators and sections back out
    // of m_file.
    m_file.title = BuildTitle();
}

void CSearchResultsModel::SetUserDataFolder(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    SetTempPath(base + std::string(kSearchTempFileName));
}

void CSearchResultsModel::SetTempPath(std::string path) {
    // Compared before the temporary path changes. Results still at the old temporary path follow
    // it to the new one, while results loaded from or saved to another path keep theirs.
    bool wasTemporary = m_path == m_tempPath;
    m_tempPath = std::move(path);
    if (wasTemporary) {
        m_path = m_tempPath;
    }
}

void CSearchResultsModel::SetResults(std::vector<std::uint32_t> results, bool cancelled) {
    m_file.results = std::move(results);
    m_file.entryCount = static_cast<std::uint16_t>(m_file.results.size());
    m_file.foundCount = static_cast<std::uint16_t>(m_file.results.size());
    m_cancelled = cancelled;
}

// The form and availability filters have no field in the file, so the rebuilt criteria keep their
// defaults for both.
CSearchCriteria CSearchResultsModel::GetRequest() const {
    CSearchCriteria criteria;
    for (int n = 1; n <= kTermCount; ++n) {
        criteria.SetTerm(n, m_file.terms[static_cast<std::size_t>(n - 1)]);
    }
    std::uint32_t prefix = 0;
    std::uint32_t suffix = 0;
    std::uint32_t whole = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Any non-zero number counts as set, since a loaded file may hold values other than 0 and
        // 1; adding them in unchecked could spill into the bits of other terms.
        prefix |= (m_file.flags[i] ? 1u : 0u) << i;
        suffix |= (m_file.flags[3 + i] ? 1u : 0u) << i;
        whole |= (m_file.flags[6 + i] ? 1u : 0u) << i;
    }
    criteria.SetWildcardFlags(prefix, suffix, whole);
    criteria.SetOperators(CriteriaOperator(m_file.operator1), CriteriaOperator(m_file.operator2));
    criteria.SetSections(m_file.sections);
    return criteria;
}

const std::string& CSearchResultsModel::GetTypedTerm(int n) const {
    // A number outside 1 to 3 answers the first term instead of reading past the array.
    return m_file.terms[static_cast<std::size_t>(n >= 1 && n <= 3 ? n - 1 : 0)];
}

std::string CSearchResultsModel::BuildTitle() const {
    std::string title(kSearchResultsTitlePrefix);
    title += GetRequest().GetRequestText(false);
    return title;
}

std::string CSearchResultsModel::GetStatusLine() const {
    std::string line = m_cancelled ? "Search Cancelled - " : "Search Complete - ";
    line += std::to_string(m_file.foundCount);
    line += " found";
    return line;
}

std::string CSearchResultsModel::GetCloseQuestion() const {
    return ReplaceFirst(LoadStringOr(kStrSaveSearchResults), "%s", m_file.title);
}

// The first term is always written, even when empty; later ones only when they have text. Terms
// "a", "" and "c" give "a|c".
std::string CSearchResultsModel::GetSearchTermsString() const {
    std::string text = m_file.terms[0];
    for (std::size_t i = 1; i < 3; ++i) {
        if (!m_file.terms[i].empty()) {
            text += '|';
            text += m_file.terms[i];
        }
    }
    return text;
}

// Repeats the same mask once for each term GetSearchTermsString writes, so the two lists pair up
// by position. With sections 3 and two terms the text is "3|3". The test for empty terms must stay
// the same in both.
std::string CSearchResultsModel::GetSectionMasksString() const {
    const std::string mask = std::to_string(m_file.sections);
    std::string text = mask;
    for (std::size_t i = 1; i < 3; ++i) {
        if (!m_file.terms[i].empty()) {
            text += '|';
            text += mask;
        }
    }
    return text;
}

bool CSearchResultsModel::HasResultsExtension(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() < 4) {
        return false;
    }
    std::string_view ext = name.substr(name.size() - 4);
    // Lowers ASCII letters only, so the answer does not depend on the locale; ".SRL", ".srl" and
    // ".Srl" all pass.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return ext[0] == '.' && lower(ext[1]) == 's' && lower(ext[2]) == 'r' && lower(ext[3]) == 'l';
}

std::string CSearchResultsModel::ExtensionRequiredMessage() {
    std::string text = "Search results must be saved with the file name extension '.";
    text += LoadStringOr(kStrSearchResultsExtension, "SRL");
    text += "'.";
    return text;
}

bool CSearchResultsModel::Load(const std::string& path, CUserPrompts& prompts) {
    CFileHandle handle(OpenForReading(path));
    if (!handle.IsValid()) {
        prompts.ShowText(ReplaceFirst("Unable to locate Search Results - %s", "%s", path),
                         PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    struct stat info {};
    // Asks the opened handle rather than the path, so the file examined is the file read. Folders,
    // pipes and devices are turned away, as their size does not tell how much can be read.
    if (::fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        prompts.ShowText(kCannotLoad, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    // A results file holds at most 65535 results after its header; read no more than that.
    constexpr std::size_t kMostBytes = SearchResultsFile::kOffList + 4u * 65535u;
    std::size_t size = static_cast<std::size_t>(info.st_size);
    if (size > kMostBytes) {
        size = kMostBytes;
    }
    std::string bytes(size, '\0');
    std::size_t got = size > 0 ? ReadBlock(handle.Get(), bytes.data(), size) : 0;
    // Cut to what was really read, so the size checks below do not count unread zero bytes as
    // data.
    bytes.resize(got);
    // The type is tested before the length, so a foreign or empty file is reported as not being
    // search results, while a results file cut off inside its header is reported as damaged.
    if (bytes.size() < 2 || GetU16(bytes.data()) != SearchResultsFile::kFileType) {
        prompts.ShowText(kNotResults, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    // Decoded into a local, so a failed load leaves the current request, results and path as they
    // were.
    SearchResultsFile file;
    if (bytes.size() < SearchResultsFile::kHeaderSize || !SearchResultsFile::Decode(bytes, file)) {
        prompts.ShowText(kCannotLoad, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    // The file does not record a cancelled search, so a loaded one shows as complete.
    m_cancelled = false;
    return true;
}

FileHandle CSearchResultsModel::CreateFileFor(const std::string& path) {
    // O_EXCL makes the open fail if the name is already taken, so an existing file is never
    // written into.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool CSearchResultsModel::WriteFileData(FileHandle handle, std::string_view bytes) {
    return WriteBlock(handle, bytes.data(), bytes.size()) == bytes.size();
}

bool CSearchResultsModel::SyncFile(FileHandle handle) {
    return ::fsync(handle) == 0;
}

bool CSearchResultsModel::ReplaceFile(const std::string& from, const std::string& to) {
    // On POSIX systems rename replaces an existing target in one step: other programs see either
    // the old file or the new one, not a half-written one.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Writes everything to a partial file beside the target and renames it into place at the end, so a
// failure at any earlier point leaves an existing target whole. With durable set, the data is also
// flushed to disk.
bool CSearchResultsModel::Save(const std::string& path, CUserPrompts& prompts, bool durable) {
    m_file.title = BuildTitle();
    m_file.entryCount = static_cast<std::uint16_t>(m_file.results.size());
    const std::string bytes = m_file.Encode();

    // The length of the encoded file: 100 results need 514 + 400 = 914 bytes.
    const std::uint64_t needed = SearchResultsFile::kOffList + 4ull * m_file.results.size();
    while (!HasFreeSpace(path, needed)) {
        if (prompts.ShowMessage(kStrNoDiskSpace, PromptButtons::RetryCancel,
                                PromptIcon::Exclamation) != PromptAnswer::Retry) {
            return false;
        }
    }

    std::error_code ec;
    // Renaming needs write permission on the folder, not on the file it replaces, so without this
    // test a read-only target would be silently overwritten.
    if (std::filesystem::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        prompts.ShowText(kCannotOpen, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    const std::string partial = SiblingTempName(path);
    CFileHandle handle(CreateFileFor(partial));
    if (!handle.IsValid()) {
        prompts.ShowText(kCannotCreate, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    // The sync must come before the rename; otherwise a crash could leave the target's name on
    // data that never reached the disk.
    bool written = WriteFileData(handle.Get(), bytes) && (!durable || SyncFile(handle.Get()));
    handle.Reset();
    if (!written || !ReplaceFile(partial, path)) {
        std::filesystem::remove(partial, ec);
        prompts.ShowText(kCannotWrite, PromptButtons::Ok, PromptIcon::Stop);
        return false;
    }
    if (durable) {
        // The rename is a change to the folder, which syncing the file does not cover.
        SyncFolderOf(path);
    }

    // Only now that the results are safe under their new name may the temporary copy go.
    if (!m_tempPath.empty() && path != m_tempPath && std::filesystem::exists(m_tempPath, ec)) {
        // Not reached when saving to the temporary path itself, where it would delete the file
        // just written.
        std::filesystem::remove(m_tempPath, ec);
    }
    m_path = path;
    return true;
}

} // namespace qla
