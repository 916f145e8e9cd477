#pragma once

#include <cstdint>
#include <string>

namespace qla {

// What the bookmark, note and history lists, the drug lists and the search results hand to the
// main frame to open a drug information window, and what the window keeps of what it shows. An
// open window is found again by its drug and search words, so opening the same drug twice
// activates the first window.
struct DrugItem {
    std::uint32_t drug = 0; // drug identifier, or a bare drug number
    std::string title;      // the title the drug information window will carry
    std::string search;     // search terms to mark in the text, empty for none
    std::string sections;   // the sections the terms were searched in, as the window keeps them
};

} // namespace qla
