#pragma once

#include <string>

namespace qla::mkdata {

// The last step of a compile: writes the data set's list of its files (size, record count and
// checksum of each) into the output folder, so the program can tell a damaged copy of the data
// from a good one. False with error set when the folder cannot be read or the list written.
bool WriteDataManifest(const std::string& folder, std::string& error);

} // namespace qla::mkdata
