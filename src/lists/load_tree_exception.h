#pragma once

#include <cstdint>

namespace qla {

// Thrown when a drug tree, or a list's flag tables for it, cannot be loaded; the one exception the
// program uses for an unreadable file. Callers catch it and treat the tree as missing (a list
// window is then not created). It carries one byte: the top byte of the skip count LoadTree was
// given.
class xLoadTreeException {
public:
    explicit xLoadTreeException(std::uint8_t code = 0) : m_code(code) {}
    std::uint8_t GetCode() const { return m_code; }

private:
    std::uint8_t m_code;
};

} // namespace qla
