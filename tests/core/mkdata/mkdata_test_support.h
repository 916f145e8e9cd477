#pragma once

#include "support/core/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qla::mkdata::test {

using qla::test::CTempFolder;

void WriteText(const std::filesystem::path& path, std::string_view text);
std::string ReadBytes(const std::filesystem::path& path);

// Little-endian byte builders for expected file contents, assembled by hand.
std::string U16(std::initializer_list<unsigned> values);
std::string U32(std::initializer_list<std::uint32_t> values);

// A variable-length file: each record is a 16-bit length and its bytes; Index() holds the
// offsets as a .MDX file does.
struct VariableFile {
    std::string data;
    std::vector<std::uint32_t> offsets;
    VariableFile& Record(std::string_view bytes);
    VariableFile& Text(std::string_view text) { return Record(std::string(text) + '\0'); }
    std::string Index() const;
};

// A complete source of two drugs (Alpha, and Beta sold as Brandy, new in this release) with one
// of everything else, written into dir.
void WriteTinySource(const std::filesystem::path& dir);

} // namespace qla::mkdata::test
