#pragma once

#include "base/app_options.h"
#include "base/settings_store.h"
#include "base/user_font_record.h"

namespace qla {

// What the drug information font command keeps once the user chose a font and a colour: the
// font is written whole to "USER FONT"; the colour becomes the font colour only when its write
// succeeded; the highlight and search text colours then follow by the contrast rule, in memory
// until the next Preferences OK writes them.
void ApplyUserFontChoice(CSettingsStore& store, CAppOptions& options, const SUserFontRecord& font,
                         settings::ColourRef colour);

} // namespace qla
