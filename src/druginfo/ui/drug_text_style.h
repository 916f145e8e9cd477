#pragma once

#include "format/font_set.h"
#include "format/format_colors.h"

class QPalette;

namespace qla {

class CAppOptions;
class CSettingsStore;

// The drug information font as "USER FONT" keeps it: face, height, weight and the italic,
// underline and strike-out flags. A missing or empty face gives the whole default font;
// out-of-range heights and weights take the values the font command would have written. "Arial" is
// asked of the font system as it is, which resolves it to its metric twin where the face itself is
// not installed.
UserFont ReadUserFont(CSettingsStore& settings);

// The colours of drug text: the two system colours from the palette and the four colour options
// with the text colour.
FormatColors ColorsFromOptions(const CAppOptions& options, const QPalette& palette);

// Puts the user font into the shared drug-text font set (kept as it is when the font did not
// change, so fonts already made stay) and the colours into the shared colours. Windows lay their
// text out again afterwards.
void ApplyDrugTextStyle(CSettingsStore& settings, const CAppOptions& options,
                        const QPalette& palette);

} // namespace qla
