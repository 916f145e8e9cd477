/*
 * Builds the shared 256-colour palette, finds the nearest entry for a true colour, and packs
 * palette indexes into the bytes of a BMP file. The palette and the lookup table are each built
 * once, on first use, and the table is computed from the palette. EncodeDib8 writes that same
 * palette into the file, so indexes from NearestPaletteIndex keep their meaning there. Changing
 * the palette's order or colours changes both together, but indexes already stored elsewhere would
 * go wrong.
 */
#include "mkmedia/dib_file.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <vector>

namespace qla::mkmedia {

namespace {

std::array<SRgb, 256> MakePalette() {
    std::array<SRgb, 256> palette{};
    int n = 0;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // The entry for steps r, g, b has index r * 36 + g * 6 + b, so the cube takes
                // indexes 0 to 215.
                palette[static_cast<std::size_t>(n++)] = {r * 51, g * 51, b * 51};
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        // Adding 20 rounds the division by 41 to the nearest value. The ramp runs from 275 / 41 =
        // 6 to 10220 / 41 = 249, leaving out black and white, which the cube already has.
        const int v = ((i + 1) * 255 + 20) / 41;
        palette[static_cast<std::size_t>(n++)] = {v, v, v};
    }
    return palette;
}

// Writes the low byte first, as the BMP format wants, whatever the byte order of the machine.
void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

const std::array<SRgb, 256>& SharedPalette() {
    static const std::array<SRgb, 256> palette = MakePalette();
    return palette;
}

std::uint8_t NearestPaletteIndex(SRgb colour) {
    // Nearest colour by 5-bit channels, worked out once: quantising a slide looks up every pixel.
    static const std::vector<std::uint8_t> lookup = [] {
        std::vector<std::uint8_t> table(32 * 32 * 32);
        const auto& palette = SharedPalette();
        for (int r = 0; r < 32; ++r) {
            for (int g = 0; g < 32; ++g) {
                for (int b = 0; b < 32; ++b) {
                    // Spreads the 32 steps over the full range, so step 31 stands for 255.
                    const int cr = r * 255 / 31, cg = g * 255 / 31, cb = b * 255 / 31;
                    int best = 0;
                    long bestDistance = std::numeric_limits<long>::max();
                    for (int i = 0; i < 256; ++i) {
                        const auto& p = palette[static_cast<std::size_t>(i)];
                        const long d = static_cast<long>(p.r - cr) * (p.r - cr) +
                                       static_cast<long>(p.g - cg) * (p.g - cg) +
                                       static_cast<long>(p.b - cb) * (p.b - cb);
                        // A strict comparison keeps the lowest index on a tie, so the cube wins
                        // over the grey ramp.
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                    table[static_cast<std::size_t>((r * 32 + g) * 32 + b)] =
                        static_cast<std::uint8_t>(best);
                }
            }
        }
        return table;
    }();
    // Clamping keeps out-of-range channels inside the table. For (204, 0, 0) the red step is 204 *
    // 31 / 255 = 24, which the table treats as 197; the nearest entry is (204, 0, 0), index 144.
    auto five = [](int v) { return std::clamp(v, 0, 255) * 31 / 255; };
    return lookup[static_cast<std::size_t>((five(colour.r) * 32 + five(colour.g)) * 32 +
                                           five(colour.b))];
}

// The indexes must hold at least width x height entries, as the row loop reads them without a
// check.
std::string EncodeDib8(int width, int height, std::span<const std::uint8_t> indexes) {
    // Rounds the row length up to a multiple of four: 37 becomes 40, while 560 stays 560.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    // File header, info header and colour table: 1078 bytes before the first pixel.
    const std::uint32_t bitsOffset = 14 + 40 + 256 * 4;
    std::string out;
    out.reserve(bitsOffset + imageSize);
    out += "BM";
    Put32(out, bitsOffset + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, bitsOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, which the row loop below
    // must match.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0); // no compression
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Colour table entries are stored blue, green, red and a reserved zero byte.
    for (const auto& c : SharedPalette()) {
        out.push_back(static_cast<char>(c.b));
        out.push_back(static_cast<char>(c.g));
        out.push_back(static_cast<char>(c.r));
        out.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row) {
        const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<char>(indexes[start + static_cast<std::size_t>(x)]));
        }
        out.append(stride - static_cast<std::uint32_t>(width), '\0');
    }
    return out;
}

// Replaces an existing file. If the open fails, the stream stays in a failed state and the write
// does nothing, so that case answers false too.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace qla::mkmedia
