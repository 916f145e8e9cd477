/*
 * Moves options and colours between the settings store and the fields that the getters answer
 * from. Reading comes in separate passes for different moments of start-up, and each pass
 * overwrites the fields it covers. Writing goes the other way through small helpers that touch the
 * field only after the store accepts the value. Flags are stored as numbers and colours as text.
 */
#include "base/app_options.h"

#include "base/profile_number.h"

namespace qla {

namespace s = settings;

bool CAppOptions::ReadBool(std::string_view key, int defaultValue) {
    // Any number other than 0 counts as true, not just the 1 that WriteBool stores.
    return m_store.GetProfileInt(s::kOptions, key, defaultValue) != 0;
}

void CAppOptions::ReadColour(std::string_view key, ColourRef& colour) {
    // The empty default makes a missing key look like an empty one. Either way `colour` keeps its
    // current value, so the field itself serves as the default.
    std::string text = m_store.GetProfileString(s::kOptions, key, "");
    if (!text.empty()) {
        colour = ParseColourText(text);
    }
}

void CAppOptions::ReadMultimediaFlag() {
    // This flag is kept in the version section, not with the options, so ReadBool cannot be used
    // for it.
    m_multimedia = m_store.GetProfileInt(s::kVersion, s::kMultimedia, s::kMultimediaDefault) != 0;
}

void CAppOptions::ReadStartOptions() {
    m_save = ReadBool(s::kSave, s::kSaveDefault);
    m_splash = ReadBool(s::kSplash, s::kSplashDefault);
    m_picture = ReadBool(s::kPicture, s::kPictureDefault);
    m_welcome = ReadBool(s::kWelcome, s::kWelcomeDefault);
    m_wcount = m_store.GetProfileInt(s::kOptions, s::kWCount, s::kWCountDefault);
}

void CAppOptions::ReadOptionsAndColours() {
    // Save is read here as well as in ReadStartOptions, so this pass replaces the earlier value
    // with what the store holds now.
    m_save = ReadBool(s::kSave, s::kSaveDefault);
    m_personal = ReadBool(s::kPersonal, s::kPersonalDefault);
    m_searchPrompt = ReadBool(s::kSearchPrompt, s::kSearchPromptDefault);
    ReadColour(s::kHilite, m_hilite);
    ReadColour(s::kSearch, m_search);
    ReadColour(s::kFHilite, m_fhilite);
    ReadColour(s::kFSearch, m_fsearch);
    // The font colour must be read before the test below, which copies it into the two text
    // colours.
    ReadColour(s::kFontColor, m_fontColor);
    // Only the highlight colour is tested: a stored fhilite keeps fsearch as read, even when that
    // is still "no colour".
    if (m_fhilite == s::kNoTextColour) {
        m_fhilite = m_fontColor;
        m_fsearch = m_fontColor;
    }
}

// `field` is the member behind `key`, passed by reference so that one helper serves all the flags.
bool CAppOptions::WriteBool(std::string_view key, bool value, bool& field) {
    if (!m_store.WriteProfileInt(s::kOptions, key, value ? 1 : 0)) {
        return false;
    }
    field = value;
    return true;
}

bool CAppOptions::WriteColour(std::string_view key, ColourRef value, ColourRef& field) {
    // The text form must be one that ParseColourText can take back, since ReadColour hands it the
    // stored string.
    if (!m_store.WriteProfileString(s::kOptions, key, FormatColourText(value))) {
        return false;
    }
    field = value;
    return true;
}

bool CAppOptions::SetWCount(int value) {
    // The number is stored as given, without a range check.
    if (!m_store.WriteProfileInt(s::kOptions, s::kWCount, value)) {
        return false;
    }
    m_wcount = value;
    return true;
}

// This setter and those after it pair a key with its field. The key has to be the one the readers
// use, or a saved value would not come back at the next start.
bool CAppOptions::SetWelcome(bool value) {
    return WriteBool(s::kWelcome, value, m_welcome);
}
bool CAppOptions::SetSave(bool value) {
    return WriteBool(s::kSave, value, m_save);
}
bool CAppOptions::SetPersonal(bool value) {
    return WriteBool(s::kPersonal, value, m_personal);
}
bool CAppOptions::SetSearchPrompt(bool value) {
    return WriteBool(s::kSearchPrompt, value, m_searchPrompt);
}
bool CAppOptions::SetPicture(bool value) {
    return WriteBool(s::kPicture, value, m_picture);
}
bool CAppOptions::SetSplash(bool value) {
    return WriteBool(s::kSplash, value, m_splash);
}
bool CAppOptions::SetHilite(ColourRef value) {
    return WriteColour(s::kHilite, value, m_hilite);
}
bool CAppOptions::SetSearch(ColourRef value) {
    return WriteColour(s::kSearch, value, m_search);
}
bool CAppOptions::SetFHilite(ColourRef value) {
    return WriteColour(s::kFHilite, value, m_fhilite);
}
bool CAppOptions::SetFSearch(ColourRef value) {
    return WriteColour(s::kFSearch, value, m_fsearch);
}
bool CAppOptions::SetFontColor(ColourRef value) {
    return WriteColour(s::kFontColor, value, m_fontColor);
}

} // namespace qla
