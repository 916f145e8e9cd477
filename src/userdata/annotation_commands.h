#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qla {

class CBookmarkList;
class CNotesIndex;
class CSettingsStore;
class CUserStore;

// Told when notes or bookmarks changed, so every open window can refresh its indicators.
class CAnnotationListener {
public:
    virtual ~CAnnotationListener() = default;
    virtual void NotesChanged() = 0;
    virtual void BookmarksChanged() = 0;
};

// What the Note and Bookmark commands do once the user has answered, without any window: the
// store, the application's notes index and the bookmark list change together, and the listener
// hears of it.
class CAnnotationCommands {
public:
    struct NoteOutcome {
        bool ok = false;      // the store took the change
        bool hasNote = false; // what the note indicator shows now
    };

    CAnnotationCommands(CUserStore& store, CNotesIndex& notes, CBookmarkList& bookmarks,
                        CSettingsStore& settings, CAnnotationListener* listener = nullptr)
        : m_store(store), m_notes(notes), m_bookmarks(bookmarks), m_settings(settings),
          m_listener(listener) {}

    // Start-up: the notes index from the store, the bookmarks from the settings.
    void LoadAtStart();

    // The note editor closed with OK and this text: an empty text deletes the note.
    NoteOutcome ApplyNote(std::uint16_t drugNumber, std::string_view text);

    // Bookmarks or un-bookmarks the drug; answers whether it is bookmarked now.
    bool ToggleBookmark(std::uint16_t drugNumber);
    // The List of Bookmarks' Remove.
    bool RemoveBookmarkAt(std::size_t index);

private:
    // Saves and reloads, so the list is what the settings hold.
    void SaveAndReload();

    CUserStore& m_store;
    CNotesIndex& m_notes;
    CBookmarkList& m_bookmarks;
    CSettingsStore& m_settings;
    CAnnotationListener* m_listener;
};

} // namespace qla
