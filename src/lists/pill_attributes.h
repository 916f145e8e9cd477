#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qla {

// The fixed words that describe how a tablet or capsule looks. The data compiler refuses any
// other word, draws the pictures in exactly these colours, and the pill finder offers them.
struct PillColour {
    const char* name;    // as written in the data: "lightblue"
    const char* display; // as shown: "Light blue"
    std::uint8_t r, g, b;
};

struct PillShape {
    const char* name;    // "pentagon"
    const char* display; // "Five-sided"
};

std::span<const PillColour> PillColours();
std::span<const PillShape> PillShapes();

// The entry of a name, or null when the word is not one of the list.
const PillColour* FindPillColour(std::string_view name);
const PillShape* FindPillShape(std::string_view name);

// An imprint as it is compared: capitals and digits only, so "ql 325", "QL-325" and "QL325"
// are one imprint.
std::string ImprintKey(std::string_view imprint);

} // namespace qla
