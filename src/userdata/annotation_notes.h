#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qla {

class CUserStore;

// A drug's note lives in the store as its text with the NUL; while the drug has a note it also
// has an annotation record, which is what the notes index is built from.
inline constexpr std::size_t kMaxNoteLength = 8000;

// Whether a note text is longer than a note may be (the note editor refuses it).
bool NoteTooLong(std::string_view text);

// The note text of the drug, empty when it has none (or the store cannot be read).
std::string LoadNote(CUserStore& store, std::uint16_t drugNumber);

// Writes the note; a new note also reserves the drug's 4-byte annotation record.
bool SaveNote(CUserStore& store, std::uint16_t drugNumber, std::string_view text, bool isNew);

// Deletes the note, then the annotation record; true only when both are gone.
bool DeleteNote(CUserStore& store, std::uint16_t drugNumber);

} // namespace qla
