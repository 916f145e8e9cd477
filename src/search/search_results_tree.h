#pragma once

#include "lists/drug_tree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qla {

// The list by name: the result entries themselves are its rows, one each at the outer level,
// read where they are kept, so a list that grows while the evaluation runs is not rebuilt.
// Without results it shows the placeholder "No drugs in list.".
class CSearchResultsList : public CDrugTree {
public:
    explicit CSearchResultsList(EntryTextFn entryText);

    void SetResults(const std::vector<std::uint32_t>& results);

    int GetRowLevel(int row) const override;
    bool RowHasChildren(int row) const override;
    bool IsRowOpen(int row) const override;
    bool IsRowLast(int row) const override;
    void OpenRow(int row) override;
    void CloseRow(int row) override;
    void GetRowText(int row, std::string& text) const override;
    int GetHeadingRow(int row) const override;
    int GetRowIcon(int row) const override;
    void ForEachPosition(std::uint32_t identifier,
                         const std::function<void(int)>& callback) override;
    int GetEntryAtRow(int row) const override;
    int GetLevel(int entry) const override;
    int GetParentRow(int row) const override;
    int GetIconNumber(int entry) const override;
    void GetEntryTextOf(int entry, std::string& text) const override;
    std::uint32_t GetRowCode(int row) const override;
    std::uint32_t GetEntry(int entry) const override;
    int GetCount() const override { return Count(); }
    bool IsShown(int entry) const override { return IsEntry(entry); }
    void RevealEntry(int entry) override;
    int FindRow(int entry) const override;
    std::uint32_t GetEntryValue(int entry) const override { return GetEntry(entry); }
    int GetParent(int entry) const override;
    int GetEntryCount() const override { return Count(); }
    int GetRowCount() const override { return Count(); }
    int CountTopEntries() const override { return Count(); }

private:
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEntry(int entry) const { return entry >= 1 && entry <= Count(); }

    EntryTextFn m_text;
    std::vector<std::uint32_t> m_entries;
};

// The outlines a search results window shows, rebuilt from the results found so far: by name,
// the result entries themselves in drug tree order, one row each; by class, the class tree cut
// down to the drugs found and the headings above them, every heading open. The results are
// drug identifiers, so a drug found under its drug name and under its generic name stands in
// both places of the class outline.
class CSearchResultsTrees {
public:
    // classTree holds the entries of the class tree in order; empty when there is none, and then
    // the class outline shows the same rows as the one by name.
    CSearchResultsTrees(EntryTextFn entryText, std::vector<std::uint32_t> classTree);

    // Each outline is rebuilt only when it is asked for next, so a window that grows its list
    // while it evaluates pays only for the outline it shows.
    void SetResults(const std::vector<std::uint32_t>& results);

    CDrugTree& NameTree();
    CDrugTree& ClassTree();
    bool HasClassTree() const { return !m_classEntries.empty(); }

private:
    EntryTextFn m_entryText;
    std::vector<std::uint32_t> m_classEntries;
    std::vector<std::uint32_t> m_results;
    std::unique_ptr<CSearchResultsList> m_nameTree;
    std::unique_ptr<CDrugTree> m_classTree;
    bool m_classStale = true;
};

// The entries of the list by name: each result at level 0 and shown, the last one marked last;
// the placeholder "No drugs in list." when there is none.
std::vector<std::uint32_t> BuildResultsList(const std::vector<std::uint32_t>& results);
// The entries of an outline cut down to the drugs (kinds 3 and 4) whose drug number is among the
// results, with every heading above them; headings open, tree-line bits worked out for what is
// kept; the placeholder when nothing is kept.
std::vector<std::uint32_t> BuildResultsOutline(const std::vector<std::uint32_t>& outline,
                                               const std::vector<std::uint32_t>& results);
// The entries of a tree file ("TCTREE.MED"), in order; empty when it cannot be read.
std::vector<std::uint32_t> ReadTreeEntries(const std::string& path);
// A tree over entries held in memory (no file behind it).
std::unique_ptr<CDrugTree> MakeMemoryTree(const std::vector<std::uint32_t>& entries,
                                          EntryTextFn entryText);

} // namespace qla
