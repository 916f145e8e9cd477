/*
 * Checks the label, generic name and surrounding layout of the text CDrugSummary builds from the
 * sample database. A drug number becomes a tree entry identifier, SetDrug takes that identifier,
 * and BuildSummary then appends the text to the caller's string. Two tests find their drug by the
 * start of its generic name; the third uses a number outside the table.
 */
#include "lists/drug_summary.h"

#include "data/drug_database.h"
#include "lists/tree_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace qla {
namespace {

namespace te = tree_entry;

class DrugSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_db.Open(QLA_BUILD_DATA_DIR, nullptr)); }

    // The first drug of the sample set whose generic name starts with the text.
    std::uint16_t DrugWithGeneric(const std::string& start) {
        // Drug numbers start at 1, which leaves 0 free to mean that no name matched; the tests
        // assert against it before using the number.
        for (std::int32_t d = 1; d <= m_db.GetDrugCount(); ++d) {
            DrugRecord r;
            if (m_db.GetDrugRecord(static_cast<std::uint16_t>(d), r) &&
                m_db.GetNameText(r.genericName).rfind(start, 0) == 0) {
                return static_cast<std::uint16_t>(d);
            }
        }
        return 0;
    }

    CDrugDatabase m_db;
};

TEST_F(DrugSummaryTest, LabelGenericNameAvailabilityAndUses) {
    const std::uint16_t drug = DrugWithGeneric("Cetirizine");
    ASSERT_NE(drug, 0);
    CDrugSummary summary(m_db);
    const std::uint32_t id = te::Make(te::kNamedDrug, drug);
    ASSERT_TRUE(summary.HasMonograph(id));
    ASSERT_TRUE(summary.SetDrug(id));
    // The text put in beforehand must survive, which shows that BuildSummary appends instead of
    // replacing.
    std::string text = "kept:";
    ASSERT_TRUE(summary.BuildSummary(text));
    const std::string expectedStart =
        "kept:\\f1Drug Name:     \\f0" + m_db.FormatDrugLabel(drug) +
        "\\r\\f1Generic Name: \\f0Cetirizine\\r\\r\\f1Availability:      \\f0";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(text.find("\\r\\r\\f1Summary:\\f0\\r"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\\r\\r");
}

// A parenthesised ending of the generic name is dropped with its "("; the blank stays.
TEST_F(DrugSummaryTest, ParenthesisedGenericEndingIsCut) {
    const std::uint16_t drug = DrugWithGeneric("Cholecalciferol (");
    ASSERT_NE(drug, 0);
    CDrugSummary summary(m_db);
    ASSERT_TRUE(summary.SetDrug(te::Make(te::kGenericDrug, drug)));
    std::string text;
    ASSERT_TRUE(summary.BuildSummary(text));
    EXPECT_NE(text.find("\\f1Generic Name: \\f0Cholecalciferol \\r"), std::string::npos) << text;
    EXPECT_EQ(text.find("Generic Name: \\f0Cholecalciferol ("), std::string::npos);
}

TEST_F(DrugSummaryTest, DrugOutsideTheTableHasNoSummary) {
    CDrugSummary summary(m_db);
    const std::uint32_t id = te::Make(te::kNamedDrug, 0xFFFF);
    EXPECT_FALSE(summary.SetDrug(id));
    // After a refused SetDrug there is no drug to describe, so BuildSummary must fail without
    // touching the string.
    std::string text = "unchanged";
    EXPECT_FALSE(summary.BuildSummary(text));
    EXPECT_EQ(text, "unchanged");
}

} // namespace
} // namespace qla
