#pragma once

#include "base/user_prompts.h"
#include "lists/drug_tree.h"
#include "support/core/temp_folder.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qla::test {

// A message shown through the prompts: by its number (id) or by its text (id 0).
struct PromptCall {
    int id = 0;
    std::string text;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
};

// Records the messages and answers from a script, then Cancel (or Ok for an Ok box).
class CScriptedPrompts : public CUserPrompts {
public:
    PromptAnswer ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) override;
    PromptAnswer ShowText(std::string_view text, PromptButtons buttons, PromptIcon icon) override;
    std::deque<PromptAnswer> answers;
    std::vector<PromptCall> calls;

private:
    PromptAnswer Next(PromptButtons buttons);
};

// One entry of a tree fixture: its identifier fields and outline bits.
struct TreeRow {
    int kind;
    std::uint16_t number;
    int level;
    int icon = 0;
};

// Builds a tree file from rows in outline order: the shown bit for level 0, the last bit for the
// last entry of each group, the has-children bit for headings. Answers the 32-bit entries.
std::vector<std::uint32_t> MakeTreeEntries(const std::vector<TreeRow>& rows);
// Writes entries as a tree file with the data compiler's record writer.
void WriteTree(const std::string& path, const std::vector<std::uint32_t>& entries);
void WriteFlags(const std::string& path, const std::vector<std::uint16_t>& words);
void WriteU32s(const std::string& path, const std::vector<std::uint32_t>& values);

// Texts of tree entries without a database: classes "Class N", drugs "Drug N" (generic) and
// "Brand N" (by drug name), names "Name N", the two placeholders.
EntryTextFn FixtureTexts();

// The class tree of the fixtures:
//  1 No drugs in list.
//  2 Class 1            3 Class 2 (under 1)   4 Drug 1   5 Brand 2   6 Drug 3 (under 1)
//  7 Class 3            8 Brand 1             9 Drug 4
// Drug 1 stands twice: entry 4 by generic name, entry 8 by drug name.
std::vector<TreeRow> ClassTreeRows();
// The drug tree of the fixtures: the placeholder, then name headings with the drugs.
std::vector<TreeRow> DrugTreeRows();

// A program-data folder with GBTREE.MED, TCTREE.MED, EMPTYPL.MED and TCTREE.$ED (an old class
// tree of oldClassRows), and the program folder beside it.
struct ListData {
    explicit ListData(const CTempFolder& root);
    std::string programData;
    std::string programDir;
    std::string userData;
    std::vector<std::uint32_t> drugEntries;
    std::vector<std::uint32_t> classEntries;
    std::vector<std::uint32_t> oldClassEntries;
};

std::string ReadBytes(const std::string& path);
std::uint16_t U16At(const std::string& bytes, std::size_t offset);
std::uint32_t U32At(const std::string& bytes, std::size_t offset);

// The rows of a tree as "level:text" strings, one per row.
std::vector<std::string> RowTexts(const CDrugTree& tree);

} // namespace qla::test
