#pragma once

// Helpers for the user store tests: whole-file reads and writes, and a writer of store files byte
// by byte, so tests can lay out damaged or crashed files by hand.

#include "support/core/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qla::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

inline std::uint16_t Get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Builds a store file the way the program lays it out.
class CStoreImage {
public:
    explicit CStoreImage(std::string_view signature = "QLA FOR WINDOWS",
                         std::uint16_t version = 450, std::uint8_t keySize = 8,
                         std::uint16_t hint = 0) {
        m_bytes.assign(80, 0);
        for (std::size_t i = 0; i < signature.size() && i < 80; ++i) {
            m_bytes[i] = static_cast<std::uint8_t>(signature[i]);
        }
        Put16(m_bytes, version);
        m_bytes.push_back(keySize);
        Put16(m_bytes, hint);
    }
    // Appends a record; answers its offset.
    std::size_t Record(std::string_view key, std::string_view value, std::uint16_t capacity = 0,
                       std::uint32_t mark = 0x1234ABCD) {
        std::size_t at = m_bytes.size();
        if (capacity < value.size()) {
            capacity = static_cast<std::uint16_t>(value.size());
        }
        Put32(m_bytes, mark);
        Put16(m_bytes, capacity);
        Put16(m_bytes, static_cast<std::uint16_t>(value.size()));
        m_bytes.insert(m_bytes.end(), key.begin(), key.end());
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        m_bytes.resize(m_bytes.size() + (capacity - value.size()), 0);
        return at;
    }
    Bytes& Data() { return m_bytes; }
    void Save(const std::string& path) const { WriteBytes(path, m_bytes); }

private:
    Bytes m_bytes;
};

// An eight-character key for record number n, ascending with n.
inline std::string NumberedKey(int n) {
    std::string digits = std::to_string(n);
    return "K" + std::string(7 - digits.size(), '0') + digits;
}

// A journal file as an overwrite leaves it when a crash stops it half-way: the file size before
// the step, then each saved range (offset, length, old bytes), then a checksum of all that.
struct JournalRange {
    std::uint32_t offset;
    Bytes bytes;
};

inline Bytes JournalImage(std::uint32_t sizeBefore, const std::vector<JournalRange>& ranges) {
    Bytes out = ToBytes("QLAJRNL1");
    Put32(out, sizeBefore);
    Put32(out, static_cast<std::uint32_t>(ranges.size()));
    for (const JournalRange& r : ranges) {
        Put32(out, r.offset);
        Put32(out, static_cast<std::uint32_t>(r.bytes.size()));
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : out) {
        h ^= b;
        h *= 16777619u;
    }
    Put32(out, h);
    return out;
}

} // namespace qla::test
