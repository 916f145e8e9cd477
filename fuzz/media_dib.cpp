// The bitmap reader over any bytes: a read either fails and keeps the picture that was there, or
// gives a picture whose drawing and palette stay within what was read.

#include "media/dib.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qla::CDIB dib;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!dib.Read(in)) {
        if (dib.Width() != 16 || dib.Height() != 16 || dib.Bits().size() != 256) {
            std::abort();
        }
        return 0;
    }
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (dib.ToRgb(pixels, width, height) &&
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        std::abort();
    }
    qla::CPalette palette;
    if (qla::CreatePaletteFromDIB(palette, dib) != (dib.ColorCount() > 0) ||
        palette.Entries().size() > 256) {
        std::abort();
    }
    return 0;
}
