#include "mkdata/data_compiler.h"

#include "data/data_folder_writer.h"
#include "data/drug_records.h"
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/table_file.h"
#include "lists/tree_entry.h"
#include "mkdata/pill_picture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace qla::mkdata {

namespace fs = std::filesystem;
namespace te = tree_entry;

namespace {

// Class headings show icon 1: slot 0 while closed and slot 1 while open.
constexpr int kClassIcon = 1;

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Orders texts as the find operations compare them: byte by byte, upper-cased.
bool TextBefore(const std::string& a, const std::string& b) {
    return Upper(a) < Upper(b);
}

struct Product {
    const SourceGeneric* generic = nullptr;
    const SourceProduct* source = nullptr;
    std::uint16_t drug = 0;
    std::uint16_t key = 0;
    std::uint16_t formNumber = 0;
    int formCode = 0;
    int formIcon = 0;
    std::string name; // drug name
    std::string genericName;
    std::string label;        // strength and short form as the trees show them after the name
    std::vector<int> classes; // indices into SourceData::classes
    bool branded = false;
    std::string nameKey; // drug name and label upper-cased, the order under a class
};

std::string EntryLabel(const std::string& name, const std::string& strength,
                       const std::string& shortForm) {
    std::string text = name + " ";
    if (!strength.empty()) {
        text += strength + " ";
    }
    return text + shortForm;
}

struct Tree {
    std::vector<std::uint32_t> entries; // entry n at index n - 1
    std::vector<std::string> texts;
};

// An entry is the last of its level under its heading when no later entry of its level comes
// before the heading's group ends.
void MarkLast(Tree& tree) {
    std::vector<std::size_t> latest; // by level, the latest entry of the current group
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const auto level = static_cast<std::size_t>(te::Level(tree.entries[i]));
        tree.entries[i] |= te::kLast; // until a later sibling clears it
        if (latest.size() > level + 1) {
            latest.resize(level + 1);
        }
        if (latest.size() == level + 1 && latest[level] != SIZE_MAX) {
            tree.entries[latest[level]] &= ~te::kLast;
        }
        latest.resize(level + 1, SIZE_MAX);
        latest[level] = i;
    }
}

// The drug tree by name: the placeholder, then every drug under its drug name and, when that
// differs, under its generic name, all at level 0 in the order of their texts.
Tree BuildNameTree(const std::vector<Product>& products, const std::vector<bool>& include) {
    struct Item {
        std::string text;
        int kind;
        const Product* p;
        std::string key; // the text upper-cased, as the find operations compare it
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (!include[i]) {
            continue;
        }
        const Product& p = products[i];
        items.push_back({p.genericName + p.label, te::kGenericDrug, &p, {}});
        if (p.branded) {
            items.push_back({p.name + p.label, te::kNamedDrug, &p, {}});
        }
    }
    for (Item& item : items) {
        item.key = Upper(item.text);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        return a.p->drug != b.p->drug ? a.p->drug < b.p->drug : a.kind > b.kind;
    });
    Tree tree;
    tree.entries.push_back(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
    tree.texts.push_back("No drugs in list.");
    for (const Item& item : items) {
        tree.entries.push_back(te::Make(item.kind, item.p->drug, item.p->formIcon, 0, te::kShown));
        tree.texts.push_back(item.text);
    }
    MarkLast(tree);
    return tree;
}

// The drug tree by class: the placeholder, then the class outline with each drug (under its
// drug name) beneath every class it belongs to. Classes with no drug beneath them are left out.
Tree BuildClassTree(const SourceData& source, const std::vector<Product>& products,
                    const std::vector<bool>& include) {
    const int classCount = static_cast<int>(source.classes.size());
    std::vector<std::vector<int>> childClasses(static_cast<std::size_t>(classCount));
    std::vector<std::vector<const Product*>> drugs(static_cast<std::size_t>(classCount));
    std::vector<int> topClasses;
    for (int c = 0; c < classCount; ++c) {
        const int parent = source.classes[static_cast<std::size_t>(c)].parent;
        (parent < 0 ? topClasses : childClasses[static_cast<std::size_t>(parent)]).push_back(c);
    }
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (!include[i]) {
            continue;
        }
        for (int c : products[i].classes) {
            drugs[static_cast<std::size_t>(c)].push_back(&products[i]);
        }
    }
    std::vector<int> weight(static_cast<std::size_t>(classCount), 0);
    for (int c = classCount - 1; c >= 0; --c) { // children come after their parent
        weight[static_cast<std::size_t>(c)] +=
            static_cast<int>(drugs[static_cast<std::size_t>(c)].size());
        const int parent = source.classes[static_cast<std::size_t>(c)].parent;
        if (parent >= 0) {
            weight[static_cast<std::size_t>(parent)] += weight[static_cast<std::size_t>(c)];
        }
    }
    auto byName = [&](int a, int b) {
        return TextBefore(source.classes[static_cast<std::size_t>(a)].name,
                          source.classes[static_cast<std::size_t>(b)].name);
    };
    Tree tree;
    tree.entries.push_back(te::Make(te::kNoDrugs, 1, 0, 0, te::kShown));
    tree.texts.push_back("No drugs in list.");
    // Subclasses first, then the drugs of the class itself, each group in the order of texts.
    std::function<void(std::vector<int>, int)> addClasses = [&](std::vector<int> group, int level) {
        std::stable_sort(group.begin(), group.end(), byName);
        for (int c : group) {
            if (weight[static_cast<std::size_t>(c)] == 0) {
                continue;
            }
            const std::uint32_t shown = level == 0 ? te::kShown : 0;
            tree.entries.push_back(te::Make(te::kClass, static_cast<std::uint16_t>(c + 1),
                                            kClassIcon, level, shown | te::kHasChildren));
            tree.texts.push_back(source.classes[static_cast<std::size_t>(c)].name);
            addClasses(childClasses[static_cast<std::size_t>(c)], level + 1);
            auto list = drugs[static_cast<std::size_t>(c)];
            std::stable_sort(list.begin(), list.end(), [](const Product* a, const Product* b) {
                return a->nameKey != b->nameKey ? a->nameKey < b->nameKey : a->drug < b->drug;
            });
            for (const Product* p : list) {
                tree.entries.push_back(
                    te::Make(te::kNamedDrug, p->drug, p->formIcon, level + 1, 0));
                tree.texts.push_back(p->name + p->label);
            }
        }
    };
    addClasses(topClasses, 0);
    MarkLast(tree);
    return tree;
}

std::vector<std::uint16_t> TextOrder(const Tree& tree, bool classesOnly) {
    std::vector<std::uint16_t> order;
    std::vector<std::string> keys(tree.texts.size());
    for (std::size_t i = 1; i < tree.entries.size(); ++i) {
        if (!classesOnly || te::Kind(tree.entries[i]) == te::kClass) {
            order.push_back(static_cast<std::uint16_t>(i + 1));
            keys[i] = Upper(tree.texts[i]);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return keys[a - 1u] < keys[b - 1u]; });
    return order;
}

CRecordWriter TreeWriter(const Tree& tree) {
    CRecordWriter w = CRecordWriter::Fixed(4);
    for (std::uint32_t e : tree.entries) {
        w.AddU32(e);
    }
    return w;
}

// Flag words of a list over a tree: every position of a listed drug and every heading above
// one is 1; the placeholder is 1 only while nothing is listed.
std::vector<std::uint16_t> ListFlags(const Tree& tree, const std::set<std::uint16_t>& drugs) {
    std::vector<std::uint16_t> flags(tree.entries.size(), 0);
    std::vector<std::size_t> headings; // by level, the current heading
    bool any = false;
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const std::uint32_t e = tree.entries[i];
        const auto level = static_cast<std::size_t>(te::Level(e));
        headings.resize(level);
        if (te::IsDrug(e) && drugs.count(te::Number(e))) {
            flags[i] = 1;
            any = true;
            for (std::size_t h : headings) {
                flags[h] = 1;
            }
        }
        headings.push_back(i);
    }
    if (!flags.empty()) {
        flags[0] = any ? 0 : 1;
    }
    return flags;
}

std::string U16Bytes(const std::vector<std::uint16_t>& words) {
    std::string out;
    for (std::uint16_t w : words) {
        PutU16(out, w);
    }
    return out;
}

std::unique_ptr<CMemRecordFile> MemTable(const std::string& bytes, std::uint16_t recordLength) {
    auto table = std::make_unique<CMemRecordFile>();
    table->Create(bytes.empty() ? nullptr : bytes.data(), recordLength,
                  static_cast<std::int32_t>(bytes.size() / recordLength));
    return table;
}

bool WriteList(const std::string& path, const std::string& drugFlags, const std::string& classFlags,
               const std::string& filter, std::uint32_t version) {
    auto t0 = MemTable(drugFlags, 2);
    auto t1 = MemTable(classFlags, 2);
    auto t2 = MemTable(filter, 4);
    CRecordFile* tables[] = {t0.get(), t1.get(), t2.get()};
    const char* names[] = {"Drug tree", "Class tree", "Filter table"};
    if (!WriteTableFile(path, tables, names)) {
        return false;
    }
    if (version == kTableFileVersion) {
        return true;
    }
    // An older list differs only in its version field.
    std::string bytes;
    if (!ReadFileBytes(path, bytes) || bytes.size() < 12) {
        return false;
    }
    bytes.replace(8, 4, std::string(4, '\0'));
    std::string v;
    PutU32(v, version);
    bytes.replace(8, 4, v);
    return WriteFileBytes(path, bytes);
}

std::string FilterTable(const Tree& tree, const std::vector<std::uint16_t>& classFlags) {
    std::string ids;
    std::uint32_t count = 0;
    for (std::size_t i = 1; i < tree.entries.size(); ++i) {
        if (classFlags[i] == 1 && te::IsDrug(tree.entries[i])) {
            PutU32(ids, tree.entries[i]);
            ++count;
        }
    }
    std::string out;
    PutU32(out, count);
    return out + ids;
}

} // namespace

bool CDataCompiler::Compile(const SourceData& src, const std::string& dataFolder,
                            const std::string& mediaFolder) {
    m_errors.clear();
    m_stats = CompileStats{};
    auto fail = [&](const std::string& message) {
        m_errors.push_back(message);
        return false;
    };
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (!fs::is_directory(dataFolder, ec)) {
        return fail(dataFolder + ": cannot make the output folder");
    }

    CDataFolderWriter out;

    // Forms, classes, labels and allergy groups keep the order of their source files.
    std::map<std::string, std::pair<std::uint16_t, const SourceForm*>> forms;
    for (const SourceForm& f : src.forms) {
        forms[f.id] = {out.AddForm(f.text), &f};
    }
    std::map<std::string, int> classIndex;
    for (std::size_t i = 0; i < src.classes.size(); ++i) {
        out.AddClass(src.classes[i].name, src.classes[i].overview);
        classIndex[src.classes[i].id] = static_cast<int>(i);
    }
    std::map<std::string, std::uint8_t> labels;
    for (const SourceText& t : src.labels) {
        labels[t.id] = static_cast<std::uint8_t>(out.AddLabel(t.text));
    }
    std::map<std::string, std::uint8_t> allergies;
    for (const SourceText& t : src.allergies) {
        allergies[t.id] = static_cast<std::uint8_t>(out.AddAllergy(t.text));
    }

    // Names and strengths: each distinct text once, in alphabetical order.
    std::set<std::string> nameTexts;
    std::set<std::string> strengthTexts;
    for (const SourceGeneric& g : src.generics) {
        nameTexts.insert(g.generic);
        for (const SourceProduct& p : g.products) {
            nameTexts.insert(p.name.empty() ? g.generic : p.name);
            if (!p.strength.empty()) {
                strengthTexts.insert(p.strength);
            }
        }
    }
    auto addSorted = [&](const std::set<std::string>& texts, auto add) {
        std::vector<std::string> sorted(texts.begin(), texts.end());
        std::stable_sort(sorted.begin(), sorted.end(), TextBefore);
        std::map<std::string, std::uint16_t> numbers;
        for (const std::string& t : sorted) {
            numbers[t] = add(t);
        }
        return numbers;
    };
    if (nameTexts.size() > 65535 || strengthTexts.size() > 65535) {
        return fail("more than 65535 names or strengths do not fit 16-bit numbers");
    }
    const auto names = addSorted(nameTexts, [&](const std::string& t) { return out.AddName(t); });
    const auto strengths =
        addSorted(strengthTexts, [&](const std::string& t) { return out.AddStrength(t); });

    // Section texts: identical texts of one section share a record.
    std::map<std::pair<int, std::string>, std::uint16_t> sectionRecords;
    std::string sectionIndex; // one section number per record
    auto addSection = [&](int section, const std::string& text) -> std::uint16_t {
        if (text.empty()) {
            return 0;
        }
        auto key = std::make_pair(section, text);
        auto it = sectionRecords.find(key);
        if (it != sectionRecords.end()) {
            return it->second;
        }
        const std::uint16_t n = out.AddSection(text);
        sectionIndex.push_back(static_cast<char>(section));
        sectionRecords[key] = n;
        return n;
    };

    // Food maps, doses and clinical keys.
    std::map<std::string, const SourceFood*> foods;
    int highestFood = 0;
    for (const SourceFood& f : src.foods) {
        foods[f.id] = &f;
        highestFood = std::max(highestFood, f.number);
    }
    CRecordWriter foodMaps = CRecordWriter::Fixed(5);
    std::map<std::vector<std::uint8_t>, std::uint16_t> foodMapNumbers;
    std::map<SourceDose, std::uint16_t> doseNumbers;

    std::vector<Product> products;
    std::map<std::string, std::vector<std::uint16_t>> genericKeys;
    std::vector<const SourceGeneric*> keyGeneric(1, nullptr); // by clinical key

    if (src.generics.size() > 65535) {
        return fail("more than 65535 drug monographs do not fit 16-bit numbers");
    }
    for (const SourceGeneric& g : src.generics) {
        SectionDirectory dir;
        dir.sections[kSectionNames] = addSection(0, g.title);
        for (const auto& [section, text] : g.sections) {
            if (section >= 1 && section <= 8) {
                dir.sections[static_cast<std::size_t>(section)] = addSection(section, text);
            }
        }
        if (g.medicalAlert) {
            dir.sections[kSectionMedicalAlert] = addSection(9, src.medicalAlertText);
        }
        auto note = g.sections.find(10);
        dir.sections[kSectionImportantNote] =
            addSection(10, note != g.sections.end() ? note->second : src.importantNote);
        const std::uint16_t monograph = out.AddSectionDirectory(dir);

        std::vector<std::uint8_t> foodSet;
        for (const std::string& id : g.foods) {
            foodSet.push_back(static_cast<std::uint8_t>(foods.at(id)->number));
        }
        std::uint16_t foodMap = 0;
        if (!foodSet.empty()) {
            auto it = foodMapNumbers.find(foodSet);
            if (it == foodMapNumbers.end()) {
                std::string rec(foodSet.begin(), foodSet.end());
                foodMaps.Add(rec);
                it = foodMapNumbers.emplace(foodSet, static_cast<std::uint16_t>(foodMaps.Count()))
                         .first;
            }
            foodMap = it->second;
        }
        ClinicalRecord clinical;
        clinical.drugFoodMap = foodMap;
        for (std::size_t i = 0; i < g.allergies.size() && i < 3; ++i) {
            clinical.allergies[i] = allergies.at(g.allergies[i]);
        }
        LabelList labelList;
        for (std::size_t i = 0; i < g.labels.size() && i < 5; ++i) {
            labelList.labels[i] = labels.at(g.labels[i]);
        }
        // Products of one drug share a clinical key unless their dose limits differ.
        std::map<std::optional<SourceDose>, std::uint16_t> keys;
        for (const SourceProduct& sp : g.products) {
            std::optional<SourceDose> dose = sp.noDose ? std::nullopt : sp.dose ? sp.dose : g.dose;
            auto kit = keys.find(dose);
            if (kit == keys.end()) {
                ClinicalRecord rec = clinical;
                if (dose) {
                    auto dit = doseNumbers.find(*dose);
                    if (dit == doseNumbers.end()) {
                        DoseRecord d;
                        d.lowestDose = static_cast<std::uint32_t>(dose->lowest);
                        d.highestDose = static_cast<std::uint32_t>(dose->highest);
                        d.lowestUnits = static_cast<std::uint32_t>(dose->lowestUnits);
                        d.highestUnits = static_cast<std::uint32_t>(dose->highestUnits);
                        d.unitCode =
                            static_cast<std::uint8_t>((dose->unitsKind << 4) | dose->doseUnit);
                        dit = doseNumbers.emplace(*dose, out.AddDose(d)).first;
                    }
                    rec.dose = dit->second;
                }
                if (keyGeneric.size() > 65535) {
                    return fail(sp.where + ": more than 65535 clinical keys do not fit");
                }
                const std::uint16_t key = out.AddClinical(rec, labelList);
                keyGeneric.push_back(&g);
                genericKeys[g.id].push_back(key);
                kit = keys.emplace(dose, key).first;
            }
            if (products.size() >= 65535) {
                return fail(sp.where + ": more than 65535 products do not fit 16-bit drug numbers");
            }
            Product p;
            p.generic = &g;
            p.source = &sp;
            p.key = kit->second;
            const auto& form = forms.at(sp.form);
            p.formNumber = form.first;
            p.formCode = form.second->code;
            p.formIcon = form.second->icon != 0 ? form.second->icon : form.second->code;
            p.genericName = g.generic;
            p.name = sp.name.empty() ? g.generic : sp.name;
            p.branded = p.name != p.genericName;
            const std::string& ft = form.second->text;
            const std::string shortForm = ft.substr(0, ft.find('%'));
            p.label = EntryLabel("", sp.strength, shortForm);
            p.nameKey = Upper(p.name + p.label);
            for (const std::string& id : sp.classes.empty() ? g.classes : sp.classes) {
                p.classes.push_back(classIndex.at(id));
            }
            DrugRecord rec;
            rec.monograph = monograph;
            rec.clinicalKey = p.key;
            rec.reserved = static_cast<std::uint16_t>(p.formCode);
            rec.strength = sp.strength.empty() ? 0 : strengths.at(sp.strength);
            rec.name = names.at(p.name);
            rec.genericName = names.at(g.generic);
            rec.form = p.formNumber;
            ClassList cl;
            for (std::size_t i = 0; i < p.classes.size() && i < 3; ++i) {
                cl.classes[i] = static_cast<std::uint8_t>(p.classes[i] + 1);
            }
            std::string topic = g.topic;
            for (int c : p.classes) {
                for (int k = c; topic.empty() && k >= 0;
                     k = src.classes[static_cast<std::size_t>(k)].parent) {
                    topic = src.classes[static_cast<std::size_t>(k)].topic;
                }
            }
            p.drug = out.AddDrug(rec, sp.availability, cl, topic.empty() ? "000000" : topic,
                                 sp.ndc.empty() ? "00000000000" : sp.ndc);
            products.push_back(p);
        }
    }

    // Trees, related lists and find tables.
    const std::vector<bool> all(products.size(), true);
    const Tree nameTree = BuildNameTree(products, all);
    const Tree classTree = BuildClassTree(src, products, all);
    if (nameTree.entries.size() > 65535 || classTree.entries.size() > 65535) {
        return fail("the drug trees have " + std::to_string(nameTree.entries.size()) + " and " +
                    std::to_string(classTree.entries.size()) +
                    " entries; more than 65535 do not fit the 16-bit find and related tables");
    }
    std::map<std::uint16_t, std::vector<std::uint16_t>> related;
    for (std::size_t i = 0; i < nameTree.entries.size(); ++i) {
        const std::uint32_t e = nameTree.entries[i];
        out.AddTreeEntry(e);
        if (!te::IsDrug(e)) {
            continue;
        }
        const Product& p = products[te::Number(e) - 1u];
        // Each drug form once: a branded product by its drug name, any other by its generic.
        if ((te::Kind(e) == te::kNamedDrug) == p.branded) {
            related[names.at(p.genericName)].push_back(static_cast<std::uint16_t>(i + 1));
        }
    }
    for (const auto& [generic, entries] : related) {
        out.SetRelated(generic, entries);
    }
    out.SetNameFind({}, TextOrder(nameTree, false));
    out.SetClassFind(TextOrder(classTree, true), TextOrder(classTree, false));

    if (!out.Write(dataFolder)) {
        return fail(dataFolder + ": cannot write the catalogue tables");
    }
    const std::string dir = (fs::path(dataFolder) / "").string();
    bool ok = TreeWriter(classTree).Write(dir + "TCTREE.MED");
    ok = ok && WriteFileBytes(dir + "IDXSEC.MED", sectionIndex);

    // Interactions between drugs: both directions of every pair of clinical keys.
    const std::uint16_t keyCount = static_cast<std::uint16_t>(keyGeneric.size() - 1);
    std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> pairs(keyCount + 1u);
    CRecordWriter masters = CRecordWriter::Variable(true);
    CRecordWriter monographs = CRecordWriter::Variable(true);
    std::map<int, const SourceInteraction*> byNumber;
    for (const SourceInteraction& in : src.interactions) {
        char head[8];
        std::snprintf(head, sizeof head, "%03d", in.number);
        std::string rec = head;
        rec += in.severity == "major" ? '1' : in.severity == "moderate" ? '2' : '3';
        std::string id = in.id.substr(0, 23);
        id.resize(23, ' ');
        rec += id;
        std::string ref = in.reference;
        ref.resize(30, ' ');
        rec += ref;
        masters.AddText(rec);
        const auto m = static_cast<std::uint16_t>(masters.Count());
        byNumber[in.number] = &in;
        for (const std::string& a : in.drugs) {
            for (const std::string& b : in.partners) {
                for (std::uint16_t ka : genericKeys[a]) {
                    for (std::uint16_t kb : genericKeys[b]) {
                        for (auto [from, to] : {std::pair{ka, kb}, std::pair{kb, ka}}) {
                            auto& list = pairs[from];
                            if (std::find(list.begin(), list.end(), std::pair{to, m}) ==
                                list.end()) {
                                list.emplace_back(to, m);
                            }
                        }
                    }
                }
            }
        }
    }
    const int highestMonograph = byNumber.empty() ? 0 : byNumber.rbegin()->first;
    for (int k = 1; k <= highestMonograph; ++k) {
        auto it = byNumber.find(k);
        monographs.AddText(it == byNumber.end() ? std::string() : it->second->text);
    }
    CRecordWriter drugInteractions = CRecordWriter::Variable(true);
    for (std::uint16_t k = 1; k <= keyCount; ++k) {
        std::vector<std::uint16_t> words;
        for (auto [partner, master] : pairs[k]) {
            words.push_back(partner);
            words.push_back(master);
        }
        words.push_back(0);
        words.push_back(0);
        drugInteractions.AddU16(words);
    }
    ok = ok && drugInteractions.Write(dir + "DRUGINTR.MED", dir + "DRUGINTR.MDX");
    ok = ok && masters.Write(dir + "INTRMSTR.MED", dir + "INTRMSTR.MDX");
    ok = ok && monographs.Write(dir + "INTRMONO.MED", dir + "INTRMONO.MDX");

    // Conditions: contraindications and indications by clinical key.
    std::map<std::string, std::uint16_t> conditionNumbers;
    CRecordWriter conditionNames = CRecordWriter::Variable(true);
    for (const SourceCondition& c : src.conditions) {
        conditionNames.AddText(c.name);
        conditionNumbers[c.id] = static_cast<std::uint16_t>(conditionNames.Count());
    }
    std::map<std::string, std::uint16_t> referenceNumbers;
    CRecordWriter references = CRecordWriter::Variable(true);
    for (const SourceText& r : src.references) {
        references.AddText(r.text);
        referenceNumbers[r.id] = static_cast<std::uint16_t>(references.Count());
    }
    if (references.Count() > 9999) {
        return fail("conditions.yaml: references: more than 9999 do not fit a condition code");
    }
    CRecordWriter contra = CRecordWriter::Variable(true);
    CRecordWriter indic = CRecordWriter::Variable(true);
    for (std::uint16_t k = 1; k <= keyCount; ++k) {
        const SourceGeneric& g = *keyGeneric[k];
        std::vector<std::uint16_t> c;
        for (const SourceContraindication& ci : g.contraindications) {
            c.push_back(conditionNumbers.at(ci.condition));
            const std::uint16_t ref = ci.reference.empty() ? 0 : referenceNumbers.at(ci.reference);
            c.push_back(static_cast<std::uint16_t>(ci.severity * 10000 + ref));
        }
        c.push_back(0);
        c.push_back(0);
        contra.AddU16(c);
        std::vector<std::uint16_t> ind;
        for (const std::string& id : g.indications) {
            ind.push_back(conditionNumbers.at(id));
        }
        ind.push_back(0);
        indic.AddU16(ind);
    }
    ok = ok && contra.Write(dir + "QLADDCM.MED", dir + "QLADDCM.MDX");
    ok = ok && indic.Write(dir + "QLAINDM.MED", dir + "QLAINDM.MDX");
    ok = ok && conditionNames.Write(dir + "DDCMNAME.MED", dir + "DDCMNAME.MDX");
    ok = ok && references.Write(dir + "DDCMREFS.MED", dir + "DDCMREFS.MDX");

    // Duplication: class and ingredient set per clinical key, then the trailer with N.
    std::map<std::string, int> dupClasses;
    for (const SourceDuplicationClass& c : src.duplicationClasses) {
        dupClasses[c.id] = c.number;
    }
    std::map<std::string, int> ingredientCodes;
    for (const SourceIngredient& in : src.ingredients) {
        ingredientCodes[in.id] = in.code;
    }
    std::size_t slots = 1;
    for (const SourceGeneric& g : src.generics) {
        slots = std::max(slots, g.ingredients.size());
    }
    CRecordWriter therapy = CRecordWriter::Fixed(3);
    CRecordWriter therapySets = CRecordWriter::Fixed(static_cast<std::uint16_t>(2 * slots));
    std::map<std::vector<std::uint16_t>, std::uint16_t> setNumbers;
    for (std::uint16_t k = 1; k <= keyCount; ++k) {
        const SourceGeneric& g = *keyGeneric[k];
        std::string rec(1, '\0');
        std::uint16_t set = 0;
        if (!g.duplicationClass.empty()) {
            rec[0] = static_cast<char>(dupClasses.at(g.duplicationClass));
            std::vector<std::uint16_t> codes;
            for (const std::string& id : g.ingredients) {
                codes.push_back(static_cast<std::uint16_t>(ingredientCodes.at(id)));
            }
            codes.resize(slots, 0);
            auto it = setNumbers.find(codes);
            if (it == setNumbers.end()) {
                therapySets.AddU16(codes);
                it = setNumbers.emplace(codes, static_cast<std::uint16_t>(therapySets.Count()))
                         .first;
            }
            set = it->second;
        }
        PutU16(rec, set);
        therapy.Add(rec);
    }
    {
        std::string trailer(1, '\0');
        PutU16(trailer, static_cast<std::uint16_t>(slots));
        therapy.Add(trailer);
    }
    ok = ok && therapy.Write(dir + "THERAPY.MED");
    ok = ok && therapySets.Write(dir + "THERAPYS.MED");

    // Drug-food monographs.
    CRecordWriter foodTexts = CRecordWriter::Variable(true);
    {
        std::map<int, const SourceFood*> foodByNumber;
        for (const SourceFood& f : src.foods) {
            foodByNumber[f.number] = &f;
        }
        for (int n = 1; n <= highestFood; ++n) {
            auto it = foodByNumber.find(n);
            foodTexts.AddText(it == foodByNumber.end() ? std::string()
                                                       : "\\m5\\r\\f3" + it->second->title +
                                                             "\\f0\\r" + it->second->text + "\\r");
        }
    }
    ok = ok && foodMaps.Write(dir + "DFMAP.MED");
    ok = ok && foodTexts.Write(dir + "DFLMONO.MED", dir + "DFLMONO.MDX");

    // The ready empty list for the current trees.
    {
        std::vector<std::uint16_t> drugFlags(nameTree.entries.size(), 0);
        std::vector<std::uint16_t> classFlags(classTree.entries.size(), 0);
        drugFlags[0] = 1;
        classFlags[0] = 1;
        ok = ok && WriteList(dir + "EMPTYPL.MED", U16Bytes(drugFlags), U16Bytes(classFlags), {},
                             kTableFileVersion);
    }

    // The older data: the same drugs less those new in this release. Its class tree is kept as
    // "TCTREE.$ED"; sample lists made for it and the map of its drug tree onto the current one
    // let the conversion of older lists be tried on real files.
    {
        std::vector<bool> old(products.size());
        std::map<std::string, std::uint16_t> byNdc;
        for (std::size_t i = 0; i < products.size(); ++i) {
            old[i] = !products[i].source->newInThisRelease;
            byNdc[products[i].source->ndc] = products[i].drug;
        }
        const Tree oldNames = BuildNameTree(products, old);
        const Tree oldClasses = BuildClassTree(src, products, old);
        ok = ok && TreeWriter(oldClasses).Write(dir + "TCTREE.$ED");
        std::map<std::uint32_t, std::uint32_t> position;
        for (std::size_t i = 0; i < nameTree.entries.size(); ++i) {
            position[te::Code(nameTree.entries[i])] = static_cast<std::uint32_t>(i);
        }
        std::string map;
        for (std::uint32_t e : oldNames.entries) {
            auto it = position.find(te::Code(e));
            PutU32(map, it == position.end() ? 0 : it->second);
        }
        ok = ok && WriteFileBytes(dir + "410450.GBF", map);
        const std::string samples = dir + "samples/";
        if (!src.bareLists.empty() || !src.version410Lists.empty()) {
            fs::create_directories(samples, ec);
        }
        auto drugsOf = [&](const SourceOldList& list) {
            std::set<std::uint16_t> drugs;
            for (const std::string& ndc : list.ndcs) {
                drugs.insert(byNdc.at(ndc));
            }
            return drugs;
        };
        for (const SourceOldList& list : src.bareLists) {
            const auto drugs = drugsOf(list);
            const auto classFlags = ListFlags(oldClasses, drugs);
            ok = ok &&
                 WriteFileBytes(samples + list.name + ".QLA", U16Bytes(ListFlags(oldNames, drugs)));
            ok = ok && WriteFileBytes(samples + list.name + ".tc", U16Bytes(classFlags));
            ok = ok &&
                 WriteFileBytes(samples + list.name + ".cdp", FilterTable(oldClasses, classFlags));
        }
        for (const SourceOldList& list : src.version410Lists) {
            const auto drugs = drugsOf(list);
            const auto classFlags = ListFlags(oldClasses, drugs);
            ok = ok && WriteList(samples + list.name + ".QLA", U16Bytes(ListFlags(oldNames, drugs)),
                                 U16Bytes(classFlags), FilterTable(oldClasses, classFlags), 410);
        }
    }

    // Drug pictures.
    if (!mediaFolder.empty()) {
        for (const Product& p : products) {
            const auto& pic = p.source->picture;
            if (!pic || p.source->ndc.empty()) {
                continue;
            }
            const fs::path path =
                fs::path(mediaFolder) / PillPicturePath(p.source->ndc, pic->inFolder);
            fs::create_directories(path.parent_path(), ec);
            if (!WriteFileBytes(path.string(), RenderPillPicture(*pic))) {
                return fail(path.string() + ": cannot write the picture");
            }
            ++m_stats.pictures;
        }
    }
    if (!ok) {
        return fail(dataFolder + ": cannot write one of the data files");
    }

    m_stats.generics = static_cast<int>(src.generics.size());
    m_stats.products = static_cast<int>(products.size());
    m_stats.classes = static_cast<int>(src.classes.size());
    m_stats.interactions = static_cast<int>(src.interactions.size());
    m_stats.conditions = static_cast<int>(src.conditions.size());
    m_stats.foods = static_cast<int>(src.foods.size());
    m_stats.labels = static_cast<int>(src.labels.size());
    m_stats.allergies = static_cast<int>(src.allergies.size());
    m_stats.sections = static_cast<int>(sectionIndex.size());
    m_stats.nameTreeEntries = static_cast<int>(nameTree.entries.size());
    m_stats.classTreeEntries = static_cast<int>(classTree.entries.size());
    return true;
}

} // namespace qla::mkdata
