// Compiles a two-drug source and compares every file the compiler writes with bytes assembled
// here by hand from the file layouts.
#include "mkdata/data_compiler.h"
#include "mkdata/source_loader.h"
#include "mkdata_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace qla::mkdata::test {
namespace {

std::map<std::string, std::string> ExpectedFiles() {
    std::map<std::string, std::string> f;
    auto var = [&](const std::string& name, const VariableFile& file, bool indexed) {
        f[name + ".MED"] = file.data;
        if (indexed) {
            f[name + ".MDX"] = file.Index();
        }
    };
    var("GBNAMES", VariableFile().Text("Alpha").Text("Beta").Text("Brandy"), true);
    var("STRENGTH", VariableFile().Text("10 mg"), true);
    var("FORMS", VariableFile().Text("Tablet%coated"), false);
    var("TCNAMES", VariableFile().Text("Pain"), false);
    var("TCPVIEW", VariableFile().Text("Eases pain."), true);
    var("LBL", VariableFile().Text("Take with food"), true);
    var("DAA", VariableFile().Text("NSAIDs"), true);
    // No product has a picture: the pill table is only its header.
    var("PILLID", VariableFile().Text("QLA PILLID 1"), true);
    // Alpha: title, sections 1-8, the note; Beta: title, 1-7, the shared storage text, the
    // medical alert, the shared note.
    VariableFile sections;
    for (const char* t : {"Alpha (AL-fa)", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "Keep cool.",
                          "NOTE.", "Beta", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "ALERT."}) {
        sections.Text(t);
    }
    var("SECTION", sections, true);
    f["IDXSEC.MED"] = std::string("\0\1\2\3\4\5\6\7\x08\x0a\0\1\2\3\4\5\6\7\x09", 19);
    f["LGMONO.MED"] =
        U16({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10}) + U16({11, 12, 13, 14, 15, 16, 17, 18, 9, 19, 10});
    f["CDPLUS.MED"] =
        U16({1}) + std::string("\1\0\0", 3) + U16({1}) + U16({0}) + std::string(3, '\0') + U16({0});
    f["GCNLBL.MED"] = std::string("\1\0\0\0\0", 5) + std::string(5, '\0');
    f["MMAD.MED"] = U32({100000, 400000, 0, 0}) + "\x02";
    f["CDP.MED"] = U16({1, 1, 16, 1, 1, 1, 1}) + U16({2, 2, 16, 0, 3, 2, 1});
    f["CL.MED"] = "OF";
    f["CDPTC.MED"] = std::string("\1\0\0\1\0\0", 6);
    f["MI.MED"] = "000000000000";
    f["NDC.MED"] = "1111122223344444555566";
    // Name tree: the placeholder, Alpha under its generic name, Beta under its generic name and
    // its drug name Brandy; all shown at level 0, the last marked.
    f["GBTREE.MED"] = U32({0x10050001, 0x11030001, 0x11030002, 0x31040002});
    f["RELATED.MED"] = VariableFile().Record(U16({1, 2})).Record(U16({1, 4})).data;
    f["GBFIND.MED"] = U16({0, 3, 2, 3, 4});
    // Class tree: the placeholder, the open-and-close heading Pain (icon 1), the drugs beneath.
    f["TCTREE.MED"] = U32({0x10050001, 0x70120001, 0x03040001, 0x23040002});
    f["TCFIND.MED"] = U16({1, 3, 2, 3, 4, 2});
    var("DRUGINTR", VariableFile().Record(U16({2, 1, 0, 0})).Record(U16({1, 1, 0, 0})), true);
    std::string master = "0031ab";
    master.resize(27, ' ');
    master += "Ch 1";
    master.resize(57, ' ');
    var("INTRMSTR", VariableFile().Text(master), true);
    var("INTRMONO", VariableFile().Text("").Text("").Text("Bleeds."), true);
    var("QLADDCM", VariableFile().Record(U16({2, 10001, 0, 0})).Record(U16({0, 0})), true);
    var("QLAINDM", VariableFile().Record(U16({1, 0})).Record(U16({2, 0})), true);
    var("DDCMNAME", VariableFile().Text("Ache").Text("Ulcer"), true);
    var("DDCMREFS", VariableFile().Text("Label"), true);
    f["THERAPY.MED"] = std::string("\7", 1) + U16({1}) + std::string("\7", 1) + U16({1}) +
                       std::string("\0", 1) + U16({1});
    f["THERAPYS.MED"] = U16({300});
    f["DFMAP.MED"] = std::string("\2\0\0\0\0", 5);
    var("DFLMONO", VariableFile().Text("").Text("\\m5\\r\\f3Alcohol\\f0\\rAvoid it.\\r"), true);
    auto tableFile = [](std::uint32_t version, std::uint32_t drugs, std::uint32_t classes,
                        std::uint32_t filters, const std::string& data) {
        auto entry = [](const std::string& name, std::uint32_t recordLength, std::uint32_t count) {
            return U32({static_cast<std::uint32_t>(21 + name.size()), 1, recordLength, count,
                        recordLength * count}) +
                   name + '\0';
        };
        return U32({0xA027EE49u, 16, version, 3}) + entry("Drug tree", 2, drugs) +
               entry("Class tree", 2, classes) + entry("Filter table", 4, filters) + data;
    };
    f["EMPTYPL.MED"] = tableFile(450, 4, 4, 0, U16({1, 0, 0, 0}) + U16({1, 0, 0, 0}));
    // The older data lacks Brandy: its trees hold Alpha only.
    f["TCTREE.$ED"] = U32({0x10050001, 0x70120001, 0x23040001});
    f["410450.GBF"] = U32({0, 1});
    f["samples/OLD.QLA"] = U16({0, 1});
    f["samples/OLD.tc"] = U16({0, 1, 1});
    f["samples/OLD.cdp"] = U32({1, 0x23040001});
    f["samples/L410.QLA"] =
        tableFile(410, 2, 3, 2, U16({0, 1}) + U16({0, 1, 1}) + U32({1, 0x23040001}));
    return f;
}

TEST(CompileTinySource, WritesEveryFileByteForByte) {
    CTempFolder src;
    CTempFolder out;
    WriteTinySource(src.Path());
    CSourceLoader loader;
    SourceData data;
    ASSERT_TRUE(loader.Load(src.Path(), data))
        << (loader.Errors().empty() ? "" : loader.Errors().front());
    CDataCompiler compiler;
    ASSERT_TRUE(compiler.Compile(data, out.Path()))
        << (compiler.Errors().empty() ? "" : compiler.Errors().front());

    const auto expected = ExpectedFiles();
    std::set<std::string> written;
    for (const auto& e : std::filesystem::recursive_directory_iterator(out.Path())) {
        if (e.is_regular_file()) {
            written.insert(std::filesystem::relative(e.path(), out.Path()).generic_string());
        }
    }
    std::set<std::string> wanted;
    for (const auto& [name, bytes] : expected) {
        wanted.insert(name);
    }
    EXPECT_EQ(written, wanted);
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(out / name), bytes);
    }
}

// A product whose label warnings or food monographs differ from its drug's gets a clinical key
// of its own, with its own label list and food map; a product without such changes keeps the
// drug's key.
TEST(CompileTinySource, ProductsWithTheirOwnLabelsOrFoodsGetTheirOwnClinicalKey) {
    CTempFolder src;
    CTempFolder out;
    WriteTinySource(src.Path());
    const auto alpha = src / "drugs" / "alpha.yaml";
    std::string text = ReadBytes(alpha);
    const std::string first = "ndc: 11111-2222-33}\n";
    text.insert(text.find(first) + first.size(),
                "  - {strength: 10 mg, form: tab, availability: OTC, ndc: 11111-2222-44,\n"
                "     labels: [], foods: []}\n"
                "  - {strength: 10 mg, form: tab, availability: OTC, ndc: 11111-2222-55}\n");
    WriteText(alpha, text);
    CSourceLoader loader;
    SourceData data;
    ASSERT_TRUE(loader.Load(src.Path(), data))
        << (loader.Errors().empty() ? "" : loader.Errors().front());
    CDataCompiler compiler;
    ASSERT_TRUE(compiler.Compile(data, out.Path()));

    const std::string drugs = ReadBytes(out / "CDP.MED");
    ASSERT_EQ(drugs.size(), 4 * 14u);
    auto key = [&](int drug) {
        return drugs.substr(static_cast<std::size_t>(drug - 1) * 14 + 2, 2);
    };
    EXPECT_EQ(key(1), U16({1}));
    EXPECT_EQ(key(2), U16({2}));
    EXPECT_EQ(key(3), U16({1}));
    EXPECT_EQ(key(4), U16({3})); // Beta
    // Key 2: the same allergy and dose as key 1, no food map and no labels.
    EXPECT_EQ(ReadBytes(out / "CDPLUS.MED").substr(0, 21),
              U16({1}) + std::string("\1\0\0", 3) + U16({1}) + U16({0}) + std::string("\1\0\0", 3) +
                  U16({1}) + U16({0}) + std::string(3, '\0') + U16({0}));
    EXPECT_EQ(ReadBytes(out / "GCNLBL.MED"), std::string("\1\0\0\0\0", 5) + std::string(10, '\0'));
}

// A monograph naming its drugs on both sides pairs each with the others, never with itself, so
// two products of one drug are not reported as interacting.
TEST(CompileTinySource, DrugsOnBothSidesOfAMonographPairOnlyWithEachOther) {
    CTempFolder src;
    CTempFolder out;
    WriteTinySource(src.Path());
    const auto interactions = src / "interactions.yaml";
    std::string text = ReadBytes(interactions);
    const std::string sides = "drugs: [alpha], with: [beta]";
    ASSERT_NE(text.find(sides), std::string::npos);
    text.replace(text.find(sides), sides.size(), "drugs: [alpha, beta], with: [beta, alpha]");
    WriteText(interactions, text);
    CSourceLoader loader;
    SourceData data;
    ASSERT_TRUE(loader.Load(src.Path(), data));
    CDataCompiler compiler;
    ASSERT_TRUE(compiler.Compile(data, out.Path()));
    const auto expected = ExpectedFiles();
    EXPECT_EQ(ReadBytes(out / "DRUGINTR.MED"), expected.at("DRUGINTR.MED"));
}

} // namespace
} // namespace qla::mkdata::test
