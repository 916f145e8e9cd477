/*
 * Keeps keyed records of variable length in one file and finds them through a sorted in-memory
 * index, built by scanning the file at open. Write, Delete, WritePart and Rename lock the store,
 * call a private worker, unlock and let Finish settle the error. Once the store is open, bytes
 * already in the file change only through Overwrite, which journals the old ones so that the next
 * OpenFile can undo a half-done change. New keys are appended without a journal; a torn last
 * record is cut off at the next writable open. Find, Seek, Next and First share one walk position.
 */
#include "userdata/user_store.h"

#include "data/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qla {

namespace {

// Creates a file of a name no other creator can share (O_EXCL): base + ".new." + six letters
// or digits; the descriptor, or -1 with errno set. The mode is 0666 less the umask, as for any
// file the user makes.
int CreateUniqueFile(const std::string& base, std::string& made) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed() ^ static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + ".new.";
        for (int i = 0; i < 6; ++i) {
            name.push_back(kChars[random() % 36]);
        }
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors go back at once with errno
        // as open left it.
        if (fd >= 0 || errno != EEXIST) {
            made = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

constexpr char kJournalMagic[8] = {'Q', 'L', 'A', 'J', 'R', 'N', 'L', '1'};
// A journal holds one record's old bytes at most; anything much larger is not one of ours.
constexpr std::size_t kMaxJournalBytes = 1u << 20;
constexpr int kMaxBackups = 1000;

// Integers in the file are little-endian whatever the machine: bytes 34 12 read as 0x1234. The
// other Get and Put helpers use the same order, and changing it would make existing stores and
// journals unreadable.
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t b[4];
    Put32(b, v);
    out.insert(out.end(), b, b + 4);
}

// Folds in the bytes one by one, xor first and then a multiply modulo 2^32, so their order counts
// too. With another formula, a valid journal left on disk would be taken for a torn one and
// dropped.
std::uint32_t Checksum(const std::uint8_t* data, std::size_t count) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

// Reads exactly count bytes or fails. pread may return fewer than asked, so the loop goes on where
// it stopped: with 100 wanted and 60 returned, the next call asks for 40. Reaching the end of the
// file early counts as a failure.
bool ReadFd(int fd, std::uint64_t offset, void* buffer, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Goes on after short and interrupted writes like ReadFd. A failure can leave the first part of
// the data in the file.
bool WriteFd(int fd, std::uint64_t offset, const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        ssize_t n = ::pwrite(fd, p, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Takes a flock, waiting up to the store's bounded time for whoever holds it; 0 or the errno.
int WaitForLock(int fd, int operation) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(CUserStore::kLockWaitMilliseconds);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) {
            return 0;
        }
        int error = errno;
        if (error == EINTR) {
            continue;
        }
        // Only a lock held by someone else is waited for. At the deadline EWOULDBLOCK itself is
        // returned, which the callers and FailureOf take to mean locked.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            return error;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string SystemText(int error) {
    return std::strerror(error);
}

CUserStore::Failure FailureOf(int error) {
    switch (error) {
    case ENOENT:
        return CUserStore::Failure::Missing;
    case EWOULDBLOCK:
        return CUserStore::Failure::Locked;
    case ENOSPC:
    case EDQUOT:
        return CUserStore::Failure::NoSpace;
    case EFBIG:
        return CUserStore::Failure::TooLarge;
    case EROFS:
    case EACCES:
    case EPERM:
        return CUserStore::Failure::ReadOnly;
    default:
        return CUserStore::Failure::Other;
    }
}

std::string CauseText(CUserStore::Failure failure) {
    switch (failure) {
    case CUserStore::Failure::Missing:
        return "there is no store there";
    case CUserStore::Failure::Locked:
        return "another program is writing the store";
    case CUserStore::Failure::NoSpace:
        return "the disk is full";
    case CUserStore::Failure::TooLarge:
        return "the store would grow past the size a file may have here";
    case CUserStore::Failure::ReadOnly:
        return "the store cannot be written here (read-only)";
    case CUserStore::Failure::Damaged:
        return "the store is damaged";
    case CUserStore::Failure::Other:
    case CUserStore::Failure::None:
        break;
    }
    return "the system refused";
}

} // namespace

CUserStore::~CUserStore() {
    Close();
}

std::string CUserStore::JournalPath(const std::string& storePath) {
    return storePath + ".jnl";
}

std::string CUserStore::BackupPath(const std::string& storePath, int number) {
    return number == 0 ? storePath + ".bak" : storePath + ".bak" + std::to_string(number);
}

std::string CUserStore::LockPath(const std::string& storePath) {
    return storePath + ".lck";
}

// Records the first failure of an operation and ignores later ones, so an inner method can state
// the exact cause and its caller can add a general one without hiding it. m_failure must therefore
// be reset when an operation starts.
bool CUserStore::Fail(Failure failure, std::string text) {
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_error = text.empty() ? CauseText(failure) : std::move(text);
    }
    return false;
}

// Error 0 means that no failed system call was noted, as when a key has the wrong size, and is
// reported as Other with only the text of what was being done.
bool CUserStore::FailWithErrno(int error, const std::string& doing) {
    if (error == 0) {
        return Fail(Failure::Other, "cannot " + doing);
    }
    Failure failure = FailureOf(error);
    return Fail(failure, CauseText(failure) + ": cannot " + doing + " (" + SystemText(error) + ")");
}

// Settles the outcome after the unlock. It uses the cause saved in m_errno rather than errno,
// which the unlock may have changed in between.
bool CUserStore::Finish(bool ok, const std::string& doing) {
    if (ok) {
        m_failure = Failure::None;
        m_error.clear();
        return true;
    }
    return FailWithErrno(m_errno, doing);
}

// Takes the lock that keeps other writers out while the store is open. It sits on a file of its
// own because CreateLocked renames a new file over the store, and a lock on the replaced file
// would no longer guard the path. Releasing it leaves the lock file in place; if it were deleted,
// one program could hold the deleted file and another a new one of the same name.
bool CUserStore::AcquireWriterLock(const std::string& path) {
    ReleaseWriterLock();
    const std::string lockPath = LockPath(path);
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return FailWithErrno(errno, "make the lock file " + lockPath);
    }
    int error = WaitForLock(fd, LOCK_EX);
    if (error != 0) {
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return Fail(Failure::Locked, "another program is writing the store (it holds " +
                                             lockPath + "; waited " +
                                             std::to_string(kLockWaitMilliseconds / 1000) + " s)");
        }
        return FailWithErrno(error, "lock " + lockPath);
    }
    m_lockFd = fd;
    return true;
}

void CUserStore::ReleaseWriterLock() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

// Starts a change: clears the previous outcome, refuses a closed or read-only store and takes the
// store's own lock exclusively. The lock file already excludes other writers, so the holder waited
// for here is a reader, whose shared lock lasts until it closes the store. A true answer must be
// paired with UnlockAfterChange.
bool CUserStore::LockForChange() {
    m_failure = Failure::None;
    m_error.clear();
    m_errno = 0;
    if (m_fd < 0) {
        return Fail(Failure::Other, "the store is not open");
    }
    if (m_readOnly) {
        return Fail(Failure::ReadOnly, "the store was opened for reading only");
    }
    int error = WaitForLock(m_fd, LOCK_EX);
    if (error == EWOULDBLOCK) {
        return Fail(Failure::Locked, "another program is reading the store (waited " +
                                         std::to_string(kLockWaitMilliseconds / 1000) + " s)");
    }
    return error == 0 || FailWithErrno(error, "lock the store");
}

// The store may already be closed here, because Overwrite closes it when it cannot undo a failed
// change; the lock went with the descriptor.
void CUserStore::UnlockAfterChange() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
    }
}

// Forgets the contents of a store, but leaves the descriptor, path and locks to the callers. The
// header must be zeroed because CreateLocked copies in only the signature's own characters and
// relies on zeros after them.
void CUserStore::ResetState() {
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_capacity = 0;
    m_maxEntries = 0;
    m_position = 0;
    m_size = 0;
    m_keySize = 0;
    m_hint = 0;
    m_overlay.clear();
    std::memset(m_header, 0, sizeof m_header);
}

// Leaves m_failure and m_error alone, so the cause can still be read after Overwrite has closed
// the store on a failed change.
void CUserStore::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    ReleaseWriterLock();
    m_readOnly = false;
    ResetState();
}

// Sets the limits of the index, counting 6 bytes plus the key for an entry, so m_keySize must be
// set before the call. The capacity is rounded up to whole steps: were kIndexStep 50, 51 entries
// would give 100. m_maxEntries is the largest whole number of steps that fits kMaxIndexBytes.
bool CUserStore::MakeIndex(std::size_t firstEntries) {
    std::size_t entrySize = 6 + static_cast<std::size_t>(m_keySize);
    std::size_t capacity = std::max<std::size_t>(firstEntries, 1);
    capacity = (capacity + kIndexStep - 1) / kIndexStep * kIndexStep;
    if (capacity * entrySize > kMaxIndexBytes) {
        return false;
    }
    m_maxEntries = kMaxIndexBytes / (entrySize * kIndexStep) * kIndexStep;
    m_capacity = capacity;
    m_entries.clear();
    m_position = 0;
    return true;
}

bool CUserStore::HasRoomFor(std::size_t entries) const {
    return entries <= m_maxEntries;
}

bool CUserStore::ValidKey(std::string_view key) const {
    return m_fd >= 0 && key.size() == static_cast<std::size_t>(m_keySize);
}

// Binary search for the first entry whose key is not less than the given one, or the entry count
// when all are smaller. Keys compare as unsigned bytes, the order SortScanned sorts by, so the two
// must change together. With keys A, C and E, looking for D gives index 2.
std::size_t CUserStore::LowerBound(std::string_view key) const {
    std::size_t lo = 0;
    std::size_t hi = m_entries.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        const std::string& k = m_entries[mid].key;
        if (std::memcmp(k.data(), key.data(), std::min(k.size(), key.size())) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Gives the index of the key, or -1 for an unknown key, a wrong key size or a closed store. A hit
// also moves the walk position behind the entry, so even GetLength and Exists change where Next
// goes on; a miss leaves the position alone.
long CUserStore::Find(std::string_view key) {
    if (!ValidKey(key)) {
        return -1;
    }
    std::size_t i = LowerBound(key);
    if (i < m_entries.size() && std::memcmp(m_entries[i].key.data(), key.data(), key.size()) == 0) {
        m_position = i + 1;
        return static_cast<long>(i);
    }
    return -1;
}

// Puts the entry at its sorted place, or replaces the one with the same key, which keeps keys
// unique. Only a new key can fail, when the index is at its limit.
bool CUserStore::InsertEntry(Entry entry) {
    std::size_t i = LowerBound(entry.key);
    if (i < m_entries.size() && m_entries[i].key == entry.key) {
        m_entries[i] = std::move(entry);
        m_position = i + 1;
        return true;
    }
    if (!HasRoomFor(m_entries.size() + 1)) {
        return false;
    }
    if (m_entries.size() == m_capacity) {
        m_capacity += kIndexStep;
    }
    m_entries.insert(m_entries.begin() + static_cast<long>(i), std::move(entry));
    m_position = i + 1;
    return true;
}

bool CUserStore::SortScanned() {
    // Sorting once beats inserting each record in order; a key met twice keeps its later record,
    // as a write of a known key replaces its entry.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return std::memcmp(a.key.data(), b.key.data(), a.key.size()) < 0;
    });
    auto last = m_entries.begin();
    // Each run of equal keys shrinks to its last entry. If one key was scanned at offsets 100, 300
    // and 700, only the entry for 700 stays.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        auto next = it + 1;
        while (next != m_entries.end() && next->key == it->key) {
            ++next;
        }
        // Skips moving an entry onto itself, which could spoil its key.
        if (last != next - 1) {
            *last = std::move(*(next - 1));
        }
        ++last;
        it = next;
    }
    m_entries.erase(last, m_entries.end());
    if (!HasRoomFor(m_entries.size())) {
        return false;
    }
    m_capacity =
        std::max(m_capacity, (m_entries.size() + kIndexStep - 1) / kIndexStep * kIndexStep);
    return true;
}

void CUserStore::RemoveEntry(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    // The current position stays just before the following key, so a walk goes on with it.
    if (m_position > index) {
        // With entry 2 current the position is 3; removing that entry makes it 2, where the
        // following key has just moved.
        --m_position;
    }
}

// Reads from the file and lays the overlay patches over the result. The overlay is filled only
// when a reader opens a store with a journal still to be undone, so the reader sees the old bytes
// while the file stays unchanged.
bool CUserStore::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_fd < 0 || !ReadFd(m_fd, offset, buffer, count)) {
        return false;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (const Patch& patch : m_overlay) {
        // Only the shared range is copied. A read of 10 bytes at 100 and a patch of 20 bytes at
        // 105 share 105 to 110, so 5 bytes go to buffer position 5.
        std::uint64_t from = std::max<std::uint64_t>(offset, patch.offset);
        std::uint64_t to =
            std::min<std::uint64_t>(offset + count, patch.offset + patch.bytes.size());
        if (from < to) {
            std::memcpy(bytes + (from - offset), patch.bytes.data() + (from - patch.offset),
                        to - from);
        }
    }
    return true;
}

bool CUserStore::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
    errno = 0;
    bool ok = m_fd >= 0 && WriteFd(m_fd, offset, data, count);
    if (!ok) {
        // A write that moved no bytes and set no error ran into the end of the medium.
        m_errno = errno != 0 ? errno : ENOSPC;
    }
    return ok;
}

// The order of journal, store and journal removal survives a crash only because each step is
// synced before the next one begins.
bool CUserStore::Sync() {
    bool ok = m_fd >= 0 && ::fdatasync(m_fd) == 0;
    if (!ok) {
        m_errno = errno;
    }
    return ok;
}

bool CUserStore::Create(const std::string& path, std::string_view signature, std::uint16_t version,
                        int keySize, int firstEntries) {
    Close();
    m_repair = {};
    m_failure = Failure::None;
    m_error.clear();
    bool ok = !path.empty() && AcquireWriterLock(path) &&
              CreateLocked(path, signature, version, keySize, firstEntries);
    if (!ok) {
        ReleaseWriterLock();
    }
    return ok;
}

// Makes a store that is only a header and leaves it open. The caller must hold the writer's lock
// and have called Close, so that m_header is zero.
bool CUserStore::CreateLocked(const std::string& path, std::string_view signature,
                              std::uint16_t version, int keySize, int firstEntries) {
    // The signature must be shorter than its field so that a zero byte follows it; OpenFile finds
    // its length by that zero.
    if (path.empty() || keySize < 1 || keySize > static_cast<int>(kMaxKeySize) ||
        signature.size() >= kSignatureSize || firstEntries < 0) {
        return Fail(Failure::Other, "the store's layout is not valid");
    }
    m_keySize = keySize;
    if (!MakeIndex(static_cast<std::size_t>(firstEntries))) {
        ResetState();
        return Fail(Failure::Other, "the store's index would be too large");
    }

    std::memcpy(m_header, signature.data(), signature.size());
    // The version takes bytes 80 and 81, the key size byte 82 and the index size bytes 83 and 84.
    // An index size of 0 makes OpenFile start with one step.
    Put16(m_header + 80, version);
    m_header[82] = static_cast<std::uint8_t>(keySize);
    Put16(m_header + 83, 0);

    // The header is written beside the store under a name of its own and renamed over it, so a
    // crash leaves either the old file or a complete new one, never a header cut short; and a
    // name no other creator can share, so two creators never write into one file.
    std::string temp;
    int fd = CreateUniqueFile(path, temp);
    if (fd < 0) {
        int error = errno;
        ResetState();
        return FailWithErrno(error, "create the store " + path);
    }
    errno = 0;
    bool ok = WriteFd(fd, 0, m_header, kHeaderSize) && ::fdatasync(fd) == 0;
    int error = errno != 0 ? errno : ENOSPC;
    // A journal left for the old contents must never be replayed onto the new file.
    if (ok) {
        std::error_code ec;
        std::filesystem::remove(JournalPath(path), ec);
        ok = !ec;
        error = ec.value();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && !SyncFolderOf(path)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(temp.c_str());
        ResetState();
        return FailWithErrno(error, "create the store " + path);
    }
    // The descriptor opened under the temporary name goes on as the store's, because a rename
    // changes the name and not the open file.
    m_fd = fd;
    m_path = path;
    m_size = kHeaderSize;
    m_hint = 0;
    return true;
}

// Loads the journal and tells four states apart. None means there is no file. Torn means it is too
// short, starts wrongly or fails its checksum, and a writer drops it. Valid means its patches can
// be put back. Bad means it cannot be read, is too large or contradicts itself despite a good
// checksum, and OpenFile then refuses the store.
CUserStore::JournalState CUserStore::ReadJournal(std::uint32_t& size,
                                                 std::vector<Patch>& patches) const {
    std::string jpath = JournalPath(m_path);
    std::error_code ec;
    if (!std::filesystem::exists(jpath, ec)) {
        return ec ? JournalState::Bad : JournalState::None;
    }
    std::ifstream in(jpath, std::ios::binary);
    if (!in) {
        return JournalState::Bad;
    }
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kMaxJournalBytes) {
            return JournalState::Bad;
        }
    }
    // The journal is complete and synced before the store is touched, so one that fails its
    // checksum was cut short while being written and the store still holds the old bytes.
    if (bytes.size() < 8 + 4 + 4 + 4 || std::memcmp(bytes.data(), kJournalMagic, 8) != 0) {
        return JournalState::Torn;
    }
    std::size_t body = bytes.size() - 4;
    if (Checksum(bytes.data(), body) != Get32(bytes.data() + body)) {
        return JournalState::Torn;
    }
    size = Get32(bytes.data() + 8);
    std::uint32_t count = Get32(bytes.data() + 12);
    std::size_t pos = 16;
    patches.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        // pos does not pass body, so the subtraction cannot wrap. The length is likewise compared
        // with what is left before it is added to pos.
        if (body - pos < 8) {
            return JournalState::Bad;
        }
        Patch patch;
        patch.offset = Get32(bytes.data() + pos);
        std::uint32_t length = Get32(bytes.data() + pos + 4);
        pos += 8;
        if (length > body - pos) {
            return JournalState::Bad;
        }
        patch.bytes.assign(bytes.begin() + static_cast<long>(pos),
                           bytes.begin() + static_cast<long>(pos + length));
        pos += length;
        patches.push_back(std::move(patch));
    }
    if (pos != body) {
        return JournalState::Bad;
    }
    return JournalState::Valid;
}

// Builds the whole journal in memory, then syncs the file and its folder before answering true;
// only then may the store be touched. The layout is the magic, the store's size, the patch count,
// each patch as offset, length and bytes, and the checksum. One 2-byte patch gives 8 + 4 + 4 + 10
// + 4 = 30 bytes.
bool CUserStore::WriteJournal(const std::vector<Patch>& oldBytes) {
    std::vector<std::uint8_t> out(kJournalMagic, kJournalMagic + 8);
    Append32(out, static_cast<std::uint32_t>(m_size));
    Append32(out, static_cast<std::uint32_t>(oldBytes.size()));
    for (const Patch& patch : oldBytes) {
        Append32(out, patch.offset);
        Append32(out, static_cast<std::uint32_t>(patch.bytes.size()));
        out.insert(out.end(), patch.bytes.begin(), patch.bytes.end());
    }
    Append32(out, Checksum(out.data(), out.size()));

    std::string jpath = JournalPath(m_path);
    int fd = ::open(jpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteFd(fd, 0, out.data(), out.size()) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!ok || !SyncFolderOf(jpath)) {
        ::unlink(jpath.c_str());
        return false;
    }
    return true;
}

bool CUserStore::RemoveJournal() {
    std::string jpath = JournalPath(m_path);
    if (::unlink(jpath.c_str()) != 0 && errno != ENOENT) {
        m_errno = errno;
        return false;
    }
    // A journal that outlived a finished overwrite would undo it at the next open, so its folder
    // is synced. When only that sync fails the new bytes are durable and the journal is gone
    // from the folder as every later open sees it: the change is kept, not reported lost.
    SyncFolderOf(jpath);
    return true;
}

// Carries out one change as a unit: it journals the bytes the patches will cover, writes the
// patches and the optional appended record, syncs and drops the journal. Patches must lie inside
// the present file, since their old bytes are read first. newEnd is 0 for changes in place. When a
// failed change cannot be undone the store closes and its index is emptied, so callers must not
// use entries after a false answer.
bool CUserStore::Overwrite(const std::vector<Patch>& patches, std::uint64_t appendOffset,
                           const std::uint8_t* appendData, std::size_t appendCount,
                           std::uint64_t newEnd) {
    std::vector<Patch> old;
    old.reserve(patches.size());
    for (const Patch& patch : patches) {
        Patch saved;
        saved.offset = patch.offset;
        saved.bytes.resize(patch.bytes.size());
        if (!ReadAt(patch.offset, saved.bytes.data(), saved.bytes.size())) {
            return false;
        }
        old.push_back(std::move(saved));
    }
    if (!WriteJournal(old)) {
        return false;
    }
    std::uint64_t oldSize = m_size;
    bool ok = true;
    for (const Patch& patch : patches) {
        ok = ok && WriteAt(patch.offset, patch.bytes.data(), patch.bytes.size());
    }
    if (ok && appendCount > 0) {
        ok = WriteAt(appendOffset, appendData, appendCount);
    }
    // Matters when the appended record comes without value bytes: the file is extended and the gap
    // reads as zeros. With a value written, the file already has this length.
    if (ok && newEnd > oldSize) {
        ok = ::ftruncate(m_fd, static_cast<off_t>(newEnd)) == 0;
    }
    ok = ok && Sync();
    if (ok) {
        if (newEnd > m_size) {
            m_size = newEnd;
        }
        // The new bytes are durable; a failure to drop the journal now would let the next open
        // undo them, so the call must not claim success.
        if (!RemoveJournal()) {
            Close();
            return false;
        }
        return true;
    }
    // Put the old bytes back at once; when even that fails the journal stays for the next open
    // to replay, and the store closes so that no later overwrite replaces that journal.
    bool undone = true;
    for (const Patch& patch : old) {
        undone = undone && WriteAt(patch.offset, patch.bytes.data(), patch.bytes.size());
    }
    undone = undone && ::ftruncate(m_fd, static_cast<off_t>(oldSize)) == 0 && Sync();
    if (undone && RemoveJournal()) {
        return false;
    }
    Close();
    return false;
}

// Keeps the writer's lock until Close. The Fail at the end takes effect only when no more exact
// cause was recorded.
bool CUserStore::Open(const std::string& path, std::string_view signature, std::uint16_t version,
                      int keySize) {
    Close();
    m_repair = {};
    m_failure = Failure::None;
    m_error.clear();
    bool ok = !path.empty() && AcquireWriterLock(path) &&
              OpenFile(path, signature, version, keySize, true);
    if (!ok) {
        ReleaseWriterLock();
    }
    return ok || Fail(Failure::Other, "cannot open the store");
}

// Needs no writer's lock, so it works beside an open writer. The shared lock taken in OpenFile
// stays until Close, and a writer's changes meanwhile wait and then fail as locked.
bool CUserStore::OpenForReading(const std::string& path, std::string_view signature,
                                std::uint16_t version, int keySize) {
    Close();
    m_repair = {};
    m_failure = Failure::None;
    m_error.clear();
    return OpenFile(path, signature, version, keySize, false) ||
           Fail(Failure::Other, "cannot open the store");
}

bool CUserStore::OpenOrCreate(const std::string& path) {
    Close();
    m_repair = {};
    m_failure = Failure::None;
    m_error.clear();
    if (path.empty() || !AcquireWriterLock(path)) {
        return Fail(Failure::Other, "cannot open the store");
    }
    // Decided under the writer's lock: a second program starting at the same moment waits here
    // and then finds the store the first one made.
    struct stat st {};
    bool ok = false;
    // A missing path and an empty regular file both get a fresh header. Any other stat failure
    // leaves st zero, so it fails the regular-file test and goes to OpenFile, which reports the
    // cause.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        ok = CreateLocked(path, kSignature, kVersion, kKeySize, kFirstEntries);
    } else if (S_ISREG(st.st_mode) && st.st_size == 0) {
        ok = CreateLocked(path, kSignature, kVersion, kKeySize, kFirstEntries);
    } else {
        ok = OpenFile(path, kSignature, kVersion, kKeySize, true);
    }
    if (!ok) {
        ReleaseWriterLock();
        return Fail(Failure::Other, "cannot open the store");
    }
    return true;
}

// Checks the header, scans the records as they will be once a valid journal is undone, and then
// mends the file for a writer. The checks for damage come before the first write, so a store
// refused as damaged is left as it was. A caller asking for writing must hold the writer's lock.
bool CUserStore::OpenFile(const std::string& path, std::string_view signature,
                          std::uint16_t version, int keySize, bool writable) {
    if (path.empty() || keySize < 1 || keySize > static_cast<int>(kMaxKeySize)) {
        return Fail(Failure::Other, "the store's layout is not valid");
    }
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return FailWithErrno(errno, "open the store " + path);
    }
    // m_fd may already equal fd, so it is cleared to keep a later Close from closing the same
    // number again.
    auto fail = [&] {
        ::close(fd);
        m_fd = -1;
        ResetState();
        m_path.clear();
        m_readOnly = false;
        return false;
    };
    auto damaged = [&](const std::string& what) {
        Fail(Failure::Damaged, "the store is damaged: " + what);
        return fail();
    };
    // errno is read before fail closes the descriptor, since close may change it.
    auto systemFailed = [&](const std::string& doing) {
        FailWithErrno(errno, doing);
        return fail();
    };
    // A writer holds the store exclusively while it mends it; a reader shares it with other
    // readers and waits for a writer's change to end.
    if (int error = WaitForLock(fd, writable ? LOCK_EX : LOCK_SH); error != 0) {
        if (error == EWOULDBLOCK) {
            Fail(Failure::Locked, "another program is changing the store (waited " +
                                      std::to_string(kLockWaitMilliseconds / 1000) + " s)");
            return fail();
        }
        errno = error;
        return systemFailed("lock the store");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return systemFailed("read the store");
    }
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFull) {
        return damaged("it is larger than a store can be");
    }
    std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    if (fileSize < kHeaderSize) {
        return damaged("its header is cut short");
    }
    if (!ReadFd(fd, 0, m_header, kHeaderSize)) {
        return systemFailed("read the store");
    }
    std::size_t sigLen = strnlen(reinterpret_cast<const char*>(m_header), kSignatureSize);
    if (std::string_view(reinterpret_cast<const char*>(m_header), sigLen) != signature ||
        Get16(m_header + 80) != version || m_header[82] != keySize) {
        return damaged("it is not a user data store of this program");
    }
    m_fd = fd;
    m_path = path;
    m_readOnly = !writable;
    m_keySize = keySize;
    std::uint16_t hint = Get16(m_header + 83);
    if (!MakeIndex(hint == 0 ? kIndexStep : hint)) {
        return damaged("its index size is not valid");
    }

    // An overwrite that a crash interrupted is undone before anything is read: the records are
    // read as they will be once its old bytes are back.
    std::uint32_t journalSize = 0;
    std::vector<Patch> journal;
    JournalState js = ReadJournal(journalSize, journal);
    if (js == JournalState::Bad) {
        return damaged("its journal " + JournalPath(path) + " cannot be read");
    }
    std::uint64_t end = fileSize;
    if (js == JournalState::Valid) {
        // The journaled size is the one before the change. A change can only lengthen the file, so
        // a size above the present one, or below the header, does not belong to this store.
        if (journalSize < kHeaderSize || journalSize > fileSize) {
            return damaged("its journal does not fit it");
        }
        for (const Patch& patch : journal) {
            if (patch.offset < kHeaderSize || patch.offset > journalSize ||
                patch.bytes.size() > journalSize - patch.offset) {
                return damaged("its journal does not fit it");
            }
        }
        // What lies past the old size belongs to the interrupted append and is left out of the
        // scan.
        end = journalSize;
    }
    // Records are read through a window of the file, so a store of thousands of small records
    // opens with a few reads rather than one per record.
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    // Copies bytes as they will be after the undo. A request outside the window reloads it from
    // that offset, with 65536 bytes or what the file still has. The window holds raw bytes and the
    // patches are laid over each copy, so a patch may straddle two requests.
    auto readView = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
        if (offset < windowStart || offset + count > windowStart + window.size()) {
            std::size_t want = std::max<std::size_t>(count, 65536);
            std::uint64_t have = offset < fileSize ? fileSize - offset : 0;
            window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(want, have)));
            windowStart = offset;
            if (window.size() < count || !ReadFd(fd, offset, window.data(), window.size())) {
                window.clear();
                return false;
            }
        }
        std::memcpy(buffer, window.data() + (offset - windowStart), count);
        for (const Patch& patch : journal) {
            std::uint64_t from = std::max<std::uint64_t>(offset, patch.offset);
            std::uint64_t to =
                std::min<std::uint64_t>(offset + count, patch.offset + patch.bytes.size());
            if (from < to) {
                std::memcpy(buffer + (from - offset), patch.bytes.data() + (from - patch.offset),
                            to - from);
            }
        }
        return true;
    };
    // Whether a record mark occurs anywhere after from: if none does, the damaged record is the
    // last one, the kind of damage a crash during an append leaves.
    auto markAfter = [&](std::uint64_t from) {
        // These must be the bytes of kRecordMark as Put32 stores it, lowest first.
        const std::uint8_t mark[4] = {0xCD, 0xAB, 0x34, 0x12};
        std::vector<std::uint8_t> chunk(65536 + 3);
        std::uint64_t pos = from;
        while (pos + 4 <= end) {
            std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - pos));
            if (!readView(pos, chunk.data(), n)) {
                // Bytes that cannot be read may hold a record, so the answer leans towards damage
                // and nothing is cut off.
                return true;
            }
            for (std::size_t i = 0; i + 4 <= n; ++i) {
                if (std::memcmp(chunk.data() + i, mark, 4) == 0) {
                    return true;
                }
            }
            if (n < chunk.size()) {
                break;
            }
            // Chunks overlap by 3 bytes so that a mark split between two of them is found. Counted
            // from the start, the first full chunk covers 0 to 65538, its last comparison begins
            // at 65535, and the next chunk begins at 65536.
            pos += n - 3;
        }
        return false;
    };

    const std::size_t fixed = 8 + static_cast<std::size_t>(keySize);
    std::vector<std::uint8_t> head(fixed);
    std::uint64_t pos = kHeaderSize;
    bool torn = false;
    // pos is the end of the last whole record, so when the loop stops early it is the place to
    // cut. A step covers 8 bytes, the key and the capacity, not the used length: with 10-byte
    // keys, capacity 20 and used 12, the next record starts 38 bytes on.
    while (pos < end) {
        if (end - pos < fixed) {
            torn = true;
            break;
        }
        if (!readView(pos, head.data(), fixed)) {
            return systemFailed("read the store");
        }
        std::uint16_t capacity = Get16(head.data() + 4);
        std::uint16_t used = Get16(head.data() + 6);
        if (Get32(head.data()) != kRecordMark || used > capacity) {
            // Cutting here would lose any later records. A value that happens to contain the
            // mark's bytes also counts, which refuses the store rather than shortening it.
            if (markAfter(pos + 1)) {
                return damaged("a record before its last one is damaged");
            }
            torn = true;
            break;
        }
        std::uint64_t next = pos + fixed + capacity;
        if (next > end) {
            torn = true;
            break;
        }
        // A used length of 0 marks a freed record: its space is stepped over, but it gets no
        // entry.
        if (used > 0) {
            Entry entry;
            entry.offset = static_cast<std::uint32_t>(pos);
            entry.used = used;
            entry.key.assign(reinterpret_cast<const char*>(head.data() + 8), fixed - 8);
            m_entries.push_back(std::move(entry));
            // Repeated keys may push the list past the limit for a while. Sorting at twice the
            // limit drops them and bounds the memory, and only too many distinct keys fail. Later
            // records go behind the sorted ones, so the latest of a key still wins.
            if (m_entries.size() > 2 * m_maxEntries && !SortScanned()) {
                return damaged("it holds more records than its index can");
            }
        }
        pos = next;
    }
    if (!SortScanned()) {
        return damaged("it holds more records than its index can");
    }
    if (!writable) {
        // Nothing is changed for a reader: the old bytes of an interrupted overwrite are laid
        // over what it reads, and a torn last record is simply not read.
        if (js == JournalState::Valid) {
            m_overlay = std::move(journal);
        }
        m_size = torn ? pos : end;
        m_hint = static_cast<std::uint16_t>(m_entries.size());
        m_position = 0;
        return true;
    }

    // Mending changes the user's file, so the untouched file is copied aside first; without that
    // copy nothing is changed and the open fails.
    if (torn) {
        // Taken before the journal is undone, so the copy holds the file as it was found.
        std::string backup = KeepBackup(fd, fileSize, st.st_mode & 07777);
        if (backup.empty()) {
            return fail();
        }
        m_repair.tailTruncated = true;
        m_repair.backupPath = backup;
        m_repair.oldSize = static_cast<std::uint32_t>(fileSize);
        m_repair.newSize = static_cast<std::uint32_t>(pos);
    }
    // The old bytes and size are synced before the journal is removed. A crash in between leaves
    // the journal whole, and repeating the same writes at the next open gives the same result.
    if (js == JournalState::Valid) {
        bool ok = true;
        for (const Patch& patch : journal) {
            ok = ok && WriteFd(fd, patch.offset, patch.bytes.data(), patch.bytes.size());
        }
        ok = ok && ::ftruncate(fd, static_cast<off_t>(journalSize)) == 0 && ::fdatasync(fd) == 0;
        if (!ok) {
            return systemFailed("undo an interrupted change");
        }
        if (!RemoveJournal()) {
            // RemoveJournal keeps its cause in m_errno, while systemFailed reads errno.
            errno = m_errno;
            return systemFailed("remove the journal " + JournalPath(path));
        }
        m_repair.rolledBack = true;
    } else if (js == JournalState::Torn) {
        if (!RemoveJournal()) {
            errno = m_errno;
            return systemFailed("remove the journal " + JournalPath(path));
        }
        m_repair.journalDropped = true;
    }
    if (torn) {
        // The scan stopped at the journaled size, so pos does not lie beyond the size that the
        // undo has just restored.
        if (::ftruncate(fd, static_cast<off_t>(pos)) != 0 || ::fdatasync(fd) != 0) {
            return systemFailed("cut off the torn last record");
        }
        end = pos;
    }
    m_size = end;
    m_hint = static_cast<std::uint16_t>(m_entries.size());
    m_position = 0;
    // The store's own lock was held for mending only; the writer's lock file keeps other
    // writers out from here on.
    ::flock(fd, LOCK_UN);
    return true;
}

std::string CUserStore::KeepBackup(int fd, std::uint64_t fileSize, mode_t mode) {
    // The copy is written and synced under a name of its own first; only then, with a newer good
    // copy on disk, do the oldest copies go, and the new one takes the number after the highest
    // left (so the numbers tell the order), or the first free one past the last number.
    std::string temp;
    int out = CreateUniqueFile(m_path + ".bak", temp);
    if (out < 0) {
        FailWithErrno(errno, "keep a copy of the store before mending it");
        return {};
    }
    ::fchmod(out, mode);
    std::vector<std::uint8_t> block(kCopyBlock);
    bool ok = true;
    errno = 0;
    for (std::uint64_t at = 0; ok && at < fileSize; at += kCopyBlock) {
        std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, fileSize - at));
        ok = ReadFd(fd, at, block.data(), n) && WriteFd(out, at, block.data(), n);
    }
    ok = ok && ::fdatasync(out) == 0;
    int error = errno != 0 ? errno : ENOSPC;
    ::close(out);
    if (!ok) {
        ::unlink(temp.c_str());
        FailWithErrno(error, "keep a copy of the store before mending it");
        return {};
    }
    PruneBackups(temp);
    int highest = -1;
    for (int n = 0; n < kMaxBackups; ++n) {
        if (GetFileSizeByName(BackupPath(m_path, n)) >= 0) {
            highest = n;
        }
    }
    std::string kept;
    // With .bak4 as the highest copy left, the new one becomes .bak5; with no copies it becomes
    // .bak. After .bak999 the numbers start again at 0 and the first free one is taken.
    for (int step = 0; step < kMaxBackups && kept.empty(); ++step) {
        std::string candidate = BackupPath(m_path, (highest + 1 + step) % kMaxBackups);
        if (GetFileSizeByName(candidate) < 0) {
            kept = candidate;
        }
    }
    if (kept.empty() || ::rename(temp.c_str(), kept.c_str()) != 0 || !SyncFolderOf(kept)) {
        error = errno;
        // A copy that reached its final name before the folder sync failed is kept.
        if (GetFileSizeByName(kept) < 0) {
            ::unlink(temp.c_str());
        }
        FailWithErrno(error, "keep a copy of the store before mending it");
        return {};
    }
    return kept;
}

void CUserStore::PruneBackups(const std::string& newest) {
    // Only now that a newer good copy (newest) is on disk do the oldest numbered copies go: it
    // and the latest kKeptBackups - 1 of them stay.
    struct Kept {
        std::string path;
        std::int64_t time;
    };
    std::vector<Kept> kept;
    for (int n = 0; n < kMaxBackups; ++n) {
        std::string candidate = BackupPath(m_path, n);
        struct stat st {};
        // lstat does not follow links, so a link or a folder under a backup's name is neither
        // counted nor removed.
        if (::lstat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            std::int64_t time =
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            kept.push_back({candidate, time});
        }
    }
    // The newest copy still has its temporary name and is not among those found, hence one less.
    // Were kKeptBackups 3, five numbered copies would shrink to the two latest.
    const std::size_t stay = static_cast<std::size_t>(kKeptBackups - 1);
    if (kept.size() <= stay) {
        return;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept& a, const Kept& b) { return a.time > b.time; });
    for (std::size_t i = stay; i < kept.size(); ++i) {
        ::unlink(kept[i].path.c_str());
    }
    SyncFolderOf(newest);
}

// Copies the store as this object sees it, through ReadAt and up to m_size, so a reader's copy has
// an interrupted change undone and leaves out a torn last record. After a failed copy the target
// is removed.
bool CUserStore::CopyTo(const std::string& path) {
    if (m_fd < 0 || path.empty()) {
        return false;
    }
    std::error_code ec;
    if (std::filesystem::equivalent(path, m_path, ec)) {
        return false; // copying onto itself would empty the store
    }
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        return false;
    }
    std::uint8_t block[kCopyBlock];
    bool ok = true;
    for (std::uint64_t at = 0; ok && at < m_size; at += kCopyBlock) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, m_size - at));
        ok = ReadAt(at, block, n) && WriteFd(out, at, block, n);
    }
    ok = ok && ::fdatasync(out) == 0;
    ::close(out);
    if (!ok) {
        ::unlink(path.c_str());
    }
    return ok;
}

// Moves the record at sourceOffset down to destinationOffset and advances both, so a caller can go
// from record to record. The new capacity is just the used length, and savedCapacity reports the
// old one. With 10-byte keys, capacity 20 and used 12, the source advances by 38 and the
// destination by 30.
bool CUserStore::MoveRecord(const RecordHeader& header, std::uint32_t& destinationOffset,
                            std::uint16_t& savedCapacity, std::uint8_t* buffer,
                            std::size_t bufferSize, std::uint32_t& sourceOffset) {
    if (m_fd < 0 || m_readOnly || header.key.size() != static_cast<std::size_t>(m_keySize) ||
        header.mark != kRecordMark || header.used > header.capacity) {
        return false;
    }
    const std::size_t fixed = 8 + static_cast<std::size_t>(m_keySize);
    savedCapacity = header.capacity;
    std::uint64_t oldEnd = std::uint64_t{sourceOffset} + fixed + header.capacity;
    if (oldEnd > m_size) {
        return false;
    }
    // A freed record is only stepped over; the destination stays, so its space goes to the record
    // moved next.
    if (header.used == 0) {
        sourceOffset = static_cast<std::uint32_t>(oldEnd);
        return true;
    }
    if (buffer == nullptr || bufferSize == 0 || destinationOffset < kHeaderSize ||
        destinationOffset > sourceOffset) {
        return false;
    }
    long index = Find(header.key);
    // If the index places the key elsewhere, the header does not describe the live record, and
    // nothing is moved.
    if (index < 0 || m_entries[static_cast<std::size_t>(index)].offset != sourceOffset) {
        return false;
    }
    Patch patch;
    patch.offset = destinationOffset;
    patch.bytes.resize(fixed + header.used);
    Put32(patch.bytes.data(), kRecordMark);
    Put16(patch.bytes.data() + 4, header.used);
    Put16(patch.bytes.data() + 6, header.used);
    std::memcpy(patch.bytes.data() + 8, header.key.data(), header.key.size());
    // The value comes in pieces through the caller's buffer, but patch holds the complete record
    // before anything is written, so the old and new places may overlap.
    for (std::size_t done = 0; done < header.used;) {
        std::size_t n = std::min<std::size_t>(bufferSize, header.used - done);
        if (!ReadAt(std::uint64_t{sourceOffset} + fixed + done, buffer, n)) {
            return false;
        }
        std::memcpy(patch.bytes.data() + fixed + done, buffer, n);
        done += n;
    }
    if (!Overwrite({patch}, 0, nullptr, 0, 0)) {
        return false;
    }
    m_entries[static_cast<std::size_t>(index)].offset = destinationOffset;
    destinationOffset += static_cast<std::uint32_t>(fixed + header.used);
    sourceOffset = static_cast<std::uint32_t>(oldEnd);
    return true;
}

// A buffer smaller than the value fails with nothing copied; GetLength tells the size needed.
bool CUserStore::Read(std::string_view key, std::span<std::uint8_t> buffer) {
    long i = Find(key);
    if (i < 0) {
        return false;
    }
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (e.used > buffer.size()) {
        return false;
    }
    return ReadAt(std::uint64_t{e.offset} + 8 + static_cast<std::size_t>(m_keySize), buffer.data(),
                  e.used);
}

bool CUserStore::Write(std::string_view key, const std::uint8_t* data, std::size_t length) {
    if (!LockForChange()) {
        return false;
    }
    bool ok = WriteRecord(key, data, length);
    UnlockAfterChange();
    return Finish(ok, "write the record");
}

// Writes over the value when the length is unchanged, stays in place when the new length fits the
// capacity, and otherwise frees the old record and appends a new one. With capacity 20 and used
// 12, a value of 15 stays and one of 25 moves. A new key is simply appended. Null data sets the
// length alone: bytes kept in place stay as they are, and an appended value reads as zeros.
bool CUserStore::WriteRecord(std::string_view key, const std::uint8_t* data, std::size_t length) {
    // Length 0 is refused because it would mark the record as freed, and the next scan would skip
    // it.
    if (!ValidKey(key) || length == 0 || length > kMaxValueLength) {
        return false;
    }
    const std::size_t fixed = 8 + static_cast<std::size_t>(m_keySize);
    const auto used = static_cast<std::uint16_t>(length);
    long found = Find(key);
    if (found >= 0) {
        Entry& e = m_entries[static_cast<std::size_t>(found)];
        if (e.used == length) {
            if (data == nullptr) {
                return true;
            }
            Patch value{e.offset + static_cast<std::uint32_t>(fixed), {data, data + length}};
            return Overwrite({value}, 0, nullptr, 0, 0);
        }
        std::uint8_t head[8 + kMaxKeySize];
        if (!ReadAt(e.offset, head, fixed)) {
            return false;
        }
        // The capacity comes from the file because an entry holds only the used length. Used
        // length, key and value are adjacent, so one patch from offset 6 covers them, rewriting
        // the key unchanged.
        if (Get16(head + 4) >= length) {
            Patch patch{e.offset + 6, {}};
            patch.bytes.resize(2);
            Put16(patch.bytes.data(), used);
            if (data != nullptr) {
                patch.bytes.insert(patch.bytes.end(), head + 8, head + fixed);
                patch.bytes.insert(patch.bytes.end(), data, data + length);
            }
            if (!Overwrite({patch}, 0, nullptr, 0, 0)) {
                return false;
            }
            // Touched only after success, since a failed Overwrite may have emptied the index that
            // e refers into.
            e.used = used;
            m_hint = static_cast<std::uint16_t>(m_entries.size());
            return true;
        }
    } else if (!HasRoomFor(m_entries.size() + 1)) {
        // Checked before the file changes: a record the index cannot hold would make the next
        // open of the whole store fail.
        return false;
    }

    std::uint64_t at = m_size;
    std::uint64_t newEnd = at + fixed + length;
    // Offsets are stored in 32 bits, so a record that would end past that range is refused before
    // anything is written.
    if (newEnd > 0xFFFFFFFFull) {
        return false;
    }
    std::vector<std::uint8_t> record(fixed);
    Put32(record.data(), kRecordMark);
    Put16(record.data() + 4, used);
    Put16(record.data() + 6, used);
    std::memcpy(record.data() + 8, key.data(), key.size());
    if (data != nullptr) {
        record.insert(record.end(), data, data + length);
    }

    if (found >= 0) {
        // The old record is freed and the new one appended as one journaled step, so a crash
        // leaves the old value live rather than neither.
        Entry& e = m_entries[static_cast<std::size_t>(found)];
        // Two zero bytes at offset 6 set the used length to 0. The capacity stays, because a scan
        // needs it to step over the freed record.
        Patch freed{e.offset + 6, {0, 0}};
        if (!Overwrite({freed}, at, record.data(), record.size(), newEnd)) {
            return false;
        }
        e.offset = static_cast<std::uint32_t>(at);
        e.used = used;
        m_position = static_cast<std::size_t>(found) + 1;
    } else {
        // A plain append needs no journal: a crash can only tear the last record, which the
        // next open cuts off.
        bool ok = WriteAt(at, record.data(), record.size());
        if (ok && data == nullptr) {
            ok = ::ftruncate(m_fd, static_cast<off_t>(newEnd)) == 0;
        }
        ok = ok && Sync();
        if (!ok) {
            // Cuts off a half-written record at once, so that the file ends where m_size says.
            if (::ftruncate(m_fd, static_cast<off_t>(at)) == 0) {
                Sync();
            }
            return false;
        }
        m_size = newEnd;
        Entry entry{static_cast<std::uint32_t>(at), used, std::string(key)};
        InsertEntry(std::move(entry));
    }
    m_hint = static_cast<std::uint16_t>(m_entries.size());
    return true;
}

bool CUserStore::Delete(std::string_view key) {
    if (!LockForChange()) {
        return false;
    }
    bool ok = DeleteRecord(key);
    UnlockAfterChange();
    return Finish(ok, "delete the record");
}

// Frees the record by zeroing its used length and then drops its entry. A valid key that is not
// there counts as deleted, so deleting twice succeeds.
bool CUserStore::DeleteRecord(std::string_view key) {
    if (!ValidKey(key)) {
        return false;
    }
    long i = Find(key);
    if (i < 0) {
        return true;
    }
    Patch freed{m_entries[static_cast<std::size_t>(i)].offset + 6, {0, 0}};
    if (!Overwrite({freed}, 0, nullptr, 0, 0)) {
        return false;
    }
    RemoveEntry(static_cast<std::size_t>(i));
    m_hint = static_cast<std::uint16_t>(m_entries.size());
    return true;
}

// 0 means that the key was not found, as no indexed value has length 0.
int CUserStore::GetLength(std::string_view key) {
    long i = Find(key);
    return i < 0 ? 0 : m_entries[static_cast<std::size_t>(i)].used;
}

bool CUserStore::Exists(std::string_view key) {
    return Find(key) >= 0;
}

// Replaces key with the first one not less than it and sets the walk behind that. With keys A, C
// and E, D becomes E, while F fails and stays as it was.
bool CUserStore::Seek(std::string& key) {
    if (!ValidKey(key)) {
        return false;
    }
    std::size_t i = LowerBound(key);
    if (i >= m_entries.size()) {
        return false;
    }
    key = m_entries[i].key;
    m_position = i + 1;
    return true;
}

bool CUserStore::Next(std::string& key) {
    if (m_fd < 0 || m_position >= m_entries.size()) {
        return false;
    }
    key = m_entries[m_position].key;
    ++m_position;
    return true;
}

// Starts a walk. An open but empty store still gives true, with a zero-filled key, so callers
// check EntryCount too; Next then ends the walk at once.
bool CUserStore::First(std::string& key) {
    if (m_fd < 0) {
        return false;
    }
    m_position = 1;
    key = m_entries.empty() ? std::string(static_cast<std::size_t>(m_keySize), '\0')
                            : m_entries.front().key;
    return true;
}

// The offset is checked before the subtraction, which therefore cannot wrap. Of a 12-byte value,
// offset 10 allows a count of 2 but not 3.
bool CUserStore::ReadPart(std::string_view key, std::uint8_t* buffer, std::size_t offset,
                          std::size_t count) {
    long i = Find(key);
    if (i < 0 || (buffer == nullptr && count > 0)) {
        return false;
    }
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (offset > e.used || count > e.used - offset) {
        return false;
    }
    return ReadAt(std::uint64_t{e.offset} + 8 + static_cast<std::size_t>(m_keySize) + offset,
                  buffer, count);
}

bool CUserStore::WritePart(std::string_view key, const std::uint8_t* data, std::size_t offset,
                           std::size_t count) {
    if (!LockForChange()) {
        return false;
    }
    bool ok = WriteRecordPart(key, data, offset, count);
    UnlockAfterChange();
    return Finish(ok, "write the record");
}

// Changes bytes inside a value but not its length, so the range must lie within the used bytes. A
// count of 0 succeeds without a write.
bool CUserStore::WriteRecordPart(std::string_view key, const std::uint8_t* data, std::size_t offset,
                                 std::size_t count) {
    long i = Find(key);
    if (i < 0 || (data == nullptr && count > 0)) {
        return false;
    }
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (offset > e.used || count > e.used - offset) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    Patch part{
        static_cast<std::uint32_t>(e.offset + 8 + static_cast<std::size_t>(m_keySize) + offset),
        {data, data + count}};
    return Overwrite({part}, 0, nullptr, 0, 0);
}

bool CUserStore::Rename(std::string_view oldKey, std::string_view newKey) {
    if (!LockForChange()) {
        return false;
    }
    bool ok = RenameRecord(oldKey, newKey);
    UnlockAfterChange();
    return Finish(ok, "rename the record");
}

// Rewrites only the key at offset 8; the value stays where it is. A new key already in use is
// refused, even when it equals the old one, because a scan keeps only one of two records with the
// same key.
bool CUserStore::RenameRecord(std::string_view oldKey, std::string_view newKey) {
    if (!ValidKey(oldKey) || !ValidKey(newKey) || Find(newKey) >= 0) {
        return false;
    }
    long i = Find(oldKey);
    if (i < 0) {
        return false;
    }
    // A copy is needed because RemoveEntry destroys the original before InsertEntry files it under
    // the new key. That insertion has room, since one entry has just left.
    Entry entry = m_entries[static_cast<std::size_t>(i)];
    Patch renamed{entry.offset + 8, {newKey.begin(), newKey.end()}};
    if (!Overwrite({renamed}, 0, nullptr, 0, 0)) {
        return false;
    }
    RemoveEntry(static_cast<std::size_t>(i));
    entry.key = std::string(newKey);
    InsertEntry(std::move(entry));
    return true;
}

bool OpenUserStore(CUserStore& store, const std::string& path) {
    return store.OpenOrCreate(path);
}

} // namespace qla
