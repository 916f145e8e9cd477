// The sample data set against its slide shows: no drug leads to the "Insight file not found"
// message, and the topic list names exactly the shows that ship.
#include "data/drug_database.h"
#include "media/insight_topics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace qla::test {
namespace {

const fs::path kMedia = QLA_BUILD_MEDIA_DIR;

bool HasShow(const std::string& code) {
    return fs::is_regular_file(kMedia / "TXT" / (code + ".TXT")) &&
           fs::is_regular_file(kMedia / "AVI" / (code + ".AVI")) &&
           fs::is_regular_file(kMedia / "BMP" / (code + "00.BMP"));
}

TEST(TopicCodesTest, EveryDrugTopicHasAShowOrNone) {
    CDrugDatabase db;
    ASSERT_TRUE(db.Open(QLA_BUILD_DATA_DIR, nullptr));
    ASSERT_TRUE(db.HasInsightCodes());
    const std::size_t drugs = db.GetInsightCodeBytes() / 6;
    ASSERT_GT(drugs, 100u);
    std::set<std::string> used;
    int withTopic = 0;
    for (std::size_t d = 1; d <= drugs; ++d) {
        const std::string code = db.GetInsightCode(static_cast<std::uint16_t>(d));
        if (code == "000000") {
            continue;
        }
        ++withTopic;
        used.insert(code);
        EXPECT_TRUE(HasShow(code)) << "drug " << d << " has topic " << code << " without a show";
        EXPECT_FALSE(InsightTopicTitle(code).empty()) << code << " is not in the topic list";
    }
    // The shows are reached from the drugs, not only from the topic list.
    EXPECT_GT(withTopic, 40);
    for (const SInsightTopic& topic : InsightTopics()) {
        EXPECT_TRUE(HasShow(topic.code)) << "the topic list names " << topic.code;
        EXPECT_TRUE(used.count(topic.code)) << "no drug leads to the show " << topic.code;
    }
}

} // namespace
} // namespace qla::test
