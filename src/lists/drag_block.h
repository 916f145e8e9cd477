#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qla {

// The private drag data of a dragged drug: a block of (row text length + 17) bytes, zero-filled,
// holding u32 0, u32 0, the drug identifier and the source window's number, little-endian.
struct DragBlock {
    std::uint32_t identifier = 0;
    std::uint32_t sourceWindow = 0;
};

// Largest block accepted from outside: a row text never exceeds a few hundred characters.
inline constexpr std::size_t kMaxDragBlockSize = 17 + 4096;

std::string EncodeDragBlock(const DragBlock& block, std::string_view rowText);

// Reads a block from any bytes: refused (none) unless it is at least 17 bytes and at most
// kMaxDragBlockSize, its first two fields are 0 and it names a drug (kind 3 or 4, a nonzero drug
// number, no bits above the kind).
std::optional<DragBlock> DecodeDragBlock(std::span<const unsigned char> bytes);
std::optional<DragBlock> DecodeDragBlock(std::string_view bytes);

} // namespace qla
