#include "druginfo/ui/drug_text_style.h"

#include "base/app_options.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"

#include <QPalette>

namespace qla {

namespace {

FormatColor ToFormat(const QColor& c) {
    return static_cast<FormatColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

UserFont ReadUserFont(CSettingsStore& settings) {
    using namespace settings;
    UserFont font;
    std::string face = settings.GetProfileString(kUserFont, kFontName, "");
    if (face.empty()) {
        return font;
    }
    font.face = face;
    int height = settings.GetProfileInt(kUserFont, kFontHeight, 0);
    font.height = (height < -999 || height > 9999) ? -10 : height;
    if (font.height == 0) {
        // A zero height asks for the font system's default size: the program's own.
        font.height = -11;
    }
    int weight = settings.GetProfileInt(kUserFont, kFontWeight, 0);
    font.weight = (weight < 0 || weight > 900) ? 0 : weight;
    if (font.weight == 0) {
        font.weight = 400;
    }
    int flags = settings.GetProfileInt(kUserFont, kFontFlags, 0);
    font.italic = (flags & 1) != 0;
    font.underline = (flags & 2) != 0;
    return font;
}

void ApplyDrugTextStyle(CSettingsStore& settings, const CAppOptions& options,
                        const QPalette& palette) {
    UserFont font = ReadUserFont(settings);
    const UserFont& now = CFontSet::Shared().Base();
    if (font.face != now.face || font.height != now.height || font.weight != now.weight ||
        font.italic != now.italic || font.underline != now.underline) {
        CFontSet::Shared() = CFontSet(font);
    }
    FormatColors::Shared() = ColorsFromOptions(options, palette);
}

FormatColors ColorsFromOptions(const CAppOptions& options, const QPalette& palette) {
    FormatColors colors;
    colors.window = ToFormat(palette.color(QPalette::Base));
    colors.windowText = ToFormat(palette.color(QPalette::Text));
    colors.hilite = options.Hilite();
    colors.search = options.Search();
    colors.fhilite = options.FHilite();
    colors.fsearch = options.FSearch();
    colors.fontColor = options.FontColor();
    return colors;
}

} // namespace qla
