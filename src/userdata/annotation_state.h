#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qla {

class CFormatControl;
class CFormatDrugControl;
class CUserStore;

// The annotations of the drug a reading control shows: its annotation record (a count and 199
// further values, -1 when empty) and the highlights stored for it, a range list of the control
// (count, then first and last text position of each range). Loaded when the drug is set, stored
// when the control is cleared.
class CAnnotationState {
public:
    static constexpr int kRecordValues = 200;
    static constexpr std::size_t kRecordBytes = kRecordValues * 4;
    // The background kind of the user's highlights.
    static constexpr int kHighlightKind = 2;

    CAnnotationState() { ResetRecord(); }

    // Sets the drug on the control, loads its annotations and makes the control's Clear store
    // them. The state and the store must outlive the control.
    void SetDrug(CFormatDrugControl& control, CUserStore& store, int drugNumber);
    // Marks the stored highlights on the control's text; called after the text is set.
    void MarkStoredHighlights(CFormatControl& control) const;
    // Stores the highlights now marked on the control, then forgets the drug.
    bool StoreFrom(CUserStore& store, const CFormatControl& control);

    // The data side of the above, without a control.
    void Load(CUserStore& store, int drugNumber);
    bool Store(CUserStore& store, std::span<const std::uint32_t> ranges);

    int DrugNumber() const { return m_drugNumber; }
    const std::array<std::int32_t, kRecordValues>& Record() const { return m_record; }
    std::array<std::int32_t, kRecordValues>& Record() { return m_record; }
    const std::optional<std::vector<std::uint32_t>>& StoredHighlights() const {
        return m_highlights;
    }

private:
    void ResetRecord();
    bool ReadRecord(CUserStore& store);

    int m_drugNumber = -1;
    std::array<std::int32_t, kRecordValues> m_record{};
    std::optional<std::vector<std::uint32_t>> m_highlights;
};

} // namespace qla
