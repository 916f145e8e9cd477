// Who may open the user's store when: one writer at a time (others wait a little), readers
// beside it, creation by two programs at once, and failures that say why.
#include "store_test_support.h"
#include "userdata/user_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qla {
namespace {

namespace fs = std::filesystem;
using test::CTempFolder;

bool Put(CUserStore& store, const std::string& key, const std::string& value) {
    return store.Write(key, reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
}

std::string Get(CUserStore& store, const std::string& key) {
    std::string value(static_cast<std::size_t>(store.GetLength(key)), '\0');
    if (value.empty() ||
        !store.Read(key, {reinterpret_cast<std::uint8_t*>(value.data()), value.size()})) {
        return "<none>";
    }
    return value;
}

bool OpenToRead(CUserStore& store, const std::string& path) {
    return store.OpenForReading(path, CUserStore::kSignature, CUserStore::kVersion,
                                CUserStore::kKeySize);
}

// Two programs starting on a missing store at the same moment: each one's write is kept, and
// the store opens afterwards. Before, both created "USER.DAT.new" with O_TRUNC, so one could
// empty the other's header and a confirmed write was lost.
TEST(UserStoreLocking, TwoFirstWritersOfAMissingStoreBothKeepTheirWrite) {
    CTempFolder folder;
    for (int round = 0; round < 40; ++round) {
        const std::string path = folder.File("USER" + std::to_string(round) + ".DAT");
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            if (children[c] == 0) {
                CUserStore store;
                bool ok = OpenUserStore(store, path) &&
                          Put(store, "N000010" + std::to_string(c), "value " + std::to_string(c));
                ::_exit(ok ? 0 : 1);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        CUserStore store;
        ASSERT_TRUE(OpenToRead(store, path)) << store.LastError();
        EXPECT_EQ(Get(store, "N0000100"), "value 0");
        EXPECT_EQ(Get(store, "N0000101"), "value 1");
    }
    // No temporary file of a creation is left behind.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
}

// While the program holds its store open, others read it; a second writer waits a short,
// bounded time and then says that the store is locked, naming the lock file.
TEST(UserStoreLocking, ReadersWorkBesideTheWriterAndASecondWriterWaitsThenFails) {
    CTempFolder folder;
    const std::string path = folder.File("USER.DAT");
    CUserStore program;
    ASSERT_TRUE(OpenUserStore(program, path));
    ASSERT_TRUE(Put(program, "N0000101", "a note"));

    CUserStore reader;
    ASSERT_TRUE(OpenToRead(reader, path)) << reader.LastError();
    EXPECT_TRUE(reader.IsReadOnly());
    EXPECT_EQ(Get(reader, "N0000101"), "a note");
    EXPECT_FALSE(Put(reader, "N0000102", "refused"));
    EXPECT_EQ(reader.LastFailure(), CUserStore::Failure::ReadOnly);
    reader.Close();

    CUserStore second;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        second.Open(path, CUserStore::kSignature, CUserStore::kVersion, CUserStore::kKeySize));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(second.LastFailure(), CUserStore::Failure::Locked);
    EXPECT_NE(second.LastError().find(CUserStore::LockPath(path)), std::string::npos)
        << second.LastError();
    EXPECT_GE(waited, std::chrono::milliseconds(CUserStore::kLockWaitMilliseconds));
    EXPECT_LT(waited, std::chrono::milliseconds(CUserStore::kLockWaitMilliseconds + 2000));

    // A writer that finishes within the wait lets the next one in.
    std::thread closer([&program] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        program.Close();
    });
    EXPECT_TRUE(OpenUserStore(second, path)) << second.LastError();
    closer.join();
    EXPECT_EQ(Get(second, "N0000101"), "a note");
}

// A read-only file opens for reading; a writer is refused with the cause and the system's text.
TEST(UserStoreLocking, ReadOnlyFileIsReadAndAWriterIsToldWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write any file";
    }
    CTempFolder folder;
    const std::string path = folder.File("USER.DAT");
    {
        CUserStore store;
        ASSERT_TRUE(OpenUserStore(store, path));
        ASSERT_TRUE(Put(store, "N0000101", "kept"));
    }
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.Path().c_str(), 0555);
    CUserStore reader;
    EXPECT_TRUE(OpenToRead(reader, path)) << reader.LastError();
    EXPECT_EQ(Get(reader, "N0000101"), "kept");
    CUserStore writer;
    EXPECT_FALSE(OpenUserStore(writer, path));
    EXPECT_EQ(writer.LastFailure(), CUserStore::Failure::ReadOnly);
    EXPECT_NE(writer.LastError().find("read-only"), std::string::npos) << writer.LastError();
    EXPECT_NE(writer.LastError().find("Permission denied"), std::string::npos)
        << writer.LastError();
    ::chmod(folder.Path().c_str(), 0755);
}

// Under a file-size limit a write is an ordinary failure that says so, and the store stays as
// it was; before, the write ended the program with SIGXFSZ.
TEST(UserStoreLocking, FileSizeLimitIsAWriteErrorThatSaysWhy) {
    CTempFolder folder;
    const std::string path = folder.File("USER.DAT");
    {
        CUserStore store;
        ASSERT_TRUE(OpenUserStore(store, path));
        ASSERT_TRUE(Put(store, "N0000101", "kept"));
    }
    const auto before = test::ReadBytes(path);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(before.size() + 10), static_cast<rlim_t>(RLIM_INFINITY)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CUserStore store;
        if (!OpenUserStore(store, path)) {
            ::_exit(2);
        }
        bool wrote = Put(store, "N0000102", std::string(200, 'x'));
        bool named = store.LastFailure() == CUserStore::Failure::TooLarge &&
                     store.LastError().find("File too large") != std::string::npos;
        ::_exit(!wrote && named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadBytes(path), before);
}

// The kept copies of mended stores do not pile up until no new one can be made: once a new copy
// is safely written only the newest few stay. Before, after 1,000 copies a torn tail could no
// longer be mended and the store did not open.
TEST(UserStoreLocking, OldCopiesGoOnlyAfterANewerGoodCopy) {
    CTempFolder folder;
    const std::string path = folder.File("USER.DAT");
    {
        CUserStore store;
        ASSERT_TRUE(OpenUserStore(store, path));
        ASSERT_TRUE(Put(store, "N0000101", "first"));
        ASSERT_TRUE(Put(store, "N0000102", "second"));
    }
    for (int n = 0; n < 1000; ++n) {
        test::WriteBytes(CUserStore::BackupPath(path, n), test::ToBytes("an old copy"));
    }
    auto bytes = test::ReadBytes(path);
    bytes.resize(bytes.size() - 3);
    test::WriteBytes(path, bytes);

    CUserStore store;
    ASSERT_TRUE(OpenUserStore(store, path)) << store.LastError();
    EXPECT_EQ(Get(store, "N0000101"), "first");
    const std::string kept = store.LastRepair().backupPath;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(test::ReadBytes(kept), bytes);
    int copies = 0;
    for (int n = 0; n < 1000; ++n) {
        copies += fs::exists(CUserStore::BackupPath(path, n)) ? 1 : 0;
    }
    EXPECT_EQ(copies, CUserStore::kKeptBackups);
}

// Every failure names its cause: a damaged store says it is damaged.
TEST(UserStoreLocking, DamagedStoreSaysItIsDamaged) {
    CTempFolder folder;
    const std::string path = folder.File("USER.DAT");
    test::WriteBytes(path, test::ToBytes(std::string(100, 'z')));
    CUserStore store;
    EXPECT_FALSE(OpenUserStore(store, path));
    EXPECT_EQ(store.LastFailure(), CUserStore::Failure::Damaged);
    EXPECT_NE(store.LastError().find("damaged"), std::string::npos);
    EXPECT_FALSE(OpenToRead(store, path));
    EXPECT_EQ(store.LastFailure(), CUserStore::Failure::Damaged);
    EXPECT_FALSE(OpenToRead(store, folder.File("NONE.DAT")));
    EXPECT_EQ(store.LastFailure(), CUserStore::Failure::Missing);
}

} // namespace
} // namespace qla
