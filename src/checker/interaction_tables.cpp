/*
 * Opens the interaction data files in groups and turns their raw records into values for the
 * checks. Open tests the files of a group, loads them in turn and, on the first failure, notes the
 * file and closes the whole group. The getters then look up a record by number, usually through
 * ReadBytes or ReadText, and answer with an empty list, zero or none when the record is absent or
 * too short. A group must be open while its getters are used; the noted problem stays readable
 * after Close, until the next Open of that group.
 */
#include "checker/interaction_tables.h"

#include "data/drug_database.h"
#include "data/drug_records.h"
#include "data/file_utils.h"

#include <cstring>

namespace qla {

namespace {

// A variable record's text ends at its first NUL, or at the end of the record when the data
// holds none.
std::string TextOf(std::span<const char> bytes) {
    // The bytes must not be a null span; ReadText and GetPageReference rule that out before
    // calling.
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    size_t length = nul ? static_cast<const char*>(nul) - bytes.data() : bytes.size();
    return std::string(bytes.data(), length);
}

// None means that there is no such record or that it could not be read. A record that starts with
// a NUL is different: it yields an empty string.
std::optional<std::string> ReadText(CRecordFile& file, std::int32_t n) {
    if (!file.IsValidRecord(n)) {
        return std::nullopt;
    }
    std::span<const char> bytes = file.GetRecordBytes(n);
    if (bytes.data() == nullptr) {
        return std::nullopt;
    }
    return TextOf(bytes);
}

// A bad number gives an empty span, so callers need only test the size. The span does not own its
// bytes; the getters copy what they need out of it before they return.
std::span<const char> ReadBytes(CRecordFile& file, std::int32_t n) {
    if (!file.IsValidRecord(n)) {
        return {};
    }
    return file.GetRecordBytes(n);
}

} // namespace

CInteractionTables::CInteractionTables(CDrugDatabase& database)
    : CInteractionTables(database, database.GetDataFolder()) {}

CInteractionTables::CInteractionTables(CDrugDatabase& database, std::string dataFolder)
    : m_database(database), m_dataFolder(std::move(dataFolder)) {
    // The trailing slash is added once here, so that the folder can be joined with file names. An
    // empty folder stays empty and does not become the root.
    if (!m_dataFolder.empty() && m_dataFolder.back() != '/') {
        m_dataFolder.push_back('/');
    }
}

CInteractionTables::~CInteractionTables() {
    for (int g = 0; g < static_cast<int>(TableGroup::Count); ++g) {
        Close(static_cast<TableGroup>(g));
    }
}

std::string CInteractionTables::PathOf(std::string_view fileName) const {
    return ResolveFileName(m_dataFolder, std::string(fileName));
}

bool CInteractionTables::IsOpen(TableGroup group) const {
    return m_open[static_cast<int>(group)];
}

// Only the first problem is kept, so the report names the file that stopped the group and not a
// later consequence. A negative size means the file is not there; otherwise it counts as damaged.
// The constant false lets callers write it as the last term of a condition.
bool CInteractionTables::Fail(TableGroup group, std::string_view fileName) {
    std::optional<TableProblem>& problem = m_problems[static_cast<int>(group)];
    if (!problem) {
        TableProblem found;
        found.fileName = std::string(fileName);
        found.missing = GetFileSizeByName(PathOf(fileName)) < 0;
        problem = std::move(found);
    }
    return false;
}

bool CInteractionTables::Usable(TableGroup group, std::string_view dataFile,
                                std::string_view indexFile) {
    for (std::string_view name : {dataFile, indexFile}) {
        // Fixed-length tables have no index file and pass an empty name for it.
        if (name.empty()) {
            continue;
        }
        // The data set's list of files speaks for the database's own folder only; without it an
        // empty table may be a real one, and only a file that is not there is known to be bad.
        bool listed = m_dataFolder == m_database.GetDataFolder();
        if (GetFileSizeByName(PathOf(name)) < 0 || (listed && !m_database.IsDataFileSound(name))) {
            return Fail(group, name);
        }
    }
    return true;
}

// Closes the group and forgets its old problem first, so a repeated Open starts afresh. The loads
// are chained with &&, so the files after the first bad one are not tried.
bool CInteractionTables::Open(TableGroup group) {
    Close(group);
    m_problems[static_cast<int>(group)].reset();
    bool ok = false;
    // Each table's files are checked first; a file that then still fails to open is damaged.
    auto load = [&](std::string_view dataFile, std::string_view indexFile, auto&& open) {
        // Fail runs either inside Usable or after a failed open, so each failure leaves a noted
        // problem. An open that fails is put down to the data file, even if the index caused it.
        return Usable(group, dataFile, indexFile) && (open() || Fail(group, dataFile));
    };
    switch (group) {
    case TableGroup::Interactions:
        ok = load("DRUGINTR.MED", "DRUGINTR.MDX",
                  [&] {
                      return m_drugInteractions.OpenOnDemand(PathOf("DRUGINTR.MED"),
                                                             PathOf("DRUGINTR.MDX"));
                  }) &&
             load("INTRMSTR.MED", "INTRMSTR.MDX",
                  [&] { return m_masters.Load(PathOf("INTRMSTR.MED"), PathOf("INTRMSTR.MDX")); }) &&
             load("INTRMONO.MED", "INTRMONO.MDX",
                  [&] {
                      return m_drugMonographs.OpenOnDemand(PathOf("INTRMONO.MED"),
                                                           PathOf("INTRMONO.MDX"));
                  }) &&
             load("TCTREE.MED", {}, [&] { return m_classTree.LoadFixed(PathOf("TCTREE.MED"), 4); });
        break;
    case TableGroup::Conditions:
        ok = load("QLADDCM.MED", "QLADDCM.MDX",
                  [&] {
                      return m_contraindications.Load(PathOf("QLADDCM.MED"), PathOf("QLADDCM.MDX"));
                  }) &&
             load("QLAINDM.MED", "QLAINDM.MDX",
                  [&] {
                      return m_indications.Load(PathOf("QLAINDM.MED"), PathOf("QLAINDM.MDX"));
                  }) &&
             load("DDCMNAME.MED", "DDCMNAME.MDX",
                  [&] {
                      return m_conditionNames.Load(PathOf("DDCMNAME.MED"), PathOf("DDCMNAME.MDX"));
                  }) &&
             load("DDCMREFS.MED", "DDCMREFS.MDX", [&] {
                 return m_references.Load(PathOf("DDCMREFS.MED"), PathOf("DDCMREFS.MDX"));
             });
        break;
    case TableGroup::Therapy:
        if (load("THERAPY.MED", {}, [&] {
                // The count must be above zero because the code below reads the last record as the
                // trailer.
                return m_therapy.LoadFixed(PathOf("THERAPY.MED"), 3) && m_therapy.GetCount() > 0;
            })) {
            // The last record is the trailer: its u16 is the number of ingredient codes in every
            // THERAPYS record, read as signed. No codes means no usable table.
            std::span<const char> trailer = m_therapy.GetRecordBytes(m_therapy.GetCount());
            // Byte 0 is skipped and bytes 1 and 2 hold the number. Read as signed, 0xFFFF becomes
            // -1 and is refused below. The largest value, 32767, gives a record length of 65534,
            // which still fits 16 bits.
            int slots =
                trailer.size() >= 3 ? static_cast<std::int16_t>(GetU16(trailer.data() + 1)) : 0;
            if (slots <= 0) {
                Fail(group, "THERAPY.MED");
            } else if (load("THERAPYS.MED", {}, [&] {
                           return m_ingredients.LoadFixed(PathOf("THERAPYS.MED"),
                                                          static_cast<std::uint16_t>(2 * slots));
                       })) {
                m_ingredientSlots = slots;
                ok = true;
            }
        }
        break;
    case TableGroup::Food:
        ok = load("DFMAP.MED", {}, [&] { return m_foodMaps.LoadFixed(PathOf("DFMAP.MED"), 5); }) &&
             load("DFLMONO.MED", "DFLMONO.MDX", [&] {
                 return m_foodMonographs.Load(PathOf("DFLMONO.MED"), PathOf("DFLMONO.MDX"));
             });
        break;
    case TableGroup::Count:
        break;
    }
    m_open[static_cast<int>(group)] = true;
    // Some files of the group may already be open when a later one fails. Close releases them and
    // clears the flag set above, but leaves the noted problem for GetProblem.
    if (!ok) {
        Close(group);
    }
    return ok;
}

// Closes the group's files without asking whether it is open, which Open relies on to tidy up
// after a partial failure.
void CInteractionTables::Close(TableGroup group) {
    switch (group) {
    case TableGroup::Interactions:
        m_drugInteractions.Close();
        m_masters.Close();
        m_drugMonographs.Close();
        m_classTree.Close();
        break;
    case TableGroup::Conditions:
        m_contraindications.Close();
        m_indications.Close();
        m_conditionNames.Close();
        m_references.Close();
        break;
    case TableGroup::Therapy:
        m_therapy.Close();
        m_ingredients.Close();
        // Zero slots make GetTherapy answer none until the group is opened again.
        m_ingredientSlots = 0;
        break;
    case TableGroup::Food:
        m_foodMaps.Close();
        m_foodMonographs.Close();
        break;
    case TableGroup::Count:
        // Count is not a group and has no element in m_open, so it must not reach the line below.
        return;
    }
    m_open[static_cast<int>(group)] = false;
}

std::vector<InteractionPair> CInteractionTables::GetInteractionPairs(std::uint16_t clinicalKey) {
    std::vector<InteractionPair> pairs;
    std::span<const char> bytes = ReadBytes(m_drugInteractions, clinicalKey);
    // Entries are 4 bytes: the partner key, then the master number. An incomplete tail is ignored:
    // in a 10-byte record the entries at 0 and 4 are read, and the loop ends at 8 because 12 is
    // more than 10.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint16_t partner = GetU16(bytes.data() + at);
        if (partner == 0) {
            break;
        }
        pairs.push_back({partner, GetU16(bytes.data() + at + 2)});
    }
    return pairs;
}

// The number is the record's first three bytes as ASCII digits: "042" builds up as 0, 4, 42. A
// short record or any other character gives 0, the same answer as "000". Values up to 999 are
// possible, above kMonographSlots, so a caller that uses the result as an index must check its
// range.
int CInteractionTables::GetMonographNumber(std::uint16_t master) {
    std::span<const char> bytes = ReadBytes(m_masters, master);
    if (bytes.size() < 3) {
        return 0;
    }
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        char c = bytes[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string CInteractionTables::GetPageReference(std::uint16_t master) {
    constexpr size_t kStart = 27;
    constexpr size_t kLength = 30;
    std::span<const char> bytes = ReadBytes(m_masters, master);
    // A space in the first position means no reference, even if text follows it.
    if (bytes.size() <= kStart || bytes[kStart] == ' ') {
        return {};
    }
    // The field covers bytes 27 to 56 but may be cut short: a 40-byte record leaves 40 - 27 = 13
    // bytes to read. A NUL inside the field ends it earlier.
    std::string reference = TextOf(bytes.subspan(kStart, std::min(kLength, bytes.size() - kStart)));
    while (!reference.empty() && reference.back() == ' ') {
        reference.pop_back();
    }
    return reference;
}

std::optional<std::string> CInteractionTables::GetDrugMonograph(int monograph) {
    return ReadText(m_drugMonographs, monograph);
}

std::int32_t CInteractionTables::GetTreeCount() const {
    return m_classTree.GetCount();
}

// A stored entry of 0 and a failed read look the same to the caller.
std::uint32_t CInteractionTables::GetTreeEntry(std::int32_t n) {
    std::uint32_t entry = 0;
    if (!m_classTree.ReadLong(n, entry)) {
        return 0;
    }
    return entry;
}

std::vector<Contraindication> CInteractionTables::GetContraindications(std::uint16_t clinicalKey) {
    std::vector<Contraindication> list;
    std::span<const char> bytes = ReadBytes(m_contraindications, clinicalKey);
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint16_t condition = GetU16(bytes.data() + at);
        if (condition == 0) {
            break;
        }
        // The code is kept packed and is split by Contraindication: 20015 gives severity class 2
        // and reference 15.
        list.push_back({condition, GetU16(bytes.data() + at + 2)});
    }
    return list;
}

std::vector<std::uint16_t> CInteractionTables::GetIndications(std::uint16_t clinicalKey) {
    std::vector<std::uint16_t> list;
    std::span<const char> bytes = ReadBytes(m_indications, clinicalKey);
    // Entries here are single 2-byte condition numbers; a zero ends the list, and an odd last byte
    // is ignored.
    for (size_t at = 0; at + 2 <= bytes.size(); at += 2) {
        std::uint16_t condition = GetU16(bytes.data() + at);
        if (condition == 0) {
            break;
        }
        list.push_back(condition);
    }
    return list;
}

std::optional<std::string> CInteractionTables::GetConditionName(std::uint16_t condition) {
    return ReadText(m_conditionNames, condition);
}

std::optional<std::string> CInteractionTables::GetReferenceText(std::uint16_t reference) {
    return ReadText(m_references, reference);
}

// Takes two lookups: the clinical key finds the 3-byte therapy record, whose last two bytes are
// the number of the ingredient record. If either cannot be read in full, the answer is none rather
// than a half-filled record.
std::optional<TherapyRecord> CInteractionTables::GetTherapy(std::uint16_t clinicalKey) {
    // The trailer is not a drug's record.
    if (m_ingredientSlots <= 0 || clinicalKey >= m_therapy.GetCount()) {
        return std::nullopt;
    }
    std::span<const char> therapy = ReadBytes(m_therapy, clinicalKey);
    if (therapy.size() < 3) {
        return std::nullopt;
    }
    std::span<const char> codes = ReadBytes(m_ingredients, GetU16(therapy.data() + 1));
    // This size test is what keeps the loop below inside the record.
    if (codes.size() < 2 * static_cast<size_t>(m_ingredientSlots)) {
        return std::nullopt;
    }
    TherapyRecord record;
    record.duplicationClass = static_cast<std::uint8_t>(therapy[0]);
    record.ingredients.resize(m_ingredientSlots);
    // Zero codes are copied too, so the list has the same length for every drug and a caller must
    // skip the empty slots itself.
    for (int a = 0; a < m_ingredientSlots; ++a) {
        record.ingredients[a] = GetU16(codes.data() + 2 * a);
    }
    return record;
}

std::optional<std::array<std::uint8_t, 5>> CInteractionTables::GetFoodMap(std::uint16_t map) {
    std::span<const char> bytes = ReadBytes(m_foodMaps, map);
    if (bytes.size() < 5) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 5> slots;
    for (int i = 0; i < 5; ++i) {
        // The cast keeps monograph numbers above 127 positive where char is signed: 200 would
        // otherwise read as -56. Empty slots stay in place as 0.
        slots[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    return slots;
}

std::optional<std::string> CInteractionTables::GetFoodMonograph(int monograph) {
    return ReadText(m_foodMonographs, monograph);
}

} // namespace qla
