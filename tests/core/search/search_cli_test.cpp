/*
 * Runs the built qla program as a child process and checks the exit code and the text it prints
 * for searching, dumping a results file and exporting the corpus. SetUp writes the small catalogue
 * into a temporary folder and keeps the option naming that folder, which the tests put in front of
 * their commands. RunQla makes one shell line of it, reads the output to its end and returns it
 * with the exit code. The searches here end with 0 when results open, 1 when no term hits and 2
 * when the request is refused.
 */
#include "core/search/search_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace qla {
namespace {

struct Output {
    // Stays -1 when the pipe cannot be opened and is also used for a child ended by a signal; no
    // real exit code, 0 to 255, equals it.
    int code = -1;
    std::string out;
};

// Runs qla with the arguments (which hold no characters the shell would read) and collects
// stdout, and stderr when asked.
Output RunQla(const std::string& args, bool withStderr = false) {
    Output result;
    std::string command = std::string(QLA_STAGE_BIN_DIR) + "/qla " + args;
    command += withStderr ? " 2>&1" : " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    // The pipe is drained before pclose, since a child with much output would otherwise block or
    // be cut off while writing.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, got);
    }
    int status = ::pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be extracted.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SearchCommandTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(QLA_STAGE_BIN_DIR) + "/qla")) {
            GTEST_SKIP() << "qla is not built";
        }
        ASSERT_TRUE(m_data.Write());
        m_data_arg = "--data " + m_data.dir.Path() + " ";
    }

    test::SearchCatalogue m_data;
    std::string m_data_arg;
};

TEST_F(SearchCommandTest, PrintsResultsInTreeOrder) {
    // The quotes keep the shell from expanding the star as a file pattern.
    Output run = RunQla(m_data_arg + "search --sections 2 'aspirin*'");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "0x40002\tAspirinate Capsule\n"
                       "0x40003\tPenicillin Capsule\n"
                       "Search Complete - 2 found\n");
    // Form 8 is the capsule, which both drugs are; availability 2 wants the letter F, so
    // Aspirinate with its O drops out.
    run = RunQla(m_data_arg + "search --sections 2 --form 8 --availability 2 'aspirin*'");
    EXPECT_EQ(run.out, "0x40003\tPenicillin Capsule\nSearch Complete - 1 found\n");
    // Evaluated left to right: Aspirin has both "relieves" and "headache", Penicillin passes
    // through "nausea" alone.
    run = RunQla(m_data_arg + "search --sections 18 relieves and headache or nausea");
    EXPECT_EQ(run.out, "0x40001\tAspirin 325 mg Tablet\n"
                       "0x40003\tPenicillin Capsule\n"
                       "Search Complete - 2 found\n");
}

TEST_F(SearchCommandTest, RefusesAndReportsLikeTheDialog) {
    Output run = RunQla(m_data_arg + "search 'asp*rin'", true);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "Search strings cannot have wildcards in the middle.\n");
    run = RunQla(m_data_arg + "search --sections 0 aspirin", true);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "Please select one or more sections to search.\n");
    run = RunQla(m_data_arg + "search zebra andnot yak", true);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "No entries found for:\n\"zebra\" and not \n\"yak\".\n");
    // A hit of any term opens the results, even when no drug passes.
    run = RunQla(m_data_arg + "search zebra andnot aspirin", true);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Search Complete - 0 found\n");
    run = RunQla(m_data_arg + "search --save " + m_data.dir.File("out.txt") + " aspirin", true);
    EXPECT_EQ(run.code, 2);
    EXPECT_FALSE(std::filesystem::exists(m_data.dir.File("out.txt")));
}

TEST_F(SearchCommandTest, SavesAResultsFileThatDumps) {
    const std::string file = m_data.dir.File("found.SRL");
    Output run = RunQla(m_data_arg + "search --sections 1 --save " + file + " calmora");
    ASSERT_EQ(run.code, 0);
    run = RunQla("srl dump " + file);
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("title: Search Results - \"calmora\"\n"), std::string::npos) << run.out;
    // The dumped entry carries the form code in bits 20 to 24: tablet code 16 gives 0x01000000,
    // added to 0x40004 for drug 4. The search listing prints entries without these bits.
    EXPECT_NE(run.out.find("sections: 1\nresults: 1\n0x01040004\n"), std::string::npos) << run.out;
}

TEST_F(SearchCommandTest, ExportsOneSectionTextPerLine) {
    const std::string file = m_data.dir.File("corpus.txt");
    ASSERT_EQ(RunQla(m_data_arg + "export-corpus " + file).code, 0);
    std::string corpus;
    ASSERT_TRUE(ReadFileBytes(file, corpus));
    // The line code stays as the two characters backslash and r, so a text never breaks its line
    // and the seven section texts give seven line ends.
    EXPECT_EQ(corpus.rfind("Aspirin\nRelieves pain and fever.\\rHeadache relief.\n", 0), 0u);
    EXPECT_EQ(std::count(corpus.begin(), corpus.end(), '\n'), 7);
}

} // namespace
} // namespace qla
