/*
 * Runs the store command of the built binary as separate processes and checks exit status, both
 * output streams and the bytes left on disk. Each test has its own folder, and Run puts the word
 * "store" before the arguments it is given. Nothing but the files in that folder passes from one
 * run to the next, so the order of the runs within a test matters. Two tests need more than Run:
 * one holds the store open in the test process while the binary works on it, the other forks by
 * hand to lower a limit for the child alone.
 */
#include "core/cli/qla_runner.h"
#include "support/core/temp_folder.h"
#include "userdata/user_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qla::test::QlaRun;

// Reads in binary mode so that damaged stores compare byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class StoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override { m_file = (m_dir / "USER.DAT").string(); }

    // Arguments are passed quoted, so values with spaces and newlines arrive as given.
    QlaRun Run(const std::vector<std::string>& args) {
        std::vector<std::string> words{"store"};
        words.insert(words.end(), args.begin(), args.end());
        return qla::test::RunQla(words);
    }

    qla::test::CTempFolder m_dir{"qla-store-command"};
    std::string m_file;
};

TEST_F(StoreCommandTest, PutCreatesThenDumpGetAndDeleteSeeTheRecords) {
    // The note holds a line feed and a byte above 0x7F, so escaping or re-encoding on the way in
    // or out would show.
    const std::string note = "Take with food.\nNot at night \xE9";
    ASSERT_EQ(Run({"put", m_file, "N0012301", note}).status, 0);
    // 85 bytes come before the first record and 16 are stored beside its value. The note has 30
    // bytes, so the file has 85 + 16 + 30 = 131.
    EXPECT_EQ(fs::file_size(m_file), 85u + 16u + note.size());
    ASSERT_EQ(Run({"put", m_file, "D0012301", "abcd"}).status, 0);
    ASSERT_EQ(Run({"put", m_file, "A0000001", "x"}).status, 0);

    QlaRun dump = Run({"dump", m_file});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Lines come in key order, not in the order of the puts: N0012301 went in first and is listed
    // last. The second column is the value's length in bytes.
    EXPECT_EQ(dump.out,
              "A0000001\t1\nD0012301\t4\nN0012301\t" + std::to_string(note.size()) + "\n");
    QlaRun get = Run({"get", m_file, "N0012301"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, note); // as stored: no terminator added, none printed

    EXPECT_EQ(Run({"delete", m_file, "N0012301"}).status, 0);
    EXPECT_EQ(Run({"delete", m_file, "N0012301"}).status, 0); // absent is fine
    EXPECT_EQ(Run({"dump", m_file}).out, "A0000001\t1\nD0012301\t4\n");
}

TEST_F(StoreCommandTest, FailuresExitOneWithAMessage) {
    ASSERT_EQ(Run({"put", m_file, "N0000101", "note"}).status, 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // Nothing creates this path. The check after the loop proves that neither dump nor delete
    // makes an empty store where none was.
    std::string missing = (m_dir / "none.dat").string();
    for (const Case& c :
         {Case{"absent key", {"get", m_file, "N0000201"}},
          Case{"short key", {"get", m_file, "N00001"}},
          Case{"long key", {"put", m_file, "N000010101", "x"}},
          Case{"empty value", {"put", m_file, "N0000101", ""}},
          Case{"no such file", {"dump", missing}},
          Case{"no such file to delete from", {"delete", missing, "N0000101"}},
          Case{"unknown action", {"list", m_file}}, Case{"missing argument", {"get", m_file}}}) {
        SCOPED_TRACE(c.what);
        QlaRun run = Run(c.args);
        // Wrong usage and failed operations share status 1 here, and stdout stays empty, so a
        // caller reading it never takes a message for data.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("qla store: "), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(StoreCommandTest, RenameCopyAndInfo) {
    ASSERT_EQ(Run({"put", m_file, "N0000101", "first note"}).status, 0);
    ASSERT_EQ(Run({"put", m_file, "N0000201", "second"}).status, 0);
    // Both refused renames must leave the store as it was; the rename that follows still needs
    // N0000101 under its old key.
    EXPECT_EQ(Run({"rename", m_file, "N0000101", "N0000201"}).status, 1) << "a taken key";
    EXPECT_EQ(Run({"rename", m_file, "N0000999", "N0000301"}).status, 1) << "an absent key";
    ASSERT_EQ(Run({"rename", m_file, "N0000101", "N0000301"}).status, 0);
    EXPECT_EQ(Run({"get", m_file, "N0000101"}).status, 1);
    EXPECT_EQ(Run({"get", m_file, "N0000301"}).out, "first note");

    const std::string copy = (m_dir / "COPY.DAT").string();
    ASSERT_EQ(Run({"copy", m_file, copy}).status, 0);
    EXPECT_EQ(Run({"dump", copy}).out, Run({"dump", m_file}).out);
    // Equal dumps prove only equal keys and lengths, so one value is read from the copy as well.
    EXPECT_EQ(Run({"get", copy, "N0000201"}).out, "second");

    QlaRun info = Run({"info", m_file});
    ASSERT_EQ(info.status, 0);
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // output begins with the count. It is still 2, since a rename adds no record.
    EXPECT_EQ(info.out.rfind("records 2\n", 0), 0u) << info.out;
    EXPECT_NE(info.out.find("key size 8\n"), std::string::npos);
}

TEST_F(StoreCommandTest, DamagedStoreIsRefusedAndTornTailMended) {
    ASSERT_EQ(Run({"put", m_file, "N0000101", "first"}).status, 0);
    ASSERT_EQ(Run({"put", m_file, "N0000201", "second"}).status, 0);
    std::string good = ReadAll(m_file);

    std::string damaged = good;
    damaged[85] = 'X'; // the first record's mark
    std::ofstream(m_file, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(Run({"put", m_file, "N0000301", "third"}).status, 1);
    // The refused put must not touch the file: a store damaged before its end is left exactly as
    // found.
    EXPECT_EQ(ReadAll(m_file), damaged);

    // Losing 3 bytes leaves the second record incomplete and the first whole, so the dump below
    // lists just N0000101 with the 5 bytes of "first".
    std::string torn = good.substr(0, good.size() - 3);
    std::ofstream(m_file, std::ios::binary | std::ios::trunc) << torn;
    // A reader changes nothing: it reads the records before the torn one.
    QlaRun dump = Run({"dump", m_file});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "N0000101\t5\n");
    EXPECT_EQ(ReadAll(m_file), torn);
    // The next writer mends it, keeping a copy first.
    QlaRun put = Run({"put", m_file, "N0000301", "third"});
    EXPECT_EQ(put.status, 0);
    EXPECT_NE(put.err.find("USER.DAT.bak"), std::string::npos) << put.err;
    // The copy holds the bytes from before the mending, including the part of the torn record that
    // was left.
    EXPECT_EQ(ReadAll(m_file + ".bak"), torn);
}

} // namespace

namespace {

// Reading needs no write access and no exclusive lock: dump and get work while the program holds
// the store open; a writer beside it waits, then fails naming the lock; failures give the cause.
TEST_F(StoreCommandTest, ReadersWorkWhileTheProgramHoldsTheStore) {
    ASSERT_EQ(Run({"put", m_file, "N0000101", "kept"}).status, 0);
    // Opened in the test process and kept open until Close, so the runs below meet the lock of
    // another live process.
    qla::CUserStore program;
    ASSERT_TRUE(qla::OpenUserStore(program, m_file));
    QlaRun dump = Run({"dump", m_file});
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, "N0000101\t4\n");
    QlaRun get = Run({"get", m_file, "N0000101"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "kept");
    QlaRun put = Run({"put", m_file, "N0000102", "refused"});
    EXPECT_EQ(put.status, 1);
    EXPECT_NE(put.err.find("another program is writing the store"), std::string::npos) << put.err;
    EXPECT_NE(put.err.find("USER.DAT.lck"), std::string::npos) << put.err;
    program.Close();
    // The same key goes in once the store is closed, which shows that the open store caused the
    // refusal.
    EXPECT_EQ(Run({"put", m_file, "N0000102", "now"}).status, 0);
}

// Under a file-size limit a write fails with a message and exit status 1; before, qla died of
// SIGXFSZ and said nothing.
TEST_F(StoreCommandTest, FileSizeLimitIsAnOrdinaryWriteError) {
    ASSERT_EQ(Run({"put", m_file, "N0000101", "kept"}).status, 0);
    const std::string errPath = m_file + ".err";
    pid_t child = fork();
    // The limit is set in a forked child because it would otherwise bind the whole test process;
    // it stays in force across exec. The child leaves through _exit so that it never runs the test
    // program's own exit handlers.
    if (child == 0) {
        // 1000 bytes of room cannot hold the 5000-byte value, while the short message written to
        // the stderr file still fits.
        rlimit limit{static_cast<rlim_t>(fs::file_size(m_file) + 1000),
                     static_cast<rlim_t>(RLIM_INFINITY)};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!std::freopen(errPath.c_str(), "wb", stderr)) {
            _exit(127);
        }
        std::string program = QLA_STAGE_BIN_DIR "/qla";
        std::string value(5000, 'x');
        execl(program.c_str(), program.c_str(), "store", "put", m_file.c_str(), "N0000102",
              value.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The default action of SIGXFSZ ends the process, so a normal exit shows that the signal was
    // dealt with and the write returned an error.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string err = ReadAll(errPath);
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    // The failed write must not cost the record that was there before.
    EXPECT_EQ(Run({"get", m_file, "N0000101"}).out, "kept");
}

} // namespace
