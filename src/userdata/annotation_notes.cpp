#include "userdata/annotation_notes.h"

#include "userdata/annotation_key.h"
#include "userdata/user_store.h"

#include <vector>

namespace qla {

namespace {
// Size of the 4-byte annotation record a new note reserves; its value is never read.
constexpr std::size_t kNewAnnotationRecord = 4;
} // namespace

bool NoteTooLong(std::string_view text) {
    return text.size() > kMaxNoteLength;
}

std::string LoadNote(CUserStore& store, std::uint16_t drugNumber) {
    std::string key = NoteKey(drugNumber);
    int length = store.GetLength(key);
    if (length <= 0) {
        return {};
    }
    std::vector<std::uint8_t> value(static_cast<std::size_t>(length));
    if (!store.Read(key, value)) {
        return {};
    }
    // The text ends at its NUL; a value without one (a damaged record) is taken whole.
    std::size_t end = 0;
    while (end < value.size() && value[end] != 0) {
        ++end;
    }
    return std::string(value.begin(), value.begin() + static_cast<long>(end));
}

bool SaveNote(CUserStore& store, std::uint16_t drugNumber, std::string_view text, bool isNew) {
    if (NoteTooLong(text)) {
        return false;
    }
    std::string value(text);
    value.push_back('\0');
    if (!store.Write(NoteKey(drugNumber), reinterpret_cast<const std::uint8_t*>(value.data()),
                     value.size())) {
        return false;
    }
    if (isNew) {
        return store.Write(AnnotationRecordKey(drugNumber), nullptr, kNewAnnotationRecord);
    }
    return true;
}

bool DeleteNote(CUserStore& store, std::uint16_t drugNumber) {
    return store.Delete(NoteKey(drugNumber)) && store.Delete(AnnotationRecordKey(drugNumber));
}

} // namespace qla
