#pragma once

#include "data/record_writer.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qla::test {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string bytes;
    ReadFileBytes(path.string(), bytes);
    return bytes;
}

// The first bytes of a file, enough for the headers of a movie.
inline std::string ReadFileStart(const std::filesystem::path& path, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

inline std::uint32_t Le32(const std::string& b, std::size_t at) {
    std::uint8_t v[4];
    std::memcpy(v, b.data() + at, 4);
    return static_cast<std::uint32_t>(v[0]) | static_cast<std::uint32_t>(v[1]) << 8 |
           static_cast<std::uint32_t>(v[2]) << 16 | static_cast<std::uint32_t>(v[3]) << 24;
}

inline std::uint16_t Le16(const std::string& b, std::size_t at) {
    std::uint8_t v[2];
    std::memcpy(v, b.data() + at, 2);
    return static_cast<std::uint16_t>(v[0] | v[1] << 8);
}

// What the slide window needs of a bitmap file: an uncompressed 8-bit image with a 40-byte
// header, a colour table and all its pixel rows inside the file.
struct SDib8 {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours; // as stored: blue, green, red, 0
    std::string pixels;                 // rows bottom-up, each padded to four bytes
};

inline std::optional<SDib8> ParseDib8(const std::string& b, std::string& why) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        why = "no bitmap file header";
        return std::nullopt;
    }
    const std::uint32_t fileSize = Le32(b, 2);
    const std::uint32_t bitsOffset = Le32(b, 10);
    if (fileSize != b.size()) {
        why = "file size field " + std::to_string(fileSize) + " for " + std::to_string(b.size());
        return std::nullopt;
    }
    if (Le32(b, 14) != 40 || Le16(b, 26) != 1 || Le16(b, 28) != 8 || Le32(b, 30) != 0) {
        why = "not an uncompressed 8-bit image with a 40-byte header";
        return std::nullopt;
    }
    SDib8 dib;
    dib.width = static_cast<int>(Le32(b, 18));
    dib.height = static_cast<int>(Le32(b, 22));
    const std::uint32_t used = Le32(b, 46);
    const std::uint32_t count = used == 0 ? 256 : used;
    if (count > 256 || 54 + count * 4 > bitsOffset || bitsOffset > b.size()) {
        why = "colour table and pixel offset disagree";
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        dib.colours.push_back(Le32(b, 54 + i * 4));
    }
    const std::size_t stride = (static_cast<std::size_t>(dib.width) + 3) & ~std::size_t{3};
    if (dib.width <= 0 || dib.height <= 0 ||
        b.size() - bitsOffset < stride * static_cast<std::size_t>(dib.height)) {
        why = "pixel rows missing";
        return std::nullopt;
    }
    dib.pixels = b.substr(bitsOffset);
    return dib;
}

// The main header of an AVI file and the kinds of its streams, enough to tell how long the
// movie is without decoding it.
struct SAviInfo {
    std::uint32_t microsecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    std::vector<std::string> streams; // stream type and handler, e.g. "vids/MJPG", "auds"
};

inline std::optional<SAviInfo> ParseAviHeader(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "AVI ") != 0) {
        return std::nullopt;
    }
    SAviInfo info;
    bool haveMain = false;
    // Walk the chunks of the header list; 'LIST' chunks are entered, others skipped.
    std::size_t at = 12;
    const std::size_t end = std::min<std::size_t>(b.size(), 1 << 20);
    while (at + 8 <= end) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = Le32(b, at + 4);
        if (id == "LIST") {
            if (at + 12 > end) {
                break;
            }
            if (b.compare(at + 8, 4, "movi") == 0) {
                break;
            }
            at += 12;
            continue;
        }
        if (at + 8 + size > b.size()) {
            break;
        }
        if (id == "avih" && size >= 20) {
            info.microsecondsPerFrame = Le32(b, at + 8);
            info.totalFrames = Le32(b, at + 8 + 16);
            haveMain = true;
        } else if (id == "strh" && size >= 8) {
            std::string kind = b.substr(at + 8, 4);
            if (kind == "vids") {
                kind += "/" + b.substr(at + 12, 4);
            }
            info.streams.push_back(kind);
        }
        at += 8 + size + (size & 1);
    }
    if (!haveMain) {
        return std::nullopt;
    }
    return info;
}

} // namespace qla::test
