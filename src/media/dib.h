#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace qla {

class CUserPrompts;

// The 40-byte information header of a bitmap, as the program keeps it whatever the file held.
struct SBitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// The number of colour-table entries a header announces: the colours-used field of a 40-byte
// header when it is set, otherwise 2, 16 or 256 for 1, 4 or 8 bits a pixel and 0 for any other
// depth (true-colour images carry no table).
int DibColorCount(const SBitmapInfoHeader& header);

// A device-independent bitmap of a bitmap file: the header, room for 256 colours (blue, green,
// red, 0) and the pixel rows bottom-up, each padded to four bytes, exactly as the file has them.
class CDIB {
public:
    static constexpr int kMaxColors = 256;
    // Header and colour table together, as the program has always kept them.
    static constexpr std::size_t kInfoBytes = 40 + kMaxColors * 4;

    // An empty 16 x 16 grey image.
    CDIB();

    // An empty 8-bit image: grey-ramp colours, zero pixels. False, with no image left, when the
    // pixels cannot be had.
    bool Create(int width, int height);
    // Replaces the image by the bitmap file read from the stream's current position. False on a
    // short file, a type other than "BM", a header size other than 40 or 12, or a pixel size
    // that comes out negative; the previous image then stays as it was.
    bool Read(std::istream& file);

    bool HasImage() const { return m_info != nullptr; }
    int Width() const { return m_info ? m_info->header.width : 0; }
    int Height() const { return m_info ? m_info->header.height : 0; }
    const SBitmapInfoHeader& Header() const;
    int ColorCount() const { return m_info ? DibColorCount(m_info->header) : 0; }
    // Colour k as blue, green, red, 0.
    const std::array<std::uint8_t, 4>& Color(int k) const { return m_info->colors[k]; }
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }

    // The picture as top-down 0xAARRGGBB pixels, for drawing. Reads 1, 4 and 8 bits a pixel
    // through the colour table and 16, 24 and 32 bits directly; rows the file left short are
    // black. False (and nothing) for a compressed or unknown format, or a size beyond any real
    // picture.
    bool ToRgb(std::vector<std::uint32_t>& pixels, int& width, int& height) const;

private:
    struct SInfo {
        SBitmapInfoHeader header;
        std::array<std::array<std::uint8_t, 4>, kMaxColors> colors{};
    };
    std::unique_ptr<SInfo> m_info;
    std::vector<std::uint8_t> m_bits;
};

// A logical palette (version 0x300): red, green, blue and flags per entry.
struct SPaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

class CPalette {
public:
    static constexpr std::uint16_t kVersion = 0x300;
    bool IsCreated() const { return m_created; }
    const std::vector<SPaletteEntry>& Entries() const { return m_entries; }
    void Attach(std::vector<SPaletteEntry> entries) {
        m_entries = std::move(entries);
        m_created = true;
    }
    void Clear() {
        m_entries.clear();
        m_created = false;
    }

private:
    std::vector<SPaletteEntry> m_entries;
    bool m_created = false;
};

// Fills palette from the bitmap's colour table. False for a bitmap without one (colour count
// 0, as a true-colour picture has): callers tell the user, so the outcome is kept.
bool CreatePaletteFromDIB(CPalette& palette, const CDIB& dib);

// Loading a bitmap file by name, as the slide shows do: a file that cannot be opened leaves dib
// as it was, silently. With a palette given and the file read, the palette is made; when that
// fails, "Failed to create palette from DIB file" is shown (when prompts is given).
enum class DibLoadResult { Loaded, NotOpened, NotRead, NoPalette };
DibLoadResult LoadDibFile(const std::string& path, CDIB& dib, CPalette* palette,
                          CUserPrompts* prompts,
                          const char* paletteMessage = "Failed to create palette from DIB file");

} // namespace qla
