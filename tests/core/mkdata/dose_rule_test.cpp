// The count of units in a dose limit, times what one unit holds, stays inside its amount.
#include "mkdata/dose_rule.h"

#include <gtest/gtest.h>

namespace qla::mkdata::test {
namespace {

// Thousandths, as the source loader stores doses; unit 2 mg, 3 mcg, 6 units; kind 0 the form,
// 2 ml, 3 inhalation.
SourceDose Dose(double lowest, double highest, double unitsMin, double unitsMax, int unit = 2,
                int kind = 0) {
    // The cast cuts off what lies below a thousandth: 0.0625 is stored as 62, not 62.5 or 63.
    SourceDose d;
    d.lowest = static_cast<std::int64_t>(lowest * 1000);
    d.highest = static_cast<std::int64_t>(highest * 1000);
    d.lowestUnits = static_cast<std::int64_t>(unitsMin * 1000);
    d.highestUnits = static_cast<std::int64_t>(unitsMax * 1000);
    d.doseUnit = unit;
    d.unitsKind = kind;
    return d;
}

// One product's dose limit with its strength text and the word for its unit, as CheckDoseCount
// takes them, and the start of the message expected back.
struct DoseCase {
    const char* name;
    SourceDose dose;
    const char* strength;
    const char* units;
    const char* problem; // "" when the product is right
};

// Where amounts differ in unit, the total is converted before it is compared: 4 tablets of 100 mcg
// make 0.4 mg against a limit of 0.3 mg. For liquids the strength is first divided by its volume,
// so 60 ml of 15 mg/5 ml make 60 / 5 * 15 = 180 mg. The names become test names, so they must be
// unique and consist of letters, digits or underscores.
const DoseCase kCases[] = {
    {"StrongerTabletOfAWeakerOnesLimit", Dose(5, 80, 1, 16), "10 mg", "Tablet",
     "16 Tablet of 10 mg make 160 mg, more than the most of 80 mg"},
    {"TabletAtItsLimit", Dose(5, 80, 0.5, 8), "10 mg", "Tablet", ""},
    {"HalfTabletBelowTheLeast", Dose(25, 100, 0.5, 4), "25 mg", "Tablet",
     "0.5 Tablet of 25 mg make 12.5 mg, less than the least of 25 mg"},
    {"SyrupCountedInMillilitres", Dose(10, 120, 5, 60, 2, 2), "15 mg/5 ml", "ml",
     "60 ml of 15 mg/5 ml make 180 mg, more than the most of 120 mg"},
    {"SyrupAtItsLimit", Dose(10, 120, 5, 40, 2, 2), "15 mg/5 ml", "ml", ""},
    {"MicrogramsAgainstAMilligramLimit", Dose(0.025, 0.3, 1, 4), "100 mcg", "Tablet",
     "4 Tablet of 100 mcg make 0.4 mg, more than the most of 0.3 mg"},
    {"GramsAgainstMilligrams", Dose(1000, 4000, 1, 4), "1 g", "Capsule", ""},
    {"SpraysOfANasalSpray", Dose(100, 200, 2, 4, 3), "50 mcg/spray", "Spray", ""},
    {"PuffsOfAnInhaler", Dose(180, 720, 2, 12, 3, 3), "90 mcg/puff", "inhalation",
     "12 inhalation of 90 mcg/puff make 1080 mcg, more than the most of 720 mcg"},
    {"QuarterOfASmallTabletRoundsRight", Dose(0.0625, 0.5, 0.5, 4), "0.125 mg", "Tablet", ""},
    {"InsulinUnits", Dose(10, 80, 1, 2, 6), "40 units", "Dose", ""},
    {"CombinationNeedsItsAmount", Dose(750, 1750, 2, 3), "875 mg-125 mg", "Tablet",
     "the strength '875 mg-125 mg' does not say how much one Tablet holds in mg"},
    {"PercentNeedsItsAmount", Dose(2, 8, 1, 4), "1%", "Gel", "the strength '1%'"},
    {"MillilitresOfATabletStrength", Dose(100, 400, 5, 20, 2, 2), "200 mg", "ml",
     "the strength '200 mg' does not say how much one ml holds"},
    {"UnitsAgainstMilligrams", Dose(100, 400, 1, 4), "100 units", "Tablet",
     "the strength '100 units'"},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const DoseCase& c, std::ostream* os) {
    *os << c.name;
}

class DoseCount : public ::testing::TestWithParam<DoseCase> {};

TEST_P(DoseCount, AgreesWithTheAmountOrSaysWhy) {
    const DoseCase& c = GetParam();
    const std::string problem = CheckDoseCount(c.dose, c.strength, c.units).text;
    // A good product needs its own branch, because every message starts with an empty text and the
    // prefix check below would accept any problem.
    if (*c.problem == '\0') {
        EXPECT_EQ(problem, "");
    } else {
        // rfind with position 0 looks only at the start, so a case may give just the first part of
        // a long message.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Products, DoseCount, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A limit of 0 stands for one that is not given. With only an amount or only a count there is
// nothing to multiply and compare, so even a strength per hour, which holds no plain amount,
// raises no problem.
TEST(DoseCount, LimitsWithOnlyAnAmountOrOnlyACountAreNotCompared) {
    SourceDose amountOnly = Dose(1, 10, 0, 0);
    EXPECT_EQ(CheckDoseCount(amountOnly, "5 mg", "Tablet").text, "");
    SourceDose countOnly = Dose(0, 0, 1, 1);
    EXPECT_EQ(CheckDoseCount(countOnly, "0.4 mg/hr", "Patch").text, "");
}

} // namespace
} // namespace qla::mkdata::test
