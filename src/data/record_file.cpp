/*
 * Serves numbered records from a data file that is held in memory or read on demand. Each opening
 * method closes what was open, then sets the image or handle, sizes, flags and count that later
 * calls depend on, and closes again on failure. A lookup by number goes through GetOffset, and
 * GetRecordBytesAt turns the offset into bytes of the image or, through ReadOnDemand, of the
 * shared record buffer. The pointer, copy and integer accessors are built on these two steps and
 * share their range checks.
 */
#include "data/record_file.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <unistd.h>

namespace qla {

namespace {

constexpr std::size_t kFirstVariableBuffer = 256;
// Sizes and offsets are kept as signed 32-bit values, so a larger file is refused and a larger
// offset counts as no record.
constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

// A loaded variable record with a zero prefix is an empty text; pointing past its prefix would
// show the next record's prefix bytes instead.
const char kEmptyText[1] = {'\0'};

// Images get one NUL byte beyond their data so that a text record that lacks its own NUL still
// ends inside the image.
char* AllocateImage(std::int64_t size) {
    char* image = new (std::nothrow) char[static_cast<std::size_t>(size) + 1];
    if (image) {
        image[size] = '\0';
    }
    return image;
}

// Fills the whole count or fails. pread may deliver fewer bytes than asked, so the loop asks for
// the rest: after 4096 of 10000 bytes it reads 5904 more at offset + 4096.
bool ReadAt(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(handle, p + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Read as signed so that BuildIndex can detect a negative length: FE FF is 0xFFFE, which becomes
// -2. Prefix gives 65534 for the same bytes. The unsigned char casts keep a byte of 0x80 or more
// from spreading its sign into the high byte.
std::int16_t SignedPrefix(const char* p) {
    std::uint16_t raw = static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                                   (static_cast<unsigned char>(p[1]) << 8));
    return static_cast<std::int16_t>(raw);
}

std::uint16_t Prefix(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}

} // namespace

CRecordFile::CRecordFile() = default;

CRecordFile::~CRecordFile() {
    Close();
}

// Must work on a closed or half-opened object, since each opening method starts with it and may
// end with it. The owned flags decide which images are freed. The paths keep their last values.
void CRecordFile::Close() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferCapacity = 0;
    if (m_dataOwned) {
        delete[] m_dataImage;
    }
    if (m_indexOwned) {
        delete[] m_indexImage;
    }
    m_dataImage = nullptr;
    m_indexImage = nullptr;
    m_dataOwned = false;
    m_indexOwned = false;
    CloseHandle(m_dataHandle);
    CloseHandle(m_indexHandle);
    // A block left from the old file would answer reads of the next one with the wrong bytes.
    m_dataReads.Reset();
    m_indexReads.Reset();
    m_count = 0;
    m_fixed = false;
    m_recordLength = 0;
    m_dataSize = 0;
    m_indexSize = 0;
    m_dataOnDemand = false;
    m_indexOnDemand = false;
    m_indexBuilt = false;
}

void CRecordFile::FailClosed() {
    Close();
}

// Reads what follows the first skip bytes into a new image that the caller must own: a 1000-byte
// file with skip 24 gives 976 bytes, and offset 0 is file byte 24. On failure image is null and
// size 0.
bool CRecordFile::LoadWhole(const std::string& path, std::uint32_t skip, char*& image,
                            std::int32_t& size) {
    image = nullptr;
    size = 0;
    std::int64_t fileSize = GetFileSizeByName(path);
    // The upper limit lets the size fit 32 bits, and the last test keeps imageSize from going
    // negative. A file of exactly skip bytes gives an empty image.
    if (fileSize < 0 || fileSize > kMaxSize || fileSize < static_cast<std::int64_t>(skip)) {
        return false;
    }
    std::int64_t imageSize = fileSize - skip;
    char* buffer = AllocateImage(imageSize);
    if (!buffer) {
        return false;
    }
    CFileHandle file(OpenForReading(path));
    bool ok = file.IsValid();
    if (ok && skip != 0) {
        ok = ::lseek(file.Get(), static_cast<off_t>(skip), SEEK_SET) == static_cast<off_t>(skip);
    }
    if (ok) {
        ok = ReadBlock(file.Get(), buffer, static_cast<std::size_t>(imageSize)) ==
             static_cast<std::size_t>(imageSize);
    }
    if (!ok) {
        delete[] buffer;
        return false;
    }
    image = buffer;
    size = static_cast<std::int32_t>(imageSize);
    return true;
}

// The division drops an incomplete last entry: 102 bytes give 25 records. Offsets are not compared
// with the data here; IsValidOffset rejects a bad one when the record is read.
bool CRecordFile::LoadIndexFile(const std::string& indexPath) {
    char* image = nullptr;
    std::int32_t size = 0;
    if (!LoadWhole(indexPath, 0, image, size)) {
        return false;
    }
    m_indexImage = image;
    m_indexSize = size;
    m_indexOwned = true;
    m_count = size / 4;
    m_indexPath = indexPath;
    return true;
}

bool CRecordFile::OpenDataOnDemand(const std::string& dataPath) {
    std::int64_t size = GetFileSizeByName(dataPath);
    if (size < 0 || size > kMaxSize) {
        return false;
    }
    m_dataReads.Reset();
    m_dataHandle = OpenForReading(dataPath);
    if (m_dataHandle == kInvalidHandle) {
        return false;
    }
    m_dataSize = static_cast<std::int32_t>(size);
    m_dataOnDemand = true;
    m_dataPath = dataPath;
    return true;
}

// Walks the records twice by the same rules, first to size the index, then to store each offset.
// Prefixes of 3, 0 and 5 put records at 0, 5 and 7, and the walk reaches 14. The index holds
// offsets, not pointers, so it outlives image, which stays the caller's.
bool CRecordFile::BuildIndex(const char* image, std::int32_t size) {
    // A prefix cut by the end of the file, or a negative one, ends the records: walking on would
    // read outside the image or never finish.
    auto walk = [&](auto&& visit) {
        std::int64_t offset = 0;
        std::int32_t count = 0;
        while (offset + 2 <= size) {
            std::int16_t prefix = SignedPrefix(image + offset);
            if (prefix < 0) {
                break;
            }
            visit(count, offset);
            ++count;
            // The added 2 is the prefix itself, so even an empty record moves the walk forward.
            offset += static_cast<std::int64_t>(prefix) + 2;
        }
        return count;
    };
    std::int32_t count = walk([](std::int32_t, std::int64_t) {});
    char* index = new (std::nothrow) char[(static_cast<std::size_t>(count) + 1) * 4];
    if (!index) {
        return false;
    }
    std::memset(index, 0, (static_cast<std::size_t>(count) + 1) * 4);
    walk([&](std::int32_t n, std::int64_t offset) {
        auto value = static_cast<std::uint32_t>(offset);
        // Stored low byte first, as IndexEntry decodes it, so built and loaded indexes are read
        // alike.
        for (int i = 0; i < 4; ++i) {
            index[n * 4 + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    });
    m_indexImage = index;
    m_indexSize = (count + 1) * 4;
    m_indexOwned = true;
    m_indexBuilt = true;
    m_count = count;
    return true;
}

bool CRecordFile::Load(const std::string& dataPath, const std::string& indexPath,
                       std::uint32_t skip) {
    Close();
    if (!LoadWhole(dataPath, skip, m_dataImage, m_dataSize)) {
        FailClosed();
        return false;
    }
    // Set before the index is tried, so that FailClosed frees the data image if the index fails.
    m_dataOwned = true;
    m_dataPath = dataPath;
    if (!LoadIndexFile(indexPath)) {
        FailClosed();
        return false;
    }
    return true;
}

// Without buildIndex the count stays 0, and records can be reached by offset but not by number.
bool CRecordFile::LoadVariable(const std::string& dataPath, bool buildIndex, std::uint32_t skip) {
    Close();
    if (!LoadWhole(dataPath, skip, m_dataImage, m_dataSize)) {
        FailClosed();
        return false;
    }
    m_dataOwned = true;
    m_dataPath = dataPath;
    if (buildIndex && !BuildIndex(m_dataImage, m_dataSize)) {
        FailClosed();
        return false;
    }
    return true;
}

bool CRecordFile::LoadFixed(const std::string& dataPath, std::uint16_t recordLength,
                            std::uint32_t skip) {
    Close();
    if (recordLength == 0 || !LoadWhole(dataPath, skip, m_dataImage, m_dataSize)) {
        FailClosed();
        return false;
    }
    m_dataOwned = true;
    m_dataPath = dataPath;
    m_fixed = true;
    m_recordLength = recordLength;
    // Bytes after the last full record are not counted: 103 bytes in records of 10 give 10
    // records.
    m_count = m_dataSize / recordLength;
    return true;
}

bool CRecordFile::OpenOnDemand(const std::string& dataPath, const std::string& indexPath) {
    Close();
    if (!OpenDataOnDemand(dataPath)) {
        FailClosed();
        return false;
    }
    std::int64_t indexSize = GetFileSizeByName(indexPath);
    if (indexSize < 0 || indexSize > kMaxSize) {
        FailClosed();
        return false;
    }
    m_indexReads.Reset();
    m_indexHandle = OpenForReading(indexPath);
    if (m_indexHandle == kInvalidHandle) {
        FailClosed();
        return false;
    }
    m_indexSize = static_cast<std::int32_t>(indexSize);
    m_indexOnDemand = true;
    m_indexPath = indexPath;
    m_count = m_indexSize / 4;
    return true;
}

bool CRecordFile::OpenVariable(const std::string& dataPath, bool buildIndex) {
    Close();
    if (!OpenDataOnDemand(dataPath)) {
        FailClosed();
        return false;
    }
    // Building the index needs the whole file in memory once; afterwards only the offsets stay
    // there and records are read through the handle.
    if (buildIndex) {
        char* image = AllocateImage(m_dataSize);
        bool ok = image != nullptr &&
                  (m_dataSize == 0 ||
                   ReadAt(m_dataHandle, 0, image, static_cast<std::size_t>(m_dataSize))) &&
                  BuildIndex(image, m_dataSize);
        delete[] image;
        if (!ok) {
            FailClosed();
            return false;
        }
    }
    return true;
}

bool CRecordFile::OpenFixed(const std::string& dataPath, std::uint16_t recordLength) {
    Close();
    if (recordLength == 0 || !OpenDataOnDemand(dataPath)) {
        FailClosed();
        return false;
    }
    m_fixed = true;
    m_recordLength = recordLength;
    m_count = m_dataSize / recordLength;
    return true;
}

bool CRecordFile::OpenWithLoadedIndex(const std::string& dataPath, const std::string& indexPath) {
    Close();
    if (!OpenDataOnDemand(dataPath) || !LoadIndexFile(indexPath)) {
        FailClosed();
        return false;
    }
    return true;
}

// Takes ownership of image, which must come from new[] because Close frees it with delete[]. It
// must not be the image this object already holds, as Close runs first. count is taken as given,
// not derived from size.
void CRecordFile::AdoptFixedImage(char* image, std::int32_t size, std::uint16_t recordLength,
                                  std::int32_t count) {
    Close();
    m_dataImage = image;
    m_dataSize = size;
    m_dataOwned = true;
    m_fixed = true;
    m_recordLength = recordLength;
    m_count = count;
}

bool CRecordFile::IsValidRecord(std::int32_t n) const {
    return n >= 1 && n <= m_count;
}

bool CRecordFile::IsValidOffset(std::int32_t offset) const {
    return offset >= 0 && offset < m_dataSize;
}

// For n 3 this reads bytes 8 to 11, and 10 02 00 00 gives offset 528. The position is computed in
// 64 bits so that a large n cannot wrap.
std::int32_t CRecordFile::IndexEntry(std::int32_t n) {
    std::int64_t at = static_cast<std::int64_t>(n - 1) * 4;
    unsigned char bytes[4];
    if (m_indexImage) {
        if (at < 0 || at + 4 > m_indexSize) {
            return -1;
        }
        std::memcpy(bytes, m_indexImage + at, 4);
    } else if (m_indexHandle != kInvalidHandle) {
        if (!m_indexReads.Read(m_indexHandle, at, bytes, 4)) {
            return -1;
        }
    } else {
        return -1;
    }
    std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    // Offsets beyond the 32-bit signed range cannot name a record of a file this size.
    return value > static_cast<std::uint32_t>(kMaxSize) ? -1 : static_cast<std::int32_t>(value);
}

// Uses a loaded index if there is one, then the fixed length, then the index file. With fixed
// records of 20 bytes, record 4 starts at 60.
std::int32_t CRecordFile::GetOffset(std::int32_t n) {
    if (m_count == 0 || !IsValidRecord(n)) {
        return -1;
    }
    if (m_indexImage) {
        return IndexEntry(n);
    }
    if (m_fixed) {
        std::int64_t offset = static_cast<std::int64_t>(n - 1) * m_recordLength;
        return offset > kMaxSize ? -1 : static_cast<std::int32_t>(offset);
    }
    if (m_indexOnDemand) {
        return IndexEntry(n);
    }
    return -1;
}

// Only ever grows the buffer. Old contents are not carried over and pointers into the old buffer
// become invalid, so this must run before a record is read in. On failure the old buffer remains.
bool CRecordFile::EnsureBuffer(std::size_t bytes) {
    if (m_buffer && m_bufferCapacity >= bytes) {
        return true;
    }
    char* buffer = new (std::nothrow) char[bytes > 0 ? bytes : 1];
    if (!buffer) {
        return false;
    }
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferCapacity = bytes;
    return true;
}

std::span<const char> CRecordFile::ReadOnDemand(std::int32_t offset) {
    if (m_fixed) {
        // A fixed record must lie wholly inside the data, and it is handed out with no NUL added.
        if (static_cast<std::int64_t>(offset) + m_recordLength > m_dataSize ||
            !EnsureBuffer(m_recordLength) ||
            !m_dataReads.Read(m_dataHandle, offset, m_buffer, m_recordLength)) {
            return {};
        }
        return {m_buffer, m_recordLength};
    }
    if (!m_buffer && !EnsureBuffer(kFirstVariableBuffer)) {
        return {};
    }
    if (m_bufferCapacity > 0) {
        m_buffer[0] = '\0';
    }
    char prefix[2];
    if (!m_dataReads.Read(m_dataHandle, offset, prefix, 2)) {
        return {};
    }
    std::uint16_t length = Prefix(prefix);
    // One byte more for the NUL, added as size_t so that 65535 gives 65536 instead of wrapping.
    if (!EnsureBuffer(static_cast<std::size_t>(length) + 1)) {
        return {};
    }
    if (length == 0) {
        m_buffer[0] = '\0';
        return {m_buffer, 0};
    }
    // When the text cannot be read in full, the result is an empty text, not null.
    if (!m_dataReads.Read(m_dataHandle, static_cast<std::int64_t>(offset) + 2, m_buffer, length)) {
        m_buffer[0] = '\0';
        return {m_buffer, 0};
    }
    m_buffer[length] = '\0';
    return {m_buffer, length};
}

// Null data means no record, while an empty record has a valid pointer and size 0; callers test
// data() to tell them apart.
std::span<const char> CRecordFile::GetRecordBytesAt(std::int32_t offset) {
    if (!IsValidOffset(offset)) {
        return {};
    }
    if (m_dataImage) {
        if (m_fixed) {
            if (static_cast<std::int64_t>(offset) + m_recordLength > m_dataSize) {
                return {};
            }
            return {m_dataImage + offset, m_recordLength};
        }
        if (static_cast<std::int64_t>(offset) + 2 > m_dataSize) {
            return {};
        }
        std::uint16_t length = Prefix(m_dataImage + offset);
        if (length == 0) {
            return {kEmptyText, 0};
        }
        // Cuts a record to what the image holds: a prefix of 300 at offset 90 of 100 bytes yields
        // the last 8.
        std::int64_t available = static_cast<std::int64_t>(m_dataSize) - offset - 2;
        std::size_t size = static_cast<std::size_t>(length < available ? length : available);
        return {m_dataImage + offset + 2, size};
    }
    if (m_dataHandle != kInvalidHandle) {
        return ReadOnDemand(offset);
    }
    return {};
}

std::span<const char> CRecordFile::GetRecordBytes(std::int32_t n) {
    std::int32_t offset = GetOffset(n);
    return offset < 0 ? std::span<const char>() : GetRecordBytesAt(offset);
}

const char* CRecordFile::GetRecordAt(std::int32_t offset) {
    return GetRecordBytesAt(offset).data();
}

// Goes through the virtual GetRecordAt, so an override of that also takes effect here, but not in
// GetRecordBytes.
const char* CRecordFile::GetRecord(std::int32_t n) {
    std::int32_t offset = GetOffset(n);
    return offset < 0 ? nullptr : GetRecordAt(offset);
}

// Fixed records are copied raw. A variable one ends at its first NUL or its length, whichever
// comes first; with capacity 5, a text of 7 characters yields 4 and the NUL.
bool CRecordFile::CopyRecordAt(std::int32_t offset, void* buffer, std::size_t capacity) {
    std::span<const char> bytes = GetRecordBytesAt(offset);
    if (!bytes.data()) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    if (m_fixed) {
        std::size_t count = bytes.size() < capacity ? bytes.size() : capacity;
        if (count > 0) {
            std::memcpy(out, bytes.data(), count);
        }
        return true;
    }
    // There is no room even for the NUL, and capacity - 1 below would wrap to a huge value.
    if (capacity == 0) {
        return true;
    }
    std::size_t length = ::strnlen(bytes.data(), bytes.size());
    if (length > capacity - 1) {
        length = capacity - 1;
    }
    std::memcpy(out, bytes.data(), length);
    out[length] = '\0';
    return true;
}

bool CRecordFile::CopyRecord(std::int32_t n, void* buffer, std::size_t capacity) {
    std::int32_t offset = GetOffset(n);
    return offset >= 0 && CopyRecordAt(offset, buffer, capacity);
}

// Sets value only on success. The shifts make the result independent of the machine's byte order:
// 78 56 34 12 gives 0x12345678.
bool CRecordFile::ReadLong(std::int32_t n, std::uint32_t& value) {
    std::span<const char> bytes = GetRecordBytes(n);
    if (!bytes.data() || bytes.size() < 4) {
        return false;
    }
    value = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
    return true;
}

bool CRecordFile::ReadShort(std::int32_t n, std::uint16_t& value) {
    std::span<const char> bytes = GetRecordBytes(n);
    if (!bytes.data() || bytes.size() < 2) {
        return false;
    }
    value = Prefix(bytes.data());
    return true;
}

// In a variable record the write starts after the prefix, so the length is unchanged. Width 2 with
// 0x1234 stores 34 12. An on-demand file is refused: the change would land in the record buffer
// and be lost with the next read.
bool CRecordFile::WriteLeading(std::int32_t n, std::uint32_t value, std::size_t width) {
    if (!m_dataImage) {
        return false;
    }
    std::span<const char> bytes = GetRecordBytes(n);
    if (!bytes.data() || bytes.size() < width || bytes.data() < m_dataImage ||
        bytes.data() >= m_dataImage + m_dataSize) {
        return false;
    }
    char* p = m_dataImage + (bytes.data() - m_dataImage);
    for (std::size_t i = 0; i < width; ++i) {
        p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return true;
}

bool CRecordFile::WriteShort(std::int32_t n, std::uint16_t value) {
    return WriteLeading(n, value, 2);
}

bool CRecordFile::WriteLong(std::int32_t n, std::uint32_t value) {
    return WriteLeading(n, value, 4);
}

// Replaces the buffer even by a smaller one, which invalidates pointers into it. Later reads
// enlarge it again when a record does not fit.
bool CRecordFile::SetBufferSize(std::uint16_t bytes) {
    char* buffer = new (std::nothrow) char[bytes > 0 ? bytes : 1];
    if (!buffer) {
        return false;
    }
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferCapacity = bytes;
    return true;
}

} // namespace qla
