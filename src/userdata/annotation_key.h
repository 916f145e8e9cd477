#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qla {

// Store keys of a drug's annotations: a letter, the drug number in five digits and the record
// kind in two, no terminator ("N0012301" is the note of drug 123).
inline constexpr char kNoteLetter = 'N';
inline constexpr char kAnnotationLetter = 'D';
inline constexpr int kNoteKind = 1;
inline constexpr int kAnnotationRecordKind = 1;
inline constexpr int kHighlightKind = 2;

std::string MakeAnnotationKey(char letter, std::uint16_t drugNumber, int kind);
std::string NoteKey(std::uint16_t drugNumber);
std::string AnnotationRecordKey(std::uint16_t drugNumber);
std::string HighlightKey(std::uint16_t drugNumber);

// The drug number of a key of the given letter and kind, or none when the key is not one.
std::optional<std::uint16_t> DrugOfAnnotationKey(std::string_view key, char letter, int kind);

} // namespace qla
