// The compiler's command line: usage faults, a source that cannot be read, and a synthetic set
// that is the same for the same seed.
#include "mkdata/mkdata_tool.h"
#include "mkdata_test_support.h"

#include <gtest/gtest.h>

namespace qla::mkdata::test {
namespace {

// A rejected command line returns 2, which is distinct from the 1 for a source that cannot be
// read. The rows cover a missing output folder, a count of 0 or 60001, a count with letters after
// its digits, and --media without a value. The trace shows just the first argument, so the four
// --synthetic rows look alike in a failure.
TEST(MkdataTool, RefusesBadArgumentsWithUsageCode) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"only-one"},
                                               {"a", "b", "c"},
                                               {"--synthetic", "0", "out"},
                                               {"--synthetic", "60001", "out"},
                                               {"--synthetic", "12x", "out"},
                                               {"--synthetic", "5"},
                                               {"src", "out", "--media"}}) {
        SCOPED_TRACE(args.empty() ? std::string("(none)") : args.front());
        EXPECT_EQ(RunMkdata(args), 2);
    }
}

TEST(MkdataTool, MissingSourceFails) {
    CTempFolder out;
    EXPECT_EQ(RunMkdata({(out / "no-such-folder").string(), out / "data"}), 1);
}

// The first two runs must give equal bytes in each listed file, and the third, with another seed,
// different ones.
TEST(MkdataTool, SyntheticSetDependsOnlyOnTheSeed) {
    CTempFolder a;
    CTempFolder b;
    CTempFolder c;
    ASSERT_EQ(RunMkdata({"--synthetic", "300", "--seed", "5", a.Path()}), 0);
    ASSERT_EQ(RunMkdata({"--synthetic", "300", "--seed", "5", b.Path()}), 0);
    ASSERT_EQ(RunMkdata({"--synthetic", "300", "--seed", "6", c.Path()}), 0);
    for (const char* file : {"CDP.MED", "SECTION.MED", "GBTREE.MED", "DRUGINTR.MED"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadBytes(a / file), ReadBytes(b / file));
        EXPECT_NE(ReadBytes(a / file), ReadBytes(c / file));
    }
    // 300 drugs at 14 bytes each make 4200 bytes.
    EXPECT_EQ(ReadBytes(a / "CDP.MED").size(), 300u * 14u);
}

} // namespace
} // namespace qla::mkdata::test
