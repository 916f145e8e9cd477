#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qla {

// The saved search results file (.SRL): a 510-byte header followed by the result list block,
// little-endian throughout.
struct SearchResultsFile {
    static constexpr std::uint16_t kFileType = 3;
    static constexpr std::uint16_t kHeaderSize = 510;
    static constexpr float kVersion = 4.5f;
    static constexpr std::size_t kTitleSize = 260;
    static constexpr std::size_t kTermSize = 50;
    // Offsets of the header fields.
    static constexpr std::size_t kOffType = 0;
    static constexpr std::size_t kOffHeaderSize = 2;
    static constexpr std::size_t kOffVersion = 4;
    static constexpr std::size_t kOffTitle = 8;
    static constexpr std::size_t kOffEntryCount = 268;
    static constexpr std::size_t kOffTerms = 270;
    static constexpr std::size_t kOffOperator1 = 420;
    static constexpr std::size_t kOffOperator2 = 422;
    static constexpr std::size_t kOffFlags = 424;
    static constexpr std::size_t kOffListState1 = 460;
    static constexpr std::size_t kOffListState2 = 464;
    static constexpr std::size_t kOffFoundCount = 480;
    static constexpr std::size_t kOffSections = 482;
    static constexpr std::size_t kOffListCount = 510;
    static constexpr std::size_t kOffList = 514;

    std::uint16_t fileType = kFileType;
    std::uint16_t headerSize = kHeaderSize;
    float version = kVersion;
    std::string title;
    std::uint16_t entryCount = 0;
    std::array<std::string, 3> terms;
    // -1 none, 0 AND, 1 OR, 2 AND NOT.
    std::int16_t operator1 = -1;
    std::int16_t operator2 = -1;
    // Prefix flags of terms 1-3, suffix flags of terms 1-3, whole-word flags of terms 1-3.
    std::array<std::uint32_t, 9> flags = {};
    std::int32_t listState1 = 0;
    std::int32_t listState2 = 0;
    std::uint16_t foundCount = 0;
    std::uint16_t sections = 0; // the dialog's list order
    std::vector<std::uint32_t> results;

    // The file's bytes. Texts longer than their fields are cut, leaving room for the NUL.
    std::string Encode() const;
    // Reads the header and the list block from bytes of at least kHeaderSize bytes whose first
    // value is the file type (the caller checks both, with their messages). A list block that
    // claims more results than the bytes hold is cut to what they hold; a file of just the header
    // has no results.
    static bool Decode(std::span<const char> bytes, SearchResultsFile& out);
};

} // namespace qla
