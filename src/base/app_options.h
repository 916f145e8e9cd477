#pragma once

#include "base/settings_keys.h"
#include "base/settings_store.h"

namespace qla {

// The options and colours the application object keeps, with their accessors. Getters answer the
// in-memory value; each setter writes its key first and changes the value only when the store
// took the write, so a refused write leaves the option as the user last saw it.
class CAppOptions {
public:
    using ColourRef = settings::ColourRef;

    // `windowTextColour` is the system's window-text colour, the drug text colour until the
    // settings name another.
    CAppOptions(CSettingsStore& store, ColourRef windowTextColour)
        : m_store(store), m_fontColor(windowTextColour) {}

    // "Version"/"Multimedia": whether the multimedia features are installed.
    void ReadMultimediaFlag();
    // The options start-up reads before the main window exists: save, splash and picture
    // (default on), welcome and wcount (default off and 0).
    void ReadStartOptions();
    // The options and colours read once the main window is up: save, personal and search_prompt
    // (default on) and the five colours. A stored colour text replaces the colour; an empty or
    // missing one leaves it. With no highlight text colour stored, both text colours become the
    // drug text colour.
    void ReadOptionsAndColours();

    bool MultimediaInstalled() const { return m_multimedia; }
    int WCount() const { return m_wcount; }
    bool Welcome() const { return m_welcome; }
    bool Save() const { return m_save; }
    bool Personal() const { return m_personal; }
    bool SearchPrompt() const { return m_searchPrompt; }
    bool Picture() const { return m_picture; }
    bool Splash() const { return m_splash; }
    ColourRef Hilite() const { return m_hilite; }
    ColourRef Search() const { return m_search; }
    ColourRef FHilite() const { return m_fhilite; }
    ColourRef FSearch() const { return m_fsearch; }
    ColourRef FontColor() const { return m_fontColor; }

    bool SetWCount(int value);
    bool SetWelcome(bool value);
    bool SetSave(bool value);
    bool SetPersonal(bool value);
    bool SetSearchPrompt(bool value);
    bool SetPicture(bool value);
    bool SetSplash(bool value);
    bool SetHilite(ColourRef value);
    bool SetSearch(ColourRef value);
    bool SetFHilite(ColourRef value);
    bool SetFSearch(ColourRef value);
    // Written by the drug information font command.
    bool SetFontColor(ColourRef value);
    // The highlight and search text colours in memory only: the font command sets them, and the
    // next Preferences OK writes them.
    void SetTextColoursInMemory(ColourRef fhilite, ColourRef fsearch) {
        m_fhilite = fhilite;
        m_fsearch = fsearch;
    }

private:
    bool ReadBool(std::string_view key, int defaultValue);
    void ReadColour(std::string_view key, ColourRef& colour);
    bool WriteBool(std::string_view key, bool value, bool& field);
    bool WriteColour(std::string_view key, ColourRef value, ColourRef& field);

    CSettingsStore& m_store;
    // Initial values before the settings are read; the readers' defaults differ.
    bool m_multimedia = false;
    int m_wcount = 0;
    bool m_welcome = true;
    bool m_save = false;
    bool m_personal = false;
    bool m_searchPrompt = false;
    bool m_picture = false;
    bool m_splash = false;
    ColourRef m_hilite = settings::kHiliteDefault;
    ColourRef m_search = settings::kSearchDefault;
    ColourRef m_fhilite = settings::kNoTextColour;
    ColourRef m_fsearch = settings::kNoTextColour;
    ColourRef m_fontColor;
};

} // namespace qla
