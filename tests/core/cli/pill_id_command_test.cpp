// qla pill-id over the compiled sample data: one product a line, best match first; a request
// that cannot be answered is refused with exit status 2.
#include "qla_runner.h"

#include <gtest/gtest.h>

namespace {

using qla::test::RunQla;

TEST(PillIdCommand, ListsMatchesBestFirstAndRefusesBadRequests) {
    // The imprint is typed in lower case with a hyphen and still has to match "QL 311" as exact.
    auto run = RunQla({"--data", QLA_BUILD_DATA_DIR, "pill-id", "--imprint", "ql-311"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this checks the first
    // row.
    EXPECT_EQ(run.out.rfind("exact\t", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\tLoratadine\t10 mg\tQL 311\toval\twhite\tPILLS/"), std::string::npos)
        << run.out;

    run =
        RunQla({"--data", QLA_BUILD_DATA_DIR, "pill-id", "--color", "GREEN", "--shape", "capsule"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The slash shows a product with a second colour; one matching colour is enough.
    EXPECT_NE(run.out.find("\tcapsule\tgreen/"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\toval\t"), std::string::npos);

    // The imprint is usable, but an unknown colour still refuses the whole request, and the
    // message names known ones.
    run = RunQla({"--data", QLA_BUILD_DATA_DIR, "pill-id", "--imprint", "QL", "--color", "mauve"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown colour 'mauve'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lightblue"), std::string::npos);
    // A blank imprint counts as none given.
    run = RunQla({"--data", QLA_BUILD_DATA_DIR, "pill-id", "--imprint", " "});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("give an imprint, a colour or a shape"), std::string::npos);

    // Here the request is valid and the data is missing, hence status 1.
    run = RunQla({"--data", "/nonexistent-folder", "pill-id", "--shape", "round"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no pill identification table"), std::string::npos) << run.err;
}

} // namespace
