#pragma once

#include <array>
#include <string_view>

namespace qla {

// The movie positions (milliseconds) at which a slide show changes slides: slide k is on screen
// from cue k-1 (or the start) until cue k. The slide window keeps ten entries; unused ones are
// 0, and a topic without an entry has all ten 0, so its slides never change by themselves.
constexpr int kInsightCueSlots = 10;
using InsightCues = std::array<int, kInsightCueSlots>;

InsightCues InsightCuesOf(std::string_view code);
// Whether the table has an entry for the code.
bool HasInsightCues(std::string_view code);
// Every topic code of the table, in ascending order.
const std::array<std::string_view, 41>& InsightCueCodes();

} // namespace qla
