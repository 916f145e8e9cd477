#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// One slide-show topic of the program's catalogue (string-table entries 350-396, each a six-digit
// code directly followed by the title).
struct SInsightTopic {
    std::string code;
    std::string title;
};

constexpr int kFirstTopicString = 350;
constexpr int kLastTopicString = 396;

// The catalogue in string-id order; entries that are not a code and a title are skipped.
std::vector<SInsightTopic> InsightTopics();
// The title of the topic with this code, empty when the catalogue has none.
std::string InsightTopicTitle(std::string_view code);
// A code as the list window keeps it (a number) back to its six digits ("%.6u").
std::string InsightCodeText(std::uint32_t code);

// The introduction text of a topic file: its bytes below 128 (line ends kept). False when the
// file cannot be read.
bool ReadIntroductionText(const std::string& path, std::string& text);

} // namespace qla
