/*
 * Opens the drug tables from one folder and answers lookups by number, copying fixed records and
 * short texts out and returning longer texts as pointers. Open checks each catalogue file against
 * the manifest and hands those not missing or damaged to OpenTable, which picks a way of reading
 * for each table and keeps most of them in m_tables, by enumerator. The class overviews, insight
 * codes and two find tables have members of their own, so their m_tables slots stay null. Lookups
 * that go through a table answer empty until it is open. The Format methods and GetEntryText build
 * display text from these lookups.
 */
#include "data/drug_database.h"

#include "base/string_ids.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <unistd.h>

namespace qla {

namespace {

// Longest text TextOf copies, in bytes and without the ending NUL.
constexpr std::size_t kTextLimit = 200;
// Passed to SetBufferSize after a successful open. Class overviews and section texts are both read
// on demand, so a record passes through a buffer instead of staying in a loaded image.
constexpr std::uint16_t kClassOverviewBuffer = 8192;
constexpr std::uint16_t kSectionBuffer = 800;

// One row per enumerator before Count. A new enumerator needs a row here: a row left out would be
// zero-filled and so name ClassOverviews with no files. Row order sets the order of opening and
// closing, while the slot in m_tables comes from the enumerator, not from the row's position. Five
// tables are optional; a failure of any other makes Open answer false.
constexpr std::array<CatalogueEntry, static_cast<int>(CatalogueTable::Count)> kCatalogue = {{
    {CatalogueTable::ClassOverviews, "TCPVIEW.MED", "TCPVIEW.MDX", false},
    {CatalogueTable::SectionDirectories, "LGMONO.MED", "", true},
    {CatalogueTable::SectionTexts, "SECTION.MED", "SECTION.MDX", true},
    {CatalogueTable::DrugRecords, "CDP.MED", "", true},
    {CatalogueTable::Availability, "CL.MED", "", false},
    {CatalogueTable::ClinicalRecords, "CDPLUS.MED", "", true},
    {CatalogueTable::DoseRecords, "MMAD.MED", "", true},
    {CatalogueTable::AllergyTexts, "DAA.MED", "DAA.MDX", true},
    {CatalogueTable::InsightCodes, "MI.MED", "", true},
    {CatalogueTable::LabelLists, "GCNLBL.MED", "", true},
    {CatalogueTable::LabelTexts, "LBL.MED", "LBL.MDX", true},
    {CatalogueTable::NameTree, "GBTREE.MED", "", false},
    {CatalogueTable::RelatedLists, "RELATED.MED", "", true},
    {CatalogueTable::Names, "GBNAMES.MED", "GBNAMES.MDX", true},
    {CatalogueTable::Strengths, "STRENGTH.MED", "STRENGTH.MDX", true},
    {CatalogueTable::Forms, "FORMS.MED", "", false},
    {CatalogueTable::ClassLists, "CDPTC.MED", "", true},
    {CatalogueTable::ClassNames, "TCNAMES.MED", "", false},
    {CatalogueTable::NameFind, "GBFIND.MED", "", true},
    {CatalogueTable::ClassFind, "TCFIND.MED", "", true},
}};

// Resource numbers by slot, with 0 for a slot that has no icon. Callers use the position as the
// index, so entries must not be moved: slot 9 gives 157 and slot 10 gives 0.
constexpr std::array<int, CDrugDatabase::kIconSlots> kIconResources = {
    156, 167, 173, 174, 175, 176, 177, 178, 179, 157,       // 0-9
    0,                                                      // 10
    159, 160, 161, 162, 163, 164, 165, 166, 168,            // 11-19
    0,                                                      // 20
    170, 171, 172,                                          // 21-23
    0,   0,                                                 // 24, 25
    185, 282, 216, 232, 233,                                // 26-30
    0,   0,   0,                                            // 31-33
    416, 415, 407, 412, 410, 409, 414, 408, 413, 411, 417}; // 34-44

int Index(CatalogueTable table) {
    return static_cast<int>(table);
}

// Copies a record up to its first NUL. strnlen stops at the record's end, so a text without a NUL
// does not run into the bytes behind it; a 250-byte record with no NUL gives its first 200 bytes.
std::string TextOf(std::span<const char> bytes) {
    if (!bytes.data()) {
        return {};
    }
    std::size_t length = ::strnlen(bytes.data(), bytes.size());
    return std::string(bytes.data(), length < kTextLimit ? length : kTextLimit);
}

} // namespace

std::span<const CatalogueEntry> Catalogue() {
    return kCatalogue;
}

// ---- find tables ----

bool CFindTable::Load(const std::string& path) {
    // Closing first means that a failed load leaves an empty table, not the previous one.
    Close();
    auto set = std::make_unique<CRecordFileSet>();
    // The file is taken as 2-byte records, so the record count is also the number of 16-bit
    // values, header included.
    if (!set->LoadFixed(path, 2)) {
        return false;
    }
    // Without the whole 4-byte header the table counts as missing.
    std::int32_t values = set->GetCount();
    if (values < 2) {
        return false;
    }
    // Records count from 1, so record 1 is the start of the image. Everything after it is reached
    // by pointer arithmetic from here.
    const char* image = set->GetRecord(1);
    if (!image) {
        return false;
    }
    // The header's count is trusted only as far as the file reaches.
    std::uint32_t available = static_cast<std::uint32_t>(values - 2);
    // For a 20-byte file there are 10 values, 8 of them after the header. A header count of 3
    // gives arrays of 3 and 5 entries; a count of 100 is cut to 8 and leaves the second array
    // empty.
    std::uint32_t first = GetU16(image);
    m_firstCount = first < available ? first : available;
    m_first = image + 4;
    m_second = m_first + static_cast<std::size_t>(m_firstCount) * 2;
    m_secondCount = available - m_firstCount;
    // m_first and m_second point into the image this set owns. Moving the unique_ptr does not move
    // the set, so they stay valid until Close.
    m_set = std::move(set);
    m_fileName = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return true;
}

// The pointers and counts are cleared together with the set. With both counts at 0, First and
// Second answer 0 without touching the freed image.
void CFindTable::Close() {
    m_set.reset();
    m_first = m_second = nullptr;
    m_firstCount = m_secondCount = 0;
    m_fileName.clear();
}

// Answers 0 both for an index outside and for a stored 0, so a caller that must tell them apart
// compares with FirstCount first.
std::uint16_t CFindTable::First(std::uint32_t i) const {
    return i < m_firstCount ? GetU16(m_first + static_cast<std::size_t>(i) * 2) : 0;
}

std::uint16_t CFindTable::Second(std::uint32_t i) const {
    return i < m_secondCount ? GetU16(m_second + static_cast<std::size_t>(i) * 2) : 0;
}

// ---- opening and closing ----

CDrugDatabase::CDrugDatabase() = default;

// The members would free themselves; the explicit call makes the tables go in catalogue order.
CDrugDatabase::~CDrugDatabase() {
    Close();
}

std::string CDrugDatabase::DataPath(std::string_view file) const {
    return ResolveFileName(m_dataFolder, std::string(file));
}

// Opens one table and answers whether it can be used. The old table is dropped before the new one
// is tried, and the new one is stored only after it opened fully, so a failure leaves the table
// missing rather than half set up. The first switch deals with the four tables kept outside
// m_tables and returns; the rest go on to the second switch.
bool CDrugDatabase::OpenTable(const CatalogueEntry& entry) {
    const int slot = Index(entry.table);
    m_tables[slot].reset();
    const std::string data = DataPath(entry.dataFile);
    const std::string index = entry.indexFile.empty() ? std::string() : DataPath(entry.indexFile);

    switch (entry.table) {
    case CatalogueTable::ClassOverviews: {
        m_classOverviews.reset();
        auto file = std::make_unique<CRecordFile>();
        if (!file->OpenWithLoadedIndex(data, index)) {
            return false;
        }
        file->SetBufferSize(kClassOverviewBuffer);
        m_classOverviews = std::move(file);
        return true;
    }
    // The insight codes have no record set: the file is kept as one string, and GetInsightCode
    // works out positions in it.
    case CatalogueTable::InsightCodes: {
        m_insightCodes.clear();
        m_hasInsightCodes = false;
        CFileHandle file(OpenForReading(data));
        if (!file.IsValid()) {
            return false;
        }
        // Seeking to the end gives the size. The second seek is needed because reading starts at
        // the current position, which would otherwise be the end of the file. Sizes above the
        // 32-bit signed range are refused before any memory is asked for.
        off_t size = ::lseek(file.Get(), 0, SEEK_END);
        if (size < 0 || size > std::numeric_limits<std::int32_t>::max() ||
            ::lseek(file.Get(), 0, SEEK_SET) != 0) {
            return false;
        }
        std::string block;
        try {
            block.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            return false; // out of memory: the table counts as missing
        }
        // A short read counts as failure, so a partly read block is never stored.
        if (ReadBlock(file.Get(), block.data(), block.size()) != block.size()) {
            return false;
        }
        // The flag is separate from the block because an empty file is read successfully and
        // leaves the block empty too.
        m_insightCodes = std::move(block);
        m_hasInsightCodes = true;
        return true;
    }
    case CatalogueTable::NameFind:
        return m_nameFind.Load(data);
    case CatalogueTable::ClassFind:
        return m_classFind.Load(data);
    default:
        break;
    }

    // From here on ok stays false unless a case sets it, so a table without a case below counts as
    // missing. The Open calls read records on demand and the Load calls keep the file in memory,
    // which decides how long a text pointer stays valid. Changing one for the other changes that
    // promise to callers.
    auto set = std::make_unique<CRecordFileSet>();
    bool ok = false;
    switch (entry.table) {
    case CatalogueTable::SectionDirectories:
        ok = set->OpenFixed(data, SectionDirectory::kSize);
        break;
    case CatalogueTable::SectionTexts:
        ok = set->OpenWithLoadedIndex(data, index);
        if (ok) {
            set->SetBufferSize(kSectionBuffer);
        }
        break;
    case CatalogueTable::DrugRecords:
        ok = set->LoadFixed(data, DrugRecord::kSize);
        break;
    case CatalogueTable::Availability:
        ok = set->LoadFixed(data, 1);
        break;
    case CatalogueTable::ClinicalRecords:
        ok = set->LoadFixed(data, ClinicalRecord::kSize);
        break;
    case CatalogueTable::DoseRecords:
        ok = set->LoadFixed(data, DoseRecord::kSize);
        break;
    case CatalogueTable::AllergyTexts:
    case CatalogueTable::LabelTexts:
    case CatalogueTable::Names:
    case CatalogueTable::Strengths:
        // These four tables share one path: variable-length texts held in memory, with positions
        // taken from the .MDX file.
        ok = set->Load(data, index);
        break;
    case CatalogueTable::LabelLists:
        ok = set->OpenFixed(data, LabelList::kSize);
        break;
    case CatalogueTable::NameTree:
        ok = set->OpenFixed(data, 4);
        break;
    case CatalogueTable::RelatedLists:
        ok = set->OpenVariable(data, true);
        break;
    case CatalogueTable::Forms:
    case CatalogueTable::ClassNames:
        ok = set->LoadVariable(data, true);
        break;
    case CatalogueTable::ClassLists:
        ok = set->OpenFixed(data, ClassList::kSize);
        break;
    default:
        break;
    }
    if (!ok) {
        return false;
    }
    m_tables[slot] = std::move(set);
    return true;
}

// Goes through the whole catalogue even after a failure, then answers false if any required table
// is missing. Tables that did open stay open in that case, until Close or the next Open.
bool CDrugDatabase::Open(const std::string& dataFolder, CUserPrompts* prompts) {
    Close();
    m_dataFolder = dataFolder;
    if (!m_dataFolder.empty() && m_dataFolder.back() != '/') {
        m_dataFolder.push_back('/');
    }
    // The manifest is opened after the trailing '/' is added, because CDataManifestCheck expects
    // it, and before the loop, which asks it about every file.
    m_manifest.Open(m_dataFolder);
    bool complete = true;
    std::vector<std::string> damaged;
    for (const CatalogueEntry& entry : kCatalogue) {
        bool sound = true;
        // A table is only as good as both of its files: a damaged .MDX rules out an intact .MED.
        // An unlisted file passes here, and OpenTable finds out whether it can be read.
        for (std::string_view name : {entry.dataFile, entry.indexFile}) {
            if (name.empty()) {
                continue;
            }
            DataFileState state = m_manifest.State(name);
            if (state == DataFileState::Missing || state == DataFileState::Damaged) {
                sound = false;
                damaged.emplace_back(name);
            }
        }
        // OpenTable is skipped when a file is known to be bad, so such a table stays closed even
        // if it could be opened. Only a required table makes the open fail; an optional one merely
        // ends up in the warning.
        if (!(sound && OpenTable(entry)) && entry.required) {
            complete = false;
        }
    }
    if (!complete) {
        // One message for the whole catalogue, however many tables are missing.
        if (prompts) {
            prompts->ShowMessage(kStrDataFileMissing, PromptButtons::Ok, PromptIcon::Stop);
        }
        return false;
    }
    // Every other file the data set lists is checked now too: a damaged table is named once at
    // start rather than read without a word (a data set is a few megabytes; reading it once
    // costs about as much as the open itself).
    for (const std::string& name : m_manifest.DamagedFiles()) {
        // At this point damaged holds only files of optional tables, since a bad required file has
        // already ended the open. DamagedFiles reports those files again, so names already present
        // are passed over.
        if (std::find(damaged.begin(), damaged.end(), name) == damaged.end()) {
            damaged.push_back(name);
        }
    }
    // With an unreadable manifest every file counts as Unlisted, so no other name can be in the
    // list and the warning shows the manifest's own name alone.
    if (m_manifest.IsManifestDamaged()) {
        damaged.emplace_back(kDataManifestName);
    }
    if (!damaged.empty() && prompts) {
        std::string names;
        for (const std::string& name : damaged) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::string text(kDataFilesDamagedText);
        // The message text must contain "%s": without it find gives npos and replace throws. Two
        // bad files are put in as "CL.MED, DFMAP.MED".
        text.replace(text.find("%s"), 2, names);
        prompts->ShowText(text, PromptButtons::Ok, PromptIcon::Exclamation);
    }
    return true;
}

// Unlisted counts as sound, so a data set without a manifest works as usual. Not const, because
// the first question about a file may read it to compute its checksum.
bool CDrugDatabase::IsDataFileSound(std::string_view fileName) {
    DataFileState state = GetDataFileState(fileName);
    return state == DataFileState::Sound || state == DataFileState::Unlisted;
}

DataFileState CDrugDatabase::GetDataFileState(std::string_view fileName) {
    return m_manifest.State(fileName);
}

// May be called on a database that is already closed; Open and the destructor both rely on that.
// The data folder, the bookmarks and the icon table are kept.
void CDrugDatabase::Close() {
    for (const CatalogueEntry& entry : kCatalogue) {
        switch (entry.table) {
        case CatalogueTable::ClassOverviews:
            m_classOverviews.reset();
            break;
        case CatalogueTable::NameFind:
            m_nameFind.Close();
            break;
        case CatalogueTable::ClassFind:
            m_classFind.Close();
            break;
        default:
            m_tables[Index(entry.table)].reset();
            break;
        }
    }
    m_insightCodes.clear();
    // clear alone keeps the memory, so the string is also asked to give it back.
    m_insightCodes.shrink_to_fit();
    m_hasInsightCodes = false;
    m_manifest.Close();
}

// Find tables are reached through their own members. For ClassOverviews and InsightCodes the slot
// is never filled, so the answer is null even when they are open; use GetClassOverviewFile and
// HasInsightCodes for those. Count is refused because it would index one past the array.
CRecordFileSet* CDrugDatabase::GetTable(CatalogueTable table) const {
    switch (table) {
    case CatalogueTable::NameFind:
        return const_cast<CRecordFileSet*>(m_nameFind.Set());
    case CatalogueTable::ClassFind:
        return const_cast<CRecordFileSet*>(m_classFind.Set());
    case CatalogueTable::Count:
        return nullptr;
    default:
        return m_tables[Index(table)].get();
    }
}

// ---- icons ----

void CDrugDatabase::LoadIcons() {
    m_icons = kIconResources;
}

int CDrugDatabase::GetIcon(int index) const {
    return index >= 0 && index < kIconSlots ? m_icons[static_cast<std::size_t>(index)] : 0;
}

// ---- lookups ----

template <typename T>
bool CDrugDatabase::CopyFixed(CatalogueTable table, std::int32_t n, T& out) {
    CRecordFileSet* set = m_tables[Index(table)].get();
    if (!set) {
        return false;
    }
    std::span<const char> bytes = set->GetRecordBytes(n);
    if (!bytes.data()) {
        return false;
    }
    out = T::Decode(bytes);
    return true;
}

bool CDrugDatabase::GetDrugRecord(std::uint16_t drug, DrugRecord& record) {
    return CopyFixed(CatalogueTable::DrugRecords, drug, record);
}

// Answers 0 for a missing table as well as for an empty one; the other count methods built on
// m_tables do the same.
std::int32_t CDrugDatabase::GetDrugCount() const {
    auto* set = m_tables[Index(CatalogueTable::DrugRecords)].get();
    return set ? set->GetCount() : 0;
}

std::string CDrugDatabase::CopyText(CRecordFileSet* set, std::uint16_t n) {
    return set ? TextOf(set->GetRecordBytes(n)) : std::string();
}

std::string CDrugDatabase::GetNameText(std::uint16_t name) {
    return CopyText(m_tables[Index(CatalogueTable::Names)].get(), name);
}

std::string CDrugDatabase::GetStrengthText(std::uint16_t strength) {
    return CopyText(m_tables[Index(CatalogueTable::Strengths)].get(), strength);
}

// The first '%' divides the short form from the rest. "TAB%CHEWABLE" gives "TAB" when shortForm is
// set and "TAB CHEWABLE" otherwise; a text without '%' is the same in both forms.
std::string CDrugDatabase::GetFormText(std::uint16_t form, bool shortForm) {
    std::string text = CopyText(m_tables[Index(CatalogueTable::Forms)].get(), form);
    std::size_t percent = text.find('%');
    if (percent == std::string::npos) {
        return text;
    }
    if (shortForm) {
        return text.substr(0, percent);
    }
    text[percent] = ' ';
    return text;
}

std::string CDrugDatabase::GetClassName(std::uint16_t cls) {
    return CopyText(m_tables[Index(CatalogueTable::ClassNames)].get(), cls);
}

// Gives the record itself, without the 200-character cut of GetNameText. Names are loaded whole,
// so the pointer outlives later lookups but not Close.
const char* CDrugDatabase::GetNameRecord(std::uint16_t name) {
    auto* set = m_tables[Index(CatalogueTable::Names)].get();
    return set ? set->GetRecord(name) : nullptr;
}

std::int32_t CDrugDatabase::GetNameCount() const {
    auto* set = m_tables[Index(CatalogueTable::Names)].get();
    return set ? set->GetCount() : 0;
}

bool CDrugDatabase::GetClassList(std::uint16_t drug, ClassList& list) {
    return CopyFixed(CatalogueTable::ClassLists, drug, list);
}

char CDrugDatabase::GetAvailability(std::uint16_t drug) {
    auto* set = m_tables[Index(CatalogueTable::Availability)].get();
    const char* record = set ? set->GetRecord(drug) : nullptr;
    return record ? *record : '*';
}

bool CDrugDatabase::GetClinicalRecord(std::uint16_t clinicalKey, ClinicalRecord& record) {
    return CopyFixed(CatalogueTable::ClinicalRecords, clinicalKey, record);
}

bool CDrugDatabase::GetLabelList(std::uint16_t clinicalKey, LabelList& list) {
    return CopyFixed(CatalogueTable::LabelLists, clinicalKey, list);
}

const char* CDrugDatabase::GetLabelText(std::uint16_t label) {
    auto* set = m_tables[Index(CatalogueTable::LabelTexts)].get();
    return set ? set->GetRecord(label) : nullptr;
}

std::int32_t CDrugDatabase::GetLabelCount() const {
    auto* set = m_tables[Index(CatalogueTable::LabelTexts)].get();
    return set ? set->GetCount() : 0;
}

const char* CDrugDatabase::GetAllergyText(std::uint16_t allergy) {
    auto* set = m_tables[Index(CatalogueTable::AllergyTexts)].get();
    return set ? set->GetRecord(allergy) : nullptr;
}

std::int32_t CDrugDatabase::GetAllergyCount() const {
    auto* set = m_tables[Index(CatalogueTable::AllergyTexts)].get();
    return set ? set->GetCount() : 0;
}

bool CDrugDatabase::GetDoseRecord(std::uint16_t dose, DoseRecord& record) {
    return CopyFixed(CatalogueTable::DoseRecords, dose, record);
}

std::int32_t CDrugDatabase::GetDoseCount() const {
    auto* set = m_tables[Index(CatalogueTable::DoseRecords)].get();
    return set ? set->GetCount() : 0;
}

bool CDrugDatabase::GetSectionDirectory(std::uint16_t monograph, SectionDirectory& directory) {
    return CopyFixed(CatalogueTable::SectionDirectories, monograph, directory);
}

// Section texts are read on demand into a shared buffer: copy the text before asking for another
// section.
const char* CDrugDatabase::GetSectionText(std::uint16_t sectionRecord) {
    auto* set = m_tables[Index(CatalogueTable::SectionTexts)].get();
    return set ? set->GetRecord(sectionRecord) : nullptr;
}

std::int32_t CDrugDatabase::GetSectionCount() const {
    auto* set = m_tables[Index(CatalogueTable::SectionTexts)].get();
    return set ? set->GetCount() : 0;
}

// A record is a 16-bit count followed by that many 16-bit entries. The entries are copied out, so
// the result survives the next read of this on-demand table.
std::vector<std::uint16_t> CDrugDatabase::GetRelatedList(std::uint16_t genericName) {
    std::vector<std::uint16_t> entries;
    auto* set = m_tables[Index(CatalogueTable::RelatedLists)].get();
    if (!set) {
        return entries;
    }
    std::span<const char> bytes = set->GetRecordBytes(genericName);
    if (!bytes.data() || bytes.size() < 2) {
        return entries;
    }
    std::size_t count = GetU16(bytes.data());
    // Whole entries after the count: a 9-byte record holds (9 - 2) / 2 = 3, so a count of 5 is cut
    // to 3 and the odd last byte is ignored.
    std::size_t held = (bytes.size() - 2) / 2;
    if (count > held) {
        count = held;
    }
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back(GetU16(bytes.data() + 2 + i * 2));
    }
    return entries;
}

std::int32_t CDrugDatabase::GetRelatedCount() const {
    auto* set = m_tables[Index(CatalogueTable::RelatedLists)].get();
    return set ? set->GetCount() : 0;
}

bool CDrugDatabase::GetTreeEntry(std::int32_t treeRecord, std::uint32_t& entry) {
    auto* set = m_tables[Index(CatalogueTable::NameTree)].get();
    return set && set->ReadLong(treeRecord, entry);
}

const char* CDrugDatabase::GetClassOverview(std::uint16_t cls) {
    return m_classOverviews ? m_classOverviews->GetRecord(cls) : nullptr;
}

const char* CDrugDatabase::GetDrugFoodText(std::uint16_t) const {
    return nullptr;
}

std::int32_t CDrugDatabase::GetDrugFoodCount() const {
    return 0;
}

std::string CDrugDatabase::GetInsightCode(std::uint16_t drug) const {
    // Codes lie end to end, six characters per drug, counted from 1. Drug 3 ends at 18 and is read
    // from offset 12. Drug 0 must be refused, because end - 6 would wrap around and substr would
    // throw; a code cut off by the end of the block gives the default.
    const std::size_t end = static_cast<std::size_t>(drug) * 6;
    if (!m_hasInsightCodes || drug == 0 || end > m_insightCodes.size()) {
        return "000000";
    }
    return m_insightCodes.substr(end - 6, 6);
}

std::string CDrugDatabase::GetNdc(std::uint16_t drug) const {
    std::string ndc(11, '0');
    // Drug 0 would give a negative offset. The folder is the only state used here, so this lookup
    // depends on no open table.
    if (drug == 0 || m_dataFolder.empty()) {
        return ndc;
    }
    CFileHandle file(OpenForReading(DataPath("NDC.MED")));
    if (!file.IsValid()) {
        return ndc;
    }
    char code[11];
    // Codes are 11 bytes each with no separator, so drug 3 starts at offset 22. Only a full
    // 11-byte read replaces the zeros, which keeps the result at 11 characters as GetPicturePath
    // requires.
    const off_t at = static_cast<off_t>(drug - 1) * 11;
    ssize_t got = ::pread(file.Get(), code, sizeof code, at);
    if (got == static_cast<ssize_t>(sizeof code)) {
        ndc.assign(code, sizeof code);
    }
    return ndc;
}

std::string CDrugDatabase::GetPicturePath(const std::string& ndc, const std::string& mediaFolder) {
    if (ndc.size() != 11) {
        return {};
    }
    // The code comes from a data file and becomes part of a path: a separator or NUL in it would
    // lead the lookup out of the pictures folder.
    if (ndc.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        return {};
    }
    std::string folder = mediaFolder;
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    // The error_code form reports a missing or unreachable path as false instead of throwing. A
    // folder with a matching name is not taken for a picture.
    auto isFile = [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec);
    };
    // Two layouts are tried in turn. For "12345678901" the first is PILLS/12345678.901; the second
    // is PILLS/9/12345678.9, in a subfolder named by the ninth digit and with only that digit
    // after the dot.
    const std::string fileName = ndc.substr(0, 8) + "." + ndc.substr(8, 3);
    std::string pathA = ResolveFileName(folder, "PILLS/" + fileName);
    if (isFile(pathA)) {
        return pathA;
    }
    std::string pathB =
        ResolveFileName(folder, "PILLS/" + ndc.substr(8, 1) + "/" + fileName.substr(0, 10));
    if (isFile(pathB)) {
        return pathB;
    }
    return {};
}

// Builds name, strength and short form, with the generic name in brackets when it differs or
// alwaysSecond asks for it. secondLast moves the brackets: "NameA (GenericB) 10 MG TAB" becomes
// "NameA 10 MG TAB (GenericB)".
std::string CDrugDatabase::FormatDrugName(std::uint16_t drug, bool alwaysSecond, bool secondLast) {
    DrugRecord record;
    GetDrugRecord(drug, record);
    // The result of GetDrugRecord is not tested: a missing record leaves the structure as
    // constructed, so this check covers it as long as DrugRecord starts with name 0.
    if (record.name == 0) {
        return {};
    }
    const bool withGeneric = record.genericName != record.name || alwaysSecond;
    std::string text = GetNameText(record.name);
    if (!secondLast && withGeneric) {
        text += " (" + GetNameText(record.genericName) + ")";
    }
    text += " ";
    if (record.strength != 0) {
        std::string strength = GetStrengthText(record.strength);
        // An empty strength text is left out with its blank, so name and form are not separated by
        // two.
        if (!strength.empty()) {
            text += strength + " ";
        }
    }
    text += GetFormText(record.form, true);
    if (secondLast && withGeneric) {
        text += " (" + GetNameText(record.genericName) + ")";
    }
    return text;
}

// The same text as FormatDrugName without the generic name, whatever the record says about it.
std::string CDrugDatabase::FormatDrugLabel(std::uint16_t drug) {
    DrugRecord record;
    GetDrugRecord(drug, record);
    if (record.name == 0) {
        return {};
    }
    std::string text = GetNameText(record.name) + " ";
    std::string strength = record.strength != 0 ? GetStrengthText(record.strength) : std::string();
    if (!strength.empty()) {
        text += strength + " ";
    }
    return text + GetFormText(record.form, true);
}

// Splits the identifier into a kind and a number; the kind decides which table the number refers
// to. An unknown kind gives an empty text.
std::string CDrugDatabase::GetEntryText(std::uint32_t drugId) {
    const std::uint16_t number = DrugIdNumber(drugId);
    // This comes before the kinds are looked at, so even the two fixed messages below appear only
    // for an identifier whose number is not 0.
    if (number == 0) {
        return {};
    }
    switch (DrugIdKindOf(drugId)) {
    case kKindName0:
    case kKindName:
        return GetNameText(number);
    case kKindClass:
        return GetClassName(number);
    case kKindDrugByGeneric:
    case kKindDrugByName: {
        DrugRecord record;
        GetDrugRecord(number, record);
        // Both drug kinds lead to the same record and differ only in the name put first, so one
        // drug can be listed under its generic name or its own.
        std::uint16_t name =
            DrugIdKindOf(drugId) == kKindDrugByGeneric ? record.genericName : record.name;
        std::string text = GetNameText(name) + " ";
        std::string strength =
            record.strength != 0 ? GetStrengthText(record.strength) : std::string();
        if (!strength.empty()) {
            text += strength + " ";
        }
        return text + GetFormText(record.form, true);
    }
    case kKindNoDrugs:
        return "No drugs in list.";
    case kKindNoInformation:
        return "No information located.";
    default:
        return {};
    }
}

} // namespace qla
