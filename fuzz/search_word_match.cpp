// The word matcher's fast scanner against a plain reading of the word tests, over any term and
// text: byte 0 picks the mode, byte 1 the term length, then the term, then the text.

#include "search/word_matcher.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool Reference(std::string_view text, std::string_view term, qla::CWordMatcher::Mode mode) {
    using Mode = qla::CWordMatcher::Mode;
    if (text.empty() || term.empty()) {
        return false;
    }
    for (std::size_t p = text.find(term); p != std::string_view::npos;
         p = text.find(term, p + term.size())) {
        bool start = p == 0 || !qla::IsSearchLetter(static_cast<unsigned char>(text[p - 1])) ||
                     (p >= 2 && text[p - 2] == '\\' &&
                      std::string_view("rRwW").find(text[p - 1]) != std::string_view::npos);
        bool end = p + term.size() == text.size() ||
                   !qla::IsSearchAlnum(static_cast<unsigned char>(text[p + term.size()]));
        if (mode == Mode::Anywhere || (mode == Mode::Prefix && start) ||
            (mode == Mode::Suffix && end) || (mode == Mode::WholeWord && start && end)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    auto mode = static_cast<qla::CWordMatcher::Mode>(data[0] % 4);
    std::size_t termLength = data[1] % 12;
    if (size < 2 + termLength) {
        return 0;
    }
    std::string term(reinterpret_cast<const char*>(data + 2), termLength);
    std::string text(reinterpret_cast<const char*>(data + 2 + termLength), size - 2 - termLength);
    // The matcher reads the text without case; the plain reading gets it lower-cased.
    std::string lowerText = text;
    qla::LowerCaseInto(term.data(), term.size(), term.data());
    qla::LowerCaseInto(lowerText.data(), lowerText.size(), lowerText.data());
    if (qla::CWordMatcher(term, mode).Match(text) != Reference(lowerText, term, mode)) {
        std::abort();
    }
    return 0;
}
