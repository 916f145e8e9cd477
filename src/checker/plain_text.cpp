/*
 * Reads the markup once from left to right, dropping or translating each backslash code and
 * copying the other characters. No branch writes more than it reads, so the space reserved at the
 * start is enough.
 */
#include "checker/plain_text.h"

namespace qla {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string MarkupToPlainText(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    size_t i = 0;
    while (i < markup.size()) {
        char c = markup[i];
        // The cast is needed where char is signed: there the byte 0x80 reads as -128 and would
        // never equal 0x80.
        if (static_cast<unsigned char>(c) == 0x80) {
            ++i;
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        ++i;
        // A lone backslash at the very end is dropped.
        if (i >= markup.size()) {
            break;
        }
        char code = markup[i++];
        switch (code) {
        case '\\':
            out.push_back('\\');
            break;
        case 'r':
        case 'R':
            out += "\r\n";
            break;
        case 'f':
        case 'F':
            if (i < markup.size()) {
                ++i;
            }
            break;
        case 'w':
        case 'W':
            break;
        default:
            // Takes up to three digits, or else one other character: after such a code, 1234
            // leaves 4 in the text.
            if (i < markup.size() && IsDigit(markup[i])) {
                for (int digits = 0; digits < 3 && i < markup.size() && IsDigit(markup[i]);
                     ++digits) {
                    ++i;
                }
            } else if (i < markup.size()) {
                ++i;
            }
            break;
        }
    }
    return out;
}

} // namespace qla
