/*
 * Turns the stored user font and the colour options into the values drug text is drawn with.
 * ReadUserFont and ColorsFromOptions only build values; ApplyDrugTextStyle assigns them over the
 * shared font set and the shared colours in place, so pointers to those objects stay valid.
 */
#include "druginfo/ui/drug_text_style.h"

#include "base/app_options.h"
#include "base/settings_keys.h"
#include "base/settings_store.h"
#include "base/user_font_record.h"

#include <QPalette>

namespace qla {

namespace {

// Packs red into the low byte: red 0x12, green 0x34, blue 0x56 gives 0x563412. Alpha is dropped.
FormatColor ToFormat(const QColor& c) {
    return static_cast<FormatColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

UserFont ReadUserFont(CSettingsStore& settings) {
    SUserFontRecord record = ReadUserFontRecord(settings);
    UserFont font;
    font.face = record.face;
    // Zero asks for the font system's default size and weight: the program's own.
    font.height = record.height == 0 ? -11 : record.height;
    font.weight = record.weight == 0 ? 400 : record.weight;
    font.italic = record.italic;
    font.underline = record.underline;
    font.strikeOut = record.strikeOut;
    return font;
}

void ApplyDrugTextStyle(CSettingsStore& settings, const CAppOptions& options,
                        const QPalette& palette) {
    UserFont font = ReadUserFont(settings);
    const UserFont& now = CFontSet::Shared().Base();
    // Assigning a new set discards the fonts already made, so it happens only when some field of
    // the font differs.
    if (!(font == now)) {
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
