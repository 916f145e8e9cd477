#pragma once

#include "mkmedia/font_face.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qla::mkmedia {

// Every slide-show picture uses one palette, so the slide window can realise "palette.bmp" once
// and show every slide, frame and movie picture without colour flashes: a 6x6x6 colour cube
// followed by a ramp of 40 greys.
const std::array<SRgb, 256>& SharedPalette();
std::uint8_t NearestPaletteIndex(SRgb colour);

// An 8-bit bitmap file with a 256-entry colour table; indexes hold width x height palette
// indexes, top row first (the file keeps its rows bottom-up, each padded to four bytes).
std::string EncodeDib8(int width, int height, std::span<const std::uint8_t> indexes);

bool WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace qla::mkmedia
