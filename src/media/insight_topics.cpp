/*
 * Lists the slide-show topics found in the string table and reads introduction texts.
 * InsightTopics scans the table on each call, and InsightTopicTitle searches that fresh list.
 */
#include "media/insight_topics.h"

#include "base/string_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace qla {

std::vector<SInsightTopic> InsightTopics() {
    std::vector<SInsightTopic> topics;
    for (int id = kFirstTopicString; id <= kLastTopicString; ++id) {
        auto entry = LoadString(id);
        // Six characters are the code, so a shorter or equal entry has no title.
        if (!entry || entry->size() <= 6) {
            continue;
        }
        std::string_view code = entry->substr(0, 6);
        bool digits = true;
        for (char c : code) {
            digits = digits && c >= '0' && c <= '9';
        }
        if (digits) {
            topics.push_back({std::string(code), std::string(entry->substr(6))});
        }
    }
    return topics;
}

std::string InsightTopicTitle(std::string_view code) {
    for (const SInsightTopic& topic : InsightTopics()) {
        if (topic.code == code) {
            return topic.title;
        }
    }
    return {};
}

std::string InsightCodeText(std::uint32_t code) {
    char text[16];
    // Pads with zeros: 1234 becomes 001234. A 32-bit value has at most ten digits, which fit.
    std::snprintf(text, sizeof text, "%.6u", code);
    return text;
}

bool ReadIntroductionText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text.clear();
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
        // Without the cast, bytes of 128 and up would be negative where char is signed, and pass.
        if (static_cast<unsigned char>(*it) < 128) {
            text.push_back(*it);
        }
    }
    return true;
}

} // namespace qla
