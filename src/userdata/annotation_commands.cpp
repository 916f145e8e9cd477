/*
 * Carries out note and bookmark changes and keeps memory in step with what is stored. A note
 * change goes to the store first and reaches the index only if the store took it. A bookmark
 * change goes the other way: the list is edited, saved to the settings and read back. The optional
 * listener is told last, when the lists in memory are already up to date.
 */
#include "userdata/annotation_commands.h"

#include "userdata/annotation_notes.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/user_store.h"

namespace qla {

void CAnnotationCommands::LoadAtStart() {
    m_notes.Build(m_store);
    m_bookmarks.LoadBookmarks(m_settings);
}

CAnnotationCommands::NoteOutcome CAnnotationCommands::ApplyNote(std::uint16_t drugNumber,
                                                                std::string_view text) {
    // Has to be read before the store changes: it decides whether the annotation record is written
    // too, whether the listener is told, and what a failed change reports.
    bool hadNote = !LoadNote(m_store, drugNumber).empty();
    NoteOutcome outcome;
    if (text.empty()) {
        // The indicator and the index follow only a deletion that succeeded.
        if (!DeleteNote(m_store, drugNumber)) {
            outcome.hasNote = hadNote;
            return outcome;
        }
        m_notes.Remove(drugNumber);
        if (hadNote && m_listener) {
            m_listener->NotesChanged();
        }
        outcome.ok = true;
        outcome.hasNote = false;
        return outcome;
    }
    if (!SaveNote(m_store, drugNumber, text, !hadNote)) {
        outcome.hasNote = hadNote;
        return outcome;
    }
    m_notes.Add(drugNumber);
    // New text for an existing note leaves the indicators as they were, so only a first note is
    // announced.
    if (!hadNote && m_listener) {
        m_listener->NotesChanged();
    }
    outcome.ok = true;
    outcome.hasNote = true;
    return outcome;
}

void CAnnotationCommands::SaveAndReload() {
    // A refused save keeps the list in memory as it is rather than reloading the old settings.
    if (m_bookmarks.SaveBookmarks(m_settings)) {
        m_bookmarks.LoadBookmarks(m_settings);
    }
}

bool CAnnotationCommands::ToggleBookmark(std::uint16_t drugNumber) {
    // The removal doubles as the test: the drug is added only when there was nothing to remove.
    if (!m_bookmarks.RemoveBookmark(drugNumber)) {
        m_bookmarks.AddBookmark(drugNumber);
    }
    SaveAndReload();
    if (m_listener) {
        m_listener->BookmarksChanged();
    }
    return m_bookmarks.IsBookmarked(drugNumber);
}

bool CAnnotationCommands::RemoveBookmarkAt(std::size_t index) {
    // An index the list refuses ends here, with nothing saved and nobody told.
    if (!m_bookmarks.RemoveBookmarkAt(index)) {
        return false;
    }
    SaveAndReload();
    if (m_listener) {
        m_listener->BookmarksChanged();
    }
    return true;
}

} // namespace qla
