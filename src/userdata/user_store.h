#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// The user's own keyed record file (USER.DAT): an 85-byte header, then records of fixed-size key
// and variable-size value appended one after another, with a sorted index of the live keys kept in
// memory. The file holds everything the user typed, so every change is on disk before a call
// answers, an overwrite in place is journaled so a crash cannot leave a half-written record, and a
// crash that cut the last record short is mended on the next open (a copy of the file is kept
// first).
//
// One program at a time may write a store: a writer holds a lock on a fixed lock file beside it
// (path + ".lck") for as long as it has the store open, waiting a short time for another writer
// to finish before it gives up. Readers open the store read-only under a shared lock, so they
// work while the program has it open, on read-only media and on read-only files; a writer takes
// the store's own lock exclusively only for the length of one change.
class CUserStore {
public:
    static constexpr std::size_t kHeaderSize = 85;
    static constexpr std::size_t kSignatureSize = 80;
    static constexpr std::size_t kMaxKeySize = 10;
    static constexpr std::uint32_t kRecordMark = 0x1234ABCD;
    static constexpr std::size_t kMaxIndexBytes = 65534;
    static constexpr std::size_t kIndexStep = 16;
    static constexpr std::size_t kMaxValueLength = 65535;
    static constexpr std::size_t kCopyBlock = 2048;

    // What the program itself writes and expects.
    static constexpr std::string_view kSignature = "QLA FOR WINDOWS";
    static constexpr std::uint16_t kVersion = 450;
    static constexpr int kKeySize = 8;
    static constexpr int kFirstEntries = 64;

    // The fixed part of a record as it lies in the file.
    struct RecordHeader {
        std::uint32_t mark = 0;
        std::uint16_t capacity = 0;
        std::uint16_t used = 0;
        std::string key;
    };

    // What the last Open had to mend before the store could be used.
    struct Repair {
        bool rolledBack = false;     // an interrupted overwrite was undone from its journal
        bool journalDropped = false; // a journal cut short while being written was discarded
        bool tailTruncated = false;  // a torn last record was cut off
        std::uint32_t oldSize = 0;   // file size before the tail was cut
        std::uint32_t newSize = 0;   // file size after
        std::string backupPath;      // the copy kept before cutting
    };

    // Why the last failed call failed.
    enum class Failure {
        None,
        Missing,  // no store at the path
        Locked,   // another program is writing the store
        NoSpace,  // the disk (or the user's quota) is full
        TooLarge, // a file-size limit was reached
        ReadOnly, // the file, its folder or the medium cannot be written, or opened for reading
        Damaged,  // not a store of this kind, or damaged beyond mending
        Other     // any other failure of the system
    };

    // How long a writer waits for another writer, or a reader, before it gives up.
    static constexpr int kLockWaitMilliseconds = 2000;
    // How many kept copies of a mended store stay once a newer one is safely written.
    static constexpr int kKeptBackups = 5;

    CUserStore() = default;
    CUserStore(const CUserStore&) = delete;
    CUserStore& operator=(const CUserStore&) = delete;
    virtual ~CUserStore();

    virtual bool Create(const std::string& path, std::string_view signature, std::uint16_t version,
                        int keySize, int firstEntries);
    virtual bool Open(const std::string& path, std::string_view signature, std::uint16_t version,
                      int keySize);
    // Opens for reading only: nothing is mended or written (an interrupted overwrite is undone
    // in memory, a torn last record left unread), and every change is refused.
    bool OpenForReading(const std::string& path, std::string_view signature, std::uint16_t version,
                        int keySize);
    // As the program does at start: under the writer's lock, a missing or empty file becomes a
    // new store; any other file is opened and, when it cannot be, is left as it is.
    bool OpenOrCreate(const std::string& path);
    virtual void Close();
    virtual bool CopyTo(const std::string& path);
    // One step of a compaction: moves the live record described by header from sourceOffset down
    // to destinationOffset with its capacity cut to its used length. savedCapacity receives the
    // record's old capacity; sourceOffset advances past the old record, destinationOffset past the
    // moved one. A free record is only skipped. Between steps the record chain is not walkable, so
    // a caller must finish the compaction (and cut the file) before the store is opened again.
    virtual bool MoveRecord(const RecordHeader& header, std::uint32_t& destinationOffset,
                            std::uint16_t& savedCapacity, std::uint8_t* buffer,
                            std::size_t bufferSize, std::uint32_t& sourceOffset);
    // Copies the value into buffer; false when the key is absent or buffer is too small.
    virtual bool Read(std::string_view key, std::span<std::uint8_t> buffer);
    // Stores length bytes of data under key; a null data reserves the space without writing it.
    virtual bool Write(std::string_view key, const std::uint8_t* data, std::size_t length);
    virtual bool Delete(std::string_view key);
    virtual int GetLength(std::string_view key);
    virtual bool Exists(std::string_view key);
    virtual bool Seek(std::string& key);
    virtual bool Next(std::string& key);
    virtual bool ReadPart(std::string_view key, std::uint8_t* buffer, std::size_t offset,
                          std::size_t count);
    virtual bool WritePart(std::string_view key, const std::uint8_t* data, std::size_t offset,
                           std::size_t count);
    virtual bool Rename(std::string_view oldKey, std::string_view newKey);
    virtual bool First(std::string& key);

    bool IsOpen() const { return m_fd >= 0; }
    bool IsReadOnly() const { return m_readOnly; }
    Failure LastFailure() const { return m_failure; }
    // The last failure in words, naming its cause and giving the system's own text, e.g.
    // "the disk is full (No space left on device)"; empty after a call that succeeded.
    const std::string& LastError() const { return m_error; }
    const std::string& Path() const { return m_path; }
    int KeySize() const { return m_keySize; }
    // Number of live keys, and the most the index can hold for this key size.
    std::size_t EntryCount() const { return m_entries.size(); }
    std::size_t MaxEntries() const { return m_maxEntries; }
    std::uint16_t IndexSizeHint() const { return m_hint; }
    const Repair& LastRepair() const { return m_repair; }

    // Where the journal and the kept copies of a store file go.
    static std::string JournalPath(const std::string& storePath);
    static std::string BackupPath(const std::string& storePath, int number);
    static std::string LockPath(const std::string& storePath);

private:
    struct Entry {
        std::uint32_t offset = 0;
        std::uint16_t used = 0;
        std::string key;
    };
    struct Patch {
        std::uint32_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };

    bool ValidKey(std::string_view key) const;
    // Notes why the call fails (the first reason given wins); always false.
    bool Fail(Failure failure, std::string text = {});
    bool FailWithErrno(int error, const std::string& doing);
    // Ends a public call: a failure without a noted reason takes the last system error's.
    bool Finish(bool ok, const std::string& doing);
    bool AcquireWriterLock(const std::string& path);
    void ReleaseWriterLock();
    // The exclusive lock on the store file for the length of one change.
    bool LockForChange();
    void UnlockAfterChange();
    bool OpenFile(const std::string& path, std::string_view signature, std::uint16_t version,
                  int keySize, bool writable);
    bool CreateLocked(const std::string& path, std::string_view signature, std::uint16_t version,
                      int keySize, int firstEntries);
    bool WriteRecord(std::string_view key, const std::uint8_t* data, std::size_t length);
    bool DeleteRecord(std::string_view key);
    bool WriteRecordPart(std::string_view key, const std::uint8_t* data, std::size_t offset,
                         std::size_t count);
    bool RenameRecord(std::string_view oldKey, std::string_view newKey);
    // Keeps a copy of the store before it is mended; the copy's path, or empty on failure.
    std::string KeepBackup(int fd, std::uint64_t fileSize, mode_t mode);
    void PruneBackups(const std::string& newest);
    // Bisection: the index of the entry with key, or of the first greater one when absent.
    std::size_t LowerBound(std::string_view key) const;
    // The entry holding key (making it the current position), or -1.
    long Find(std::string_view key);
    bool MakeIndex(std::size_t firstEntries);
    bool HasRoomFor(std::size_t entries) const;
    bool InsertEntry(Entry entry);
    void RemoveEntry(std::size_t index);
    // Orders the records an open found and drops superseded ones; false when the index is full.
    bool SortScanned();

    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t count);
    bool Sync();
    // Overwrites bytes that already hold data: the old bytes go to the journal first, and the
    // journal goes once the new bytes are durable. newSize, when larger than the file, lets the
    // same step append (the journal then also cuts the file back).
    bool Overwrite(const std::vector<Patch>& patches, std::uint64_t appendOffset,
                   const std::uint8_t* appendData, std::size_t appendCount, std::uint64_t newEnd);
    bool WriteJournal(const std::vector<Patch>& oldBytes);
    bool RemoveJournal();
    // Undoes an interrupted overwrite before the records are read; false leaves the files alone.
    enum class JournalState { None, Valid, Torn, Bad };
    JournalState ReadJournal(std::uint32_t& size, std::vector<Patch>& patches) const;
    void ResetState();

    int m_fd = -1;
    int m_lockFd = -1;
    bool m_readOnly = false;
    int m_errno = 0; // the last system error of a read, write, sync or cut
    Failure m_failure = Failure::None;
    std::string m_error;
    // A read-only open of a store with an interrupted overwrite: the old bytes, laid over reads.
    std::vector<Patch> m_overlay;
    std::string m_path;
    std::uint8_t m_header[kHeaderSize] = {};
    int m_keySize = 0;
    std::uint16_t m_hint = 0;
    std::vector<Entry> m_entries;
    std::size_t m_capacity = 0; // allocated entries, a multiple of 16
    std::size_t m_maxEntries = 0;
    std::size_t m_position = 0; // 1-based current entry, 0 before the first
    std::uint64_t m_size = 0;   // file size as written
    Repair m_repair;
};

// Opens the user's store as the program does at start (CUserStore::OpenOrCreate).
bool OpenUserStore(CUserStore& store, const std::string& path);

} // namespace qla
