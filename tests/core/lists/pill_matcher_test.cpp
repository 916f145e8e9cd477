// Finding a loose pill by imprint, colour and shape over a small pill table, and a table that is
// missing or damaged.
#include "data/record_writer.h"
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qla {
namespace {

// drug, label, shape, colour, colour2, side1, side2
const PillProduct kFixture[] = {
    {1,
     "Alvane",
     "Alpha",
     "10 mg",
     "round",
     "white",
     "",
     "QL 325",
     "",
     "PILLS/1.001",
     {},
     {},
     0,
     0,
     -1},
    {2,
     "Alvane",
     "Alpha",
     "20 mg",
     "round",
     "white",
     "",
     "QL 3250",
     "20",
     "PILLS/2.001",
     {},
     {},
     0,
     0,
     -1},
    {3, "Betamol", "Beta", "5 mg", "oval", "yellow", "", "AX-12", "QL 3", "", {}, {}, 0, 0, -1},
    {4,
     "Capsa",
     "Gamma",
     "250 mg",
     "capsule",
     "blue",
     "white",
     "RN 600",
     "",
     "PILLS/4.001",
     {},
     {},
     0,
     0,
     -1},
    {5,
     "Deltin",
     "Delta",
     "1 mg",
     "triangle",
     "white",
     "",
     "M 7",
     "",
     "PILLS/5.001",
     {},
     {},
     0,
     0,
     -1},
    {6,
     "Epsil",
     "Epsilon",
     "2 mg",
     "capsule",
     "green",
     "yellow",
     "QL 31",
     "",
     "PILLS/6.001",
     {},
     {},
     0,
     0,
     -1},
};

// Builds a whole table in memory: the header record, then one record per product, in fixture
// order. The header can be replaced to make a table that must be refused.
std::string TableBytes(std::string_view header = CPillTable::kHeader) {
    CRecordWriter w = CRecordWriter::Variable(true);
    w.AddText(header);
    for (const PillProduct& p : kFixture) {
        w.AddText(CPillTable::Record(p));
    }
    return w.Data();
}

// The request's three texts are imprint, colour and shape; an empty one sets no condition. The
// expected drugs are compared in order, so a case checks ranking as well as selection.
struct RequestCase {
    const char* name;
    PillRequest request;
    std::vector<int> drugs; // in the order shown
};

class PillRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(PillRequests, FindTheProductsThatLookLikeIt) {
    CPillTable table;
    ASSERT_TRUE(table.Parse(TableBytes()));
    // Parsing can succeed and still drop a product, so the count is checked before any search is
    // judged.
    ASSERT_EQ(table.Products().size(), std::size(kFixture));
    std::vector<int> drugs;
    for (const PillMatch& m : CPillMatcher(table).Find(GetParam().request)) {
        drugs.push_back(m.product->drug);
    }
    EXPECT_EQ(drugs, GetParam().drugs);
}

// Imprints are compared without case, blanks or punctuation: "q-l.325" equals drug 1's "QL 325"
// and is a prefix of drug 2's "QL 3250". Either side and either colour may match, and all
// conditions given must hold, so "ql3" with green leaves only drug 6. An unknown colour empties
// the result even though "QL" alone would match. The case names become test names, which gtest
// limits to letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, PillRequests,
                         ::testing::Values(
                             // Exact first (drug 3's back side is "QL 3"), then prefixes by label.
                             RequestCase{
                                 "PrefixOtherSpacingAndCase", {"ql 3", "", ""}, {3, 1, 2, 6}},
                             RequestCase{"ExactIgnoresPunctuation", {"q-l.325", "", ""}, {1, 2}},
                             RequestCase{"SecondSide", {"20", "", ""}, {2}},
                             RequestCase{"ColourOnlyEitherHalf", {"", "yellow", ""}, {3, 6}},
                             RequestCase{"ShapeOnly", {"", "", "capsule"}, {4, 6}},
                             RequestCase{"ColourAndShape", {"", "WHITE", "round"}, {1, 2}},
                             RequestCase{"ImprintAndColour", {"ql3", "green", ""}, {6}},
                             RequestCase{"NothingFound", {"ZZ 9", "", ""}, {}},
                             RequestCase{"UnknownColourIsRefused", {"QL", "mauve", ""}, {}},
                             RequestCase{"BlanksAreNoRequest", {" - ", "", ""}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the rank and the product details behind each match, which the table of requests does
// not compare.
TEST(PillMatcher, RanksExactThenPrefixThenLooksAndSaysWhatIsWrong) {
    CPillTable table;
    ASSERT_TRUE(table.Parse(TableBytes()));
    const CPillMatcher matcher(table);
    const auto found = matcher.Find({"QL 31", "", ""});
    // "QL 31" equals drug 6's imprint, and no other imprint begins with it.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rank, PillRank::Exact);
    EXPECT_EQ(found[0].product->label, "Epsil");
    EXPECT_EQ(found[0].product->generic, "Epsilon");
    EXPECT_EQ(found[0].product->strength, "2 mg");
    EXPECT_EQ(found[0].product->picture, "PILLS/6.001");
    const auto ranked = matcher.Find({"QL3", "", ""});
    // Drug 3 matches exactly through its second side; drugs 1, 2 and 6 only begin with QL3.
    ASSERT_EQ(ranked.size(), 4u);
    EXPECT_EQ(ranked[0].rank, PillRank::Exact);
    EXPECT_EQ(ranked[1].rank, PillRank::Prefix);
    EXPECT_EQ(ranked[3].rank, PillRank::Prefix);
    // With no imprint to compare, a match can only rank by looks.
    EXPECT_EQ(matcher.Find({"", "white", ""})[0].rank, PillRank::LooksOnly);
    // A limit keeps the best ones.
    const auto first = matcher.Find({"QL3", "", ""}, 2);
    // The limit is applied after ranking: from 3, 1, 2, 6 it keeps 3 and 1. Cutting in table order
    // would have lost the exact match, which is the third product.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].product->drug, 3);
    EXPECT_EQ(first[1].product->drug, 1);

    // The answer is the reason for refusing a request, and an empty string means it can be
    // searched. The word the user gave is repeated in the message.
    EXPECT_EQ(CPillMatcher::CheckRequest({"", "mauve", ""}), "unknown colour 'mauve'");
    EXPECT_EQ(CPillMatcher::CheckRequest({"", "", "star"}), "unknown shape 'star'");
    EXPECT_EQ(CPillMatcher::CheckRequest({}), "give an imprint, a colour or a shape");
    EXPECT_EQ(CPillMatcher::CheckRequest({"x", "", ""}), "");
}

// Separates a table that is absent from one that cannot be read, and both from a sound table with
// a product this program does not know. The same table object is used throughout, so each load or
// parse must replace the state left by the last.
TEST(PillTable, MissingOrDamagedTableOffersNothing) {
    qla::test::CTempFolder folder;
    CPillTable table;
    EXPECT_FALSE(table.Load(folder.Path()));
    EXPECT_EQ(table.GetState(), CPillTable::State::Missing);

    const std::string good = TableBytes();
    // Each case breaks the table in one way. The last one gives its length explicitly because the
    // bytes include a zero, which would end a C string early, and splits the literal so that "ab"
    // is not taken as more hex digits.
    struct Damage {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"Empty", ""},
        {"OtherHeader", TableBytes("QLA PILLID 9")},
        {"CutShort", good.substr(0, good.size() - 3)},
        {"OddByte", good + "x"},
        {"NoTerminator", std::string("\x02\x00"
                                     "ab",
                                     4)},
    };
    // A refused table must hold no products and must give a reason, so callers never search a
    // half-read one.
    for (const Damage& d : damages) {
        EXPECT_FALSE(table.Parse(d.bytes)) << d.name;
        EXPECT_EQ(table.GetState(), CPillTable::State::Damaged) << d.name;
        EXPECT_TRUE(table.Products().empty()) << d.name;
        EXPECT_FALSE(table.Problem().empty()) << d.name;
    }
    // A record with too few fields or a bad drug number damages the table; a colour this
    // program does not know only drops that product.
    CRecordWriter w = CRecordWriter::Variable(true);
    w.AddText(CPillTable::kHeader);
    // All ten fields are present here; the drug number 0 is what makes the record bad.
    w.AddText("0\tA\tB\t1 mg\tround\twhite\t\tX\t\t");
    EXPECT_FALSE(table.Parse(w.Data()));
    CRecordWriter newer = CRecordWriter::Variable(true);
    newer.AddText(CPillTable::kHeader);
    newer.AddText("7\tA\tB\t1 mg\tround\tmauve\t\tX\t\t");
    newer.AddText("8\tC\tD\t1 mg\tround\twhite\t\tY\t\t");
    ASSERT_TRUE(table.Parse(newer.Data()));
    // Product 7 is left out for its colour while product 8 after it is kept, so parsing goes on
    // past the dropped record.
    ASSERT_EQ(table.Products().size(), 1u);
    EXPECT_EQ(table.Products()[0].drug, 8);

    // The folder that counted as missing at the start now holds the file, and loading it brings
    // the table from its earlier state to Ready with all six products.
    ASSERT_TRUE(WriteFileBytes(folder.Path() + "/PILLID.MED", good));
    EXPECT_TRUE(table.Load(folder.Path()));
    EXPECT_EQ(table.GetState(), CPillTable::State::Ready);
    EXPECT_EQ(table.Products().size(), std::size(kFixture));
}

} // namespace
} // namespace qla
