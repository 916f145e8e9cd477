// qla store: look into and change a user data store file.
#include "cli/command.h"
#include "userdata/user_store.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using qla::CUserStore;

// Gives back 1, the exit status of a failed command, so a caller can print the message and leave
// in one return statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "qla store: %s\n", message.c_str());
    return 1;
}

// Goes to stderr, so the data that dump and get put on stdout stays free of notices. The two flags
// are tested separately, as one open may report both repairs.
void ReportRepair(const CUserStore& store) {
    const CUserStore::Repair& repair = store.LastRepair();
    if (repair.rolledBack) {
        std::fprintf(stderr, "qla store: undid an overwrite that was cut short\n");
    }
    if (repair.tailTruncated) {
        std::fprintf(stderr,
                     "qla store: the last record was cut short; kept a copy as %s and cut the "
                     "file from %u to %u bytes\n",
                     repair.backupPath.c_str(), repair.oldSize, repair.newSize);
    }
}

// Every message of a failure names its cause, with the system's own text.
std::string Why(const CUserStore& store) {
    // The colon is part of the result, so callers can append it as it is: the message ends in ":
    // cause" when the store has an error text, and gains nothing when it has none.
    return store.LastError().empty() ? std::string() : ": " + store.LastError();
}

// For the commands that only read: read-only, under a shared lock, so they work while the
// program has the store open and on read-only media.
bool OpenToRead(CUserStore& store, const std::string& path) {
    bool ok = store.OpenForReading(path, CUserStore::kSignature, CUserStore::kVersion,
                                   CUserStore::kKeySize);
    if (ok && store.LastRepair().tailTruncated) {
        ReportRepair(store);
    }
    return ok;
}

// Used by delete, rename, copy and info. Repairs are reported only after a successful open; after
// a failed one the caller prints its own message instead.
bool OpenExisting(CUserStore& store, const std::string& path) {
    bool ok = store.Open(path, CUserStore::kSignature, CUserStore::kVersion, CUserStore::kKeySize);
    if (ok) {
        ReportRepair(store);
    }
    return ok;
}

// As the program does at start: a missing or empty file becomes a new store.
bool OpenOrCreate(CUserStore& store, const std::string& path) {
    // Only put comes this way; the other commands name the signature, version and key size
    // themselves when they open the file.
    bool ok = qla::OpenUserStore(store, path);
    if (ok) {
        ReportRepair(store);
    }
    return ok;
}

bool CheckKey(const std::string& key) {
    // The size is counted in bytes, so a character that takes two bytes in UTF-8 counts twice.
    // Commands call this before they open the store, so a key of the wrong size leaves the file
    // untouched.
    if (key.size() != static_cast<std::size_t>(CUserStore::kKeySize)) {
        Fail("a key is " + std::to_string(CUserStore::kKeySize) + " characters, not '" + key + "'");
        return false;
    }
    return true;
}

// Prints one line per record: the key, a tab and the length of its value. A store without records
// prints nothing and still succeeds.
int RunDump(const std::string& path) {
    CUserStore store;
    if (!OpenToRead(store, path)) {
        return Fail("cannot open the store " + path + Why(store));
    }
    std::string key;
    if (store.First(key) && store.EntryCount() > 0) {
        // First has already filled in a key, so the body has to run once before Next moves on; a
        // plain while loop on Next would skip the first record.
        do {
            // Written by length, not as a C string, so a zero byte within a key does not cut it
            // short.
            std::fwrite(key.data(), 1, key.size(), stdout);
            std::printf("\t%d\n", store.GetLength(key));
        } while (store.Next(key));
    }
    return 0;
}

int RunGet(const std::string& path, const std::string& key) {
    if (!CheckKey(key)) {
        return 1;
    }
    CUserStore store;
    if (!OpenToRead(store, path)) {
        return Fail("cannot open the store " + path + Why(store));
    }
    // Asked before GetLength, so the buffer below is sized from a record that exists, and a
    // missing key gets a message of its own.
    if (!store.Exists(key)) {
        return Fail("no record " + key);
    }
    std::vector<std::uint8_t> value(static_cast<std::size_t>(store.GetLength(key)));
    if (!store.Read(key, value)) {
        return Fail("cannot read the record " + key + Why(store));
    }
    std::fwrite(value.data(), 1, value.size(), stdout);
    // Output is buffered, so a full disk or a closed pipe may show up only at the flush; that
    // turns into exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunPut(const std::string& path, const std::string& key, const std::string& value) {
    if (!CheckKey(key)) {
        return 1;
    }
    if (value.empty()) {
        return Fail("a value cannot be empty");
    }
    // The message spells the limit out as a number, so it has to change along with
    // kMaxValueLength.
    if (value.size() > CUserStore::kMaxValueLength) {
        return Fail("a value holds at most 65535 bytes");
    }
    CUserStore store;
    if (!OpenOrCreate(store, path)) {
        return Fail("cannot open or create the store " + path + Why(store));
    }
    // The size leaves out the string's closing zero: "abc" is stored as 3 bytes, and get returns
    // those same 3.
    if (!store.Write(key, reinterpret_cast<const std::uint8_t*>(value.data()), value.size())) {
        return Fail("cannot write the record " + key + Why(store));
    }
    return 0;
}

int RunDelete(const std::string& path, const std::string& key) {
    if (!CheckKey(key)) {
        return 1;
    }
    CUserStore store;
    if (!OpenExisting(store, path)) {
        return Fail("cannot open the store " + path + Why(store));
    }
    // There is no Exists test as in rename: the result of Delete alone decides between success and
    // failure.
    if (!store.Delete(key)) {
        return Fail("cannot delete the record " + key + Why(store));
    }
    return 0;
}

int RunRename(const std::string& path, const std::string& oldKey, const std::string& newKey) {
    // The second key is looked at only when the first one passes, so at most one message appears.
    if (!CheckKey(oldKey) || !CheckKey(newKey)) {
        return 1;
    }
    CUserStore store;
    if (!OpenExisting(store, path)) {
        return Fail("cannot open the store " + path);
    }
    if (!store.Exists(oldKey)) {
        return Fail("no record " + oldKey);
    }
    // A rename never replaces another record. Renaming a key to itself also ends here, since that
    // key exists.
    if (store.Exists(newKey)) {
        return Fail("a record " + newKey + " exists already");
    }
    if (!store.Rename(oldKey, newKey)) {
        return Fail("cannot rename the record " + oldKey);
    }
    return 0;
}

// A copy of the whole store (records and index), e.g. before handing USER.DAT to another copy
// of the program.
int RunCopy(const std::string& path, const std::string& target) {
    CUserStore store;
    if (!OpenExisting(store, path)) {
        return Fail("cannot open the store " + path);
    }
    if (!store.CopyTo(target)) {
        return Fail("cannot copy the store to " + target);
    }
    return 0;
}

int RunInfo(const std::string& path) {
    CUserStore store;
    if (!OpenExisting(store, path)) {
        return Fail("cannot open the store " + path);
    }
    std::printf("records %zu\nroom %zu\nkey size %d\nindex hint %u\n", store.EntryCount(),
                store.MaxEntries(), store.KeySize(), static_cast<unsigned>(store.IndexSizeHint()));
    return 0;
}

int RunStore(qla::cli::Context& context) {
    // The argument count must match exactly as well as the word, so a missing or extra argument
    // falls through to the usage text. A value with spaces has to arrive as a single argument.
    const auto& a = context.args;
    if (a.size() == 2 && a[0] == "dump") {
        return RunDump(a[1]);
    }
    if (a.size() == 3 && a[0] == "get") {
        return RunGet(a[1], a[2]);
    }
    if (a.size() == 4 && a[0] == "put") {
        return RunPut(a[1], a[2], a[3]);
    }
    if (a.size() == 3 && a[0] == "delete") {
        return RunDelete(a[1], a[2]);
    }
    if (a.size() == 4 && a[0] == "rename") {
        return RunRename(a[1], a[2], a[3]);
    }
    if (a.size() == 3 && a[0] == "copy") {
        return RunCopy(a[1], a[2]);
    }
    if (a.size() == 2 && a[0] == "info") {
        return RunInfo(a[1]);
    }
    return Fail("usage: qla store dump FILE | info FILE | get FILE KEY | put FILE KEY VALUE | "
                "delete FILE KEY | rename FILE OLD NEW | copy FILE TARGET");
}

// This object ties the word "store" to RunStore; nothing else here refers to that function.
qla::cli::Registrar reg{{"store",
                         "store dump|info FILE | get|delete FILE KEY | put FILE KEY VALUE | rename "
                         "FILE OLD NEW | copy FILE TARGET  the records of a user data store",
                         &RunStore}};

} // namespace
