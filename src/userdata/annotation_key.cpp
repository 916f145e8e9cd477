/*
 * Builds the eight-character store keys of a drug's annotations and reads the drug number back out
 * of them, so both directions must keep to the same layout.
 */
#include "userdata/annotation_key.h"

#include <cstdio>

namespace qla {

// A 16-bit number fits in five digits and the kind is cut to its last two, so letter 'D', drug 45
// and kind 2 give "D0004502".
std::string MakeAnnotationKey(char letter, std::uint16_t drugNumber, int kind) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%05u%02d", letter, static_cast<unsigned>(drugNumber),
                  kind % 100);
    // The explicit length leaves the terminating NUL out of the key.
    return std::string(buf, 8);
}

std::string NoteKey(std::uint16_t drugNumber) {
    return MakeAnnotationKey(kNoteLetter, drugNumber, kNoteKind);
}

std::string AnnotationRecordKey(std::uint16_t drugNumber) {
    return MakeAnnotationKey(kAnnotationLetter, drugNumber, kAnnotationRecordKind);
}

std::string HighlightKey(std::uint16_t drugNumber) {
    return MakeAnnotationKey(kAnnotationLetter, drugNumber, kHighlightKind);
}

// Length, letter and kind are compared before any digit is read.
std::optional<std::uint16_t> DrugOfAnnotationKey(std::string_view key, char letter, int kind) {
    if (key.size() != 8 || key[0] != letter || kind < 0 || kind > 99 ||
        key[6] != static_cast<char>('0' + kind / 10) ||
        key[7] != static_cast<char>('0' + kind % 10)) {
        return std::nullopt;
    }
    unsigned number = 0;
    for (std::size_t i = 1; i < 6; ++i) {
        if (key[i] < '0' || key[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<unsigned>(key[i] - '0');
    }
    // Five digits reach 99999; a drug number is 16 bits, as it was when the key was made.
    return static_cast<std::uint16_t>(number);
}

} // namespace qla
