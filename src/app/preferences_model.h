#pragma once

#include "base/app_options.h"
#include "base/settings_store.h"

namespace qla {

// What the Preferences sheet's live previews and its OK reach outside the sheet.
class CPreferencesHost {
public:
    virtual ~CPreferencesHost() = default;
    // Private message 33484 to the main frame: the toolbar options as bits (4 icons, 2 text,
    // 1 tooltips); the frame rebuilds its toolbar from them at once.
    virtual void SendToolbarOptions(int bits) = 0;
    // The "picture" option changed: the main window repaints its background.
    virtual void PictureChanged() = 0;
    // Private message 33486 to every child window: the list font size.
    virtual void BroadcastListFont(bool big) = 0;
    // Private message 33478 to every child window: tooltips on or off.
    virtual void BroadcastTooltips(bool on) = 0;
};

// The check boxes of the "Desktop" page.
enum class DesktopBox {
    Save,          // "Save &Desktop upon program exit"
    Picture,       // "Display picture &Background"
    Personal,      // "&Prompt to save changes to My Drugs when closed"
    SearchPrompt,  // "P&rompt to save Search Results when closed"
    Splash,        // "Displa&y program Start Up screen "
    NewListPrompt, // "Prompt before starting a &new My Drugs from Interactions Checker"
    Icons,         // "Show main toolbar &icons"
    Text,          // "Show main toolbar &text"
    Tooltips,      // "&Show ToolTips"
};

// The Preferences sheet's two pages as data. Each field starts from the application's options
// and the settings; the toolbar look, the background picture and the list font are previewed at
// once, OK stores everything and Cancel puts every preview back as it was stored.
class CPreferencesModel {
public:
    using ColourRef = settings::ColourRef;

    CPreferencesModel(CAppOptions& options, CSettingsStore& store, CPreferencesHost& host);

    // Desktop page.
    bool Box(DesktopBox box) const;
    // A click on a box: it flips, and the toolbar and picture boxes preview at once.
    void Click(DesktopBox box);
    // 4 icons + 2 text + 1 tooltips.
    int ToolbarBits() const;

    // View page.
    bool BigFont() const { return m_bigFont; }
    // "&Big Font" (true) or "&Small Font": previewed in every list window at once.
    void SetBigFont(bool big);
    bool SortByName() const { return m_sortByName; }
    void SetSortByName(bool byName) { m_sortByName = byName; }
    ColourRef Hilite() const { return m_hilite; }
    ColourRef Search() const { return m_search; }
    ColourRef FHilite() const { return m_fhilite; }
    ColourRef FSearch() const { return m_fsearch; }
    ColourRef FontColor() const { return m_fontColor; }
    // A new highlight or search background; its text colour follows by the contrast rule.
    void SetHiliteBackground(ColourRef colour);
    void SetSearchBackground(ColourRef colour);
    // The drug information font command changed the font colour and both text colours.
    void ReloadTextColours();

    // OK: store every option and key, tell the windows.
    void Ok();
    // Cancel: put the picture, the toolbar and the list font back as they are stored.
    void Cancel();

private:
    bool& Field(DesktopBox box);

    CAppOptions& m_options;
    CSettingsStore& m_store;
    CPreferencesHost& m_host;

    bool m_save = false;
    bool m_picture = false;
    bool m_personal = false;
    bool m_searchPrompt = false;
    bool m_splash = false;
    bool m_newListPrompt = false;
    bool m_icons = true;
    bool m_text = true;
    bool m_tooltips = true;
    bool m_pictureAtOpening = false;

    bool m_bigFont = false;
    bool m_sortByName = true;
    ColourRef m_hilite = 0;
    ColourRef m_search = 0;
    ColourRef m_fhilite = 0;
    ColourRef m_fsearch = 0;
    ColourRef m_fontColor = 0;
};

} // namespace qla
