/*
 * Exercises the user store through its public calls and, beside them, through the raw bytes of its
 * file. Most tests share a fixture that owns a temporary folder, a path in it and one store; they
 * write through the store or lay down a prepared image, then compare answers, file bytes and
 * leftover files. The offsets used throughout follow from an 85-byte header followed by records of
 * 16 fixed bytes plus the value's capacity. Later tests place torn tails or journals before
 * opening, because mending and rollback happen during the open.
 */
#include "userdata/user_store.h"

#include "core/userdata/store_test_support.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qla {
namespace {

using test::Bytes;
using test::CStoreImage;
using test::CTempFolder;
using test::ReadBytes;
using test::ToBytes;

constexpr std::size_t kFixed = 16; // mark, capacity, used length and an 8-byte key

// Gives each test a fresh folder, path and closed store. A test must call CreateStore or OpenStore
// itself, so it can first put an image, a journal or nothing at all at the path.
class UserStoreTest : public ::testing::Test {
protected:
    bool OpenStore() {
        return m_store.Open(m_path, CUserStore::kSignature, CUserStore::kVersion,
                            CUserStore::kKeySize);
    }
    bool CreateStore() {
        return m_store.Create(m_path, CUserStore::kSignature, CUserStore::kVersion,
                              CUserStore::kKeySize, CUserStore::kFirstEntries);
    }
    bool Put(std::string_view key, std::string_view value) {
        return m_store.Write(key, reinterpret_cast<const std::uint8_t*>(value.data()),
                             value.size());
    }
    // Sizes the buffer from GetLength before reading. An absent key has length 0 and its Read
    // fails, which gives "<absent>" rather than an empty string. Like other lookups, it may move
    // the walk position, so don't call it between First and Next.
    std::string Get(std::string_view key) {
        std::string value(static_cast<std::size_t>(m_store.GetLength(key)), '\0');
        if (!m_store.Read(key, {reinterpret_cast<std::uint8_t*>(value.data()), value.size()})) {
            return "<absent>";
        }
        return value;
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        std::string key;
        // First succeeds on an empty store and hands back a key of zero bytes, so the entry count
        // must be checked too or that key would be listed as real.
        if (!m_store.First(key) || m_store.EntryCount() == 0) {
            return keys;
        }
        // First has already delivered a key, so it is stored before Next is asked for another; a
        // plain while loop would lose the first key.
        do {
            keys.push_back(key);
        } while (m_store.Next(key));
        return keys;
    }
    std::vector<std::string> Backups() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            std::string name = entry.path().filename().string();
            // Matches anywhere in the name, so numbered copies such as USER.DAT.bak1 are found as
            // well as USER.DAT.bak.
            if (name.find(".bak") != std::string::npos) {
                names.push_back(name);
            }
        }
        // Directory iteration has no fixed order, so the names are sorted to let tests compare the
        // whole list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declaration order matters here: m_path is built from m_folder, so the folder must come
    // first. Members are destroyed in reverse, so the store goes before the folder that holds its
    // file.
    CTempFolder m_folder;
    std::string m_path = m_folder.File("USER.DAT");
    CUserStore m_store;
};

TEST_F(UserStoreTest, CreateWritesTheHeaderAndRefusesBadArguments) {
    ASSERT_TRUE(CreateStore());
    Bytes file = ReadBytes(m_path);
    ASSERT_EQ(file.size(), CUserStore::kHeaderSize);
    // The signature field is 16 bytes: 15 characters and a zero. The explicit length keeps that
    // last zero, at which a string built from the literal alone would stop.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), std::string("QLA FOR WINDOWS\0", 16));
    EXPECT_TRUE(std::all_of(file.begin() + 16, file.begin() + 80, [](auto b) { return b == 0; }));
    EXPECT_EQ(test::Get16(file, 80), 450);
    EXPECT_EQ(file[82], 8);
    EXPECT_EQ(test::Get16(file, 83), 0); // the hint is never written
    m_store.Close();

    CUserStore other;
    // Key sizes 11 and 0 lie just outside the accepted range of 1 to 10, and an empty path is
    // refused as well. A refused size must not leave a file behind.
    EXPECT_FALSE(other.Create(m_folder.File("A"), "QLA FOR WINDOWS", 450, 11, 64));
    EXPECT_FALSE(other.Create(m_folder.File("B"), "QLA FOR WINDOWS", 450, 0, 64));
    EXPECT_FALSE(other.Create("", "QLA FOR WINDOWS", 450, 8, 64));
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("A")));
    EXPECT_TRUE(other.Create(m_folder.File("C"), "QLA FOR WINDOWS", 450, 10, 64));
}

// Follows one key through both ways of writing. A value that fits the record's capacity is
// overwritten where it lies; a longer one frees the old record by setting its used length to 0 and
// appends a new record.
TEST_F(UserStoreTest, OverwriteInPlaceWhileItFitsThenFreeAndAppend) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(Put("N0012301", "0123456789"));
    ASSERT_TRUE(Put("N0012301", "abcdefghij"));
    ASSERT_TRUE(Put("N0012301", "vwxyz"));
    Bytes file = ReadBytes(m_path);
    // Three writes still give one record: 85 + 16 + 10 = 111 bytes. The capacity sits 4 bytes into
    // the record and the used length 6 bytes in, so the five-byte value changes only the latter.
    ASSERT_EQ(file.size(), CUserStore::kHeaderSize + kFixed + 10);
    EXPECT_EQ(test::Get16(file, 85 + 4), 10); // capacity kept
    EXPECT_EQ(test::Get16(file, 85 + 6), 5);
    EXPECT_EQ(Get("N0012301"), "vwxyz");

    ASSERT_TRUE(Put("N0012301", "twenty bytes of text"));
    file = ReadBytes(m_path);
    // Twenty bytes don't fit a capacity of 10, so a second record starts at 111 and the file grows
    // to 111 + 16 + 20 = 147.
    ASSERT_EQ(file.size(), CUserStore::kHeaderSize + kFixed + 10 + kFixed + 20);
    EXPECT_EQ(test::Get16(file, 85 + 4), 10); // the old record stays, free
    EXPECT_EQ(test::Get16(file, 85 + 6), 0);
    std::size_t second = 85 + kFixed + 10;
    EXPECT_EQ(test::Get16(file, second + 4), 20);
    EXPECT_EQ(test::Get16(file, second + 6), 20);
    EXPECT_EQ(Get("N0012301"), "twenty bytes of text");
    EXPECT_EQ(m_store.EntryCount(), 1u);

    m_store.Close();
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Get("N0012301"), "twenty bytes of text");
    EXPECT_EQ(m_store.IndexSizeHint(), 1);
    EXPECT_FALSE(std::filesystem::exists(CUserStore::JournalPath(m_path)));
}

// A null data pointer means "set the length, leave the bytes". A new key gets a record with room
// for 4 bytes; an existing "abcdef" set to length 3 reads back as "abc". Length 0 is refused, as
// is a key that is not exactly 8 bytes long.
TEST_F(UserStoreTest, WithoutDataSpaceIsReservedAndOldBytesKept) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(m_store.Write("D0012301", nullptr, 4));
    EXPECT_EQ(ReadBytes(m_path).size(), 85 + kFixed + 4);
    EXPECT_EQ(m_store.GetLength("D0012301"), 4);
    ASSERT_TRUE(Put("X0000001", "abcdef"));
    ASSERT_TRUE(m_store.Write("X0000001", nullptr, 3));
    EXPECT_EQ(Get("X0000001"), "abc");
    EXPECT_FALSE(m_store.Write("X0000001", nullptr, 0));
    EXPECT_FALSE(Put("SHORT", "x"));
}

TEST_F(UserStoreTest, KeysWalkInUnsignedByteOrderAndLookupsMoveThePosition) {
    ASSERT_TRUE(CreateStore());
    // The \xE9 literal is split because a hex escape takes in all hex digits that follow, and the
    // zeros would become part of it. Compared as a signed char, this byte would be negative and
    // sort before "A"; the walk must put it last.
    for (const char* key : {"N0000201",
                            "\xE9"
                            "0000001",
                            "D0000201", "A9999999", "D0000202", "N0000101"}) {
        ASSERT_TRUE(Put(key, "v"));
    }
    EXPECT_EQ(Keys(),
              (std::vector<std::string>{"A9999999", "D0000201", "D0000202", "N0000101", "N0000201",
                                        "\xE9"
                                        "0000001"}));
    std::string key;
    // Exists is a lookup and so moves the position to D0000202, which is why the next step gives
    // N0000101.
    EXPECT_TRUE(m_store.Exists("D0000202"));
    ASSERT_TRUE(m_store.Next(key));
    EXPECT_EQ(key, "N0000101");

    // Seeking an absent key lands on the next higher one and writes it back into key: D0000203
    // becomes N0000101. When no key is equal or higher, as with \xFF, Seek fails.
    key = "D0000203";
    ASSERT_TRUE(m_store.Seek(key));
    EXPECT_EQ(key, "N0000101");
    ASSERT_TRUE(m_store.Next(key));
    EXPECT_EQ(key, "N0000201");
    key = "\xFF"
          "0000000";
    EXPECT_FALSE(m_store.Seek(key));

    // Deleting the current key leaves the walk just before the one that followed it.
    key = "D0000201";
    ASSERT_TRUE(m_store.Seek(key));
    ASSERT_TRUE(m_store.Delete("D0000201"));
    ASSERT_TRUE(m_store.Next(key));
    EXPECT_EQ(key, "D0000202");
}

// First overwrites the caller's key even when there is nothing to walk, and still answers true. A
// caller has to look at EntryCount, or at the failing Next, to tell an empty store.
TEST_F(UserStoreTest, EmptyStoreFirstGivesZeroKeyThenNextEnds) {
    ASSERT_TRUE(CreateStore());
    std::string key = "junkjunk";
    ASSERT_TRUE(m_store.First(key));
    EXPECT_EQ(key, std::string(8, '\0'));
    EXPECT_FALSE(m_store.Next(key));
}

TEST_F(UserStoreTest, DeleteFreesTheRecordAndSurvivesReopen) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(Put("N0000101", "first"));
    ASSERT_TRUE(Put("N0000201", "second"));
    // Taken before the delete and compared after the reopen: deleting marks the record free but
    // gives no bytes back, so the file keeps its size.
    auto size = ReadBytes(m_path).size();
    ASSERT_TRUE(m_store.Delete("N0000101"));
    EXPECT_TRUE(m_store.Delete("N0000101")); // absent is not an error
    EXPECT_FALSE(m_store.Exists("N0000101"));
    m_store.Close();

    ASSERT_TRUE(OpenStore());
    EXPECT_FALSE(m_store.Exists("N0000101"));
    EXPECT_EQ(m_store.GetLength("N0000101"), 0);
    EXPECT_EQ(Get("N0000201"), "second");
    EXPECT_EQ(ReadBytes(m_path).size(), size);
    EXPECT_EQ(Keys(), std::vector<std::string>{"N0000201"});
}

// The limit is offset plus count against the used length of 10. Reading 2 bytes at 8 ends exactly
// at 10 and works; 3 bytes at 8, or writing 2 at 9, would end at 11 and is refused. WritePart
// leaves the length as it was.
TEST_F(UserStoreTest, PartsStayInsideTheUsedLength) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(Put("D0000101", "0123456789"));
    std::uint8_t buf[10] = {};
    EXPECT_TRUE(m_store.ReadPart("D0000101", buf, 8, 2));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "89");
    EXPECT_FALSE(m_store.ReadPart("D0000101", buf, 8, 3));
    EXPECT_FALSE(m_store.ReadPart("D0000102", buf, 0, 1));
    const std::uint8_t ab[2] = {'A', 'B'};
    EXPECT_TRUE(m_store.WritePart("D0000101", ab, 3, 2));
    EXPECT_FALSE(m_store.WritePart("D0000101", ab, 9, 2));
    EXPECT_EQ(Get("D0000101"), "012AB56789");
    EXPECT_EQ(m_store.GetLength("D0000101"), 10);
    std::uint8_t small[9];
    EXPECT_FALSE(m_store.Read("D0000101", small)); // a buffer too small is refused, not overrun
}

TEST_F(UserStoreTest, RenameMoveAndCopy) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(Put("A0000001", "0123456789"));
    ASSERT_TRUE(Put("B0000001", "bee"));
    // Rename refuses a target key that is already present and a source key that is absent, so it
    // can't merge two records or create one.
    EXPECT_FALSE(m_store.Rename("A0000001", "B0000001"));
    EXPECT_FALSE(m_store.Rename("Z0000001", "C0000001"));
    ASSERT_TRUE(m_store.Rename("A0000001", "C0000001"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B0000001", "C0000001"}));
    EXPECT_EQ(Get("C0000001"), "0123456789");

    // Free the first record and move the second down over it, cut to its used length.
    ASSERT_TRUE(Put("C0000001", "a value longer than ten"));
    Bytes file = ReadBytes(m_path);
    // The first record spans 85 to 111, so B0000001 starts at 111. The freed record before it is
    // the room it moves into.
    std::uint32_t source = 85 + kFixed + 10;
    CUserStore::RecordHeader header{CUserStore::kRecordMark, 3, 3, "B0000001"};
    std::uint32_t destination = 85;
    std::uint16_t saved = 0;
    std::uint8_t buffer[2];
    // The two-byte buffer is smaller than the three-byte value, so the value can't pass through it
    // in one piece. Both offsets come back advanced past the record: destination from 85 to 104,
    // source from 111 to 130.
    ASSERT_TRUE(m_store.MoveRecord(header, destination, saved, buffer, sizeof buffer, source));
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(destination, 85 + kFixed + 3);
    EXPECT_EQ(source, 85 + kFixed + 10 + kFixed + 3);
    EXPECT_EQ(Get("B0000001"), "bee");

    std::string copy = m_folder.File("copy.dat");
    ASSERT_TRUE(m_store.CopyTo(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(m_path));
    // Copying the store onto its own path is refused, and the read that follows shows the open
    // store still works.
    EXPECT_FALSE(m_store.CopyTo(m_path));
    EXPECT_EQ(Get("C0000001"), "a value longer than ten");
}

// While one store has the file open, a second can neither open it nor create over it. The value
// written after both refusals is found once the first store closes, so the refused Create did no
// harm to the file.
TEST_F(UserStoreTest, OnlyOneHolderMayOpenTheFile) {
    ASSERT_TRUE(CreateStore());
    CUserStore second;
    EXPECT_FALSE(second.Open(m_path, CUserStore::kSignature, 450, 8));
    EXPECT_FALSE(second.Create(m_path, CUserStore::kSignature, 450, 8, 64));
    ASSERT_TRUE(Put("N0000101", "kept"));
    m_store.Close();
    ASSERT_TRUE(second.Open(m_path, CUserStore::kSignature, 450, 8));
    EXPECT_TRUE(second.Exists("N0000101"));
}

TEST_F(UserStoreTest, ClosedStoreFailsEveryOperation) {
    // The key has the proper 8 bytes, so the failures below come from the closed store and not
    // from a bad key length. The last check shows that a failed open creates no file.
    std::string key(8, 'x');
    std::uint8_t byte = 0;
    EXPECT_FALSE(OpenStore()); // no file
    EXPECT_FALSE(Put("N0000101", "x"));
    EXPECT_FALSE(m_store.Delete("N0000101"));
    EXPECT_FALSE(m_store.First(key));
    EXPECT_FALSE(m_store.Next(key));
    EXPECT_FALSE(m_store.ReadPart("N0000101", &byte, 0, 1));
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(UserStoreTest, StartUpCreatesAMissingOrEmptyFileAndOpensAnyOther) {
    ASSERT_TRUE(OpenUserStore(m_store, m_path));
    ASSERT_TRUE(Put("N0000101", "kept"));
    m_store.Close();
    ASSERT_TRUE(OpenUserStore(m_store, m_path));
    EXPECT_EQ(Get("N0000101"), "kept");
    m_store.Close();

    // A file of zero bytes is treated like a missing one and gets a fresh header. Any content that
    // is not a store must instead be refused and kept byte for byte.
    test::WriteBytes(m_path, {});
    ASSERT_TRUE(OpenUserStore(m_store, m_path));
    EXPECT_EQ(ReadBytes(m_path).size(), CUserStore::kHeaderSize);
    m_store.Close();

    Bytes other = ToBytes("not a store, but the user's file all the same");
    test::WriteBytes(m_path, other);
    EXPECT_FALSE(OpenUserStore(m_store, m_path));
    EXPECT_EQ(ReadBytes(m_path), other);
}

TEST(UserStoreIndex, CapacityFollowsTheKeySize) {
    CTempFolder folder;
    struct Case {
        int keySize;
        std::size_t maxEntries;
    };
    // The limits agree with entries of key size plus 6 bytes in an array of at most 65,534 bytes,
    // rounded down to a multiple of 16 entries. For 8-byte keys, 65534 / 14 gives 4681, which
    // rounds down to 4672.
    for (Case c : {Case{1, 9360}, Case{8, 4672}, Case{10, 4080}}) {
        SCOPED_TRACE(c.keySize);
        CUserStore store;
        ASSERT_TRUE(
            store.Create(folder.File("s" + std::to_string(c.keySize)), "S", 1, c.keySize, 16));
        EXPECT_EQ(store.MaxEntries(), c.maxEntries);
    }
    // A first size whose array would pass 65,534 bytes cannot be made.
    CUserStore store;
    EXPECT_FALSE(store.Create(folder.File("big"), "S", 1, 8, 4673));
    EXPECT_FALSE(std::filesystem::exists(folder.File("big")));
}

TEST_F(UserStoreTest, TheKeyAfterAFullIndexIsRefusedWithoutTouchingTheFile) {
    CStoreImage image;
    // Prepares 4671 records as one image, one short of the limit, so the Put after the open fills
    // the last index entry.
    for (int n = 1; n < 4672; ++n) {
        image.Record(test::NumberedKey(n), "v");
    }
    image.Save(m_path);
    ASSERT_TRUE(OpenStore());
    ASSERT_TRUE(Put(test::NumberedKey(4672), "v"));
    Bytes before = ReadBytes(m_path);
    EXPECT_FALSE(Put(test::NumberedKey(4673), "v"));
    EXPECT_EQ(ReadBytes(m_path), before);
    // The longer value frees the old record and appends another, but the key already has its index
    // entry. The file then holds 4673 records of which 4672 are live, and still opens.
    ASSERT_TRUE(Put(test::NumberedKey(1), "grown in place")); // known keys still change
    m_store.Close();
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(m_store.EntryCount(), 4672u);
    EXPECT_EQ(Get(test::NumberedKey(1)), "grown in place");

    // A file holding more live records than the index can take does not open.
    m_store.Close();
    // The image still holds just its own 4671 records, untouched by the store's writes. Two more
    // make 4673 live keys, one over the limit.
    image.Record(test::NumberedKey(4672), "v");
    image.Record(test::NumberedKey(4673), "v");
    image.Save(m_path);
    EXPECT_FALSE(OpenStore());
}

// One way to spoil a good image. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct DamageCase {
    const char* name;
    void (*damage)(Bytes&);
};

// Damage that no crash of the program leaves: the open refuses it and changes nothing.
const DamageCase kDamage[] = {
    {"HeaderCutShort", [](Bytes& b) { b.resize(84); }},
    {"SignatureByteDiffers", [](Bytes& b) { b[3] = 'x'; }},
    {"SignatureLonger", [](Bytes& b) { b[15] = 'S'; }},
    {"VersionIs451", [](Bytes& b) { b[80] = 451 & 0xFF; }},
    {"KeySizeIs7", [](Bytes& b) { b[82] = 7; }},
    {"MarkDamagedInTheMiddle", [](Bytes& b) { b[85] ^= 0xFF; }},
    {"UsedLengthPastCapacityInTheMiddle", [](Bytes& b) { b[85 + 6] = 0xFF; }},
    {"CapacityJumpsIntoTheNextRecord", [](Bytes& b) { b[85 + 4] = 3; }},
};

class UserStoreDamageTest : public UserStoreTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(UserStoreDamageTest, RefusedAndLeftUntouched) {
    CStoreImage image;
    image.Record("N0000101", "first note");
    image.Record("N0000201", "second note");
    image.Record("N0000301", "third note");
    // The first record's value is 10 bytes long. A used length of 255 exceeds that capacity, and a
    // capacity of 3 makes the next record seem to start at 85 + 16 + 3 = 104, inside the first
    // value. Good records follow the damage, so it can't be taken for an unfinished append.
    GetParam().damage(image.Data());
    image.Save(m_path);
    EXPECT_FALSE(OpenStore());
    EXPECT_FALSE(m_store.IsOpen());
    EXPECT_EQ(ReadBytes(m_path), image.Data());
    EXPECT_TRUE(Backups().empty());
}

// Runs the test once per entry of kDamage and uses the entry's name as the suffix, so a failure
// names the damage.
INSTANTIATE_TEST_SUITE_P(Files, UserStoreDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// One way to tear an image. The function gets the offset of the last record, so it can spoil that
// record and leave the earlier ones whole.
struct TornCase {
    const char* name;
    void (*tear)(Bytes&, std::size_t lastRecord);
};

// What a crash in the middle of appending the last record can leave.
const TornCase kTorn[] = {
    {"FixedPartCutShort", [](Bytes& b, std::size_t last) { b.resize(last + 5); }},
    {"ValueCutShort", [](Bytes& b, std::size_t last) { b.resize(last + kFixed + 3); }},
    {"MarkDamaged", [](Bytes& b, std::size_t last) { b[last + 1] = 0; }},
    {"RecordAllZeros",
     [](Bytes& b, std::size_t last) {
         std::fill(b.begin() + static_cast<long>(last), b.end(), 0);
     }},
};

class UserStoreTornTailTest : public UserStoreTest,
                              public ::testing::WithParamInterface<TornCase> {};

// Damage confined to the last record is mended: the whole file is first copied to .bak, then cut
// where that record began.
TEST_P(UserStoreTornTailTest, CopyKeptThenCutToTheLastGoodRecord) {
    CStoreImage image;
    image.Record("N0000101", "first note");
    // A good record whose value is all zeros sits just before the tear, so the mend must not
    // mistake zero bytes in a value for a torn end.
    image.Record("D0000101", std::string(4, '\0'));
    // Record gives the offset of the new record, here 85 + 26 + 20 = 131. That is also the size
    // the file must have after the mend.
    std::size_t last = image.Record("N0000201", "the note being written");
    GetParam().tear(image.Data(), last);
    Bytes crashed = image.Data();
    image.Save(m_path);

    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Get("N0000101"), "first note");
    EXPECT_TRUE(m_store.Exists("D0000101"));
    EXPECT_FALSE(m_store.Exists("N0000201"));
    EXPECT_EQ(ReadBytes(m_path).size(), last);
    EXPECT_EQ(ReadBytes(m_path + ".bak"), crashed);
    const CUserStore::Repair& repair = m_store.LastRepair();
    EXPECT_TRUE(repair.tailTruncated);
    EXPECT_EQ(repair.backupPath, m_path + ".bak");
    EXPECT_EQ(repair.newSize, last);

    // The mended store takes new records at its new end.
    ASSERT_TRUE(Put("N0000201", "written again"));
    m_store.Close();
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Get("N0000201"), "written again");
    // The repair report describes the latest open, so opening the mended file again must not
    // repeat the earlier truncation.
    EXPECT_FALSE(m_store.LastRepair().tailTruncated);
}

INSTANTIATE_TEST_SUITE_P(Crashes, UserStoreTornTailTest, ::testing::ValuesIn(kTorn),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserStoreTest, EveryMendKeepsItsOwnCopy) {
    CStoreImage image;
    image.Record("N0000101", "kept");
    // Seven stray bytes are fewer than the 16 a record's fixed part needs, so they can only be a
    // torn tail.
    image.Data().resize(image.Data().size() + 7, 0xAA);
    Bytes first = image.Data();
    image.Save(m_path);
    ASSERT_TRUE(OpenStore());
    ASSERT_TRUE(Put("N0000201", "later"));
    m_store.Close();

    Bytes second = ReadBytes(m_path);
    // Cuts "later" to three of its five bytes, which makes the last record torn. The second mend
    // must choose the name .bak1 and leave the first copy alone.
    second.resize(second.size() - 2);
    test::WriteBytes(m_path, second);
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Backups(), (std::vector<std::string>{"USER.DAT.bak", "USER.DAT.bak1"}));
    EXPECT_EQ(ReadBytes(m_path + ".bak"), first);
    EXPECT_EQ(ReadBytes(m_path + ".bak1"), second);
    EXPECT_EQ(Get("N0000101"), "kept");
    EXPECT_FALSE(m_store.Exists("N0000201"));
}

TEST_F(UserStoreTest, ACopyThatCannotBeMadeLeavesTheTornFileAlone) {
    CStoreImage image;
    image.Record("N0000101", "kept");
    image.Data().resize(image.Data().size() + 3, 0xAA);
    image.Save(m_path);
    // A file size limit just below the store's size makes the copy fail on its last block, as a
    // full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Lowers just the soft limit. A process without privileges may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    limit.rlim_cur = image.Data().size() - 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked later, so the process-wide limit and the signal handler are
    // restored before the checks run.
    bool opened = OpenStore();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ReadBytes(m_path), image.Data());
    // The partly written copy must be gone too, or it would pass for a complete backup.
    EXPECT_TRUE(Backups().empty());
}

TEST_F(UserStoreTest, JournalLeftByACrashedOverwriteIsRolledBack) {
    // The crash came after "old value" was overwritten in place but before the journal went.
    CStoreImage image;
    image.Record("N0000101", "neighbour");
    std::size_t at = image.Record("N0000201", "new value");
    image.Save(m_path);
    std::uint32_t size = static_cast<std::uint32_t>(image.Data().size());
    // The journal holds the store's size before the change and the old bytes with their offset.
    // "old value" and "new value" are both 9 bytes, so the size is unchanged and the entry covers
    // exactly the value, at 110 + 16 = 126.
    test::WriteBytes(CUserStore::JournalPath(m_path),
                     test::JournalImage(
                         size, {{static_cast<std::uint32_t>(at + kFixed), ToBytes("old value")}}));
    ASSERT_TRUE(OpenStore());
    EXPECT_TRUE(m_store.LastRepair().rolledBack);
    EXPECT_EQ(Get("N0000201"), "old value");
    EXPECT_EQ(Get("N0000101"), "neighbour");
    EXPECT_FALSE(std::filesystem::exists(CUserStore::JournalPath(m_path)));
    m_store.Close();
    // The second open has no journal to apply, so finding "old value" again proves the rollback
    // reached the file.
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Get("N0000201"), "old value");
}

TEST_F(UserStoreTest, JournalOfAMovedRecordRestoresTheOldOneAndCutsTheNew) {
    // A value grew: its old record was freed and the new one appended when the crash came.
    CStoreImage image;
    std::size_t old = image.Record("N0000101", "short");
    std::uint32_t sizeBefore = static_cast<std::uint32_t>(image.Data().size());
    // The used length is stored low byte first and its high byte is already 0 for a length of 5,
    // so clearing one byte frees the record.
    image.Data()[old + 6] = 0; // freed
    image.Record("N0000101", "a much longer value");
    image.Save(m_path);
    Bytes usedBefore = {5, 0};
    // Rolling back puts the length 5 back at offset 91 and cuts the file to its former 106 bytes,
    // which removes the appended record. Without the cut, the key would have two live records. No
    // .bak is made, because the journal accounts for the tail.
    test::WriteBytes(
        CUserStore::JournalPath(m_path),
        test::JournalImage(sizeBefore, {{static_cast<std::uint32_t>(old + 6), usedBefore}}));
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Get("N0000101"), "short");
    EXPECT_EQ(ReadBytes(m_path).size(), sizeBefore);
    EXPECT_TRUE(Backups().empty());
}

TEST_F(UserStoreTest, JournalCutShortIsDroppedAndTheStoreKept) {
    CStoreImage image;
    std::size_t at = image.Record("N0000101", "untouched");
    image.Save(m_path);
    Bytes journal =
        test::JournalImage(static_cast<std::uint32_t>(image.Data().size()),
                           {{static_cast<std::uint32_t>(at + kFixed), ToBytes("XXXX")}});
    // Losing three bytes makes the journal incomplete, so its "XXXX" must not be applied. The open
    // still succeeds, reports the drop and removes the journal.
    journal.resize(journal.size() - 3);
    test::WriteBytes(CUserStore::JournalPath(m_path), journal);
    ASSERT_TRUE(OpenStore());
    EXPECT_TRUE(m_store.LastRepair().journalDropped);
    EXPECT_EQ(Get("N0000101"), "untouched");
    EXPECT_EQ(ReadBytes(m_path), image.Data());
    EXPECT_FALSE(std::filesystem::exists(CUserStore::JournalPath(m_path)));
}

TEST_F(UserStoreTest, JournalThatDoesNotFitTheFileRefusesTheOpen) {
    CStoreImage image;
    image.Record("N0000101", "untouched");
    image.Save(m_path);
    // This journal is complete, but its offset 4000 lies far beyond the 110-byte store. Unlike a
    // short journal it is not dropped: the open fails and both files stay as they were.
    Bytes journal = test::JournalImage(static_cast<std::uint32_t>(image.Data().size()),
                                       {{4000, ToBytes("XXXX")}});
    test::WriteBytes(CUserStore::JournalPath(m_path), journal);
    EXPECT_FALSE(OpenStore());
    EXPECT_EQ(ReadBytes(m_path), image.Data());
    EXPECT_EQ(ReadBytes(CUserStore::JournalPath(m_path)), journal);
}

TEST_F(UserStoreTest, OverwriteThatCannotSaveTheOldBytesChangesNothing) {
    ASSERT_TRUE(CreateStore());
    ASSERT_TRUE(Put("N0000101", "original"));
    ASSERT_TRUE(Put("N0000201", "other"));
    Bytes before = ReadBytes(m_path);
    // A folder in the journal's place makes the journal impossible to write.
    std::filesystem::create_directory(CUserStore::JournalPath(m_path));
    // "replaced" fits in place, the longer text would free and append, and Delete would clear a
    // used length. All three change existing bytes, so each must fail before touching the file or
    // the index when the journal can't be written.
    EXPECT_FALSE(Put("N0000101", "replaced"));
    EXPECT_FALSE(Put("N0000101", "grown much longer"));
    EXPECT_FALSE(m_store.Delete("N0000201"));
    EXPECT_EQ(ReadBytes(m_path), before);
    EXPECT_EQ(Get("N0000101"), "original");
    EXPECT_TRUE(m_store.Exists("N0000201"));
    // Appending a new key needs no journal.
    EXPECT_TRUE(Put("N0000301", "new"));
    std::filesystem::remove(CUserStore::JournalPath(m_path));
    EXPECT_TRUE(Put("N0000101", "replaced"));
    EXPECT_EQ(Get("N0000101"), "replaced");
}

TEST_F(UserStoreTest, EveryAnsweredWriteIsInTheFileWithNoJournalLeft) {
    ASSERT_TRUE(CreateStore());
    // The steps run in order on one store, each building on the value the former left. The record
    // starts with capacity 4, so "wxyz" and "ab" fit in place while "123456" needs a new record.
    struct Step {
        const char* what;
        const char* key;
        const char* value; // the whole value once the step answered
        bool (*run)(CUserStore&);
    };
    const Step steps[] = {
        {"append", "N0000101", "abcd",
         [](CUserStore& s) {
             return s.Write("N0000101", reinterpret_cast<const std::uint8_t*>("abcd"), 4);
         }},
        {"same length", "N0000101", "wxyz",
         [](CUserStore& s) {
             return s.Write("N0000101", reinterpret_cast<const std::uint8_t*>("wxyz"), 4);
         }},
        {"shorter", "N0000101", "ab",
         [](CUserStore& s) {
             return s.Write("N0000101", reinterpret_cast<const std::uint8_t*>("ab"), 2);
         }},
        {"longer", "N0000101", "123456",
         [](CUserStore& s) {
             return s.Write("N0000101", reinterpret_cast<const std::uint8_t*>("123456"), 6);
         }},
        {"part", "N0000101", "12345Z",
         [](CUserStore& s) {
             return s.WritePart("N0000101", reinterpret_cast<const std::uint8_t*>("Z"), 5, 1);
         }},
        {"rename", "N0000102", "12345Z",
         [](CUserStore& s) { return s.Rename("N0000101", "N0000102"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.run(m_store));
        EXPECT_FALSE(std::filesystem::exists(CUserStore::JournalPath(m_path)));
        // Another reader of the file, such as the next start, sees the new value at once.
        Bytes file = ReadBytes(m_path);
        // The key is the last fixed field, so key and value lie side by side in a record and can
        // be sought as one text. The search can't tell a shortened value from a longer one with
        // the same start; the Get below checks the length.
        std::string live = std::string(step.key) + step.value;
        std::string text(file.begin(), file.end());
        EXPECT_NE(text.find(live), std::string::npos);
        EXPECT_EQ(Get(step.key), step.value);
    }
    m_store.Close();
    ASSERT_TRUE(OpenStore());
    EXPECT_EQ(Keys(), std::vector<std::string>{"N0000102"});
    EXPECT_EQ(Get("N0000102"), "12345Z");
}

} // namespace
} // namespace qla
