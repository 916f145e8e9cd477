// The search's output, held fixed while the search is made faster: for a table of requests on a
// synthetic data set, the printed results and the bytes of the saved results file, against
// digests of what they were when the table was written. A digest that changes means the output
// changed; when the synthetic data set itself is changed on purpose, the digests are made again
// by running this test with QLA_PRINT_SEARCH_DIGESTS=1.
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

namespace qla {
namespace {

struct Output {
    int code = -1;
    std::string out;
};

Output RunQla(const std::string& args) {
    Output result;
    std::string command = std::string(QLA_STAGE_BIN_DIR) + "/qla " + args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, got);
    }
    int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::uint64_t Digest(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Request {
    const char* args;
    int code;
    std::uint64_t printed;
    std::uint64_t saved; // 0: no results file
};

// Digests made on the search before it was made faster.
const Request kRequests[] = {
    {"pharmacist or symptoms or treatment", 0, 0x82234a442ad010d0ULL, 0x5c1c7461b2390929ULL},
    {"zqxvw or wqpjh or kkztb", 1, 0x1100b9fcd4196296ULL, 0x0000000000000000ULL},
    {"zqxvw or wqpjh or blood", 0, 0x82234a442ad010d0ULL, 0x9e320727eae4c6f7ULL},
    {"--sections 2 'pharm*'", 0, 0x71e56d90f2b7029dULL, 0xe48ffdff4f8f6f6eULL},
    {"blood and water andnot before", 0, 0x04357e1aa98bd679ULL, 0x5d5408525fa8c817ULL},
    {"blood andnot water", 0, 0x04357e1aa98bd679ULL, 0xc293a84b3acd42c2ULL},
    {"oral or zolol", 0, 0x82234a442ad010d0ULL, 0xa329ab19cea335abULL},
    {"oral andnot 'zol*'", 0, 0x49568994c96eb985ULL, 0x633811a266dc3b4eULL},
    {"'amam*' and oral", 0, 0x04357e1aa98bd679ULL, 0xffeaa7bf0b66c799ULL},
    {"--sections 1 zolol or cedogavir", 0, 0x1e03f3fda0903121ULL, 0x3981a8cc385d330dULL},
    {"--availability 1 symptoms", 0, 0xe56ca69344949384ULL, 0x38c3f75bd5eafec3ULL},
    {"--availability 2 --form 8 treatment", 0, 0xfeec2ff1c228cbd6ULL, 0xa88d74351967d448ULL},
    {"--sections 18 'dose*' or tell", 0, 0x82234a442ad010d0ULL, 0x71cb59e40456405fULL},
    {"--sections 1 'water*' and 'blo*'", 1, 0x6a7507dbcb514a2cULL, 0x0000000000000000ULL},
    {"'take with' or doctor", 0, 0x82234a442ad010d0ULL, 0x123f22615dd55a9fULL},
    {"--sections 4 'pha*' or 'wat*' or 'bef*'", 0, 0x4f51a8025d96c378ULL, 0x6ccbe646b0d0b7d1ULL},
};

TEST(SearchOutputTest, ResultsAndResultsFilesAreThoseOfBefore) {
    if (!std::filesystem::exists(std::string(QLA_STAGE_BIN_DIR) + "/qla")) {
        GTEST_SKIP() << "qla is not built";
    }
    test::CTempFolder folder;
    const std::string data = folder.File("data");
    ASSERT_EQ(RunQla("mkdata --synthetic 400 --seed 3 " + data).code, 0);
    bool print = std::getenv("QLA_PRINT_SEARCH_DIGESTS") != nullptr;
    int index = 0;
    for (const Request& request : kRequests) {
        SCOPED_TRACE(request.args);
        const std::string saved = folder.File(std::to_string(index++) + ".SRL");
        Output printed = RunQla("--data " + data + " search --save " + saved + " " + request.args);
        std::uint64_t file = std::filesystem::exists(saved) ? Digest(ReadFile(saved)) : 0;
        if (print) {
            std::printf("    {\"%s\", %d, 0x%016llxULL, 0x%016llxULL}, // %zu bytes\n",
                        request.args, printed.code,
                        static_cast<unsigned long long>(Digest(printed.out)),
                        static_cast<unsigned long long>(file), printed.out.size());
            continue;
        }
        EXPECT_EQ(printed.code, request.code);
        EXPECT_EQ(Digest(printed.out), request.printed) << printed.out.substr(0, 400);
        EXPECT_EQ(file, request.saved);
    }
}

} // namespace
} // namespace qla
