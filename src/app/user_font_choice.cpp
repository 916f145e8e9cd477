/*
 * Saves a chosen drug font and colour, then works out new text colours for highlights and search
 * hits.
 */
#include "app/user_font_choice.h"

#include "app/contrast_rule.h"

namespace qla {

void ApplyUserFontChoice(CSettingsStore& store, CAppOptions& options, const SUserFontRecord& font,
                         settings::ColourRef colour) {
    WriteUserFontRecord(store, font);
    options.SetFontColor(colour);
    // FontColor() is read back instead of using `colour`, so after a refused write the contrast
    // still fits the colour kept.
    options.SetTextColoursInMemory(ContrastTextColour(options.FontColor(), options.Hilite()),
                                   ContrastTextColour(options.FontColor(), options.Search()));
}

} // namespace qla
