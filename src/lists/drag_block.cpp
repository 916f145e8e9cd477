/*
 * Packs a dragged drug and its source window into a little-endian block and reads one back,
 * checking the size, the leading zeros and the identifier before returning a result; the
 * string_view overload only recasts its bytes for the span one.
 */
#include "lists/drag_block.h"

#include "lists/tree_entry.h"

namespace qla {

namespace {

void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

std::uint32_t GetU32(std::span<const unsigned char> bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return v;
}

} // namespace

std::string EncodeDragBlock(const DragBlock& block, std::string_view rowText) {
    // Only the length of rowText counts, its characters are not copied: 10 characters give 27
    // bytes. The fill leaves the first two fields at zero, as DecodeDragBlock requires.
    std::string out(rowText.size() + 17, '\0');
    PutU32(out, 8, block.identifier);
    PutU32(out, 12, block.sourceWindow);
    return out;
}

std::optional<DragBlock> DecodeDragBlock(std::span<const unsigned char> bytes) {
    // This must come first: GetU32 checks no bounds, and the reads below reach byte 15.
    if (bytes.size() < 17 || bytes.size() > kMaxDragBlockSize) {
        return std::nullopt;
    }
    if (GetU32(bytes, 0) != 0 || GetU32(bytes, 4) != 0) {
        return std::nullopt;
    }
    DragBlock block;
    block.identifier = GetU32(bytes, 8);
    block.sourceWindow = GetU32(bytes, 12);
    if ((block.identifier & ~tree_entry::kCodeMask) != 0 || !tree_entry::IsDrug(block.identifier) ||
        tree_entry::Number(block.identifier) == 0) {
        return std::nullopt;
    }
    return block;
}

std::optional<DragBlock> DecodeDragBlock(std::string_view bytes) {
    return DecodeDragBlock(std::span<const unsigned char>(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

} // namespace qla
