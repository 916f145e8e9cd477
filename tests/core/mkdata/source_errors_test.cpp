// A source with one fault is refused with a message naming the file and the field.
#include "mkdata/source_loader.h"
#include "mkdata_test_support.h"

#include <gtest/gtest.h>

namespace qla::mkdata::test {
namespace {

// One edit to the tiny source and the message it must cause. The first place in the file where the
// from text occurs is replaced, so that text has to be specific enough to hit the intended field.
struct FaultCase {
    const char* name;
    const char* file; // relative to the source folder
    const char* from; // text replaced in that file
    // Null stands for a text of 201 characters, one more than a form text may have.
    const char* to;
    // Compared as the beginning of a message, so a row may stop early, as BrokenYaml does after
    // "line " to stay independent of the parser's own wording.
    const char* error; // expected in the message, after the folder name
};

// Each row starts from a fresh copy of the valid source, so rows do not affect one another.
// Several limits are tried with the first value past them: 256 where 255 is the most, 500 where
// 499 is, 3 where 2 is. In the dose rows the amount is the unit count times the strength: 16
// tablets of 10 mg make 160 mg, above the maximum of 80 mg.
const FaultCase kFaults[] = {
    {"UnknownClass", "drugs/beta.yaml", "classes: [pain]", "classes: [pian]",
     "drugs/beta.yaml: classes: unknown class 'pian'"},
    {"UnknownProductClass", "drugs/alpha.yaml", "form: tab,", "form: tab, classes: [x],",
     "drugs/alpha.yaml: products[0].classes: unknown class 'x'"},
    {"DanglingInteractionPartner", "interactions.yaml", "with: [beta]", "with: [gamma]",
     "interactions.yaml: interactions[0].with: unknown generic 'gamma'"},
    {"DanglingCondition", "drugs/alpha.yaml", "condition: ulcer", "condition: ulcre",
     "drugs/alpha.yaml: contraindications[0].condition: unknown condition 'ulcre'"},
    {"UnknownForm", "drugs/beta.yaml", "form: tab", "form: pill",
     "drugs/beta.yaml: products[0].form: unknown form 'pill'"},
    {"UnknownSharedText", "drugs/beta.yaml", "\"@store\"", "\"@stor\"",
     "drugs/beta.yaml: monograph: unknown shared text '@stor'"},
    {"FormTextOver200", "forms.yaml", "Tablet%coated", nullptr,
     "forms.yaml: forms[0].text: text of 201 characters is longer than 200"},
    {"FormIconOfAHeading", "forms.yaml", "code: 16}", "code: 16, icon: 1}",
     "forms.yaml: forms[0].icon: 1 is outside 3..31"},
    {"IngredientCodeOver16Bits", "duplication.yaml", "code: 300", "code: 70000",
     "duplication.yaml: ingredients[0].code: 70000 is outside 1..65535"},
    {"ClassNumberOver8Bits", "duplication.yaml", "number: 7", "number: 256",
     "duplication.yaml: classes[0].number: 256 is outside 1..255"},
    {"MonographNumberOver499", "interactions.yaml", "number: 3", "number: 500",
     "interactions.yaml: interactions[0].number: 500 is outside 1..499"},
    {"SeverityOutOfRange", "drugs/alpha.yaml", "severity: 1", "severity: 3",
     "drugs/alpha.yaml: contraindications[0].severity: 3 is outside 0..2"},
    {"DoseTooPrecise", "drugs/alpha.yaml", "min: 100", "min: 0.0005",
     "drugs/alpha.yaml: dose.min: '0.0005' is not an amount"},
    {"UnknownMarkupCode", "drugs/alpha.yaml", "uses: A1", "uses: \"A1 \\\\q\"",
     "drugs/alpha.yaml: monograph.uses: unknown markup code \\q"},
    {"ShortNdc", "drugs/alpha.yaml", "11111-2222-33", "1111-2222-33",
     "drugs/alpha.yaml: products[0].ndc: must be 11 digits"},
    {"LabelWithFullStop", "labels.yaml", "Take with food", "Take with food.",
     "labels.yaml: labels[0].text: ends with a full stop"},
    {"OldListHoldsNewProduct", "lists.yaml", "[11111-2222-33]", "[44444555566]",
     "lists.yaml: bare_lists[0].ndcs: NDC 44444555566 is new in this release"},
    {"MissingSection", "drugs/beta.yaml", "dosage: B7, ", "",
     "drugs/beta.yaml: monograph.dosage: missing"},
    {"BrokenYaml", "drugs/beta.yaml", "title: Beta", "title: [Beta", "drugs/beta.yaml: line "},
    // A drug's limit written for a 5 mg tablet reused by its 10 mg tablet: 16 of them are 160 mg.
    {"DoseCountAboveItsAmount", "drugs/alpha.yaml", "dose: {min: 100, max: 400, unit: mg}",
     "dose: {min: 5, max: 80, unit: mg, units_min: 1, units_max: 16}",
     "drugs/alpha.yaml: products[0].dose: 16 Tablet of 10 mg make 160 mg, more than the most "
     "of 80 mg (the drug's dose; give this product a dose of its own)"},
    {"ProductDoseCountAboveItsAmount", "drugs/alpha.yaml", "form: tab,",
     "form: tab, dose: {min: 10, max: 40, unit: mg, units_min: 1, units_max: 8},",
     "drugs/alpha.yaml: products[0].dose: 8 Tablet of 10 mg make 80 mg, more than the most of "
     "40 mg"},
    {"DoseStrengthUnreadable", "drugs/alpha.yaml", "form: tab,",
     "form: tab, dose_strength: a little, dose: {min: 10, max: 40, unit: mg, units_min: 1, "
     "units_max: 4},",
     "drugs/alpha.yaml: products[0].dose: the strength 'a little' does not say how much one "
     "Tablet holds in mg"},
    {"UnknownProductLabel", "drugs/alpha.yaml", "form: tab,", "form: tab, labels: [fod],",
     "drugs/alpha.yaml: products[0].labels: unknown label 'fod'"},
    {"UnknownProductFood", "drugs/alpha.yaml", "form: tab,", "form: tab, foods: [wine],",
     "drugs/alpha.yaml: products[0].foods: unknown food monograph 'wine'"},
    {"UnknownPillColour", "drugs/alpha.yaml", "form: tab,",
     "form: tab, picture: {shape: round, colour: white, colour2: mauve},",
     "drugs/alpha.yaml: products[0].picture.colour2: unknown colour 'mauve'"},
    {"UnknownPillShape", "drugs/alpha.yaml", "form: tab,", "form: tab, picture: {shape: star},",
     "drugs/alpha.yaml: products[0].picture.shape: unknown shape 'star'"},
    {"UnprintableImprint", "drugs/alpha.yaml", "form: tab,",
     "form: tab, picture: {imprint: [\"QL 1\", \"ql*2\"]},",
     "drugs/alpha.yaml: products[0].picture.imprint: 'ql*2' is not 1-12 capitals, digits"},
};

// Adds nothing to the base class; it exists to give the parameterised test a suite name and the
// row type that GetParam returns.
class SourceFault : public ::testing::TestWithParam<FaultCase> {};

// Writes the valid source, makes the row's single edit, loads the folder and looks for the
// expected message. The same source loads without error in
// AcceptsTheTinySourceAndResolvesSharedTexts, so a refusal here comes from the edit.
TEST_P(SourceFault, IsReportedWithFileAndField) {
    const FaultCase& c = GetParam();
    CTempFolder src;
    WriteTinySource(src.Path());
    const auto path = src / c.file;
    std::string text = ReadBytes(path);
    const std::size_t at = text.find(c.from);
    // If the tiny source is reworded and the text is gone, the test stops here and prints what it
    // looked for, instead of loading a source without the fault.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to ? std::string(c.to) : std::string(201, 'x'));
    WriteText(path, text);

    CSourceLoader loader;
    SourceData data;
    EXPECT_FALSE(loader.Load(src.Path(), data));
    // Messages begin with the last part of the folder's path, followed by the file. The temporary
    // folder's name differs between runs, so it is added here and not in the table.
    const std::string wanted =
        std::filesystem::path(src.Path()).filename().string() + "/" + c.error;
    // One edit may lead to several messages; it is enough that one of them starts with the wanted
    // text.
    bool found = false;
    for (const std::string& e : loader.Errors()) {
        found = found || e.find(wanted) == 0;
    }
    EXPECT_TRUE(found) << "wanted: " << wanted << "\nfirst message: "
                       << (loader.Errors().empty() ? "(none)" : loader.Errors().front());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Faults, SourceFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceLoader, AcceptsTheTinySourceAndResolvesSharedTexts) {
    CTempFolder src;
    WriteTinySource(src.Path());
    CSourceLoader loader;
    SourceData data;
    ASSERT_TRUE(loader.Load(src.Path(), data));
    // Stops before the index below could run past the end.
    ASSERT_EQ(data.generics.size(), 2u);
    // The section holds the words of the shared text, not an "@" reference like the "@store" in
    // beta.yaml.
    EXPECT_EQ(data.generics[1].sections.at(8), "Keep cool.");
}

// A drug whose topic has no show would lead to the "Insight file not found" message: with the
// shows beside the data, a topic without one is refused.
TEST(SourceLoader, TopicWithoutAShowBesideTheDataIsRefused) {
    CTempFolder src;
    WriteTinySource(src.Path());
    const auto classes = src / "classes.yaml";
    std::string text = ReadBytes(classes);
    // The 9 is the length of "overview:", which the new text puts back after the topic, so the
    // rest of the entry stays valid. The topic is quoted to keep its leading zero as text.
    text.replace(text.find("overview:"), 9, "topic: \"040000\", overview:");
    WriteText(classes, text);
    CSourceLoader loader;
    SourceData data;
    EXPECT_TRUE(loader.Load(src.Path(), data)); // no shows beside it: nothing to check against
    // An empty media folder is enough to turn the check on; the same source that loaded a moment
    // ago is now refused.
    std::filesystem::create_directories(src / "media");
    EXPECT_FALSE(loader.Load(src.Path(), data));
    // front() on an empty list is undefined, so the test has to stop here if no message was
    // recorded.
    ASSERT_FALSE(loader.Errors().empty());
    EXPECT_EQ(loader.Errors().front(), std::filesystem::path(src.Path()).filename().string() +
                                           "/classes.yaml: classes[0].topic: no slide show "
                                           "media/040000.yaml");
    WriteText(src / "media" / "040000.yaml", "code: \"040000\"\n");
    // The same loader and data are used for the third time, so this also shows that a refused load
    // leaves nothing behind that spoils the next one.
    EXPECT_TRUE(loader.Load(src.Path(), data));
}

} // namespace
} // namespace qla::mkdata::test
