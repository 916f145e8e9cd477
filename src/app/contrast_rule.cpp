/*
 * Picks a text colour that differs from its background.
 */
#include "app/contrast_rule.h"

namespace qla {

settings::ColourRef ContrastTextColour(settings::ColourRef text, settings::ColourRef background) {
    if (text != background) {
        return text;
    }
    // The mask clears the top byte, which ~ would set: 0x000000FF gives 0x00FFFF00.
    return ~text & 0x00FFFFFFu;
}

} // namespace qla
