#pragma once

#include "format/text_device.h"

namespace qla {

// The colours a format control paints with: the two system colours and the colour options.
// The application owns one and updates it when the options change; controls read it at each use.
struct FormatColors {
    FormatColor window = 0xFFFFFF;
    FormatColor windowText = 0x000000;
    FormatColor hilite = 0x00FFFF00;
    FormatColor search = 0x0000FFFF;
    FormatColor fhilite = kNoFormatColor;
    FormatColor fsearch = kNoFormatColor;
    FormatColor fontColor = 0x000000;

    static FormatColors& Shared();
};

} // namespace qla
