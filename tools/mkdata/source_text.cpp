/*
 * Turns prose with line breaks into one line of backslash markup, and separately checks such
 * markup. The converter copies codes through without testing them, so a mistyped code shows up
 * only when the result is passed to the checker. Neither function keeps state between calls.
 */
#include "mkdata/source_text.h"

#include <cctype>
#include <vector>

namespace qla::mkdata {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    return s;
}

} // namespace

std::string AuthorTextToMarkup(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The test is <= so that the text after the last newline is taken too, even when empty; start
    // then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    std::string out;
    bool pendingParagraph = false;
    bool inParagraph = false;
    for (std::string_view line : lines) {
        if (line.empty()) {
            // Blank lines before the first text are ignored, a run of them counts once, and
            // trailing ones stay pending and are never written.
            if (inParagraph) {
                pendingParagraph = true;
            }
            continue;
        }
        if (pendingParagraph) {
            out += "\\r\\r";
            pendingParagraph = false;
        } else if (inParagraph) {
            // For example, lines "a", "b", "- c", blank, "d" give "a b\r- c\r\rd", where each \r
            // is two characters, a backslash and a letter.
            out += line.starts_with("- ") ? "\\r" : " ";
        }
        out += line;
        inParagraph = true;
    }
    return out;
}

// Stops at the first problem. Positions count from 0 and point at the backslash; each case leaves
// i on the last character of its code.
std::string CheckMarkup(std::string_view m) {
    for (std::size_t i = 0; i < m.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(m[i]);
        if (c < 0x20 || c > 0x7E) {
            return "character " + std::to_string(c) + " at position " + std::to_string(i) +
                   " is not printable 7-bit text";
        }
        if (c != '\\') {
            continue;
        }
        if (i + 1 >= m.size()) {
            return "a backslash ends the text";
        }
        const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(m[i + 1])));
        const std::string at = " at position " + std::to_string(i);
        switch (code) {
        case 'f':
        case 'm':
        case 'b':
        case 'c':
        case 't':
            if (i + 2 >= m.size() || !std::isdigit(static_cast<unsigned char>(m[i + 2]))) {
                return std::string("code \\") + m[i + 1] + " needs one digit" + at;
            }
            i += 2;
            break;
        case 'r':
        case 'w':
        // Skipping the second backslash keeps it from being read as the start of another code.
        case '\\':
            i += 1;
            break;
        case 's':
        case 'i':
        case 'n':
            if (i + 2 >= m.size() || !std::isdigit(static_cast<unsigned char>(m[i + 2]))) {
                return std::string("code \\") + m[i + 1] + " needs a number" + at;
            }
            i += 2;
            while (i + 1 < m.size() && std::isdigit(static_cast<unsigned char>(m[i + 1]))) {
                ++i;
            }
            break;
        default:
            return std::string("unknown markup code \\") + m[i + 1] + at;
        }
    }
    return {};
}

} // namespace qla::mkdata
