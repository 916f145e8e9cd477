#include "search/word_matcher.h"

#include <cstring>

namespace qla {

namespace {

// How common each lower-case byte is in English drug texts, roughly (higher is more common); the
// scanner looks for the term's least common byte first so that it stops at fewer places.
int Commonness(unsigned char c) {
    static constexpr std::string_view kByFrequency = " etaoinsrhldcumfpgwybvkxjqz";
    std::size_t at = kByFrequency.find(static_cast<char>(c));
    if (at == std::string_view::npos) {
        return 0;
    }
    return static_cast<int>(kByFrequency.size() - at);
}

inline unsigned char Fold(unsigned char c) {
    return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<unsigned char>(c | 0x20) : c;
}

// Whether the text at p spells the lower-case term in any case.
inline bool FoldedEquals(const char* p, const std::string& term) {
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (Fold(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(term[i])) {
            return false;
        }
    }
    return true;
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
#define QLA_SEARCH_VECTORS 1
// Sixteen bytes at a time through the compiler's portable vector types (SSE2, NEON or plain
// registers, whatever the target has).
using Bytes16 = unsigned char __attribute__((vector_size(16)));

inline Bytes16 Load16(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The places of a block where the text byte, folded, equals want.
inline Bytes16 FoldedEqual(Bytes16 v, unsigned char want) {
    if (static_cast<unsigned char>(want - 'a') < 26) {
        // Setting bit 5 turns only the capital of the same letter into want.
        return (v | static_cast<unsigned char>(0x20)) == want;
    }
    return v == want;
}
#endif

} // namespace

void LowerCaseInto(const char* text, std::size_t count, char* out) {
    std::size_t i = 0;
#ifdef QLA_SEARCH_VECTORS
    for (; i + 16 <= count; i += 16) {
        Bytes16 v = Load16(text + i);
        Bytes16 upper = (v - static_cast<unsigned char>('A')) < 26;
        v |= upper & static_cast<unsigned char>(0x20);
        std::memcpy(out + i, &v, sizeof v);
    }
#endif
    for (; i < count; ++i) {
        out[i] = static_cast<char>(Fold(static_cast<unsigned char>(text[i])));
    }
}

CWordMatcher::CWordMatcher(std::string_view term, Mode mode) : m_term(term), m_mode(mode) {
    LowerCaseInto(m_term.data(), m_term.size(), m_term.data());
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
    const auto anchorByte = static_cast<unsigned char>(m_term[m_anchor]);
    std::size_t p = from;
#ifdef QLA_SEARCH_VECTORS
    {
        // Sixteen candidate places at a time: a place is worth comparing only when both the
        // term's rarest byte and its last byte stand where they should.
        const std::size_t second = m_anchor == length - 1 ? 0 : length - 1;
        const auto secondByte = static_cast<unsigned char>(m_term[second]);
        for (; p + 16 + length - 1 <= text.size(); p += 16) {
            Bytes16 mask = FoldedEqual(Load16(base + p + m_anchor), anchorByte) &
                           FoldedEqual(Load16(base + p + second), secondByte);
            std::uint64_t halves[2];
            std::memcpy(halves, &mask, sizeof halves);
            for (int half = 0; half < 2; ++half) {
                std::uint64_t bits = halves[half];
                while (bits) {
                    // Each place that qualifies is a whole 0xFF byte of the mask.
                    const int k = __builtin_ctzll(bits) / 8;
                    std::size_t at = p + static_cast<std::size_t>(half * 8 + k);
                    if (FoldedEquals(base + at, m_term)) {
                        return at;
                    }
                    bits &= ~(0xFFull << (k * 8));
                }
            }
        }
    }
#endif
    for (; p + length <= text.size(); ++p) {
        if (Fold(static_cast<unsigned char>(base[p + m_anchor])) == anchorByte &&
            FoldedEquals(base + p, m_term)) {
            return p;
        }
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
