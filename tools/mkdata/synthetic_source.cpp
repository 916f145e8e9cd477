/*
 * Builds a complete made-up data set in memory from a product count and a seed. Shared tables such
 * as forms, classes, labels and conditions come first, then drugs with their products, then
 * interactions, because later parts pick ids out of the number ranges the earlier ones filled.
 * Nearly everything is drawn in sequence from one generator, so adding, removing or moving a draw
 * changes all the data after it. Pill pictures draw from a second generator and can change without
 * disturbing the rest.
 */
#include "mkdata/synthetic_source.h"

#include "lists/pill_attributes.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace qla::mkdata {

namespace {

// Owns one generator that every call advances, directly or through Between. A copy would repeat
// the same numbers, so callers share one object.
class Words {
public:
    explicit Words(unsigned seed) : m_rng(seed) {}

    // Both ends are included, and lo must not exceed hi. The standard fixes the output of mt19937
    // but not that of the distribution, so the same seed can give other data with another standard
    // library.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

    std::string Word(int syllables) {
        static const char* const kParts[] = {
            "ba",   "ce",  "do",  "fen", "ga",  "hy",  "li",  "mo",  "na",  "pra", "qui",  "ro",
            "sta",  "te",  "vo",  "xa",  "zi",  "lor", "mex", "tan", "vir", "zol", "pine", "dine",
            "pril", "sar", "mab", "cin", "fex", "tra", "ol",  "ex",  "am",  "id",  "on",   "ur"};
        std::string w;
        for (int i = 0; i < syllables; ++i) {
            w += kParts[Between(0, static_cast<int>(std::size(kParts)) - 1)];
        }
        return w;
    }
    std::string Name(int syllables) {
        // Needs at least one syllable, since the first letter is changed in place. The subtraction
        // works because every part starts with a lower-case letter.
        std::string w = Word(syllables);
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
        return w;
    }
    // Plain sentences of ordinary words, with markup as real section texts carry it.
    std::string Text(int characters) {
        static const char* const kWords[] = {
            "the",       "medicine", "may",      "cause",      "take",    "with", "food",
            "doctor",    "your",     "this",     "and",        "if",      "you",  "should",
            "not",       "dose",     "daily",    "pharmacist", "effects", "tell", "before",
            "using",     "water",    "symptoms", "side",       "serious", "a",    "of",
            "to",        "or",       "is",       "use",        "for",     "as",   "directed",
            "treatment", "blood",    "pressure"};
        std::string t;
        int sentence = 0;
        // The length is a minimum: the last word is added whole and a period follows, so the
        // result is always longer than asked.
        while (static_cast<int>(t.size()) < characters) {
            std::string w = kWords[Between(0, static_cast<int>(std::size(kWords)) - 1)];
            if (sentence == 0) {
                w[0] = static_cast<char>(w[0] - 'a' + 'A');
            }
            t += w;
            // The limit is drawn anew after each word. A sentence can end at its 7th word at the
            // earliest (7 > 6) and must end at its 17th (17 > 16), unless the wanted length is
            // reached first.
            if (++sentence > Between(6, 16)) {
                t += Chance(15) ? ".\\r\\r" : ".  ";
                sentence = 0;
            } else {
                t += ' ';
            }
        }
        return t + ".";
    }

private:
    std::mt19937 m_rng;
};

} // namespace

SourceData MakeSyntheticSource(int productCount, unsigned seed) {
    // At least one product is needed for the drug loop to have something to share out, and the
    // upper bound leaves room below 65535 tree entries for the extras budgeted further down.
    productCount = std::clamp(productCount, 1, 60000);
    Words w(seed);
    // The pills' looks draw on their own numbers, so the rest of the data set stays as it was.
    Words looks(seed + 7919u);
    SourceData d;
    const struct {
        const char* id;
        const char* text;
        int code;
    } kForms[] = {{"tablet", "Tablet", 16},      {"capsule", "Capsule", 4},
                  {"liquid", "Liquid%oral", 15}, {"cream", "Cream", 9},
                  {"drops", "Drops%eye", 19},    {"inhaler", "Inhaler", 1},
                  {"patch", "Patch", 12},        {"injection", "Injection%vial", 3}};
    for (const auto& f : kForms) {
        // Inhalers search as aerosols (code 1) but show the spray icon, since icon 1 is the
        // headings' folder.
        d.forms.push_back({f.id, f.text, f.code, "synthetic: forms", f.code == 1 ? 29 : 0});
    }
    // A class outline of up to 255 classes, three levels deep.
    std::vector<int> leafClasses;
    // Grows by one top class per 400 products: 400 products give 7, and from 7200 on the limit of
    // 24 holds.
    const int top = std::clamp(productCount / 400 + 6, 6, 24);
    for (int t = 0; t < top && d.classes.size() < 250; ++t) {
        // Parents are remembered by index, not by reference, because push_back may move the
        // vector. Adding a parent before its children also gives the outline pre-order that
        // SourceData::classes requires. All three loops test the limit of 250 before each
        // addition.
        const int topIndex = static_cast<int>(d.classes.size());
        d.classes.push_back({"c" + std::to_string(topIndex), w.Name(3) + " Agents",
                             w.Text(w.Between(200, 700)), "", -1, 0, "synthetic: classes"});
        const int subs = w.Between(1, 5);
        for (int s = 0; s < subs && d.classes.size() < 250; ++s) {
            const int subIndex = static_cast<int>(d.classes.size());
            d.classes.push_back({"c" + std::to_string(subIndex), w.Name(3) + " " + w.Name(2),
                                 w.Text(w.Between(150, 500)), "", topIndex, 1,
                                 "synthetic: classes"});
            const int subsubs = w.Chance(40) ? w.Between(1, 3) : 0;
            for (int k = 0; k < subsubs && d.classes.size() < 250; ++k) {
                const int ssIndex = static_cast<int>(d.classes.size());
                d.classes.push_back({"c" + std::to_string(ssIndex), w.Name(4),
                                     w.Text(w.Between(150, 400)), "", subIndex, 2,
                                     "synthetic: classes"});
                leafClasses.push_back(ssIndex);
            }
            // A middle class with no children drawn is itself a leaf. The first top class always
            // gets a subclass, so leafClasses is never empty and the draws up to size() - 1 below
            // are valid.
            if (subsubs == 0) {
                leafClasses.push_back(subIndex);
            }
        }
    }
    // The sizes of this table and the next ones are repeated as the ranges from which drugs draw
    // ids (here 0 to 59); change both together, or references will point at nothing.
    for (int i = 0; i < 60; ++i) {
        d.labels.push_back({"l" + std::to_string(i), w.Text(w.Between(40, 120)), ""});
        while (!d.labels.back().text.empty() && d.labels.back().text.back() == '.') {
            d.labels.back().text.pop_back();
        }
    }
    for (int i = 0; i < 30; ++i) {
        d.allergies.push_back({"a" + std::to_string(i), w.Word(3) + " or " + w.Word(3), ""});
    }
    for (int i = 0; i < 300; ++i) {
        d.conditions.push_back({"k" + std::to_string(i), w.Name(3) + " " + w.Word(2), ""});
    }
    for (int i = 0; i < 40; ++i) {
        d.references.push_back({"r" + std::to_string(i), w.Text(w.Between(30, 90)), ""});
    }
    // Foods and duplication classes count from 1 because the number is also the stored monograph
    // or class number, whose range starts at 1.
    for (int i = 1; i <= 24; ++i) {
        d.foods.push_back({"f" + std::to_string(i), i, w.Name(2) + " " + w.Word(2),
                           w.Text(w.Between(200, 600)), ""});
    }
    for (int i = 1; i <= 60; ++i) {
        d.duplicationClasses.push_back({"d" + std::to_string(i), i, w.Name(3), ""});
    }
    d.importantNote = "INFORMATION IS A MADE-UP TEXT FOR MEASURING THE PROGRAM.";
    d.medicalAlertText = "Carry a card saying that you use this medicine.";

    // Products: about eight per drug; the trees must stay within 65535 entries, which bounds
    // the brand names and the second classes.
    const int generics = std::max(1, productCount / 8);
    // With 1000 products the 30 percent share decides (300 brands); with 60000 the room left
    // decides, 65000 - 60000 = 5000 instead of 18000.
    const int brandBudget = std::max(0, std::min(productCount * 3 / 10, 65000 - productCount));
    // The classes take up entries as well: 60000 products and 250 classes leave 4750, well under
    // the one fifth share of 12000.
    const int secondClassBudget = std::max(
        0, std::min(productCount / 5, 65000 - productCount - static_cast<int>(d.classes.size())));
    int brands = 0;
    int secondClasses = 0;
    std::set<std::string> genericNames;
    int made = 0;
    for (int g = 0; g < generics; ++g) {
        SourceGeneric gen;
        gen.id = "g" + std::to_string(g);
        gen.file = "synthetic: " + gen.id;
        // insert reports false for a name already used, so the draw is repeated until the generic
        // name is unique.
        do {
            gen.generic = w.Name(w.Between(3, 5));
        } while (!genericNames.insert(gen.generic).second);
        gen.title = gen.generic + " - Oral (" + w.Word(2) + "-" + w.Word(2) + ")";
        // Section 0 is the title, and section 9 has its shared text in medicalAlertText, so only 1
        // to 8 are filled here.
        for (int s = 1; s <= 8; ++s) {
            gen.sections[s] = w.Text(w.Between(150, s == 3 || s == 4 ? 1500 : 800));
        }
        gen.medicalAlert = w.Chance(10);
        // The start value is drawn once and counted down. The ids are independent draws, so a list
        // may hold the same id twice; the lists below work alike.
        for (int i = w.Between(0, 2); i > 0; --i) {
            gen.allergies.push_back("a" + std::to_string(w.Between(0, 29)));
        }
        for (int i = w.Between(0, 5); i > 0; --i) {
            gen.labels.push_back("l" + std::to_string(w.Between(0, 59)));
        }
        for (int i = w.Chance(25) ? w.Between(1, 3) : 0; i > 0; --i) {
            gen.foods.push_back("f" + std::to_string(w.Between(1, 24)));
        }
        for (int i = w.Between(1, 4); i > 0; --i) {
            gen.indications.push_back("k" + std::to_string(w.Between(0, 299)));
        }
        for (int i = w.Between(0, 4); i > 0; --i) {
            gen.contraindications.push_back({"k" + std::to_string(w.Between(0, 299)),
                                             w.Between(0, 2),
                                             "r" + std::to_string(w.Between(0, 39)), ""});
        }
        if (w.Chance(70)) {
            gen.duplicationClass = "d" + std::to_string(w.Between(1, 60));
            // Taking the code from the table size keeps codes unique and without gaps from 1,
            // although only some drugs get an ingredient.
            const int code = static_cast<int>(d.ingredients.size()) + 1;
            d.ingredients.push_back({"i" + std::to_string(code), code, ""});
            gen.ingredients.push_back("i" + std::to_string(code));
        }
        gen.classes.push_back("c" + std::to_string(leafClasses[static_cast<std::size_t>(
                                        w.Between(0, static_cast<int>(leafClasses.size()) - 1))]));
        SourceDose dose;
        // Limits are in thousandths: a draw of 3 gives 30000, or 30 units, and dividing by 7 gives
        // a lowest of 4285, rounded down.
        dose.highest = 1000LL * w.Between(1, 400) * 10;
        dose.lowest = dose.highest / w.Between(2, 8);
        dose.doseUnit = 2;
        gen.dose = dose;
        const int remainingGenerics = generics - g;
        // The last drug takes whatever is left, so the total is exactly productCount. Earlier
        // drugs must leave one product for each drug still to come: with 10 products and 4 drugs
        // left, this one gets at most 7.
        const int count =
            g + 1 == generics
                ? productCount - made
                : std::clamp(w.Between(1, 15), 1,
                             std::max(1, productCount - made - (remainingGenerics - 1)));
        std::vector<std::string> brandNames;
        for (int p = 0; p < count; ++p) {
            SourceProduct prod;
            // Once the budget is spent the chance is no longer drawn. A product without a brand
            // keeps an empty name, which stands for the generic name.
            const bool brand = brands < brandBudget && w.Chance(30);
            if (brand) {
                // The first branded product needs a new name; later ones mostly reuse the latest,
                // so one brand covers several strengths and forms.
                if (brandNames.empty() || w.Chance(40)) {
                    brandNames.push_back(w.Name(w.Between(2, 3)) + (w.Chance(20) ? " XR" : ""));
                }
                prod.name = brandNames.back();
                ++brands;
            }
            prod.strength = std::to_string(w.Between(1, 100) * 5) + " mg";
            prod.form = kForms[w.Between(0, static_cast<int>(std::size(kForms)) - 1)].id;
            prod.availability = w.Chance(70) ? 'F' : 'O';
            char ndc[16];
            // The first nine digits come from the running count, which makes every code unique
            // whatever the random last two are: product 12345 starts with 900012345.
            std::snprintf(ndc, sizeof ndc, "%05d%04d%02d", 90000 + made / 10000, made % 10000,
                          w.Between(1, 99));
            prod.ndc = ndc;
            if (prod.form == std::string("tablet") || prod.form == std::string("capsule")) {
                // Imprints as makers print them: a short code and a number, sometimes a
                // second side, so the pill finder meets many near neighbours.
                SourcePicture pic;
                const auto colours = PillColours();
                const auto shapes = PillShapes();
                // The shape is drawn only for tablets; capsules skip that draw.
                pic.shape = prod.form == std::string("capsule")
                                ? "capsule"
                                : shapes[static_cast<std::size_t>(
                                             looks.Between(0, static_cast<int>(shapes.size()) - 1))]
                                      .name;
                pic.colour = colours[static_cast<std::size_t>(
                                         looks.Between(0, static_cast<int>(colours.size()) - 1))]
                                 .name;
                static const char* const kMakers[] = {"QL", "AX", "RN", "M", "TV", "ZE"};
                pic.imprint = std::string(kMakers[looks.Between(0, 5)]) + " " +
                              std::to_string(looks.Between(1, 999));
                if (looks.Chance(30)) {
                    pic.imprint2 = std::to_string(looks.Between(1, 100));
                }
                // Sizes are in eighths of an inch, so long shapes are 3/4 by 1/4 inch and the
                // others 1/2 by 1/2.
                pic.width = pic.shape == "oblong" || pic.shape == "capsule" ? 6 : 4;
                pic.height = pic.shape == "oblong" || pic.shape == "capsule" ? 2 : 4;
                prod.picture = pic;
            }
            prod.where = gen.file;
            gen.products.push_back(prod);
            ++made;
        }
        const int productsOfDrug = static_cast<int>(gen.products.size());
        // The budget counts products, not drugs: a second class for a drug with 12 products uses
        // up 12. If the same class is drawn again, nothing is added or charged.
        if (secondClasses + productsOfDrug <= secondClassBudget && w.Chance(20)) {
            std::string second =
                "c" + std::to_string(leafClasses[static_cast<std::size_t>(
                          w.Between(0, static_cast<int>(leafClasses.size()) - 1))]);
            if (second != gen.classes[0]) {
                gen.classes.push_back(second);
                secondClasses += productsOfDrug;
            }
        }
        d.generics.push_back(std::move(gen));
    }
    // Interaction monographs, each between a few drugs and a wider group, so that a drug has
    // some fifteen interacting partners on average in the largest sets, as in a full reference.
    const int monographs = std::min(499, generics / 3 + 1);
    for (int m = 1; m <= monographs; ++m) {
        SourceInteraction in;
        in.id = "m" + std::to_string(m);
        in.number = m;
        // Drugs and partners are drawn independently, so an id may repeat or stand on both sides;
        // with a single drug every entry is g0.
        for (int i = w.Between(1, 6); i > 0; --i) {
            in.drugs.push_back("g" + std::to_string(w.Between(0, generics - 1)));
        }
        for (int i = w.Between(5, 60); i > 0; --i) {
            in.partners.push_back("g" + std::to_string(w.Between(0, generics - 1)));
        }
        in.reference = "p. " + std::to_string(w.Between(10, 900));
        in.severity = w.Chance(30) ? "major" : "moderate";
        in.text = "\\m8" + w.Text(w.Between(400, 1600));
        d.interactions.push_back(std::move(in));
    }
    return d;
}

} // namespace qla::mkdata
