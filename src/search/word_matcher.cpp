#include "search/word_matcher.h"

#include <cstring>

namespace qla {

namespace {

// How common each lower-case byte is in English drug texts, roughly (higher is more common); the
// scanner looks for the term's least common byte first so that memchr stops less often.
int Commonness(unsigned char c) {
    static constexpr std::string_view kByFrequency = " etaoinsrhldcumfpgwybvkxjqz";
    std::size_t at = kByFrequency.find(static_cast<char>(c));
    if (at == std::string_view::npos) {
        return 0;
    }
    return static_cast<int>(kByFrequency.size() - at);
}

bool StartPasses(std::string_view text, std::size_t p) {
    if (p == 0) {
        return true;
    }
    auto before = static_cast<unsigned char>(text[p - 1]);
    if (!IsSearchLetter(before)) {
        return true;
    }
    // A word directly after a line code of the markup ("\r", "\w") still starts a word.
    if (p >= 2 && text[p - 2] == '\\') {
        char code = text[p - 1];
        return code == 'r' || code == 'R' || code == 'w' || code == 'W';
    }
    return false;
}

bool EndPasses(std::string_view text, std::size_t end) {
    return end >= text.size() || !IsSearchAlnum(static_cast<unsigned char>(text[end]));
}

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Sixteen bytes at a time through the compiler's portable vector types (SSE2, NEON or plain
// registers, whatever the target has).
using Bytes16 = unsigned char __attribute__((vector_size(16)));

inline Bytes16 Load16(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool AnySet(Bytes16 mask, std::uint64_t& low, std::uint64_t& high) {
    std::memcpy(&low, &mask, 8);
    std::memcpy(&high, reinterpret_cast<const char*>(&mask) + 8, 8);
    return (low | high) != 0;
}
#endif

} // namespace

void LowerCaseInto(const char* text, std::size_t count, char* out) {
    std::size_t i = 0;
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 16 <= count; i += 16) {
        Bytes16 v = Load16(text + i);
        Bytes16 upper = (v - static_cast<unsigned char>('A')) < 26;
        v |= upper & static_cast<unsigned char>(0x20);
        std::memcpy(out + i, &v, sizeof v);
    }
#endif
    for (; i < count; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        unsigned char upper = static_cast<unsigned char>(c - 'A') < 26 ? 0x20 : 0;
        out[i] = static_cast<char>(c | upper);
    }
}

CWordMatcher::CWordMatcher(std::string_view term, Mode mode) : m_term(term), m_mode(mode) {
    int best = 1 << 30;
    for (std::size_t i = 0; i < m_term.size(); ++i) {
        int commonness = Commonness(static_cast<unsigned char>(m_term[i]));
        if (commonness < best) {
            best = commonness;
            m_anchor = i;
        }
    }
}

std::size_t CWordMatcher::Find(std::string_view text, std::size_t from) const {
    const std::size_t length = m_term.size();
    if (length == 0 || text.size() < length || from > text.size() - length) {
        return std::string_view::npos;
    }
    const char* base = text.data();
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (length >= 2) {
        // Sixteen candidate places at a time: a place is worth comparing only when both the
        // term's rarest byte and its last byte stand where they should.
        const std::size_t second = m_anchor == length - 1 ? 0 : length - 1;
        const Bytes16 wantAnchor = Bytes16{} + static_cast<unsigned char>(m_term[m_anchor]);
        const Bytes16 wantSecond = Bytes16{} + static_cast<unsigned char>(m_term[second]);
        std::size_t p = from;
        for (; p + 16 + length - 1 <= text.size(); p += 16) {
            Bytes16 mask = (Load16(base + p + m_anchor) == wantAnchor) &
                           (Load16(base + p + second) == wantSecond);
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            if (!AnySet(mask, low, high)) {
                continue;
            }
            for (int half = 0; half < 2; ++half) {
                std::uint64_t bits = half == 0 ? low : high;
                while (bits) {
                    // Each place that qualifies is a whole 0xFF byte of the mask.
                    const int k = __builtin_ctzll(bits) / 8;
                    std::size_t at = p + static_cast<std::size_t>(half * 8 + k);
                    if (std::memcmp(base + at, m_term.data(), length) == 0) {
                        return at;
                    }
                    bits &= ~(0xFFull << (k * 8));
                }
            }
        }
        from = p;
        if (from > text.size() - length) {
            return std::string_view::npos;
        }
    }
#endif
    const char anchorByte = m_term[m_anchor];
    // The anchor of a match at p sits at p + m_anchor, and p runs from `from` to size - length.
    const char* scan = base + from + m_anchor;
    const char* last = base + (text.size() - length) + m_anchor;
    while (scan <= last) {
        const void* hit = std::memchr(scan, anchorByte, static_cast<std::size_t>(last - scan) + 1);
        if (!hit) {
            return std::string_view::npos;
        }
        const char* anchor = static_cast<const char*>(hit);
        const char* start = anchor - m_anchor;
        if (std::memcmp(start, m_term.data(), length) == 0) {
            return static_cast<std::size_t>(start - base);
        }
        scan = anchor + 1;
    }
    return std::string_view::npos;
}

bool CWordMatcher::Match(std::string_view text) const {
    if (text.empty() || m_term.empty()) {
        return false;
    }
    const std::size_t length = m_term.size();
    std::size_t p = Find(text, 0);
    while (p != std::string_view::npos) {
        bool passes = true;
        switch (m_mode) {
        case Mode::WholeWord:
            passes = StartPasses(text, p) && EndPasses(text, p + length);
            break;
        case Mode::Prefix:
            passes = StartPasses(text, p);
            break;
        case Mode::Suffix:
            passes = EndPasses(text, p + length);
            break;
        case Mode::Anywhere:
            break;
        }
        if (passes) {
            return true;
        }
        p = Find(text, p + length);
    }
    return false;
}

} // namespace qla
