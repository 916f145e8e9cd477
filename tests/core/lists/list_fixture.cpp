/*
 * Supplies the shared ground for the list tests: scripted prompts, two small trees, a data folder
 * built from them, and helpers that read results back. Tree rows are turned into 32-bit entries by
 * MakeTreeEntries and written to disk by ListData, where the code under test finds them.
 * FixtureTexts then gives those entries their wording without a database, and RowTexts turns a
 * loaded tree into strings to compare. The order of the rows fixes the entry numbers and flag
 * words that tests spell out.
 */
#include "list_fixture.h"

#include "data/record_writer.h"
#include "lists/list_file.h"
#include "lists/tree_entry.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace qla::test {

namespace fs = std::filesystem;
namespace te = tree_entry;

// Uses up the scripted answers in order. The fallback of Cancel matters for retry prompts: a loop
// that asks again will end once the script is empty.
PromptAnswer CScriptedPrompts::Next(PromptButtons buttons) {
    if (!answers.empty()) {
        PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

PromptAnswer CScriptedPrompts::ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) {
    calls.push_back({stringId, {}, buttons, icon});
    return Next(buttons);
}

PromptAnswer CScriptedPrompts::ShowText(std::string_view text, PromptButtons buttons,
                                        PromptIcon icon) {
    // The text is copied because a string_view may not outlive the call, while the record is read
    // later.
    calls.push_back({0, std::string(text), buttons, icon});
    return Next(buttons);
}

// Derives the outline bits from levels alone, so rows must come in outline order with children
// directly after their heading.
std::vector<std::uint32_t> MakeTreeEntries(const std::vector<TreeRow>& rows) {
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TreeRow& row = rows[i];
        std::uint32_t flags = row.level == 0 ? te::kShown : 0;
        // A heading is recognised by a deeper row right after it; the index check keeps the final
        // row from looking past the end.
        if (i + 1 < rows.size() && rows[i + 1].level > row.level) {
            flags |= te::kHasChildren;
        }
        // Last of its group: no later sibling before the group ends.
        bool last = true;
        // The scan skips deeper rows and stops at a shallower one. In the class tree, Class 2 at
        // level 1 passes two drugs at level 2 and meets Drug 3 at level 1, so it is not last;
        // Brand 2 meets that same row as a shallower one and is last.
        for (std::size_t j = i + 1; j < rows.size() && rows[j].level >= row.level; ++j) {
            if (rows[j].level == row.level) {
                last = false;
                break;
            }
        }
        if (last) {
            flags |= te::kLast;
        }
        entries.push_back(te::Make(row.kind, row.number, row.icon, row.level, flags));
    }
    return entries;
}

void WriteTree(const std::string& path, const std::vector<std::uint32_t>& entries) {
    WriteU32s(path, entries);
}

void WriteU32s(const std::string& path, const std::vector<std::uint32_t>& values) {
    auto writer = CRecordWriter::Fixed(4);
    for (std::uint32_t v : values) {
        writer.AddU32(v);
    }
    // ASSERT_TRUE returns from this function only, so a caller carries on after a failed write,
    // with the failure recorded.
    ASSERT_TRUE(writer.Write(path));
}

void WriteFlags(const std::string& path, const std::vector<std::uint16_t>& words) {
    auto writer = CRecordWriter::Fixed(2);
    for (std::uint16_t w : words) {
        writer.AddU16({w});
    }
    ASSERT_TRUE(writer.Write(path));
}

EntryTextFn FixtureTexts() {
    return [](std::uint32_t id, std::string& text) {
        std::string n = std::to_string(te::Number(id));
        switch (te::Kind(id)) {
        case te::kName:
        case te::kOtherName:
            text = "Name " + n;
            break;
        case te::kClass:
            text = "Class " + n;
            break;
        case te::kGenericDrug:
            text = "Drug " + n;
            break;
        case te::kNamedDrug:
            text = "Brand " + n;
            break;
        case te::kNoDrugs:
            text = "No drugs in list.";
            break;
        case te::kNoInfo:
            text = "No information located.";
            break;
        default:
            // Clearing keeps an earlier row's text from showing when the caller reuses its string.
            text.clear();
        }
    };
}

// Tests name these entries by position, counted from 1, so moving or adding a row changes the flag
// words they expect.
std::vector<TreeRow> ClassTreeRows() {
    return {
        {te::kNoDrugs, 0, 0},        {te::kClass, 1, 0, 12},    {te::kClass, 2, 1, 12},
        {te::kGenericDrug, 1, 2, 3}, {te::kNamedDrug, 2, 2, 3}, {te::kGenericDrug, 3, 1, 3},
        {te::kClass, 3, 0, 12},      {te::kNamedDrug, 1, 1, 3}, {te::kGenericDrug, 4, 1, 3},
    };
}

// Drug 1 stands twice here too, as entries 3 and 6. Name 3 has no drugs below it, and the tree has
// nine entries like the class tree.
std::vector<TreeRow> DrugTreeRows() {
    return {
        {te::kNoDrugs, 0, 0},        {te::kName, 1, 0},           {te::kNamedDrug, 1, 1, 3},
        {te::kNamedDrug, 2, 1, 3},   {te::kName, 2, 0},           {te::kGenericDrug, 1, 1, 3},
        {te::kGenericDrug, 3, 1, 3}, {te::kGenericDrug, 4, 1, 3}, {te::kName, 3, 0},
    };
}

ListData::ListData(const CTempFolder& root) {
    // The folder paths end in a slash because file names are appended to them directly.
    programData = root.Folder() + "data/";
    programDir = root.Folder() + "bin/";
    userData = root.Folder() + "user/";
    fs::create_directories(programData);
    fs::create_directories(programDir);
    fs::create_directories(userData);
    drugEntries = MakeTreeEntries(DrugTreeRows());
    classEntries = MakeTreeEntries(ClassTreeRows());
    // The class tree the old lists were made for: a shorter outline with drugs 1, 2 and 4.
    oldClassEntries = MakeTreeEntries({{te::kNoDrugs, 0, 0},
                                       {te::kClass, 1, 0},
                                       {te::kGenericDrug, 1, 1},
                                       {te::kNamedDrug, 2, 1},
                                       {te::kClass, 3, 0},
                                       {te::kGenericDrug, 4, 1}});
    WriteTree(programData + "GBTREE.MED", drugEntries);
    WriteTree(programData + "TCTREE.MED", classEntries);
    WriteTree(programData + "TCTREE.$ED", oldClassEntries);
    // The empty list needs one flag per tree entry, so its counts come from the trees just built.
    // EXPECT is used because ASSERT cannot return from a constructor.
    EXPECT_TRUE(CreateEmptyList(programData + "EMPTYPL.MED", static_cast<int>(drugEntries.size()),
                                static_cast<int>(classEntries.size())));
}

// Opened as binary so no byte is translated; a file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Low byte first: bytes 02 01 give 258. The casts to unsigned char stop a byte of 0x80 or more
// from spreading its sign into the high bits, and at() throws when the offset runs past the end.
std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      (static_cast<unsigned char>(bytes.at(offset + 1)) << 8));
}

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    // The high word is widened before the shift, as a 16-bit value would otherwise be shifted as a
    // signed int and could overflow.
    return U16At(bytes, offset) | (static_cast<std::uint32_t>(U16At(bytes, offset + 2)) << 16);
}

std::vector<std::string> RowTexts(const CDrugTree& tree) {
    std::vector<std::string> rows;
    std::string text;
    for (int r = 0; r < tree.GetRowCount(); ++r) {
        tree.GetRowText(r, text);
        rows.push_back(std::to_string(tree.GetRowLevel(r)) + ":" + text);
    }
    return rows;
}

} // namespace qla::test
