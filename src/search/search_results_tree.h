#pragma once

#include "lists/drug_tree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qla {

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

    void SetResults(const std::vector<std::uint32_t>& results);

    CDrugTree& NameTree() const { return *m_nameTree; }
    CDrugTree& ClassTree() const { return *m_classTree; }
    bool HasClassTree() const { return !m_classEntries.empty(); }

private:
    EntryTextFn m_entryText;
    std::vector<std::uint32_t> m_classEntries;
    std::unique_ptr<CDrugTree> m_nameTree;
    std::unique_ptr<CDrugTree> m_classTree;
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
