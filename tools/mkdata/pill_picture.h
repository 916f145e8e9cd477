#pragma once

#include "mkdata/source_model.h"

#include <string>

namespace qla::mkdata {

// Pixels per eighth of an inch in a drug picture: the grid behind the pill has one square per
// eighth of an inch, so a reader can judge the pill's size.
inline constexpr int kPillGridPixels = 16;

// Draws a pill on its grid and answers the bytes of an 8-bit bitmap file with a colour table.
std::string RenderPillPicture(const SourcePicture& picture);

// Where a drug picture is kept under the multimedia folder for an 11-digit NDC: "PILLS/" and the
// first 8 digits, "." and the last 3; or, when inFolder, "PILLS/", the ninth digit, "/", the
// first 8 digits, "." and the ninth digit.
std::string PillPicturePath(const std::string& ndc, bool inFolder);

} // namespace qla::mkdata
