/*
 * Holds the annotations of one drug between the moment a control is given it and the moment the
 * control is cleared. Setting the drug loads the record and the highlight ranges and installs a
 * saver on the control; the saver later collects the marked runs, stores them and resets the
 * state. Stored highlights are marked in a separate step, once the control has its text. Values
 * are kept in the store as 32-bit words, low byte first.
 */
#include "userdata/annotation_state.h"

#include "format/format_drug_control.h"
#include "userdata/annotation_key.h"
#include "userdata/user_store.h"

#include <algorithm>

namespace qla {

namespace {

// Puts the word together byte by byte, so the result does not depend on the machine's byte order
// or on alignment.
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace

void CAnnotationState::ResetRecord() {
    m_record.fill(-1);
    m_record[0] = 0;
}

// A missing record counts as success and leaves the reset values; false means only that the read
// failed.
bool CAnnotationState::ReadRecord(CUserStore& store) {
    std::string key = AnnotationRecordKey(static_cast<std::uint16_t>(m_drugNumber));
    int length = store.GetLength(key);
    if (length <= 0) {
        return true;
    }
    // The buffer starts out with the current values, so a stored record shorter than 800 bytes
    // replaces only its own part: one of 4 bytes sets value 0 and the rest stay -1.
    std::array<std::uint8_t, kRecordBytes> bytes;
    for (int i = 0; i < kRecordValues; ++i) {
        Put32(bytes.data() + 4 * i, static_cast<std::uint32_t>(m_record[i]));
    }
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), kRecordBytes);
    if (!store.ReadPart(key, bytes.data(), 0, count)) {
        return false;
    }
    for (int i = 0; i < kRecordValues; ++i) {
        m_record[i] = static_cast<std::int32_t>(Get32(bytes.data() + 4 * i));
    }
    return true;
}

void CAnnotationState::Load(CUserStore& store, int drugNumber) {
    m_drugNumber = drugNumber;
    ResetRecord();
    m_highlights.reset();
    if (drugNumber < 0) {
        return;
    }
    // A failed read may have left the record partly filled, so it is emptied again.
    if (!ReadRecord(store)) {
        ResetRecord();
    }

    std::string key = HighlightKey(static_cast<std::uint16_t>(drugNumber));
    int length = store.GetLength(key);
    if (length <= 0) {
        return;
    }
    // Room for the value rounded down to whole values, plus one, zero-filled.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) / 4 * 4 + 4, 0);
    if (!store.Read(key, bytes)) {
        return;
    }
    std::size_t words = bytes.size() / 4;
    std::vector<std::uint32_t> ranges(words);
    for (std::size_t i = 0; i < words; ++i) {
        ranges[i] = Get32(bytes.data() + 4 * i);
    }
    // The count comes from the file: never let it claim more ranges than the value holds (a
    // word the value only begins still counts; the padding word after the value does not).
    std::size_t held = (static_cast<std::size_t>(length) + 3) / 4;
    // One word is the count and each range takes two: a 20-byte value holds 5 words, so at most 2
    // ranges.
    std::uint32_t fits = static_cast<std::uint32_t>(held > 0 ? (held - 1) / 2 : 0);
    ranges[0] = std::min(ranges[0], fits);
    // Drops the padding and any words beyond the accepted count, so the list is exactly the count
    // and its pairs.
    ranges.resize(1 + 2 * static_cast<std::size_t>(ranges[0]));
    m_highlights = std::move(ranges);
}

bool CAnnotationState::Store(CUserStore& store, std::span<const std::uint32_t> ranges) {
    bool ok = true;
    if (m_drugNumber >= 0) {
        auto drug = static_cast<std::uint16_t>(m_drugNumber);
        // With a count of 0 the record is not written, and whatever the store holds for it stays
        // untouched.
        if (m_record[0] != 0) {
            std::array<std::uint8_t, kRecordBytes> bytes;
            for (int i = 0; i < kRecordValues; ++i) {
                Put32(bytes.data() + 4 * i, static_cast<std::uint32_t>(m_record[i]));
            }
            ok = store.Write(AnnotationRecordKey(drug), bytes.data(), bytes.size());
        }
        std::size_t count = ranges.empty() ? 0 : ranges[0];
        // Limits the count to the pairs really passed: 4 words that claim 5 ranges give (4 - 1) /
        // 2 = 1.
        count = std::min(count, (ranges.size() - (ranges.empty() ? 0 : 1)) / 2);
        if (count == 0) {
            // The store call stands before "&& ok" so that it runs even when writing the record
            // failed.
            ok = store.Delete(HighlightKey(drug)) && ok;
        } else {
            std::vector<std::uint8_t> bytes(4 + 8 * count);
            Put32(bytes.data(), static_cast<std::uint32_t>(count));
            for (std::size_t i = 0; i < 2 * count; ++i) {
                Put32(bytes.data() + 4 + 4 * i, ranges[1 + i]);
            }
            ok = store.Write(HighlightKey(drug), bytes.data(), bytes.size()) && ok;
        }
    }
    // The drug is forgotten whether or not the writes succeeded, so a second call stores nothing.
    m_drugNumber = -1;
    ResetRecord();
    m_highlights.reset();
    return ok;
}

void CAnnotationState::SetDrug(CFormatDrugControl& control, CUserStore& store, int drugNumber) {
    control.SetDrugNumber(drugNumber);
    Load(store, drugNumber);
    // The saver runs later, with the control still holding its marks, and then clears the
    // control's drug number.
    control.SetAnnotationSaver([this, &store](CFormatDrugControl& c) {
        StoreFrom(store, c);
        c.SetDrugNumber(-1);
    });
}

void CAnnotationState::MarkStoredHighlights(CFormatControl& control) const {
    if (m_highlights && !m_highlights->empty() && (*m_highlights)[0] > 0) {
        control.MarkRunsBack(*m_highlights, kHighlightKind);
        control.MarkRunsText(*m_highlights, kHighlightKind);
    }
}

// Must run while the marks are still on the control: with none found, the empty list makes Store
// delete the drug's stored highlights.
bool CAnnotationState::StoreFrom(CUserStore& store, const CFormatControl& control) {
    std::vector<std::uint32_t> ranges;
    if (m_drugNumber >= 0 && control.CountMarkedRuns(kHighlightKind) > 0) {
        control.CollectMarkedRuns(ranges, kHighlightKind);
    }
    return Store(store, ranges);
}

} // namespace qla
