/*
 * Holds bitmap images in memory and turns them into drawable pixels and palettes. Read and Create
 * fill a CDIB's header, colour table and pixel bytes; ToRgb converts these to opaque top-down
 * pixels, and CreatePaletteFromDIB copies the colour table. Reading, drawing and palette making
 * take the table size from DibColorCount, so they agree on it. LoadDibFile runs opening, reading
 * and the optional palette step in that order and returns the first one that failed.
 */
#include "media/dib.h"

#include "base/user_prompts.h"

#include <fstream>
#include <limits>

namespace qla {

namespace {

constexpr std::uint16_t kBitmapType = 0x4D42; // "BM"
// No picture the program shows comes near this; a header that claims more is not drawn.
constexpr std::int64_t kMaxDrawnPixels = std::int64_t(1) << 26;

// Puts the value together low byte first whatever the host's byte order, so the file bytes 42 4D
// give 0x4D42.
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const unsigned char* p) {
    // Each byte is widened to unsigned before its shift; a byte of 128 or more shifted by 24 as a
    // plain int would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A short read also leaves the stream in a failed state, so a later seek on it needs clear()
// first.
bool ReadExactly(std::istream& in, void* to, std::size_t count) {
    in.read(static_cast<char*>(to), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

// The bytes left in the stream from pos, or -1 when it cannot say.
std::int64_t BytesFrom(std::istream& in, std::streamoff pos) {
    // Clears first because a seek on a failed stream does nothing. The stream is left at its end,
    // so the caller must seek back before reading.
    in.clear();
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    if (!in || end < 0) {
        return -1;
    }
    return static_cast<std::int64_t>(end - pos);
}

} // namespace

int DibColorCount(const SBitmapInfoHeader& header) {
    // A set clrUsed counts at every depth, so a 24-bit image can have a table too. A claim of 300
    // gives 256, which keeps indexes inside SInfo::colors.
    if (header.size == 40 && header.clrUsed != 0) {
        // The table has room for 256 entries; a larger claim is read as the full table.
        return header.clrUsed > CDIB::kMaxColors ? CDIB::kMaxColors
                                                 : static_cast<int>(header.clrUsed);
    }
    switch (header.bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

CDIB::CDIB() {
    Create(16, 16);
}

const SBitmapInfoHeader& CDIB::Header() const {
    // Static, so the reference returned without an image stays valid after the call.
    static const SBitmapInfoHeader none{40, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0};
    return m_info ? m_info->header : none;
}

bool CDIB::Create(int width, int height) {
    // The old image goes before any check, so unlike Read a failed Create leaves none. A width or
    // height of 0 succeeds with no pixel bytes.
    m_info.reset();
    m_bits.clear();
    if (width < 0 || height < 0) {
        return false;
    }
    // Rounds the row up to a multiple of four bytes: width 5 gives 8, width 8 stays 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t(3);
    auto info = std::make_unique<SInfo>();
    try {
        m_bits.assign(stride * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_bits.clear();
        return false;
    }
    info->header = SBitmapInfoHeader{40, width, height, 1, 8, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < kMaxColors; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        info->colors[i] = {v, v, v, 0};
    }
    m_info = std::move(info);
    return true;
}

bool CDIB::Read(std::istream& in) {
    // An end-of-file flag left by earlier reading would make tellg return -1. Later seeks add
    // start, so the bitmap need not begin at the front of the stream.
    in.clear();
    const std::streamoff start = in.tellg();
    if (start < 0) {
        return false;
    }
    unsigned char fileHeader[14];
    if (!ReadExactly(in, fileHeader, sizeof fileHeader) || Le16(fileHeader) != kBitmapType) {
        return false;
    }
    const std::uint32_t fileSize = Le32(fileHeader + 2);
    const std::uint32_t bitsOffset = Le32(fileHeader + 10);

    // Header, colours and pixels are gathered in locals and moved into the members only at the
    // end; each early return therefore leaves the previous image whole.
    auto info = std::make_unique<SInfo>();
    SBitmapInfoHeader& h = info->header;
    bool threeByteColors = false;
    unsigned char raw[40];
    if (!ReadExactly(in, raw, sizeof raw)) {
        return false;
    }
    const std::uint32_t headerSize = Le32(raw);
    if (headerSize == 40) {
        h.size = 40;
        h.width = static_cast<std::int32_t>(Le32(raw + 4));
        h.height = static_cast<std::int32_t>(Le32(raw + 8));
        h.planes = Le16(raw + 12);
        h.bitCount = Le16(raw + 14);
        h.compression = Le32(raw + 16);
        h.sizeImage = Le32(raw + 20);
        h.xPelsPerMeter = static_cast<std::int32_t>(Le32(raw + 24));
        h.yPelsPerMeter = static_cast<std::int32_t>(Le32(raw + 28));
        h.clrUsed = Le32(raw + 32);
        h.clrImportant = Le32(raw + 36);
    } else if (headerSize == 12) {
        // The older core header: 16-bit sizes and three-byte colours, right after it.
        in.clear();
        // Forty bytes have already been taken, so this goes back to the header just after the
        // 14-byte file header. After its 12 bytes the stream stands at the colour table.
        in.seekg(start + 14);
        unsigned char core[12];
        if (!in || !ReadExactly(in, core, sizeof core)) {
            return false;
        }
        // Resetting leaves compression 0, and with size 12 the colour count follows the depth
        // alone. The unsigned 16-bit height is never negative, so such an image is always
        // bottom-up.
        h = SBitmapInfoHeader{};
        h.size = 12;
        h.width = Le16(core + 4);
        h.height = Le16(core + 6);
        h.planes = Le16(core + 8);
        h.bitCount = Le16(core + 10);
        threeByteColors = true;
    } else {
        return false;
    }

    const int colors = DibColorCount(h);
    for (int k = 0; k < colors; ++k) {
        unsigned char c[4] = {0, 0, 0, 0};
        if (!ReadExactly(in, c, threeByteColors ? 3 : 4)) {
            return false;
        }
        info->colors[k] = {c[0], c[1], c[2], threeByteColors ? std::uint8_t(0) : c[3]};
    }

    // The pixel bytes are what lies between the offset and the stated file size, not width times
    // height: size 1334 and offset 1078 give 256. Because the two can disagree, ToRgb checks each
    // row against the bytes held.
    const std::int64_t pixelSize = static_cast<std::int64_t>(static_cast<std::int32_t>(fileSize)) -
                                   static_cast<std::int64_t>(static_cast<std::int32_t>(bitsOffset));
    if (pixelSize < 0) {
        return false;
    }
    // A size field larger than the file is a short read; asking first spares allocating it.
    const std::int64_t available = BytesFrom(in, start + static_cast<std::streamoff>(bitsOffset));
    // A stream that cannot tell its length gives -1, which is below every pixelSize that gets
    // here, so it is refused as well.
    if (available < pixelSize) {
        return false;
    }
    std::vector<std::uint8_t> bits;
    try {
        bits.resize(static_cast<std::size_t>(pixelSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // BytesFrom left the stream at its end, so it must return to the pixels.
    in.clear();
    in.seekg(start + static_cast<std::streamoff>(bitsOffset));
    if (!in || !ReadExactly(in, bits.data(), bits.size())) {
        return false;
    }
    m_info = std::move(info);
    m_bits = std::move(bits);
    return true;
}

bool CDIB::ToRgb(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
    // Cleared before the checks, so a failed call leaves an empty vector and a 0 x 0 size.
    pixels.clear();
    width = height = 0;
    if (!m_info) {
        return false;
    }
    const SBitmapInfoHeader& h = m_info->header;
    const int bpp = h.bitCount;
    // Only uncompressed pictures (and 16/32-bit ones with the standard masks).
    if (h.compression != 0 && !(h.compression == 3 && (bpp == 16 || bpp == 32))) {
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    const std::int64_t w = h.width;
    // A negative height marks a top-down image. It is widened before the sign change because the
    // lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height;
    // The product is taken in 64 bits and cannot overflow. 8192 x 8192 is exactly the limit and
    // still passes.
    if (w <= 0 || rows <= 0 || w * rows > kMaxDrawnPixels) {
        return false;
    }
    const bool topDown = h.height < 0;
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which round up to 4
    // units or 16 bytes.
    const std::size_t stride = static_cast<std::size_t>(((w * bpp + 31) / 32) * 4);
    width = static_cast<int>(w);
    height = static_cast<int>(rows);
    pixels.assign(static_cast<std::size_t>(w * rows), 0xFF000000u);
    const int colors = DibColorCount(h);
    auto tableColor = [&](unsigned index) -> std::uint32_t {
        // With 16 colours in the table, an 8-bit pixel of 200 comes out black instead of reading
        // an entry the file never supplied.
        if (static_cast<int>(index) >= colors) {
            return 0xFF000000u;
        }
        const auto& c = m_info->colors[index];
        return 0xFF000000u | std::uint32_t(c[2]) << 16 | std::uint32_t(c[1]) << 8 | c[0];
    };
    for (std::int64_t y = 0; y < rows; ++y) {
        // In a bottom-up image of 3 rows, the top output row 0 comes from file row 2.
        const std::int64_t fileRow = topDown ? y : rows - 1 - y;
        const std::size_t at = static_cast<std::size_t>(fileRow) * stride;
        // Testing the whole padded row here keeps every row[] access below in bounds. Skipped rows
        // keep the opaque black fill; in a bottom-up image they are at the top of the picture.
        if (at + stride > m_bits.size()) {
            continue; // the file stopped short: black
        }
        const std::uint8_t* row = m_bits.data() + at;
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y * w);
        for (std::int64_t x = 0; x < w; ++x) {
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                out[x] = tableColor((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Even pixels take the high half of the byte: 0x3A gives 3, then 10.
                out[x] = tableColor((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                out[x] = tableColor(row[x]);
                break;
            case 16: {
                const unsigned v = row[x * 2] | row[x * 2 + 1] << 8;
                const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                // Repeating the top three bits stretches 5 bits over the full 8-bit range: 31
                // becomes 255, 16 becomes 132 and 0 stays 0.
                out[x] = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 |
                         (b << 3 | b >> 2);
                break;
            }
            case 24:
                out[x] = 0xFF000000u | std::uint32_t(row[x * 3 + 2]) << 16 |
                         std::uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
                break;
            case 32:
                // The fourth byte is ignored and the pixel made opaque.
                out[x] = 0xFF000000u | std::uint32_t(row[x * 4 + 2]) << 16 |
                         std::uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
                break;
            }
        }
    }
    return true;
}

bool CreatePaletteFromDIB(CPalette& palette, const CDIB& dib) {
    const int n = dib.ColorCount();
    if (n == 0) {
        return false;
    }
    std::vector<SPaletteEntry> entries(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto& c = dib.Color(k);
        // The bitmap stores blue first and the palette red first, so the ends swap.
        entries[k] = SPaletteEntry{c[2], c[1], c[0], 0};
    }
    palette.Attach(std::move(entries));
    return true;
}

DibLoadResult LoadDibFile(const std::string& path, CDIB& dib, CPalette* palette,
                          CUserPrompts* prompts, const char* paletteMessage) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return DibLoadResult::NotOpened;
    }
    if (!dib.Read(file)) {
        return DibLoadResult::NotRead;
    }
    // The palette is cleared only once the file has been read, so NotOpened and NotRead leave it
    // alone. After NoPalette it is empty, while dib holds the new image.
    if (palette) {
        palette->Clear();
        if (!CreatePaletteFromDIB(*palette, dib)) {
            if (prompts) {
                prompts->ShowText(paletteMessage, PromptButtons::Ok, PromptIcon::None);
            }
            return DibLoadResult::NoPalette;
        }
    }
    return DibLoadResult::Loaded;
}

} // namespace qla
