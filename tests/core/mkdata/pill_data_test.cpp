// The look of the sample products: every tablet, caplet and capsule has an imprint, a colour and
// a shape, the compiled pill table says the same, and the picture drawn for it shows that colour.
#include "lists/pill_attributes.h"
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"
#include "mkdata/pill_picture.h"
#include "mkdata/source_loader.h"
#include "mkdata/synthetic_source.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qla::mkdata::test {
namespace {

// Matches the start of the form, so a longer name such as "tablet, chewable" counts as well, while
// a form that has the word further on does not.
bool IsSolidOral(const std::string& form) {
    for (const char* kind : {"tablet", "caplet", "capsule", "softgel"}) {
        if (form.starts_with(kind)) {
            return true;
        }
    }
    return false;
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. The cast to unsigned char keeps bytes of
// 0x80 and above from being sign-extended into the higher bits.
std::uint32_t U32At(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The colour that covers most of the picture apart from the paper, its grid and the shadow.
std::string DominantColour(const std::string& bmp) {
    // Offsets in a BMP header: 18 holds the width, 22 the height and 10 the place where the pixels
    // begin.
    const std::uint32_t width = U32At(bmp, 18);
    const std::uint32_t height = U32At(bmp, 22);
    const std::uint32_t bits = U32At(bmp, 10);
    // Bitmap rows are padded to a multiple of four bytes, so a width of 101 gives a stride of 104.
    // Stepping by the width alone would drift by the padding on each row.
    const std::uint32_t stride = (width + 3) & ~3u;
    std::map<unsigned, int> counts;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            ++counts[static_cast<unsigned char>(bmp[bits + y * stride + x])];
        }
    }
    // The colour table starts after the 14-byte file header and the 40-byte info header. Its
    // entries are four bytes in the order blue, green, red, unused, so they are read backwards to
    // get "r,g,b".
    auto rgb = [&](unsigned index) {
        const std::size_t at = 54 + 4 * index;
        return std::to_string(static_cast<unsigned char>(bmp[at + 2])) + "," +
               std::to_string(static_cast<unsigned char>(bmp[at + 1])) + "," +
               std::to_string(static_cast<unsigned char>(bmp[at]));
    };
    std::string best;
    int most = 0;
    for (auto [index, count] : counts) {
        if (index <= 2) { // paper, grid, shadow
            continue;
        }
        // The map runs in rising index order and the test is strict, so on a tie the lower index
        // wins. A picture of nothing but indices 0 to 2 leaves the result empty.
        if (count > most) {
            most = count;
            best = rgb(index);
        }
    }
    return best;
}

// An unknown name gives "?", which DominantColour cannot return, so the comparison fails instead
// of passing by accident.
std::string Rgb(const std::string& name) {
    const PillColour* c = FindPillColour(name);
    return c ? std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) : "?";
}

TEST(PillData, EverySolidProductHasALookAndItsPictureShowsIt) {
    CSourceLoader loader;
    SourceData source;
    ASSERT_TRUE(loader.Load(std::string(QLA_SOURCE_DIR) + "/dataset", source))
        << (loader.Errors().empty() ? "" : loader.Errors().front());
    std::set<std::string> looks;
    int solid = 0;
    for (const SourceGeneric& g : source.generics) {
        for (const SourceProduct& p : g.products) {
            if (!IsSolidOral(p.form)) {
                continue;
            }
            ++solid;
            SCOPED_TRACE(p.where + " " + p.ndc);
            // Has to stop the test here, because the lines below dereference the picture.
            ASSERT_TRUE(p.picture.has_value());
            EXPECT_NE(FindPillShape(p.picture->shape), nullptr);
            EXPECT_NE(FindPillColour(p.picture->colour), nullptr);
            EXPECT_FALSE(ImprintKey(p.picture->imprint).empty());
            // Imprints tell the sample products apart.
            EXPECT_TRUE(looks.insert(ImprintKey(p.picture->imprint)).second);
            const std::string dominant = DominantColour(RenderPillPicture(*p.picture));
            // With two colours either half may cover more pixels, so both are accepted; a single
            // colour has to match exactly.
            if (p.picture->colour2.empty()) {
                EXPECT_EQ(dominant, Rgb(p.picture->colour));
            } else {
                EXPECT_TRUE(dominant == Rgb(p.picture->colour) ||
                            dominant == Rgb(p.picture->colour2))
                    << dominant;
            }
        }
    }
    // Without a lower bound the test would pass if the loops met no solid product at all.
    EXPECT_GT(solid, 100);
}

TEST(PillData, CompiledTableAgreesWithTheSource) {
    CPillTable table;
    ASSERT_TRUE(table.Load(QLA_BUILD_DATA_DIR)) << table.Problem();
    CSourceLoader loader;
    SourceData source;
    ASSERT_TRUE(loader.Load(std::string(QLA_SOURCE_DIR) + "/dataset", source));
    // The values point into source, which must stay unchanged while the map is in use.
    std::map<std::string, const SourcePicture*> byPath;
    std::size_t pictures = 0;
    for (const SourceGeneric& g : source.generics) {
        for (const SourceProduct& p : g.products) {
            if (p.picture) {
                // Counted apart from the map, since two products with the same picture path would
                // share one map entry and hide a missing row.
                ++pictures;
                byPath[PillPicturePath(p.ndc, p.picture->inFolder)] = &*p.picture;
            }
        }
    }
    EXPECT_EQ(table.Products().size(), pictures);
    for (const PillProduct& p : table.Products()) {
        SCOPED_TRACE(p.label + " " + p.strength);
        // Checked before the lookup below: operator[] on an absent path would insert a null
        // pointer, which is then dereferenced.
        ASSERT_TRUE(byPath.count(p.picture));
        const SourcePicture& s = *byPath[p.picture];
        EXPECT_EQ(p.side1, s.imprint);
        EXPECT_EQ(p.side2, s.imprint2);
        EXPECT_EQ(p.colour, s.colour);
        EXPECT_EQ(p.shape, s.shape);
        EXPECT_FALSE(p.generic.empty());
    }
}

TEST(PillData, SyntheticTabletsAndCapsulesHaveImprints) {
    const SourceData source = MakeSyntheticSource(400, 3);
    int pills = 0;
    for (const SourceGeneric& g : source.generics) {
        for (const SourceProduct& p : g.products) {
            // Compares the whole form, unlike IsSolidOral, so other solid forms are passed over
            // here.
            if (p.form == "tablet" || p.form == "capsule") {
                ++pills;
                ASSERT_TRUE(p.picture.has_value());
                EXPECT_FALSE(p.picture->imprint.empty());
                EXPECT_NE(FindPillColour(p.picture->colour), nullptr);
            }
        }
    }
    EXPECT_GT(pills, 0);
}

} // namespace
} // namespace qla::mkdata::test
