// Drag data dropped from any program: the decoder must refuse or accept without reading outside
// the bytes, and what it accepts must survive encoding again.
#include "lists/drag_block.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto block = qla::DecodeDragBlock(std::span<const unsigned char>(data, size));
    if (block) {
        std::string again = qla::EncodeDragBlock(*block, std::string(size - 17, 'x'));
        auto back = qla::DecodeDragBlock(again);
        if (!back || back->identifier != block->identifier ||
            back->sourceWindow != block->sourceWindow) {
            std::abort();
        }
    }
    return 0;
}
