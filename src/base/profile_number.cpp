/*
 * Converts between settings text and 32-bit numbers, strictly in ParseProfileInt, which refuses
 * bad input, and leniently in ParseColourText, which gives a number for any text. Both gather
 * digits in 64 bits and apply the sign last.
 */
#include "base/profile_number.h"

#include <climits>
#include <cstdint>

namespace qla {

std::optional<int> ParseProfileInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // One above INT_MAX is let through because the sign is not applied yet: "-2147483648" is
        // valid, while "2147483648" fails the range test below. Stopping here also keeps long
        // digit runs from overflowing 64 bits.
        if (value > std::int64_t{INT_MAX} + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

unsigned int ParseColourText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // After an overflow the remaining digits are passed over without being added, and the sign
        // picks the limit: "4294967295" gives 0x7FFFFFFF, not 0xFFFFFFFF.
        if (!overflow) {
            value = value * 10 + (text[i] - '0');
            overflow = value > std::int64_t{INT_MAX} + 1;
        }
    }
    std::int64_t signedValue = negative ? -value : value;
    if (overflow || signedValue > INT_MAX) {
        signedValue = negative ? INT_MIN : INT_MAX;
    } else if (signedValue < INT_MIN) {
        signedValue = INT_MIN;
    }
    return static_cast<unsigned int>(static_cast<std::int32_t>(signedValue));
}

std::string FormatColourText(unsigned int colour) {
    return std::to_string(static_cast<std::int32_t>(colour));
}

} // namespace qla
