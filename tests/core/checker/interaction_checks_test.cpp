/*
 * Runs the four checks against small hand-made data folders and compares the report text, control
 * marks included, and the returned count. A test fills a CCheckerData, often with the ThreeDrugs
 * products, links clinical keys to masters, conditions, ingredients or food maps, calls Open, and
 * only then hands Tables() and a string to a check. Each check has a form for a list of drugs and
 * a For form for one drug against the data. A table of all eight forms drives the tests of
 * progress output and of cancelling on entry.
 */
#include "checker/interaction_checks.h"

#include "base/progress_monitor.h"
#include "checker/report_text.h"
#include "checker_fixture.h"
#include "fake_progress_monitor.h"
#include "report_strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qla {
namespace {

using test::CCheckerData;
using test::CFakeProgressMonitor;
namespace text = test::text;

std::string F(std::string_view format, std::initializer_list<std::string_view> args) {
    return FormatText(format, args);
}

// Expected reference block: the fixed heading, the page text when there is one, and a closing
// mark. In the report, \r is the two characters backslash and r, not a carriage return; the same
// goes for \m0 and \f1 in the expected texts below.
std::string Refs(std::string_view page) {
    std::string refs = text::kAdditionalReferences;
    if (!page.empty()) {
        refs += F(text::kPageReferences, {page});
    }
    return refs + "\\r";
}

std::vector<std::uint32_t> Ids(std::initializer_list<std::uint16_t> drugs) {
    std::vector<std::uint32_t> ids;
    for (std::uint16_t d : drugs) {
        ids.push_back(MakeDrugId(kKindDrugByName, d));
    }
    return ids;
}

// Three products with report names that show every part of a name.
struct ThreeDrugs {
    std::uint16_t alphaKey, betaKey, gammaKey;
    std::uint16_t alpha, beta, gamma;
    // The generic name appears only where it differs from the name, the strength only where there
    // is one, and of the form just the part before the % sign: "Tablet%film-coated" shows as
    // Tablet.
    static constexpr const char* kAlpha = "Alphamab (Alphazole) 10 mg Tablet";
    static constexpr const char* kBeta = "Betacor 5 mg Capsule";
    static constexpr const char* kGamma = "Gammex Tablet";

    // Takes a folder that has not been opened yet, since the records must be in place when Open
    // writes them. The three drugs have separate clinical keys, so links set for one do not touch
    // the others.
    explicit ThreeDrugs(CCheckerData& data) {
        alphaKey = data.AddClinicalKey();
        betaKey = data.AddClinicalKey();
        gammaKey = data.AddClinicalKey();
        alpha = data.AddDrug("Alphamab", "Alphazole", "10 mg", "Tablet%film-coated", alphaKey);
        beta = data.AddDrug("Betacor", "Betacor", "5 mg", "Capsule", betaKey);
        gamma = data.AddDrug("Gammex", "Gammex", "", "Tablet%film-coated", gammaKey);
    }
};

// Pairs are written later drug first and gathered per monograph, monographs in ascending order
// with their text and references once after their pairs; a drug listed twice pairs with itself;
// master records with monograph 000 or a number above the tables' 499 add nothing.
TEST(CheckCombinations, GathersPairsPerMonographInAscendingOrder) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t alphaBeta = w.AddMaster(7, "Page 101");
    std::uint16_t alphaSelf = w.AddMaster(3);
    std::uint16_t gammaBeta = w.AddMaster(7, "Page 202   ");
    std::uint16_t none = w.AddMaster(0, "Page 9");
    std::uint16_t tooHigh = w.AddMaster(612, "Page 9");
    // Each link here sits under the key of the later drug of a pair. The list beta, alpha, gamma,
    // alpha then gives alpha/beta, gamma/beta, the second alpha with beta, and alpha with alpha:
    // four findings. Gamma's two links to alpha are dropped for their monograph numbers.
    w.SetInteractions(d.alphaKey, {{d.betaKey, alphaBeta}, {d.alphaKey, alphaSelf}});
    w.SetInteractions(d.gammaKey,
                      {{d.betaKey, gammaBeta}, {d.alphaKey, none}, {d.alphaKey, tooHigh}});
    w.SetDrugMonograph(3, "Mono three.");
    w.SetDrugMonograph(7, "Mono seven.");
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    int count =
        CheckCombinations(progress, data.Tables(), Ids({d.beta, d.alpha, d.gamma, d.alpha}), out);

    auto pair = [](std::string_view later, std::string_view earlier) {
        return "\\m0\\r\\f1" + std::string(later) + "\\r" + std::string(earlier) + "\\r";
    };
    std::string expected = text::kCombinationsIntro;
    expected += pair(d.kAlpha, d.kAlpha) + "Mono three.\\r\\r" + Refs("");
    // Monograph 7's references are those of its last pair found.
    expected += pair(d.kAlpha, d.kBeta) + pair(d.kGamma, d.kBeta) + pair(d.kAlpha, d.kBeta) +
                "Mono seven.\\r\\r" + Refs("Page 101");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(count, 4);
    // The check opens the table group itself and must close it again, or the group would stay open
    // for the next caller.
    EXPECT_FALSE(data.Tables().IsOpen(TableGroup::Interactions));
}

// Numbers from the data that point outside their tables find nothing and break nothing.
TEST(CheckCombinations, NumbersOutsideTheirTablesFindNothing) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t noText = w.AddMaster(42, "Page 5");
    w.AddRawMaster("12");  // too short to hold a monograph number
    w.AddRawMaster("x12"); // not a number
    // Master numbers 2 and 3 are the two raw records above; 999 names no master, and 9999 is no
    // drug's clinical key. None of alpha's links may yield a finding or keep gamma's from being
    // found.
    w.SetInteractions(d.alphaKey, {{d.betaKey, 999}, {d.betaKey, 2}, {d.betaKey, 3}, {9999, 1}});
    w.SetInteractions(d.gammaKey, {{d.betaKey, noText}});
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    // 40000 fits the 16-bit drug number but no such drug was added, so the last list entry
    // contributes nothing.
    std::vector<std::uint32_t> ids = Ids({d.beta, d.alpha, d.gamma, 40000});
    int count = CheckCombinations(progress, data.Tables(), ids, out);
    // Only Gamma/Beta: monograph 42 has no text, so just the pair and its references.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out, std::string(text::kCombinationsIntro) + "\\m0\\r\\f1" + d.kGamma + "\\r" +
                       d.kBeta + "\\r" + Refs("Page 5"));
}

TEST(CheckCombinationsFor, ListsDatabaseDrugsOncePerMonograph) {
    CCheckerData data;
    ThreeDrugs d(data);
    std::uint16_t deltaKey = data.AddClinicalKey();
    // No drug gets this key, so monograph 2 comes out without a name under it.
    std::uint16_t loneKey = data.AddClinicalKey();
    // Two strengths of Betacor share one listing name; Delta is listed with its generic name.
    std::uint16_t beta10 = data.AddDrug("Betacor", "Betacor", "10 mg", "Capsule", d.betaKey);
    std::uint16_t delta = data.AddDrug("Deltin", "Deltazine", "1 mg", "Tablet", deltaKey);
    data.AddClassHeading(1);
    data.AddToClassTree(d.beta);
    data.AddToClassTree(delta, kKindDrugByGeneric);
    data.AddClassHeading(2);
    data.AddToClassTree(beta10);
    data.AddToClassTree(d.beta);
    // Betacor is now in the tree three times, as two records and in two classes, yet its listing
    // name has no strength and appears once. Deltin's entries by generic name and by drug name
    // merge in the same way.
    data.AddToClassTree(delta);
    data.AddToClassTree(d.alpha);
    auto& w = data.Interactions();
    std::uint16_t m1 = w.AddMaster(5, "Page 1");
    // Same monograph as m1 but another page: the later link's page is the one printed, so Page 1
    // is absent from the expected text.
    std::uint16_t m2 = w.AddMaster(5, "Page 2");
    std::uint16_t m3 = w.AddMaster(2);
    std::uint16_t m0 = w.AddMaster(0, "Page 0");
    w.SetInteractions(d.alphaKey,
                      {{d.betaKey, m1}, {deltaKey, m2}, {loneKey, m3}, {d.gammaKey, m0}});
    w.SetDrugMonograph(2, "Mono two.");
    w.SetDrugMonograph(5, "Mono five.");
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    int count = CheckCombinationsFor(progress, data.Tables(), MakeDrugId(4, d.alpha), out);

    std::string expected =
        std::string(text::kCombinationsIntroFor) + F(text::kInteractWith, {d.kAlpha});
    // Monograph 2 found no drug with its partner key: its text and references stand alone.
    expected += "\\rMono two.\\r\\r" + Refs("");
    expected += "\\m0\\f1\\rBetacor\\f0\\m0\\f1\\rDeltin (Deltazine)\\f0\\rMono five.\\r\\r" +
                Refs("Page 2");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(count, 2);
}

// A name that occurs anywhere in the monograph's list so far, even inside a longer name, is not
// listed again.
TEST(CheckCombinationsFor, NameInsideAnEarlierNameIsNotListed) {
    CCheckerData data;
    std::uint16_t key = data.AddClinicalKey();
    std::uint16_t partner = data.AddClinicalKey();
    std::uint16_t drug = data.AddDrug("Omnix", "Omnix", "", "Tablet", key);
    std::uint16_t longer = data.AddDrug("Betacortin", "Betacortin", "", "Tablet", partner);
    std::uint16_t shorter = data.AddDrug("Betacor", "Betacor", "", "Tablet", partner);
    // The longer name has to come first in the tree. The other way round, Betacortin would not be
    // found inside Betacor and both would be listed.
    data.AddToClassTree(longer);
    data.AddToClassTree(shorter);
    std::uint16_t m = data.Interactions().AddMaster(1);
    data.Interactions().SetInteractions(key, {{partner, m}});
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckCombinationsFor(progress, data.Tables(), drug, out), 1);
    EXPECT_NE(out.find("\\m0\\f1\\rBetacortin\\f0"), std::string::npos);
    // The closing mark in the searched text matters: without it, Betacor would match the start of
    // the Betacortin entry.
    EXPECT_EQ(out.find("\\m0\\f1\\rBetacor\\f0"), std::string::npos);
}

// A partner named by two pairs is listed under each pair's monograph, but only once under a
// monograph both pairs share.
TEST(CheckCombinationsFor, PartnerOfSeveralPairsIsListedPerMonograph) {
    CCheckerData data;
    std::uint16_t key = data.AddClinicalKey();
    std::uint16_t partner = data.AddClinicalKey();
    std::uint16_t drug = data.AddDrug("Omnix", "Omnix", "", "Tablet", key);
    data.AddToClassTree(data.AddDrug("Betacor", "Betacor", "", "Tablet", partner));
    auto& w = data.Interactions();
    std::uint16_t first = w.AddMaster(6);
    std::uint16_t second = w.AddMaster(6);
    std::uint16_t third = w.AddMaster(4);
    // The first two masters share monograph 6, so three links give two listings, one under 4 and
    // one under 6. No monograph text is stored, which leaves only names and references after the
    // introduction.
    w.SetInteractions(key, {{partner, first}, {partner, second}, {partner, third}});
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckCombinationsFor(progress, data.Tables(), drug, out), 2);
    const std::string listed = "\\m0\\f1\\rBetacor\\f0";
    EXPECT_EQ(out, std::string(text::kCombinationsIntroFor) +
                       F(text::kInteractWith, {"Omnix Tablet"}) + listed + Refs("") + listed +
                       Refs(""));
}

// One set of four conditions gives each severity class its entry text; class 3 is passed over.
// The contraindicated drug is the same whichever order the two drugs are listed in.
TEST(CheckDiseases, WritesOneEntryPerMatchInBothDirections) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t asthma = w.AddConditionName("Asthma");
    std::uint16_t gout = w.AddConditionName("Gout");
    std::uint16_t ulcer = w.AddConditionName("Ulcer");
    std::uint16_t glaucoma = w.AddConditionName("Glaucoma");
    std::uint16_t ref1 = w.AddReference("Ref one");
    std::uint16_t ref2 = w.AddReference("Ref two");
    // Each code holds the severity class in its ten-thousands and the reference number in the
    // rest: 10000 is class 1 without a reference, 20000 + ref2 is class 2 with Ref two, and a bare
    // ref1 is class 0 with Ref one.
    w.SetContraindications(d.alphaKey, {{asthma, static_cast<std::uint16_t>(ref1)},
                                        {gout, 30000},
                                        {ulcer, 10000},
                                        {glaucoma, static_cast<std::uint16_t>(20000 + ref2)}});
    // Given in another order than the contraindications. The entries come out in the order of the
    // contraindicated drug's list: asthma, ulcer, glaucoma.
    w.SetIndications(d.betaKey, {ulcer, asthma, glaucoma, gout});
    ASSERT_TRUE(data.Open());

    // c is the contraindicated drug and i the one whose use implies the condition; i heads an
    // entry, and c follows in its middle part.
    const std::string c = d.kAlpha;
    const std::string i = d.kBeta;
    auto head = [&](const std::string& condition) {
        return "\\m0\\f1\\r" + i + "\\r" + condition + "\\r" +
               "\\m8\\f3\\rDrug and Implied Condition or Disease:";
    };
    auto middle = [&](const std::string& condition) {
        return "\\r\\f3\\rDrug Contraindicated with the Implied Condition or Disease:\\f0"
               "\\f1\\r" +
               c + "\\f0 is contraindicated for patients with " + condition + ".\\r" +
               "\\f3\\rPatient Management:\\f0";
    };
    auto tail = [](const std::string& reference) {
        return "\\f3\\rReferences:\\f0\\f0\\r" + reference + "\\r";
    };
    std::string expected = text::kDiseaseIntro;
    // The wording differs by class in small ways that are compared too: class 0 says "associated
    // with" without "the condition", and class 2 has no comma after the condition name in its
    // advice.
    expected += head("Asthma") + "\\f0\\rThe drug " + i + " is associated with \\f1Asthma\\f0." +
                middle("Asthma") +
                "\\f0\\rIf you have Asthma, your drug therapy should be changed.  Consult with "
                "your doctor.\\r" +
                tail("Ref one");
    expected += head("Ulcer") + "\\f0\\rThe drug " + i +
                " is associated with the condition \\f1Ulcer\\f0." + middle("Ulcer") +
                "\\f0\\rIf you have Ulcer, you should use caution when taking " + c +
                ".  Careful consideration of the risks vs. the benefits of this drug therapy "
                "should be made by your doctor.\\r" +
                tail("(no ref.)");
    expected += head("Glaucoma") + "\\f0\\rThe drug " + i +
                " is associated with the condition \\f1Glaucoma\\f0." + middle("Glaucoma") +
                "\\f0\\rIf you have Glaucoma you should use caution when taking " + c + ".\\r" +
                tail("Ref two");

    for (auto order : {Ids({d.beta, d.alpha}), Ids({d.alpha, d.beta})}) {
        SCOPED_TRACE(order[0] == MakeDrugId(4, d.alpha) ? "contraindicated drug first"
                                                        : "contraindicated drug second");
        CFakeProgressMonitor progress;
        std::string out;
        // Three entries are written but the count is 1: findings are counted per ordered pair, not
        // per condition.
        EXPECT_EQ(CheckDiseases(progress, data.Tables(), order, out), 1);
        EXPECT_EQ(out, expected);
    }
}

// Each ordered pair counts once; a match whose class is skipped has still written the section
// introduction, though it counts nothing.
TEST(CheckDiseases, CountsPairsAndSkipsClassThreeAfterTheIntroduction) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t gout = w.AddConditionName("Gout");
    std::uint16_t asthma = w.AddConditionName("Asthma");
    // Class 3 with no reference: gamma's gout matches alpha's contraindication, which is enough
    // for the introduction but not for an entry or the count.
    w.SetContraindications(d.alphaKey, {{gout, 30000}});
    w.SetIndications(d.gammaKey, {gout});
    // Beta and Gamma are each contraindicated for what the other treats: two ordered pairs.
    w.SetContraindications(d.betaKey, {{gout, 0}});
    w.SetContraindications(d.gammaKey, {{asthma, 0}});
    w.SetIndications(d.betaKey, {asthma});
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckDiseases(progress, data.Tables(), Ids({d.gamma, d.alpha}), out), 0);
    EXPECT_EQ(out, text::kDiseaseIntro);

    out.clear();
    // Beta is the later drug in this list, so its contraindication is expected first.
    EXPECT_EQ(CheckDiseases(progress, data.Tables(), Ids({d.gamma, d.beta}), out), 2);
    // Pass one (later drug contraindicated) comes before pass two.
    size_t first = out.find(std::string("\\f1\\r") + d.kBeta + "\\f0 is contraindicated");
    size_t second = out.find(std::string("\\f1\\r") + d.kGamma + "\\f0 is contraindicated");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

// The name becomes the end of the test's name, so it has to keep to letters, digits and
// underscores. The count follows the harmful list alone: indications without contraindications
// give 0.
struct DiseasesForCase {
    const char* name;
    bool indications;
    bool contraindications;
    int count;
};

class CheckDiseasesForCase : public ::testing::TestWithParam<DiseasesForCase> {};

TEST_P(CheckDiseasesForCase, WritesTheListsTheDrugHas) {
    const DiseasesForCase& p = GetParam();
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t asthma = w.AddConditionName("Asthma");
    std::uint16_t gout = w.AddConditionName("Gout");
    std::uint16_t ulcer = w.AddConditionName("Ulcer");
    std::uint16_t ref = w.AddReference("Ref one");
    if (p.contraindications) {
        // Ulcer's reference does not exist, so its line is missing from the harmful list and from
        // the count, whereas gout's 20000 has reference 0 and is printed as (no ref.).
        w.SetContraindications(d.alphaKey, {{asthma, static_cast<std::uint16_t>(ref)},
                                            {gout, 20000},
                                            {ulcer, 999}}); // reference 999 does not exist
    }
    if (p.indications) {
        w.SetIndications(d.alphaKey, {gout, ulcer, 77}); // condition 77 has no name
    }
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckDiseasesFor(progress, data.Tables(), d.alpha, out), p.count);

    std::string expected;
    const bool both = p.indications && p.contraindications;
    if (p.indications || p.contraindications) {
        expected = text::kDiseaseIntroFor;
    }
    if (p.indications) {
        expected += F(text::kTreats, {d.kAlpha});
        // A star marks a condition on both lists. Ulcer gets one as well, although its harmful
        // line is not printed, so the mark rests on the stored links and not on the lines written.
        expected += both ? "\\m0\\f1\\r*Gout\\m0\\f1\\r*Ulcer" : "\\m0\\f1\\rGout\\m0\\f1\\rUlcer";
    }
    if (p.contraindications) {
        expected += F(text::kHarmful, {d.kAlpha});
        expected += "\\m0\\f1\\rAsthma\\f0,  See Ref one for reference.";
        expected += both ? "\\m0\\f1\\r*Gout\\f0,  See (no ref.) for reference."
                         : "\\m0\\f1\\rGout\\f0,  See (no ref.) for reference.";
    }
    if (both) {
        expected += text::kBoth;
    }
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckDiseasesForCase,
                         ::testing::Values(DiseasesForCase{"both", true, true, 2},
                                           DiseasesForCase{"indications_only", true, false, 0},
                                           DiseasesForCase{"contraindications_only", false, true,
                                                           2},
                                           DiseasesForCase{"neither", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckDuplication, PairsSharingAnIngredientInOneClass) {
    CCheckerData data;
    ThreeDrugs d(data);
    std::uint16_t deltaKey = data.AddClinicalKey();
    std::uint16_t delta = data.AddDrug("Deltin", "Deltin", "", "Tablet", deltaKey);
    auto& w = data.Interactions();
    // Zeros are empty slots and do not match each other, and codes are compared across positions:
    // 12 sits third for alpha and second for beta. Gamma has both codes but another class, and
    // delta has the class but another code, so one pair remains.
    w.SetTherapy(d.alphaKey, 5, w.AddIngredients({11, 0, 12, 0}));
    w.SetTherapy(d.betaKey, 5, w.AddIngredients({0, 12, 0, 0}));
    w.SetTherapy(d.gammaKey, 6, w.AddIngredients({11, 12}));
    w.SetTherapy(deltaKey, 5, w.AddIngredients({13, 0, 0, 0}));
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    int count =
        CheckDuplication(progress, data.Tables(), Ids({d.alpha, d.gamma, d.beta, delta}), out);
    // One pair gives a count of 2, so the count is not the number of pairs written.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out, std::string(text::kDuplicationIntro) + "\\m0\\f1\\r" + d.kBeta + "\\r" +
                       d.kAlpha + "\\r");
}

// The drug under check is listed like any other; names already in the list are not repeated;
// the walk over the drug records ends at the first record without clinical data.
TEST(CheckDuplicationFor, ListsDuplicatesUpToTheFirstDrugWithoutClinicalData) {
    CCheckerData data;
    ThreeDrugs d(data);
    // Listing names leave out the strength, so it is the full form, Capsule hard, that sets this
    // record apart from the first Betacor.
    data.AddDrug("Betacor", "Betacor", "10 mg", "Capsule%hard", d.betaKey);
    data.AddDrug("Nokey", "Nokey", "", "Tablet", 0);
    // Shares Betacor's key and would be a duplicate, but the record before it has clinical key 0
    // and ends the walk.
    data.AddDrug("Afterwards", "Afterwards", "", "Tablet", d.betaKey);
    auto& w = data.Interactions();
    // Code 31 is in the last slot here and in the first for alpha, and still matches. Gamma uses
    // this same set but is left out because its class is 3.
    std::uint16_t codes = w.AddIngredients({0, 0, 0, 31});
    w.SetTherapy(d.alphaKey, 2, w.AddIngredients({31, 0, 0, 0}));
    w.SetTherapy(d.betaKey, 2, codes);
    w.SetTherapy(d.gammaKey, 3, codes);
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckDuplicationFor(progress, data.Tables(), d.alpha, out), 3);
    EXPECT_EQ(out, std::string(text::kDuplicationIntroFor) + F(text::kDuplicateTo, {d.kAlpha}) +
                       "\\m0\\f1\\rAlphamab (Alphazole), Tablet film-coated"
                       "\\m0\\f1\\rBetacor, Capsule"
                       "\\m0\\f1\\rBetacor, Capsule hard");
}

// A trailer that gives no ingredient codes leaves the therapy tables unusable: the check says it
// could not be made rather than that no drug duplicates another.
TEST(CheckDuplication, TrailerOfNoIngredientsIsNotMade) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t codes = w.AddIngredients({7});
    w.SetTherapy(d.alphaKey, 1, codes);
    w.SetTherapy(d.betaKey, 1, codes);
    // With a usable trailer these drugs would be a finding, as they share class 1 and ingredient
    // 7. Zero slots must therefore yield kCheckNotMade and a section naming the table, not a
    // count.
    w.SetTrailerSlots(0);
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckDuplication(progress, data.Tables(), Ids({d.alpha, d.beta}), out),
              kCheckNotMade);
    EXPECT_EQ(out, CheckNotMadeSection(kCheckNameDuplication, {"THERAPY.MED", false}));
    out.clear();
    EXPECT_EQ(CheckDuplicationFor(progress, data.Tables(), d.alpha, out), kCheckNotMade);
    EXPECT_EQ(out, CheckNotMadeSection(kCheckNameDuplication, {"THERAPY.MED", false}));
}

// Several-drugs form: one per drug, monographs in record order. Single-drug form: one per
// monograph, in ascending order.
TEST(CheckFood, CountsDrugsOrMonographs) {
    CCheckerData data;
    auto& w = data.Interactions();
    // The map comes first because the clinical key stores its number. The last two slots are
    // unused.
    std::uint16_t map = w.AddFoodMap({4, 9, 2, 0, 0});
    std::uint16_t key = data.AddClinicalKey(map);
    std::uint16_t drug = data.AddDrug("Foodex", "Foodex", "", "Tablet", key);
    std::uint16_t other = data.AddDrug("Plainex", "Plainex", "", "Tablet", data.AddClinicalKey());
    for (int m : {2, 4, 9}) {
        w.SetFoodMonograph(m, "[food " + std::to_string(m) + "]");
    }
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string several;
    // Plainex has no food map and adds neither text nor count, leaving Foodex as the one drug
    // counted. Its monographs stay in slot order: 4, 9, 2.
    EXPECT_EQ(CheckFood(progress, data.Tables(), Ids({other, drug}), several), 1);
    EXPECT_EQ(several,
              std::string(text::kFoodIntro) + "\\m0\\r\\f1Foodex Tablet[food 4][food 9][food 2]");
    std::string single;
    // The same record counts 3 here, one for each monograph, and the texts are sorted: 2, 4, 9.
    EXPECT_EQ(CheckFoodFor(progress, data.Tables(), drug, single), 3);
    EXPECT_EQ(single, std::string(text::kFoodIntro) +
                          "\\m0\\f1\\rFoodex Tablet\\f0[food 2][food 4][food 9]");
}

struct FoodMapCase {
    const char* name;
    std::array<std::uint8_t, 5> map;
    int count;
    const char* monographs;
};

class CheckFoodForMap : public ::testing::TestWithParam<FoodMapCase> {};

// The last non-zero slot gives the count; slots before it are taken as filled.
TEST_P(CheckFoodForMap, CountsUpToTheLastFilledSlot) {
    CCheckerData data;
    auto& w = data.Interactions();
    std::uint16_t map = w.AddFoodMap(GetParam().map);
    std::uint16_t drug = data.AddDrug("Foodex", "Foodex", "", "Tablet", data.AddClinicalKey(map));
    for (int m = 1; m <= 5; ++m) {
        w.SetFoodMonograph(m, "[" + std::to_string(m) + "]");
    }
    ASSERT_TRUE(data.Open());

    CFakeProgressMonitor progress;
    std::string out;
    EXPECT_EQ(CheckFoodFor(progress, data.Tables(), drug, out), GetParam().count);
    std::string expected;
    // A count of 0 means an empty report, without introduction or drug name. For slot value 200,
    // which has no text here, the count is 1 and both are still written.
    if (GetParam().count > 0) {
        expected =
            std::string(text::kFoodIntro) + "\\m0\\f1\\rFoodex Tablet\\f0" + GetParam().monographs;
    }
    EXPECT_EQ(out, expected);
}

// The map 2, 0, 1, 0, 0 counts 3, up to its last filled slot, yet prints the two texts it has. The
// map 0, 2, 0, 0, 0 counts 0, because an empty first slot means none whatever follows.
INSTANTIATE_TEST_SUITE_P(
    Maps, CheckFoodForMap,
    ::testing::Values(FoodMapCase{"one", {3, 0, 0, 0, 0}, 1, "[3]"},
                      FoodMapCase{"five", {5, 4, 3, 2, 1}, 5, "[1][2][3][4][5]"},
                      FoodMapCase{"gap_counts_as_filled", {2, 0, 1, 0, 0}, 3, "[1][2]"},
                      FoodMapCase{"first_empty_means_none", {0, 2, 0, 0, 0}, 0, ""},
                      FoodMapCase{"beyond_the_texts", {200, 0, 0, 0, 0}, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What each check tells the progress dialog: its status line and the tick rates it sets.
struct ProgressCase {
    const char* name;
    std::function<int(CProgressMonitor&, CInteractionTables&, std::span<const std::uint32_t>,
                      std::string&)>
        run;
    const char* status;
    // Compared as a whole, so order and repeats count: an empty list expects no rate to be set,
    // and diseases_for expects the slow rate twice.
    std::vector<int> rates;
};

// Gives a single-drug check the list signature by passing on the first id. The list must not be
// empty, as ids[0] is read unchecked.
int RunFirst(int (*check)(CProgressMonitor&, CInteractionTables&, std::uint32_t, std::string&),
             CProgressMonitor& p, CInteractionTables& t, std::span<const std::uint32_t> ids,
             std::string& out) {
    return check(p, t, ids[0], out);
}

const std::vector<ProgressCase>& ProgressCases() {
    using namespace std::placeholders;
    // Built at the first call, so the instantiation below gets a finished table regardless of the
    // order in which static objects are set up.
    static const std::vector<ProgressCase> cases = {
        {"combinations",
         &CheckCombinations,
         kStatusCombinations,
         {CProgressMonitor::kTickRateSlow}},
        {"combinations_for",
         std::bind(RunFirst, &CheckCombinationsFor, _1, _2, _3, _4),
         kStatusCombinations,
         {CProgressMonitor::kTickRateFast}},
        {"diseases", &CheckDiseases, kStatusDiseases, {CProgressMonitor::kTickRateMedium}},
        {"diseases_for",
         std::bind(RunFirst, &CheckDiseasesFor, _1, _2, _3, _4),
         kStatusDiseasesFor,
         {CProgressMonitor::kTickRateSlow, CProgressMonitor::kTickRateSlow}},
        {"duplication", &CheckDuplication, kStatusDuplication, {}},
        {"duplication_for",
         std::bind(RunFirst, &CheckDuplicationFor, _1, _2, _3, _4),
         kStatusDuplicationFor,
         {CProgressMonitor::kTickRateMedium}},
        {"food", &CheckFood, kStatusFood, {}},
        {"food_for",
         std::bind(RunFirst, &CheckFoodFor, _1, _2, _3, _4),
         kStatusFoodFor,
         {CProgressMonitor::kTickRateMedium}},
    };
    return cases;
}

class CheckProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CheckProgress, AppendsItsStatusLineAndSetsItsRates) {
    CCheckerData data;
    ThreeDrugs d(data);
    data.AddToClassTree(d.beta);
    ASSERT_TRUE(data.Open());
    CFakeProgressMonitor progress;
    std::string out;
    std::vector<std::uint32_t> ids = Ids({d.alpha, d.beta});
    // No links were added, so this shows that the status line and the rates are sent even when
    // there is nothing to find.
    GetParam().run(progress, data.Tables(), ids, out);
    EXPECT_EQ(progress.Status(), GetParam().status);
    EXPECT_EQ(progress.Rates(), GetParam().rates);
}

// Already cancelled on entry: nothing is written, nothing is counted, the dialog is not touched.
TEST_P(CheckProgress, CancelledOnEntryDoesNothing) {
    CCheckerData data;
    ThreeDrugs d(data);
    ASSERT_TRUE(data.Open());
    CFakeProgressMonitor progress;
    progress.Cancel();
    std::string out;
    std::vector<std::uint32_t> ids = Ids({d.alpha, d.beta});
    EXPECT_EQ(GetParam().run(progress, data.Tables(), ids, out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(progress.Status(), "");
    EXPECT_TRUE(progress.Rates().empty());
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckProgress, ::testing::ValuesIn(ProgressCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancel in the middle lets the loops run out: the count reached so far comes back, no
// monograph is written, and the dialog is not polled again.
TEST(CheckCombinations, CancelInTheMiddleReturnsTheCountSoFar) {
    CCheckerData data;
    ThreeDrugs d(data);
    auto& w = data.Interactions();
    std::uint16_t m = w.AddMaster(1);
    w.SetInteractions(d.alphaKey, {{d.betaKey, m}});
    w.SetDrugMonograph(1, "Mono.");
    ASSERT_TRUE(data.Open());

    std::vector<std::uint32_t> ids = Ids({d.beta, d.alpha, d.alpha, d.alpha});
    CFakeProgressMonitor full;
    std::string all;
    // Uncancelled, each of the three alphas pairs with beta, which gives 3. The alphas do not pair
    // with one another, as alpha has no link to its own key.
    ASSERT_EQ(CheckCombinations(full, data.Tables(), ids, all), 3);

    // Polls: entry, drug 0, drug 1, its pair, j = 0 (the first finding), then drug 2.
    CFakeProgressMonitor progress(7);
    std::string out;
    EXPECT_EQ(CheckCombinations(progress, data.Tables(), ids, out), 1);
    // The pair already counted is not in the text: pairs are held back until they can be written
    // by monograph, and only the introduction has gone out by then.
    EXPECT_EQ(out, text::kCombinationsIntro);
    EXPECT_EQ(progress.Polls(), 7);
    // A cancelled run closes its table group just as a finished one does.
    EXPECT_FALSE(data.Tables().IsOpen(TableGroup::Interactions));
}

} // namespace
} // namespace qla
