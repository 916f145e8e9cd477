#pragma once

#include <span>
#include <string_view>

namespace qla {

// What the program relies on finding in the program-data folder. The data itself is installed,
// not made by the program; these are the names it looks for.

// The drug catalogue tables, data and index files, in the order the database opens them, with
// "NDC.MED" (read per lookup) last.
std::span<const std::string_view> CatalogueFileNames();

// Every file of the program-data folder that some part of the program reads: the catalogue, the
// class tree, the empty list and its class tree copy, the interaction tables and the section
// index.
std::span<const std::string_view> InstalledDataFileNames();

} // namespace qla
