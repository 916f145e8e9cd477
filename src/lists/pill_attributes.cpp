/*
 * Holds the fixed tables of pill colours and shapes, finds entries in them by name and reduces
 * imprints to a comparable key. The lookups return pointers into the constant tables, so they stay
 * valid for the whole run and a caller can work out an entry's index from them.
 */
#include "lists/pill_attributes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qla {

namespace {

// CPillMatcher compares positions in this table with the colour indexes of the products, so
// reordering it changes what those indexes mean.
constexpr std::array<PillColour, 16> kColours{{
    {"white", "White", 246, 246, 240},
    {"yellow", "Yellow", 240, 214, 80},
    {"pink", "Pink", 240, 170, 190},
    {"orange", "Orange", 236, 140, 50},
    {"peach", "Peach", 245, 195, 150},
    {"red", "Red", 200, 60, 60},
    {"purple", "Purple", 140, 90, 170},
    {"blue", "Blue", 70, 110, 200},
    {"lightblue", "Light blue", 150, 190, 235},
    {"turquoise", "Turquoise", 60, 180, 180},
    {"green", "Green", 90, 170, 100},
    {"tan", "Tan", 215, 190, 150},
    {"brown", "Brown", 140, 90, 50},
    {"amber", "Amber", 200, 140, 40},
    {"grey", "Grey", 170, 170, 170},
    {"clear", "Clear", 225, 235, 225},
}};

constexpr std::array<PillShape, 10> kShapes{{
    {"round", "Round"},
    {"oval", "Oval"},
    {"oblong", "Oblong"},
    {"capsule", "Capsule"},
    {"triangle", "Triangle"},
    {"square", "Square"},
    {"rectangle", "Rectangle"},
    {"diamond", "Diamond"},
    {"pentagon", "Five-sided"},
    {"hexagon", "Six-sided"},
}};

bool SameWord(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const PillColour> PillColours() {
    return kColours;
}
std::span<const PillShape> PillShapes() {
    return kShapes;
}

// Matches the data name, not the displayed one: "LightBlue" is found, "Light blue" with its blank
// is not.
const PillColour* FindPillColour(std::string_view name) {
    for (const PillColour& c : kColours) {
        if (SameWord(name, c.name)) {
            return &c;
        }
    }
    return nullptr;
}

const PillShape* FindPillShape(std::string_view name) {
    for (const PillShape& s : kShapes) {
        if (SameWord(name, s.name)) {
            return &s;
        }
    }
    return nullptr;
}

std::string ImprintKey(std::string_view imprint) {
    std::string key;
    key.reserve(imprint.size());
    for (char c : imprint) {
        const auto u = static_cast<unsigned char>(c);
        // The limit of 0x80 keeps out bytes that a locale might count as letters. An imprint of
        // punctuation alone gives an empty key.
        if (std::isalnum(u) && u < 0x80) {
            key.push_back(static_cast<char>(std::toupper(u)));
        }
    }
    return key;
}

} // namespace qla
