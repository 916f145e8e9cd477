// The compiled sample data set, and a synthetic one, read back through the database: every
// stored record number lies inside the table it points into, the trees' bits agree with their
// outline, and the find tables are in the order of the entries' texts.
#include "base/user_prompts.h"
#include "data/drug_database.h"
#include "data/record_file.h"
#include "data/record_file_set.h"
#include "lists/tree_entry.h"
#include "mkdata/data_compiler.h"
#include "mkdata/dose_rule.h"
#include "mkdata/source_loader.h"
#include "mkdata/synthetic_source.h"
#include "mkdata_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace qla::mkdata::test {
namespace {

namespace te = tree_entry;

// Answers Ok to whatever the database asks and counts the calls, so a data set can be opened
// without a dialog and a test can then demand that nothing was asked. Both kinds of prompt feed
// the same counter.
class CCountingPrompts : public CUserPrompts {
public:
    PromptAnswer ShowMessage(int, PromptButtons, PromptIcon) override {
        ++count;
        return PromptAnswer::Ok;
    }
    PromptAnswer ShowText(std::string_view, PromptButtons, PromptIcon) override {
        ++count;
        return PromptAnswer::Ok;
    }
    int count = 0;
};

std::string Upper(std::string s) {
    for (char& c : s) {
        // std::toupper is undefined for negative values, so a char above 127 has to pass through
        // unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Reads a tree file as fixed records of four bytes. A file that does not load gives an empty
// vector, which CheckTreeBits reports as a failure, so callers need no check of their own.
std::vector<std::uint32_t> LoadTree(const std::string& path) {
    CRecordFile file;
    std::vector<std::uint32_t> entries;
    if (!file.LoadFixed(path, 4)) {
        return entries;
    }
    // Record numbers start at 1 while the vector starts at 0: entry n ends up at index n - 1,
    // which is why the checks print i + 1 and look up e - 1.
    for (std::int32_t n = 1; n <= file.GetCount(); ++n) {
        std::uint32_t v = 0;
        file.ReadLong(n, v);
        entries.push_back(v);
    }
    return entries;
}

// Outline bits: shown exactly at level 0, levels step down one at a time, has-children exactly
// for entries followed by a deeper one, last exactly where no sibling follows.
void CheckTreeBits(const std::vector<std::uint32_t>& tree, const char* name) {
    SCOPED_TRACE(name);
    // Everything below reads tree[0], so an empty tree has to stop here. A fatal assertion leaves
    // only this function; the caller goes on with its other checks.
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(te::Kind(tree[0]), te::kNoDrugs);
    EXPECT_EQ(te::Level(tree[0]), 0);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const int level = te::Level(tree[i]);
        // The last entry gets -1 as its next level, which matches no deeper level and so demands a
        // clear has-children bit. With levels 0, 1, 1, 0 only the first entry may carry that bit.
        const int next = i + 1 < tree.size() ? te::Level(tree[i + 1]) : -1;
        EXPECT_EQ((tree[i] & te::kShown) != 0, level == 0) << "entry " << i + 1;
        EXPECT_EQ((tree[i] & te::kHasChildren) != 0, next == level + 1) << "entry " << i + 1;
        // The outline may climb back by several levels at once but go down by only one: 3 followed
        // by 0 passes, 0 followed by 2 does not.
        EXPECT_LE(next, level + 1) << "entry " << i + 1;
        EXPECT_EQ(tree[i] & te::kOpen, 0u) << "entry " << i + 1;
        bool sibling = false;
        // Looks forward over deeper entries until it meets one of the same level, or stops at a
        // shallower one. With levels 0, 1, 2, 1, 0 the second entry finds the fourth as its
        // sibling, while the fourth runs into level 0 at once and must have the last bit.
        for (std::size_t j = i + 1; j < tree.size() && te::Level(tree[j]) >= level; ++j) {
            if (te::Level(tree[j]) == level) {
                sibling = true;
                break;
            }
        }
        EXPECT_EQ((tree[i] & te::kLast) != 0, !sibling) << "entry " << i + 1;
    }
}

// Takes the record counts first, then uses them as upper limits for the numbers stored in the
// trees, the drug records, the clinical records, the find tables and the interaction files, in
// that order. Where only an upper limit is checked, 0 passes as well. An ASSERT ends the whole
// walk, since what follows would read through a missing record or table.
void CheckDataSet(const std::string& folder) {
    // Declared before the database so that it is destroyed after it; the pointer given to Open
    // stays valid for as long as db exists.
    CCountingPrompts prompts;
    CDrugDatabase db;
    ASSERT_TRUE(db.Open(folder, &prompts));
    EXPECT_EQ(prompts.count, 0);
    auto count = [&](CatalogueTable t) {
        CRecordFileSet* set = db.GetTable(t);
        // A table that is not there counts as -1, so record numbers compared with it fail as
        // ordinary expectations and no null pointer is followed.
        return set ? set->GetCount() : -1;
    };
    const int drugs = db.GetDrugCount();
    const int monographs = count(CatalogueTable::SectionDirectories);
    const int keys = count(CatalogueTable::ClinicalRecords);
    const int names = db.GetNameCount();
    const int strengths = count(CatalogueTable::Strengths);
    const int forms = count(CatalogueTable::Forms);
    const int classes = count(CatalogueTable::ClassNames);
    const int sections = db.GetSectionCount();
    // Without this an empty data set would skip the loop over the drugs and pass most of the
    // checks unseen.
    ASSERT_GT(drugs, 0);
    // These tables run parallel to another one and are read with the same number: label lists go
    // with the clinical records, class lists and availability with the drugs. A differing count
    // would mean that some number has no partner.
    EXPECT_EQ(count(CatalogueTable::LabelLists), keys);
    EXPECT_EQ(count(CatalogueTable::ClassLists), drugs);
    EXPECT_EQ(count(CatalogueTable::Availability), drugs);
    ASSERT_NE(db.GetClassOverviewFile(), nullptr);
    EXPECT_EQ(db.GetClassOverviewFile()->GetCount(), classes);

    const auto nameTree = LoadTree(folder + "/GBTREE.MED");
    const auto classTree = LoadTree(folder + "/TCTREE.MED");
    CheckTreeBits(nameTree, "GBTREE.MED");
    CheckTreeBits(classTree, "TCTREE.MED");
    CheckTreeBits(LoadTree(folder + "/TCTREE.$ED"), "TCTREE.$ED");

    // One slot more than there are drugs, so that a drug number is its own index; slot 0 stays
    // unused.
    std::vector<int> nameTreePositions(static_cast<std::size_t>(drugs) + 1, 0);
    for (const auto* tree : {&nameTree, &classTree}) {
        for (std::uint32_t e : *tree) {
            const int kind = te::Kind(e);
            // Drug rows and class rows have their numbers checked here; rows of other kinds are
            // passed over.
            if (te::IsDrugKind(kind)) {
                EXPECT_GE(te::Number(e), 1);
                EXPECT_LE(te::Number(e), drugs);
                DrugRecord r;
                db.GetDrugRecord(te::Number(e), r);
                // The icon is the form code, except where that would be the headings' icon.
                EXPECT_TRUE(te::Icon(e) == r.reserved || r.reserved <= 2) << te::Icon(e);
                // For a form code of 0 to 2 the expectation above accepts whatever icon is stored,
                // so this one sets the limit. A form with code 16 must show icon 16, while a form
                // with code 1 only needs an icon above 2.
                EXPECT_GT(te::Icon(e), 2) << "a drug row never shows a heading's folder";
            } else if (kind == te::kClass) {
                EXPECT_LE(te::Number(e), classes);
            }
        }
    }
    // Counts how often each drug stands in the name tree alone; the class tree is left out because
    // the totals are compared below with the drug's names.
    for (std::uint32_t e : nameTree) {
        if (te::IsDrug(e)) {
            ++nameTreePositions[te::Number(e)];
        }
    }

    for (int n = 1; n <= drugs; ++n) {
        SCOPED_TRACE("drug " + std::to_string(n));
        DrugRecord r;
        ASSERT_TRUE(db.GetDrugRecord(static_cast<std::uint16_t>(n), r));
        EXPECT_GE(r.monograph, 1);
        EXPECT_LE(r.monograph, monographs);
        EXPECT_GE(r.clinicalKey, 1);
        EXPECT_LE(r.clinicalKey, keys);
        // Unlike the name and the form, the strength has no lower limit: 0 is accepted for a
        // product without one.
        EXPECT_LE(r.strength, strengths);
        EXPECT_GE(r.name, 1);
        EXPECT_LE(r.name, names);
        EXPECT_GE(r.genericName, 1);
        EXPECT_LE(r.genericName, names);
        EXPECT_GE(r.form, 1);
        EXPECT_LE(r.form, forms);
        // A drug sold under its generic name has one row in the name tree. One with a name of its
        // own has two, so both names lead to it.
        EXPECT_EQ(nameTreePositions[static_cast<std::size_t>(n)], r.name == r.genericName ? 1 : 2);
        const char a = db.GetAvailability(static_cast<std::uint16_t>(n));
        EXPECT_TRUE(a == 'F' || a == 'O');
        const std::string ndc = db.GetNdc(static_cast<std::uint16_t>(n));
        EXPECT_EQ(ndc.size(), 11u);
        EXPECT_NE(ndc, "00000000000");
        ClassList cl;
        ASSERT_TRUE(db.GetClassList(static_cast<std::uint16_t>(n), cl));
        // Only the first class is compulsory. The other slots may hold 0, so the loop checks them
        // against the upper limit alone.
        EXPECT_GE(cl.classes[0], 1);
        for (std::uint8_t c : cl.classes) {
            EXPECT_LE(c, classes);
        }
        // The related list belongs to the generic name and holds positions in the tree, not drug
        // numbers. Each position is first turned into its tree entry, and the drug number is taken
        // from that. All drugs found this way must share the generic name.
        const auto related = db.GetRelatedList(r.genericName);
        bool self = false;
        for (std::uint16_t entry : related) {
            std::uint32_t id = 0;
            ASSERT_TRUE(db.GetTreeEntry(entry, id));
            ASSERT_TRUE(te::IsDrug(id));
            DrugRecord other;
            db.GetDrugRecord(te::Number(id), other);
            EXPECT_EQ(other.genericName, r.genericName);
            self = self || te::Number(id) == n;
        }
        EXPECT_TRUE(self) << "a drug's related list holds the drug itself";
        SectionDirectory dir;
        ASSERT_TRUE(db.GetSectionDirectory(r.monograph, dir));
        for (int s = 0; s < kSectionDirectoryEntries; ++s) {
            EXPECT_LE(dir.sections[static_cast<std::size_t>(s)], sections);
        }
        // These sections must exist for every drug. Section 9 is left out on purpose of the list
        // and may be 0, which the loop above accepts for any section.
        for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
            EXPECT_NE(dir.sections[static_cast<std::size_t>(s)], 0) << "section " << s;
        }
    }
    // Clinical records and label lists share the key k. Unused dose, allergy and label slots may
    // be 0, so only the upper limits are checked.
    for (int k = 1; k <= keys; ++k) {
        ClinicalRecord c;
        ASSERT_TRUE(db.GetClinicalRecord(static_cast<std::uint16_t>(k), c));
        EXPECT_LE(c.dose, db.GetDoseCount());
        for (std::uint8_t al : c.allergies) {
            EXPECT_LE(al, db.GetAllergyCount());
        }
        LabelList l;
        ASSERT_TRUE(db.GetLabelList(static_cast<std::uint16_t>(k), l));
        for (std::uint8_t lb : l.labels) {
            EXPECT_LE(lb, db.GetLabelCount());
        }
    }

    // Find tables: the second array holds every entry after the placeholder once, in the order
    // of the entries' texts.
    auto second = [](const CFindTable& t) {
        std::vector<std::uint16_t> out;
        for (std::uint32_t i = 0; i < t.SecondCount(); ++i) {
            out.push_back(t.Second(i));
        }
        return out;
    };
    const auto classOrder = second(db.GetClassFind());
    for (const auto& [order, entries] : {std::pair{second(db.GetNameFind()), nameTree.size()},
                                         std::pair{classOrder, classTree.size()}}) {
        // Entry 1 is the placeholder and is not listed. The right size, no duplicates and a range
        // from 2 to the entry count together prove that each other entry occurs exactly once: a
        // tree of 5 entries needs 2, 3, 4 and 5 in some order.
        EXPECT_EQ(order.size(), entries - 1);
        std::set<std::uint16_t> seen(order.begin(), order.end());
        EXPECT_EQ(seen.size(), order.size());
        EXPECT_GE(*std::min_element(order.begin(), order.end()), 2);
        EXPECT_LE(*std::max_element(order.begin(), order.end()), entries);
    }
    std::string previous;
    // Walks the class tree in the order of its find table, not in file order. Equal neighbours are
    // allowed, since different entries may have the same text, and upper case keeps the comparison
    // free of letter case.
    for (std::uint16_t e : classOrder) {
        const std::string text = Upper(db.GetEntryText(classTree[e - 1u] & te::kCodeMask));
        EXPECT_LE(previous, text) << "entry " << e;
        previous = text;
    }
    // The last class text must be dropped here, or the first name would be compared with it. The
    // name tree is itself stored in text order, so its entries are walked as they lie in the file,
    // from the one after the placeholder.
    previous.clear();
    for (std::size_t i = 1; i < nameTree.size(); ++i) {
        const std::string text = Upper(db.GetEntryText(nameTree[i] & te::kCodeMask));
        EXPECT_LE(previous, text) << "name tree entry " << i + 1;
        previous = text;
    }

    // Section index: one section number per section text.
    CRecordFile idx;
    ASSERT_TRUE(idx.LoadFixed(folder + "/IDXSEC.MED", 1));
    EXPECT_EQ(idx.GetCount(), sections);

    // Interaction tables point inside each other.
    CRecordFile drugIntr, masters, monoText, contra, indic, condNames, refs, therapy, dfmap,
        foodText;
    // These files are opened directly as record files. Those with records of varying length need
    // their .MDX index beside them; the fixed ones are given their record length instead.
    ASSERT_TRUE(drugIntr.Load(folder + "/DRUGINTR.MED", folder + "/DRUGINTR.MDX"));
    ASSERT_TRUE(masters.Load(folder + "/INTRMSTR.MED", folder + "/INTRMSTR.MDX"));
    ASSERT_TRUE(monoText.Load(folder + "/INTRMONO.MED", folder + "/INTRMONO.MDX"));
    ASSERT_TRUE(contra.Load(folder + "/QLADDCM.MED", folder + "/QLADDCM.MDX"));
    ASSERT_TRUE(indic.Load(folder + "/QLAINDM.MED", folder + "/QLAINDM.MDX"));
    ASSERT_TRUE(condNames.Load(folder + "/DDCMNAME.MED", folder + "/DDCMNAME.MDX"));
    ASSERT_TRUE(refs.Load(folder + "/DDCMREFS.MED", folder + "/DDCMREFS.MDX"));
    ASSERT_TRUE(therapy.LoadFixed(folder + "/THERAPY.MED", 3));
    ASSERT_TRUE(dfmap.LoadFixed(folder + "/DFMAP.MED", 5));
    ASSERT_TRUE(foodText.Load(folder + "/DFLMONO.MED", folder + "/DFLMONO.MDX"));
    EXPECT_EQ(drugIntr.GetCount(), keys);
    EXPECT_EQ(contra.GetCount(), keys);
    EXPECT_EQ(indic.GetCount(), keys);
    // One record more than there are keys: the last one belongs to no key and holds the slot count
    // read further down.
    EXPECT_EQ(therapy.GetCount(), keys + 1);
    // Splits a record into 16-bit values. A single byte left over at the end is ignored, and an
    // empty record gives an empty list.
    auto words = [](CRecordFile& f, int n) {
        std::vector<std::uint16_t> out;
        auto bytes = f.GetRecordBytes(n);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            out.push_back(GetU16(bytes.data() + i));
        }
        return out;
    };
    for (int k = 1; k <= keys; ++k) {
        const auto pairs = words(drugIntr, k);
        // Even a key without interactions has one pair. A pair is the other drug's clinical key
        // and the number of the master record, and a first value of 0 ends the list.
        ASSERT_GE(pairs.size(), 2u);
        for (std::size_t i = 0; i + 1 < pairs.size() && pairs[i] != 0; i += 2) {
            EXPECT_LE(pairs[i], keys);
            EXPECT_GE(pairs[i + 1], 1);
            EXPECT_LE(pairs[i + 1], masters.GetCount());
        }
        const auto c = words(contra, k);
        for (std::size_t i = 0; i + 1 < c.size() && c[i] != 0; i += 2) {
            EXPECT_LE(c[i], condNames.GetCount());
            // The second value packs two numbers: 20003 splits into 2, within the severities 0 to
            // 2, and reference 3. A remainder of 0 passes too.
            EXPECT_LE(c[i + 1] / 10000, 2);
            EXPECT_LE(c[i + 1] % 10000, refs.GetCount());
        }
        for (std::uint16_t cond : words(indic, k)) {
            EXPECT_LE(cond, condNames.GetCount());
        }
    }
    for (int m = 1; m <= masters.GetCount(); ++m) {
        auto bytes = masters.GetRecordBytes(m);
        ASSERT_GE(bytes.size(), 57u);
        // The monograph number is written as text in the first three characters, so "007" gives 7.
        // The size check must come first because the bytes are read without one, and std::stoi
        // throws when it finds no digits.
        const int mono = std::stoi(std::string(bytes.data(), 3));
        EXPECT_GE(mono, 1);
        EXPECT_LE(mono, monoText.GetCount());
    }
    // The final therapy record holds, after its first byte, the number of slots in a therapy set.
    // It must be read before THERAPYS.MED, because it gives that file's record length: 10 slots of
    // two bytes make records of 20 bytes. Zero would leave no length to load with.
    const std::uint16_t slots = GetU16(therapy.GetRecordBytes(therapy.GetCount()).data() + 1);
    ASSERT_GT(slots, 0);
    CRecordFile sets;
    ASSERT_TRUE(sets.LoadFixed(folder + "/THERAPYS.MED", static_cast<std::uint16_t>(2 * slots)));
    for (int k = 1; k <= keys; ++k) {
        // In the records that belong to a key, the same two bytes are the number of its therapy
        // set; 0 passes.
        EXPECT_LE(GetU16(therapy.GetRecordBytes(k).data() + 1), sets.GetCount());
        ClinicalRecord c;
        db.GetClinicalRecord(static_cast<std::uint16_t>(k), c);
        EXPECT_LE(c.drugFoodMap, dfmap.GetCount());
    }
    for (int m = 1; m <= dfmap.GetCount(); ++m) {
        for (char b : dfmap.GetRecordBytes(m)) {
            // Without the cast a byte such as 200 could become -56 where char is signed and slip
            // under the limit.
            EXPECT_LE(static_cast<unsigned char>(b), foodText.GetCount());
        }
    }
}

TEST(DataSetInvariants, SampleDataSet) {
    CTempFolder out;
    CSourceLoader loader;
    SourceData source;
    // The message after the assertion is evaluated only when loading has failed, so front() is not
    // called on the empty error list of a good load.
    ASSERT_TRUE(loader.Load(std::string(QLA_SOURCE_DIR) + "/dataset", source))
        << loader.Errors().front();
    CDataCompiler compiler;
    ASSERT_TRUE(compiler.Compile(source, out.Path()));
    CheckDataSet(out.Path());

    // What the sample set promises to hold.
    const CompileStats& s = compiler.Stats();
    // Lower limits, so entries can be added to the sample set without touching the test.
    EXPECT_GE(s.generics, 60);
    EXPECT_GE(s.products, 150);
    EXPECT_GE(s.classes, 15);
    EXPECT_GE(s.interactions, 40);
    EXPECT_GE(s.conditions, 15);
    EXPECT_GE(s.foods, 10);
    EXPECT_GE(s.labels, 25);
    EXPECT_GE(s.allergies, 8);
    std::set<char> availability;
    std::set<int> severities;
    // These values come from the source as loaded, not from the compiled files. The sets must
    // match exactly, so each value has to occur at least once and no other may.
    for (const SourceGeneric& g : source.generics) {
        for (const SourceProduct& p : g.products) {
            availability.insert(p.availability);
        }
        for (const SourceContraindication& c : g.contraindications) {
            severities.insert(c.severity);
        }
    }
    EXPECT_EQ(availability, (std::set<char>{'F', 'O'}));
    EXPECT_EQ(severities, (std::set<int>{0, 1, 2}));
}

// Every product whose daily limit gives both an amount and a count keeps the count inside the
// amount, for the strength of that product.
TEST(DataSetInvariants, SampleDosesAgreeWithEachProductsStrength) {
    CSourceLoader loader;
    SourceData source;
    ASSERT_TRUE(loader.Load(std::string(QLA_SOURCE_DIR) + "/dataset", source))
        << loader.Errors().front();
    int compared = 0;
    for (const SourceGeneric& g : source.generics) {
        for (const SourceProduct& p : g.products) {
            // A product marked as having no dose wins over everything, then its own dose counts,
            // and only then the generic's. The reference binds to a temporary, which it keeps
            // alive until the end of the loop body.
            const std::optional<SourceDose>& dose = p.noDose ? std::nullopt
                                                    : p.dose ? p.dose
                                                             : g.dose;
            if (!dose || dose->highest == 0 || dose->highestUnits == 0) {
                continue;
            }
            ++compared;
            // A separate dose strength replaces the printed one where that does not tell what one
            // unit holds, as with a combination such as "875 mg-125 mg".
            const std::string strength = p.doseStrength.empty() ? p.strength : p.doseStrength;
            EXPECT_EQ(CheckDoseCount(*dose, strength, "unit").text, "") << p.where;
        }
    }
    // Guards against a pass by skipping: if most products lost their limits, nothing would be
    // compared and nothing would fail.
    EXPECT_GE(compared, 120);
}

// Invented brand names must not sound like a drug class: no word of a brand name (other than
// words of its generic name, as in "Metoprolol Tartrate") ends like a class's names do.
TEST(DataSetInvariants, SampleBrandNamesCarryNoClassEnding) {
    CSourceLoader loader;
    SourceData source;
    ASSERT_TRUE(loader.Load(std::string(QLA_SOURCE_DIR) + "/dataset", source))
        << loader.Errors().front();
    const char* const endings[] = {
        "pril",    "sartan",   "olol",   "statin",  "azole",  "mab",     "dipine",  "cillin",
        "cycline", "floxacin", "tidine", "prazole", "vir",    "triptan", "gliptin", "profen",
        "coxib",   "setron",   "lukast", "azepam",  "azolam", "parin",   "xaban",   "afil",
        "dronate", "oxetine",  "caine",  "cort",    "dil",    "fen",     "mycin",   "olone"};
    // Cuts a text into lower-case words made of letters only; digits, hyphens and blanks separate
    // them. The blank added at the end flushes the last word, which would otherwise be lost.
    auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::string word;
        for (char c : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                out.push_back(word);
                word.clear();
            }
        }
        return out;
    };
    int brands = 0;
    for (const SourceGeneric& g : source.generics) {
        const auto generic = words(g.generic);
        for (const SourceProduct& p : g.products) {
            // Products without a name of their own are not brands and are not counted.
            if (p.name.empty() || p.name == g.generic) {
                continue;
            }
            ++brands;
            for (const std::string& w : words(p.name)) {
                if (std::find(generic.begin(), generic.end(), w) != generic.end()) {
                    continue;
                }
                for (const char* e : endings) {
                    const std::string ending = e;
                    // The word must be longer than the ending, so "Zencort" is caught while a
                    // brand called just "Cort" is not.
                    EXPECT_FALSE(w.size() > ending.size() &&
                                 w.compare(w.size() - ending.size(), ending.size(), ending) == 0)
                        << p.where << ": '" << p.name << "' ends like -" << ending;
                }
            }
        }
    }
    EXPECT_GE(brands, 40);
}

// Runs the same checks over a generated source, where the number of products is known exactly and
// is compared as such, not as a lower limit.
TEST(DataSetInvariants, SyntheticDataSet) {
    CTempFolder out;
    CDataCompiler compiler;
    ASSERT_TRUE(compiler.Compile(MakeSyntheticSource(1200, 7), out.Path()));
    EXPECT_EQ(compiler.Stats().products, 1200);
    CheckDataSet(out.Path());
}

} // namespace
} // namespace qla::mkdata::test
