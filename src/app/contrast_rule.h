#pragma once

#include "base/settings_keys.h"

namespace qla {

// The text colour shown on a highlight or search background: the text colour itself, or its
// inverse (255 minus each of red, green and blue) when it equals the background, so that marked
// text never disappears. True-colour displays show the inverse exactly.
settings::ColourRef ContrastTextColour(settings::ColourRef text, settings::ColourRef background);

} // namespace qla
