/*
 * Turns drug markup into plain text and writes text to disk. One scanner, Strip, removes the
 * codes: MarkupFileText runs it once over the whole markup, while SectionFileText and DrugTextFile
 * call it again and again, each time from the codeEnd it last reported, and so step from section
 * code to section code. The two file functions take finished text and open in binary, so the CR LF
 * pairs land on disk as they were built.
 */
#include "print/print_text_file.h"

#include <algorithm>
#include <fstream>

namespace qla {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsLetter(char c) {
    char l = Lower(c);
    return l >= 'a' && l <= 'z';
}

// Walks markup from pos, copying text with codes removed into out (when given), until the end or,
// with stopAtSection, a section code; then answers the position of that code's backslash (or the
// end) and its section number in section.
std::size_t Strip(std::string_view m, std::size_t pos, std::string* out, bool stopAtSection,
                  const UnknownCodeFn* unknown, int* section, std::size_t* codeEnd) {
    const std::size_t n = m.size();
    std::size_t i = pos;
    while (i < n) {
        const char c = m[i];
        // The cast matters where char is signed: there the byte 0x80 reads as -128 and would not
        // match.
        if (static_cast<unsigned char>(c) == 0x80) {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (out) {
                out->push_back(c);
            }
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            // A backslash at the very end stands for nothing.
            ++i;
            continue;
        }
        const char letter = m[i + 1];
        const char lower = Lower(letter);
        if (letter == '\\') {
            if (out) {
                out->push_back('\\');
            }
            i += 2;
        } else if (lower == 'r') {
            if (out) {
                out->append("\r\n");
            }
            i += 2;
        } else if (lower == 'f') {
            // One character after the letter goes too, whatever it is; min keeps i at the end when
            // the markup stops right after the letter.
            i = std::min(n, i + 3);
        } else if (lower == 'w') {
            i += 2;
        } else if (lower == 's' && (!unknown || !*unknown)) {
            // Reached only without a handler, and an empty function counts as none; with one, the
            // letter s goes to the handler below.
            std::size_t consumed = 0;
            int number = SectionCodeNumber(m.substr(i + 2), consumed);
            if (stopAtSection) {
                if (section) {
                    *section = number;
                }
                if (codeEnd) {
                    *codeEnd = i + 2 + consumed;
                }
                // The answer is the backslash itself, so a caller that goes on must start from
                // codeEnd or it would meet the same code again.
                return i;
            }
            i += 2 + consumed;
        } else if (unknown && *unknown && lower != 'b' && lower != 'c' && lower != 'm' &&
                   lower != 't') {
            std::string scratch;
            std::size_t used = (*unknown)(m.substr(i + 1), out ? *out : scratch);
            if (used == 0) {
                // Not a code: the backslash goes and the letter is text.
                i += 1;
            } else {
                // used counts from the letter, so one more is added for the backslash: an answer
                // of 3 moves i by 4.
                i = std::min(n, i + 1 + used);
            }
        } else {
            // At most three digits belong to the code, so "\c1234" leaves "4" as text.
            std::size_t j = i + 2;
            if (j < n && IsDigit(m[j])) {
                std::size_t k = 0;
                while (k < 3 && j < n && IsDigit(m[j])) {
                    ++j;
                    ++k;
                }
            } else if (j < n) {
                ++j;
            }
            i = j;
        }
    }
    // Section numbers are never negative, so -1 tells the caller that no further code was met.
    if (section) {
        *section = -1;
    }
    if (codeEnd) {
        *codeEnd = n;
    }
    return n;
}

} // namespace

// "\sc" gives 2 with one byte used; "\s123" gives 12 with two used, and the "3" stays as text.
int SectionCodeNumber(std::string_view afterCode, std::size_t& consumed) {
    consumed = 0;
    if (afterCode.empty()) {
        return 0;
    }
    if (IsLetter(afterCode[0])) {
        consumed = 1;
        return Lower(afterCode[0]) - 'a';
    }
    int number = 0;
    while (consumed < 2 && consumed < afterCode.size() && IsDigit(afterCode[consumed])) {
        number = number * 10 + (afterCode[consumed] - '0');
        ++consumed;
    }
    return number;
}

std::string MarkupFileText(std::string_view markup, const UnknownCodeFn& unknown) {
    std::string out;
    Strip(markup, 0, &out, false, &unknown, nullptr, nullptr);
    return out;
}

// Codes are first walked with no output until one names the section, then a second pass collects.
// A section that is present but empty also gives an empty string, so only found tells it from a
// missing one.
std::string SectionFileText(std::string_view markup, int section, bool* found) {
    std::size_t pos = 0;
    for (;;) {
        int number = -1;
        std::size_t codeEnd = 0;
        Strip(markup, pos, nullptr, true, nullptr, &number, &codeEnd);
        if (number < 0) {
            if (found) {
                *found = false;
            }
            return {};
        }
        pos = codeEnd;
        if (number == section) {
            break;
        }
    }
    if (found) {
        *found = true;
    }
    std::string out;
    Strip(markup, pos, &out, true, nullptr, nullptr, nullptr);
    return out;
}

std::string DrugTextFile(std::string_view header, std::string_view markup, std::uint16_t sections,
                         std::string_view footer) {
    // One walk over the markup: each part between section codes goes to the section its code
    // names, when that code is the first to name it.
    constexpr int kFileSections = 12;
    std::string parts[kFileSections];
    bool seen[100] = {}; // a code names at most section 99
    std::size_t pos = 0;
    int current = -1;
    for (;;) {
        int number = -1;
        std::size_t codeEnd = 0;
        // Text before the first code has current at -1 and is dropped. The range is tested before
        // the shift, since a section such as 40 would shift by more than an int holds.
        const bool wanted = current >= 0 && current < kFileSections && ((sections >> current) & 1);
        Strip(markup, pos, wanted ? &parts[current] : nullptr, true, nullptr, &number, &codeEnd);
        if (number < 0) {
            break;
        }
        // "\s2A\s3B\s2C" keeps A and B; the second code for 2 sets current to -1, so C is dropped.
        current = seen[number] ? -1 : number;
        seen[number] = true;
        pos = codeEnd;
    }
    std::string out(header);
    out += "\r\n";
    for (const std::string& part : parts) {
        out += part;
    }
    out += "\r\n";
    out += footer;
    out += "\r\n\r\n";
    return out;
}

std::string NoteFileText(std::string_view note) {
    if (note.empty()) {
        return {};
    }
    std::string out = "\r\nNotes:\r\n";
    for (char c : note) {
        // Replacement is one for one, so a CR LF pair becomes two spaces.
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    out += "\r\n";
    return out;
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the test after it also catches a write that fails only then.
    file.close();
    return !file.fail();
}

bool AppendTextFile(const std::string& path, std::string_view text) {
    // Opening for reading first tells an existing file from one that append mode would create.
    if (!std::ifstream(path, std::ios::binary)) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

} // namespace qla
