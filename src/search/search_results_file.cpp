/*
 * Converts saved search results between the structure in memory and the bytes of the file. Encode
 * fills a zeroed header at fixed offsets and then appends the result count and the entries; Decode
 * reads the same offsets back. Any new field must be added to both, at an offset no other field
 * covers, and header bytes without a field are written as zero.
 */
#include "search/search_results_file.h"

#include "data/drug_records.h"

#include <bit>
#include <cstring>

namespace qla {

namespace {

// Writes no NUL itself: at most field - 1 bytes are copied, and the zeroed buffer supplies the
// rest. A 60-character term in a 50-byte field keeps 49 characters.
void PutText(std::string& out, std::size_t offset, const std::string& text, std::size_t field) {
    std::size_t length = text.size() < field - 1 ? text.size() : field - 1;
    std::memcpy(out.data() + offset, text.data(), length);
}

void PutU16At(std::string& out, std::size_t offset, std::uint16_t v) {
    out[offset] = static_cast<char>(v & 0xFF);
    out[offset + 1] = static_cast<char>(v >> 8);
}

void PutU32At(std::string& out, std::size_t offset, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// A field without its NUL gives up its last byte, so what is read always fits the field again.
std::string GetText(std::span<const char> bytes, std::size_t offset, std::size_t field) {
    const char* start = bytes.data() + offset;
    const void* nul = std::memchr(start, '\0', field - 1);
    std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : field - 1;
    return std::string(start, length);
}

} // namespace

std::string SearchResultsFile::Encode() const {
    std::string out(kHeaderSize, '\0');
    PutU16At(out, kOffType, fileType);
    PutU16At(out, kOffHeaderSize, headerSize);
    // Stores the float's bit pattern, not a rounded number: 4.5 becomes 0x40900000.
    PutU32At(out, kOffVersion, std::bit_cast<std::uint32_t>(version));
    PutText(out, kOffTitle, title, kTitleSize);
    PutU16At(out, kOffEntryCount, entryCount);
    for (std::size_t i = 0; i < terms.size(); ++i) {
        PutText(out, kOffTerms + i * kTermSize, terms[i], kTermSize);
    }
    // The casts keep the bits, so -1 is stored as 0xFFFF and comes back as -1 in Decode.
    PutU16At(out, kOffOperator1, static_cast<std::uint16_t>(operator1));
    PutU16At(out, kOffOperator2, static_cast<std::uint16_t>(operator2));
    for (std::size_t i = 0; i < flags.size(); ++i) {
        PutU32At(out, kOffFlags + 4 * i, flags[i]);
    }
    PutU32At(out, kOffListState1, static_cast<std::uint32_t>(listState1));
    PutU32At(out, kOffListState2, static_cast<std::uint32_t>(listState2));
    PutU16At(out, kOffFoundCount, foundCount);
    PutU16At(out, kOffSections, sections);
    // The header is exactly kHeaderSize long, so the appended count lands at kOffListCount and the
    // first entry at kOffList.
    PutU32(out, static_cast<std::uint32_t>(results.size()));
    for (std::uint32_t entry : results) {
        PutU32(out, entry);
    }
    return out;
}

bool SearchResultsFile::Decode(std::span<const char> bytes, SearchResultsFile& out) {
    if (bytes.size() < kHeaderSize) {
        return false;
    }
    const char* b = bytes.data();
    // Starts from a fresh structure, so results from an earlier use of out cannot linger; on the
    // early return above, out is left untouched.
    out = SearchResultsFile();
    out.fileType = GetU16(b + kOffType);
    out.headerSize = GetU16(b + kOffHeaderSize);
    out.version = std::bit_cast<float>(GetU32(b + kOffVersion));
    out.title = GetText(bytes, kOffTitle, kTitleSize);
    out.entryCount = GetU16(b + kOffEntryCount);
    for (std::size_t i = 0; i < out.terms.size(); ++i) {
        out.terms[i] = GetText(bytes, kOffTerms + i * kTermSize, kTermSize);
    }
    out.operator1 = static_cast<std::int16_t>(GetU16(b + kOffOperator1));
    out.operator2 = static_cast<std::int16_t>(GetU16(b + kOffOperator2));
    for (std::size_t i = 0; i < out.flags.size(); ++i) {
        out.flags[i] = GetU32(b + kOffFlags + 4 * i);
    }
    out.listState1 = static_cast<std::int32_t>(GetU32(b + kOffListState1));
    out.listState2 = static_cast<std::int32_t>(GetU32(b + kOffListState2));
    out.foundCount = GetU16(b + kOffFoundCount);
    out.sections = GetU16(b + kOffSections);
    if (bytes.size() >= kOffList) {
        std::uint64_t count = GetU32(b + kOffListCount);
        // Bounds both the reserve and the reads by the bytes really present. With 530 bytes, (530
        // - 514) / 4 = 4, so a claimed count of 10 becomes 4; a trailing part of an entry is
        // ignored.
        std::uint64_t held = (bytes.size() - kOffList) / 4;
        if (count > held) {
            count = held;
        }
        out.results.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            out.results.push_back(GetU32(b + kOffList + 4 * i));
        }
    }
    return true;
}

} // namespace qla
