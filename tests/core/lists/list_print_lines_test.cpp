#include "data/mem_record_file.h"
#include "list_fixture.h"
#include "lists/drug_tree.h"
#include "lists/list_print_lines.h"

#include <gtest/gtest.h>

namespace qla::test {
namespace {

class ListPrintLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = m_folder.File("TCTREE.MED");
        WriteTree(path, MakeTreeEntries(ClassTreeRows()));
        m_tree = LoadTree(path, 0, FixtureTexts());
    }

    // The list's flag words, one per entry of the class tree (index 0 = entry 1).
    void Flags(const std::vector<std::uint16_t>& words) {
        auto table = std::make_unique<CMemRecordFile>();
        ASSERT_TRUE(table->Create(words.data(), 2, static_cast<std::int32_t>(words.size())));
        ASSERT_TRUE(m_tree->SetFilter(std::move(table)));
        m_tree->SetFilterMask(1);
    }

    std::vector<std::string> Lines() const {
        return GatherPrintLines(*m_tree,
                                [](std::uint16_t drug) { return "drug " + std::to_string(drug); });
    }

    CTempFolder m_folder;
    std::unique_ptr<CDrugTree> m_tree;
};

TEST_F(ListPrintLinesTest, OneLinePerFlaggedDrugEntryInClassOrder) {
    // Drug 1 stands under class 2 (entry 4) and class 3 (entry 8); flags on the headings and the
    // placeholder print nothing.
    Flags({1, 1, 1, 1, 0, 1, 1, 1, 0});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"drug 1", "drug 3", "drug 1"}));
}

TEST_F(ListPrintLinesTest, NoFlaggedDrugGivesNoLines) {
    Flags({1, 1, 1, 0, 0, 0, 1, 0, 0});
    EXPECT_TRUE(Lines().empty());
    // A tree without a list's flags (the general drug list) has nothing to print either.
    auto plain = LoadTree(m_folder.File("TCTREE.MED"), 0, FixtureTexts());
    EXPECT_TRUE(GatherPrintLines(*plain, [](std::uint16_t) { return std::string("x"); }).empty());
}

TEST(ListPrintHeaderTest, ShortNamesKeepTheirTitle) {
    EXPECT_EQ(ListPrintHeader("/home/u/Quellora/MYLIST.QLA"), "MYLIST.QLA - List of Drugs");
    EXPECT_EQ(ListPrintHeader("FIFTEEN_CHARS.Q"), "FIFTEEN_CHARS.Q - List of Drugs");
    EXPECT_EQ(ListPrintHeader("/x/SIXTEEN_CHARS.QL"), "List of Drugs");
}

} // namespace
} // namespace qla::test
