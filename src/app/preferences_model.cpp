/*
 * Keeps the edits of the preferences sheet in member copies until Ok writes them to the options
 * and the store. The constructor fills the copies, and clicks change them. Toolbar, picture and
 * list font changes also go to the host at once as previews. The picture is the one preview that
 * already changes m_options, so Cancel restores it from a remembered value, while it reads the
 * toolbar and the font back from the store.
 */
#include "app/preferences_model.h"

#include "app/contrast_rule.h"
#include "base/settings_keys.h"

namespace qla {

namespace s = settings;

namespace {

constexpr int kIconsBit = 4;
constexpr int kTextBit = 2;
constexpr int kTooltipsBit = 1;

// Reads the stored look, not the boxes as they stand in the sheet; any nonzero value counts as on.
// The constructor starts from these bits and Cancel returns to them.
int StoredToolbarBits(CSettingsStore& store) {
    int bits = 0;
    if (store.GetProfileInt(s::kGeneral, s::kToolbarIcon, s::kToolbarIconDefault) != 0) {
        bits |= kIconsBit;
    }
    if (store.GetProfileInt(s::kGeneral, s::kToolbarText, s::kToolbarTextDefault) != 0) {
        bits |= kTextBit;
    }
    if (store.GetProfileInt(s::kGeneral, s::kToolbarTooltip, s::kToolbarTooltipDefault) != 0) {
        bits |= kTooltipsBit;
    }
    return bits;
}

} // namespace

CPreferencesModel::CPreferencesModel(CAppOptions& options, CSettingsStore& store,
                                     CPreferencesHost& host)
    : m_options(options), m_store(store), m_host(host) {
    m_save = options.Save();
    m_picture = options.Picture();
    m_personal = options.Personal();
    m_searchPrompt = options.SearchPrompt();
    m_splash = options.Splash();
    m_newListPrompt = store.GetProfileInt(s::kOptions, s::kMhPrompt, s::kMhPromptDefault) != 0;
    int bits = StoredToolbarBits(store);
    m_icons = (bits & kIconsBit) != 0;
    m_text = (bits & kTextBit) != 0;
    m_tooltips = (bits & kTooltipsBit) != 0;
    // Click writes the picture option through to m_options, so by the time of Cancel the old value
    // can no longer be read there.
    m_pictureAtOpening = m_picture;

    m_bigFont = store.GetProfileInt(s::kOptions, s::kBigFont, s::kBigFontDefault) == 1;
    m_sortByName = store.GetProfileInt(s::kOptions, s::kNameSort, s::kNameSortDefault) != 0;
    m_hilite = options.Hilite();
    m_search = options.Search();
    m_fhilite = options.FHilite();
    m_fsearch = options.FSearch();
    m_fontColor = options.FontColor();
}

// Gives a reference so that Click can flip the member and Box can read it through the same switch.
// Tooltips breaks out to the last return, which also leaves no path without a value.
bool& CPreferencesModel::Field(DesktopBox box) {
    switch (box) {
    case DesktopBox::Save:
        return m_save;
    case DesktopBox::Picture:
        return m_picture;
    case DesktopBox::Personal:
        return m_personal;
    case DesktopBox::SearchPrompt:
        return m_searchPrompt;
    case DesktopBox::Splash:
        return m_splash;
    case DesktopBox::NewListPrompt:
        return m_newListPrompt;
    case DesktopBox::Icons:
        return m_icons;
    case DesktopBox::Text:
        return m_text;
    case DesktopBox::Tooltips:
        break;
    }
    return m_tooltips;
}

bool CPreferencesModel::Box(DesktopBox box) const {
    // The cast only lets a const method share Field's switch; the value is copied out and nothing
    // is changed.
    return const_cast<CPreferencesModel*>(this)->Field(box);
}

int CPreferencesModel::ToolbarBits() const {
    // Icons and tooltips without text give 4 + 1 = 5.
    return (m_icons ? kIconsBit : 0) | (m_text ? kTextBit : 0) | (m_tooltips ? kTooltipsBit : 0);
}

void CPreferencesModel::Click(DesktopBox box) {
    bool& field = Field(box);
    // The flip comes before the switch because ToolbarBits and SetPicture below must see the new
    // value.
    field = !field;
    switch (box) {
    case DesktopBox::Icons:
    case DesktopBox::Text:
        m_host.SendToolbarOptions(ToolbarBits());
        break;
    case DesktopBox::Tooltips:
        // Tooltips alone on a hidden or text-only bar change nothing that shows.
        if (ToolbarBits() >= 3) {
            m_host.SendToolbarOptions(ToolbarBits());
        }
        break;
    case DesktopBox::Picture:
        m_options.SetPicture(m_picture);
        m_host.PictureChanged();
        break;
    // The remaining boxes change only their copy here and take effect in Ok.
    default:
        break;
    }
}

void CPreferencesModel::SetBigFont(bool big) {
    m_bigFont = big;
    m_host.BroadcastListFont(big);
}

void CPreferencesModel::SetHiliteBackground(ColourRef colour) {
    m_hilite = colour;
    // The text colour is worked out again for each new background, replacing the earlier one, so
    // the two are stored as a pair in Ok.
    m_fhilite = ContrastTextColour(m_fontColor, colour);
}

void CPreferencesModel::SetSearchBackground(ColourRef colour) {
    m_search = colour;
    m_fsearch = ContrastTextColour(m_fontColor, colour);
}

// Takes over the font and text colours only; backgrounds picked in the sheet but not yet stored
// keep their values.
void CPreferencesModel::ReloadTextColours() {
    m_fontColor = m_options.FontColor();
    m_fhilite = m_options.FHilite();
    m_fsearch = m_options.FSearch();
}

// The picture is not set here because Click has already passed it on, and the list font is not
// broadcast because SetBigFont has done so. The font colour is only read by this class.
void CPreferencesModel::Ok() {
    m_options.SetSave(m_save);
    m_options.SetPersonal(m_personal);
    m_options.SetSearchPrompt(m_searchPrompt);
    m_options.SetSplash(m_splash);
    m_options.SetHilite(m_hilite);
    m_options.SetSearch(m_search);
    m_options.SetFHilite(m_fhilite);
    m_options.SetFSearch(m_fsearch);
    m_store.WriteProfileInt(s::kOptions, s::kMhPrompt, m_newListPrompt ? 1 : 0);
    m_store.WriteProfileInt(s::kGeneral, s::kToolbarIcon, m_icons ? 1 : 0);
    m_store.WriteProfileInt(s::kGeneral, s::kToolbarText, m_text ? 1 : 0);
    m_store.WriteProfileInt(s::kGeneral, s::kToolbarTooltip, m_tooltips ? 1 : 0);
    m_store.WriteProfileInt(s::kOptions, s::kBigFont, m_bigFont ? 1 : 0);
    m_store.WriteProfileInt(s::kOptions, s::kNameSort, m_sortByName ? 1 : 0);
    // A tooltip change that was not previewed (text-only bar) reaches the toolbar now.
    m_host.SendToolbarOptions(ToolbarBits());
    m_host.BroadcastTooltips(m_tooltips);
}

void CPreferencesModel::Cancel() {
    // PictureChanged carries no value, so the option must hold the old picture setting before the
    // host is told.
    m_options.SetPicture(m_pictureAtOpening);
    m_host.PictureChanged();
    // This class writes to the store only in Ok, so its edits have not altered the toolbar and
    // font values read here.
    m_host.SendToolbarOptions(StoredToolbarBits(m_store));
    m_host.BroadcastListFont(m_store.GetProfileInt(s::kOptions, s::kBigFont, s::kBigFontDefault) !=
                             0);
}

} // namespace qla
