/*
 * Turns the parsed source data into numbered binary tables in an output folder, with pictures in a
 * media folder if one is given. Compile resets the errors and counts and hands them to a
 * CCompileRun, whose Run calls the steps in a fixed order: lookups, names and strengths, drugs,
 * trees, then the files. The early steps give out record numbers and keep them in member maps; the
 * later ones turn source ids and texts into those numbers, so the order cannot be changed freely.
 * Two vectors tie numbers back to sources: m_products by drug number less one, and m_keyGeneric by
 * clinical key. The free functions build the trees, the list flags and the list files for both the
 * current data and the older sample data.
 */
#include "mkdata/data_compiler.h"

#include "data/data_folder_writer.h"
#include "data/drug_records.h"
#include "data/mem_record_file.h"
#include "data/record_writer.h"
#include "lists/pill_table.h"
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
#include <optional>
#include <set>
#include <tuple>

namespace qla::mkdata {

namespace fs = std::filesystem;
namespace te = tree_entry;

namespace {

// Class headings show icon 1: slot 0 while closed and slot 1 while open.
constexpr int kClassIcon = 1;

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // toupper is undefined for negative values other than EOF, so the byte goes through
        // unsigned char first; a plain char above 127 may be negative.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Orders texts as the find operations compare them: byte by byte, upper-cased.
bool TextBefore(const std::string& a, const std::string& b) {
    return Upper(a) < Upper(b);
}

// Working copy of one product, built by AddProduct and read by the tree, picture and pill steps.
// It points into SourceData, which must stay alive and unchanged for the whole run.
struct Product {
    const SourceGeneric* generic = nullptr;
    const SourceProduct* source = nullptr;
    // Numbered from 1: the product sits in m_products at drug - 1, and AddTrees relies on that.
    std::uint16_t drug = 0;
    std::uint16_t key = 0;
    std::uint16_t formNumber = 0;
    int formCode = 0;
    // The form's own icon, or its code when the source gives icon 0.
    int formIcon = 0;
    std::string name; // drug name
    std::string genericName;
    // Starts with a space, so name + label is the full tree text: "Abc" and " 10 mg Tab" give "Abc
    // 10 mg Tab".
    std::string label;        // strength and short form as the trees show them after the name
    std::vector<int> classes; // indices into SourceData::classes
    // True when name and genericName differ in any byte, even in case alone; the product then has
    // two entries in the name tree.
    bool branded = false;
    std::string nameKey; // drug name and label upper-cased, the order under a class
};

// Leaves out the strength and its space when there is none, so no double space appears. With an
// empty name the result keeps the leading space that Product::label needs.
std::string EntryLabel(const std::string& name, const std::string& strength,
                       const std::string& shortForm) {
    std::string text = name + " ";
    if (!strength.empty()) {
        text += strength + " ";
    }
    return text + shortForm;
}

// Two parallel vectors: texts[i] belongs to entries[i]. The texts serve for sorting while the find
// tables are built; TreeWriter writes just the entries.
struct Tree {
    std::vector<std::uint32_t> entries; // entry n at index n - 1
    std::vector<std::string> texts;
};

// An entry is the last of its level under its heading when no later entry of its level comes
// before the heading's group ends.
void MarkLast(Tree& tree) {
    // Works in one pass. For levels 0, 1, 1, 0 the third entry clears the mark of the second and
    // the fourth that of the first, so the third and fourth stay marked.
    std::vector<std::size_t> latest; // by level, the latest entry of the current group
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const auto level = static_cast<std::size_t>(te::Level(tree.entries[i]));
        tree.entries[i] |= te::kLast; // until a later sibling clears it
        // A step back to a higher level ends the deeper groups. Dropping their slots leaves the
        // mark on their latest entries and keeps a later group from clearing it.
        if (latest.size() > level + 1) {
            latest.resize(level + 1);
        }
        // SIZE_MAX stands for a level that was passed over without an entry, so there is no
        // sibling to clear.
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
    // The items point into products, which therefore must not change while this function runs. The
    // include vector needs one value per product.
    std::vector<Item> items;
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (!include[i]) {
            continue;
        }
        const Product& p = products[i];
        // Every included product is listed under its generic name; a branded one gets a second
        // entry with the same drug number but another kind.
        items.push_back({p.genericName + p.label, te::kGenericDrug, &p, {}});
        if (p.branded) {
            items.push_back({p.name + p.label, te::kNamedDrug, &p, {}});
        }
    }
    // The keys are made once before sorting, so the comparison does not upper-case both texts each
    // time.
    for (Item& item : items) {
        item.key = Upper(item.text);
    }
    // Equal texts are ordered by drug number. One drug can have two equal keys when its names
    // differ only in case; the higher kind then comes first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        return a.p->drug != b.p->drug ? a.p->drug < b.p->drug : a.kind > b.kind;
    });
    Tree tree;
    // The placeholder is entry 1, so the first drug is entry 2. ListFlags, TextOrder and
    // FilterTable all count on it being at index 0.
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
        // A negative parent marks a top class; any other value is an index into the same class
        // vector.
        const int parent = source.classes[static_cast<std::size_t>(c)].parent;
        (parent < 0 ? topClasses : childClasses[static_cast<std::size_t>(parent)]).push_back(c);
    }
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (!include[i]) {
            continue;
        }
        // A product with three classes is put in three lists and so appears three times in the
        // tree.
        for (int c : products[i].classes) {
            drugs[static_cast<std::size_t>(c)].push_back(&products[i]);
        }
    }
    // Counts the drug placements in a class and in everything below it, so that a heading with
    // drugs only in its subclasses is still kept.
    std::vector<int> weight(static_cast<std::size_t>(classCount), 0);
    // Going backwards, a class has received all its subclasses' weight before it passes its own
    // on. With one drug in class 2, under 1, under 0, the weights become 1, 1 and 1. This needs
    // every parent to have a lower index than its children.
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
        // The group is this call's own copy, so sorting it leaves childClasses in source order.
        std::stable_sort(group.begin(), group.end(), byName);
        for (int c : group) {
            // Zero weight means the whole branch is empty, so its subclasses need no visit either.
            if (weight[static_cast<std::size_t>(c)] == 0) {
                continue;
            }
            // Just the top classes start out shown; deeper headings and the drugs carry no shown
            // flag until something sets it.
            const std::uint32_t shown = level == 0 ? te::kShown : 0;
            // Class numbers are the source index plus one, the same numbering AddProduct puts in
            // the class list. kHasChildren always holds here because the weight is above zero.
            tree.entries.push_back(te::Make(te::kClass, static_cast<std::uint16_t>(c + 1),
                                            kClassIcon, level, shown | te::kHasChildren));
            tree.texts.push_back(source.classes[static_cast<std::size_t>(c)].name);
            addClasses(childClasses[static_cast<std::size_t>(c)], level + 1);
            auto list = drugs[static_cast<std::size_t>(c)];
            // Sorting by the upper-cased name and label puts the drugs in the order the user reads
            // them; the drug number settles equal texts, so the result does not vary.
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
    // Has to wait until the outline is complete, since a later sibling may still clear an earlier
    // mark.
    MarkLast(tree);
    return tree;
}

// Answers entry numbers, counted from 1, in the order of their upper-cased texts, without the
// placeholder. Texts "No drugs in list.", "Zinc", "Aspirin" give 3, 2. The tree may have at most
// 65535 entries; AddTrees checks this before it calls here.
std::vector<std::uint16_t> TextOrder(const Tree& tree, bool classesOnly) {
    std::vector<std::uint16_t> order;
    std::vector<std::string> keys(tree.texts.size());
    for (std::size_t i = 1; i < tree.entries.size(); ++i) {
        if (!classesOnly || te::Kind(tree.entries[i]) == te::kClass) {
            order.push_back(static_cast<std::uint16_t>(i + 1));
            keys[i] = Upper(tree.texts[i]);
        }
    }
    // Entry number n has its key at n - 1. The stable sort keeps equal texts in tree order, which
    // matters for a drug listed under several classes.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return keys[a - 1u] < keys[b - 1u]; });
    return order;
}

// One 4-byte record per entry in tree order, so record n is entry n.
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
    // With a class at index 1 and a listed drug below it at index 2, the flags are 0, 1, 1. A drug
    // number that is not in the tree sets nothing.
    std::vector<std::uint16_t> flags(tree.entries.size(), 0);
    std::vector<std::size_t> headings; // by level, the current heading
    bool any = false;
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const std::uint32_t e = tree.entries[i];
        const auto level = static_cast<std::size_t>(te::Level(e));
        // Cuts the path back to the headings above this entry. In these trees the level rises by
        // one at most, so the resize never has to invent a heading.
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
    // Set last, when it is known whether any drug was found; an empty tree has no placeholder to
    // flag.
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

// The byte count must be a multiple of recordLength, as the division drops a remainder. Empty
// input makes a table of no records.
std::unique_ptr<CMemRecordFile> MemTable(const std::string& bytes, std::uint16_t recordLength) {
    auto table = std::make_unique<CMemRecordFile>();
    table->Create(bytes.empty() ? nullptr : bytes.data(), recordLength,
                  static_cast<std::int32_t>(bytes.size() / recordLength));
    return table;
}

// Puts the three tables of one list into a single file. The tables and names arrays run in
// parallel and their order is the order in the file. The flag strings hold 2-byte words and the
// filter 4-byte ones, matching the record lengths given here.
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
    // The version takes bytes 8 to 11, so a file under 12 bytes cannot be patched.
    if (!ReadFileBytes(path, bytes) || bytes.size() < 12) {
        return false;
    }
    bytes.replace(8, 4, std::string(4, '\0'));
    std::string v;
    PutU32(v, version);
    // Exactly four bytes replace four, so nothing after the version field moves.
    bytes.replace(8, 4, v);
    return WriteFileBytes(path, bytes);
}

// Layout: the count, then the entries, 4 bytes each; two listed entries make 12 bytes. It runs
// over tree positions, so a drug under two classes counts twice. classFlags must come from the
// same tree.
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

// One compilation: the record numbers given so far and the tables still to write. Each step
// makes one table or one group of tables that the next steps refer to; a step that fails
// records its message and answers false.
class CCompileRun {
public:
    CCompileRun(const SourceData& src, std::vector<std::string>& errors, CompileStats& stats)
        : m_src(src), m_errors(errors), m_stats(stats) {}

    bool Run(const std::string& dataFolder, const std::string& mediaFolder);

private:
    bool Fail(const std::string& message) {
        m_errors.push_back(message);
        return false;
    }
    // Plain joining of two strings, which works only once Run has set m_dir with its trailing
    // separator.
    std::string Path(const char* name) const { return m_dir + name; }

    void AddLookups();
    bool AddNamesAndStrengths();
    std::uint16_t AddSection(int section, const std::string& text);
    std::uint16_t AddMonograph(const SourceGeneric& g);
    std::uint16_t AddFoodMap(const std::vector<std::string>& foodIds);
    std::uint16_t AddDose(const SourceDose& dose);
    bool AddDrugs();
    bool AddProduct(const SourceGeneric& g, const SourceProduct& sp, std::uint16_t monograph,
                    std::uint16_t key);
    bool AddTrees();
    bool WriteCatalogue(const std::string& dataFolder);
    bool WriteClassTreeAndIndex();
    bool WriteInteractions();
    bool WriteConditions();
    bool WriteDuplication();
    bool WriteFoods();
    bool WriteEmptyList();
    bool WriteOlderData();
    bool WritePictures(const std::string& mediaFolder);
    bool WritePillTable();
    void CountStats();

    // Held by reference, not copied. m_forms, m_foods, m_keyGeneric and m_products keep pointers
    // into it.
    const SourceData& m_src;
    std::vector<std::string>& m_errors;
    CompileStats& m_stats;
    std::string m_dir; // the output folder with a trailing separator

    CDataFolderWriter m_out;
    // By form id: the record number and the source form, from which AddProduct takes code, icon
    // and text.
    std::map<std::string, std::pair<std::uint16_t, const SourceForm*>> m_forms;
    // By class id, the index counted from 0; the number stored in the data is one higher.
    std::map<std::string, int> m_classIndex;
    std::map<std::string, std::uint8_t> m_labels;
    std::map<std::string, std::uint8_t> m_allergies;
    // By exact text. AddProduct looks names and strengths up here, so each text it uses must have
    // been gathered beforehand.
    std::map<std::string, std::uint16_t> m_names;
    std::map<std::string, std::uint16_t> m_strengths;

    // The section is part of the key because every record has one section number in the index; the
    // same text in two sections takes two records.
    std::map<std::pair<int, std::string>, std::uint16_t> m_sectionRecords;
    std::string m_sectionIndex; // one section number per "SECTION.MED" record

    std::map<std::string, const SourceFood*> m_foods;
    CRecordWriter m_foodMaps = CRecordWriter::Fixed(5);
    // Keyed by the food numbers in their given order, so 3, 7 and 7, 3 are two different records.
    std::map<std::vector<std::uint8_t>, std::uint16_t> m_foodMapNumbers;
    std::map<SourceDose, std::uint16_t> m_doseNumbers;

    std::vector<Product> m_products;
    // By drug id, every clinical key its products received; interactions are spread over all of
    // them.
    std::map<std::string, std::vector<std::uint16_t>> m_genericKeys;
    // By clinical key, the drug it belongs to. The null at index 0 makes key k sit at index k, as
    // keys count from 1.
    std::vector<const SourceGeneric*> m_keyGeneric = std::vector<const SourceGeneric*>(1);
    // Set when AddDrugs ends; the tables by clinical key have one record for each key from 1 to
    // this number.
    std::uint16_t m_keyCount = 0;

    Tree m_nameTree;
    Tree m_classTree;
};

bool CCompileRun::Run(const std::string& dataFolder, const std::string& mediaFolder) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // The folder itself is tested rather than the error code, so a folder that already exists
    // passes.
    if (!fs::is_directory(dataFolder, ec)) {
        return Fail(dataFolder + ": cannot make the output folder");
    }
    // Appending an empty part gives the path a trailing separator.
    m_dir = (fs::path(dataFolder) / "").string();
    // WriteConditions stores severity * 10000 + reference number; a reference of 10000 would read
    // as one more step of severity.
    if (m_src.references.size() > 9999) {
        return Fail("conditions.yaml: references: more than 9999 do not fit a condition code");
    }
    AddLookups();
    // Each of these steps needs the numbers of those before it and records its own message, so the
    // first failure ends the run.
    if (!AddNamesAndStrengths() || !AddDrugs() || !AddTrees() || !WriteCatalogue(dataFolder)) {
        return false;
    }
    // Once ok is false, the && skips the remaining writes. These steps give no message of their
    // own; one message further down speaks for them all.
    bool ok = WriteClassTreeAndIndex();
    ok = ok && WriteInteractions();
    ok = ok && WriteConditions();
    ok = ok && WriteDuplication();
    ok = ok && WriteFoods();
    ok = ok && WriteEmptyList();
    ok = ok && WriteOlderData();
    ok = ok && WritePillTable();
    // Kept apart from ok because it names the picture it failed on.
    if (!WritePictures(mediaFolder)) {
        return false;
    }
    if (!ok) {
        return Fail(dataFolder + ": cannot write one of the data files");
    }
    CountStats();
    return true;
}

// Forms, classes, labels and allergy groups keep the order of their source files.
void CCompileRun::AddLookups() {
    for (const SourceForm& f : m_src.forms) {
        m_forms[f.id] = {m_out.AddForm(f.text), &f};
    }
    for (std::size_t i = 0; i < m_src.classes.size(); ++i) {
        // The number given back is not used: class numbers come from the source index plus one, so
        // the classes must be added in source order with none left out.
        m_out.AddClass(m_src.classes[i].name, m_src.classes[i].overview);
        m_classIndex[m_src.classes[i].id] = static_cast<int>(i);
    }
    for (const SourceText& t : m_src.labels) {
        m_labels[t.id] = static_cast<std::uint8_t>(m_out.AddLabel(t.text));
    }
    for (const SourceText& t : m_src.allergies) {
        m_allergies[t.id] = static_cast<std::uint8_t>(m_out.AddAllergy(t.text));
    }
}

// Names and strengths: each distinct text once, in alphabetical order.
bool CCompileRun::AddNamesAndStrengths() {
    std::set<std::string> nameTexts;
    std::set<std::string> strengthTexts;
    for (const SourceGeneric& g : m_src.generics) {
        nameTexts.insert(g.generic);
        for (const SourceProduct& p : g.products) {
            // A product without a name goes by its generic name, the same choice AddProduct makes
            // when it looks the number up.
            nameTexts.insert(p.name.empty() ? g.generic : p.name);
            // A missing strength gets no record; the drug record then holds 0.
            if (!p.strength.empty()) {
                strengthTexts.insert(p.strength);
            }
        }
    }
    if (nameTexts.size() > 65535 || strengthTexts.size() > 65535) {
        return Fail("more than 65535 names or strengths do not fit 16-bit numbers");
    }
    auto addSorted = [](const std::set<std::string>& texts, auto add) {
        std::vector<std::string> sorted(texts.begin(), texts.end());
        // The set is in plain byte order and the stable sort keeps that order for texts equal but
        // for case. "ASPIRIN" thus comes before "Aspirin" in every run.
        std::stable_sort(sorted.begin(), sorted.end(), TextBefore);
        std::map<std::string, std::uint16_t> numbers;
        for (const std::string& t : sorted) {
            numbers[t] = add(t);
        }
        return numbers;
    };
    m_names = addSorted(nameTexts, [&](const std::string& t) { return m_out.AddName(t); });
    m_strengths =
        addSorted(strengthTexts, [&](const std::string& t) { return m_out.AddStrength(t); });
    return true;
}

// Identical texts of one section share a record.
std::uint16_t CCompileRun::AddSection(int section, const std::string& text) {
    // 0 in a section directory means the drug has no such section.
    if (text.empty()) {
        return 0;
    }
    auto key = std::make_pair(section, text);
    auto it = m_sectionRecords.find(key);
    if (it != m_sectionRecords.end()) {
        return it->second;
    }
    const std::uint16_t n = m_out.AddSection(text);
    // The index grows in step with the section records, so byte n - 1 tells the section of record
    // n. Adding a record elsewhere without a byte here would shift all that follow.
    m_sectionIndex.push_back(static_cast<char>(section));
    m_sectionRecords[key] = n;
    return n;
}

// The drug's section texts and their directory; answers the monograph number.
std::uint16_t CCompileRun::AddMonograph(const SourceGeneric& g) {
    SectionDirectory dir;
    dir.sections[kSectionNames] = AddSection(0, g.title);
    for (const auto& [section, text] : g.sections) {
        // Sections 9 and 10 are handled below; other numbers in the source are passed over.
        if (section >= 1 && section <= 8) {
            dir.sections[static_cast<std::size_t>(section)] = AddSection(section, text);
        }
    }
    if (g.medicalAlert) {
        // The alert text is the same for all drugs, so AddSection stores it once and they share
        // the record.
        dir.sections[kSectionMedicalAlert] = AddSection(9, m_src.medicalAlertText);
    }
    auto note = g.sections.find(10);
    // A drug's own note replaces the common one. A section 10 that is present but empty gives 0,
    // so such a drug has no note at all.
    dir.sections[kSectionImportantNote] =
        AddSection(10, note != g.sections.end() ? note->second : m_src.importantNote);
    return m_out.AddSectionDirectory(dir);
}

// Drugs with the same food monographs share one "DFMAP.MED" record; 0 for none.
std::uint16_t CCompileRun::AddFoodMap(const std::vector<std::string>& foodIds) {
    std::vector<std::uint8_t> foodSet;
    for (const std::string& id : foodIds) {
        // AddDrugs must have filled m_foods by now; an id that is not there makes at() throw.
        foodSet.push_back(static_cast<std::uint8_t>(m_foods.at(id)->number));
    }
    if (foodSet.empty()) {
        return 0;
    }
    auto it = m_foodMapNumbers.find(foodSet);
    if (it == m_foodMapNumbers.end()) {
        m_foodMaps.Add(std::string(foodSet.begin(), foodSet.end()));
        // Records count from 1, so the count just after adding is the new record's number, and 0
        // stays free for "none".
        it =
            m_foodMapNumbers.emplace(foodSet, static_cast<std::uint16_t>(m_foodMaps.Count())).first;
    }
    return it->second;
}

// Equal limits share one dose record, whichever drugs they come from.
std::uint16_t CCompileRun::AddDose(const SourceDose& dose) {
    auto it = m_doseNumbers.find(dose);
    if (it == m_doseNumbers.end()) {
        DoseRecord d;
        d.lowestDose = static_cast<std::uint32_t>(dose.lowest);
        d.highestDose = static_cast<std::uint32_t>(dose.highest);
        d.lowestUnits = static_cast<std::uint32_t>(dose.lowestUnits);
        d.highestUnits = static_cast<std::uint32_t>(dose.highestUnits);
        // The kind of units goes in the high four bits and the dose unit in the low four: kind 2
        // with unit 5 gives 0x25. A dose unit of 16 or more would spill into the kind.
        d.unitCode = static_cast<std::uint8_t>((dose.unitsKind << 4) | dose.doseUnit);
        it = m_doseNumbers.emplace(dose, m_out.AddDose(d)).first;
    }
    return it->second;
}

// Monographs, clinical keys and drug records, in the order of the drug files and products.
bool CCompileRun::AddDrugs() {
    for (const SourceFood& f : m_src.foods) {
        m_foods[f.id] = &f;
    }
    if (m_src.generics.size() > 65535) {
        return Fail("more than 65535 drug monographs do not fit 16-bit numbers");
    }
    for (const SourceGeneric& g : m_src.generics) {
        const std::uint16_t monograph = AddMonograph(g);
        // Products of one drug share a clinical key unless their dose limits, label warnings or
        // food monographs differ.
        using Clinical = std::tuple<std::optional<SourceDose>, std::vector<std::string>,
                                    std::vector<std::string>>;
        // The map starts afresh for every drug, so two drugs never share a key even with equal
        // limits, warnings and foods. Conditions, duplication and interactions depend on this, as
        // they go from a key to one drug.
        std::map<Clinical, std::uint16_t> keys;
        for (const SourceProduct& sp : g.products) {
            // For the dose, noDose comes first, then the product's own limits, then the drug's.
            // Labels and foods given on a product replace the drug's lists whole, so a list that
            // is present but empty means none.
            Clinical wanted{sp.noDose ? std::nullopt
                            : sp.dose ? sp.dose
                                      : g.dose,
                            sp.labels ? *sp.labels : g.labels, sp.foods ? *sp.foods : g.foods};
            auto kit = keys.find(wanted);
            if (kit == keys.end()) {
                const auto& [dose, labelIds, foodIds] = wanted;
                ClinicalRecord rec;
                rec.drugFoodMap = AddFoodMap(foodIds);
                // The first three allergy groups count, in source order; the same goes for the
                // first five labels below. Further ones are not stored.
                for (std::size_t i = 0; i < g.allergies.size() && i < 3; ++i) {
                    rec.allergies[i] = m_allergies.at(g.allergies[i]);
                }
                if (dose) {
                    rec.dose = AddDose(*dose);
                }
                LabelList labelList;
                for (std::size_t i = 0; i < labelIds.size() && i < 5; ++i) {
                    labelList.labels[i] = m_labels.at(labelIds[i]);
                }
                // With the unused index 0 counted, the size is the next key: at 65535 one last key
                // still fits, at 65536 none does.
                if (m_keyGeneric.size() > 65535) {
                    return Fail(sp.where + ": more than 65535 clinical keys do not fit");
                }
                const std::uint16_t key = m_out.AddClinical(rec, labelList);
                // Pushed once per clinical record and in the same order, which keeps the index
                // equal to the key.
                m_keyGeneric.push_back(&g);
                m_genericKeys[g.id].push_back(key);
                kit = keys.emplace(wanted, key).first;
            }
            if (!AddProduct(g, sp, monograph, kit->second)) {
                return false;
            }
        }
    }
    m_keyCount = static_cast<std::uint16_t>(m_keyGeneric.size() - 1);
    return true;
}

// One drug record with its availability, classes, slide-show topic and NDC.
bool CCompileRun::AddProduct(const SourceGeneric& g, const SourceProduct& sp,
                             std::uint16_t monograph, std::uint16_t key) {
    // The check comes before adding, so the highest drug number is 65535.
    if (m_products.size() >= 65535) {
        return Fail(sp.where + ": more than 65535 products do not fit 16-bit drug numbers");
    }
    Product p;
    p.generic = &g;
    p.source = &sp;
    p.key = key;
    const auto& form = m_forms.at(sp.form);
    p.formNumber = form.first;
    p.formCode = form.second->code;
    p.formIcon = form.second->icon != 0 ? form.second->icon : form.second->code;
    p.genericName = g.generic;
    p.name = sp.name.empty() ? g.generic : sp.name;
    p.branded = p.name != p.genericName;
    const std::string& ft = form.second->text;
    // The short form is the part before the first '%': "Tab%Tablet" gives "Tab". Without a '%'
    // find answers npos and substr keeps the whole text.
    const std::string shortForm = ft.substr(0, ft.find('%'));
    p.label = EntryLabel("", sp.strength, shortForm);
    p.nameKey = Upper(p.name + p.label);
    // Classes on the product replace the drug's; they are not added to them.
    for (const std::string& id : sp.classes.empty() ? g.classes : sp.classes) {
        p.classes.push_back(m_classIndex.at(id));
    }
    DrugRecord rec;
    rec.monograph = monograph;
    rec.clinicalKey = p.key;
    // The reserved field carries the form's code, while rec.form holds the number of its record.
    rec.reserved = static_cast<std::uint16_t>(p.formCode);
    rec.strength = sp.strength.empty() ? 0 : m_strengths.at(sp.strength);
    rec.name = m_names.at(p.name);
    rec.genericName = m_names.at(g.generic);
    rec.form = p.formNumber;
    ClassList cl;
    // The record takes the first three classes, but the class tree lists the drug under all of
    // p.classes. Adding one leaves 0 to mean an unused place.
    for (std::size_t i = 0; i < p.classes.size() && i < 3; ++i) {
        cl.classes[i] = static_cast<std::uint8_t>(p.classes[i] + 1);
    }
    std::string topic = g.topic;
    for (int c : p.classes) {
        // The drug's own topic wins. Otherwise each class in turn is followed up through its
        // parents until a topic turns up: if the first class has none but its parent does, the
        // parent's is taken before the second class is tried. The test on topic also stops the
        // search in the remaining classes.
        for (int k = c; topic.empty() && k >= 0;
             k = m_src.classes[static_cast<std::size_t>(k)].parent) {
            topic = m_src.classes[static_cast<std::size_t>(k)].topic;
        }
    }
    // A missing topic or NDC is written as zeros of the full width, 6 and 11 digits.
    p.drug = m_out.AddDrug(rec, sp.availability, cl, topic.empty() ? "000000" : topic,
                           sp.ndc.empty() ? "00000000000" : sp.ndc);
    // Added in the order the drug numbers are given out, so that drug - 1 finds it again.
    m_products.push_back(p);
    return true;
}

// Both trees, the name tree's entries with the related lists, and the find tables.
bool CCompileRun::AddTrees() {
    const std::vector<bool> all(m_products.size(), true);
    m_nameTree = BuildNameTree(m_products, all);
    m_classTree = BuildClassTree(m_src, m_products, all);
    // Tested before the loop and TextOrder below, both of which cut entry numbers to 16 bits.
    if (m_nameTree.entries.size() > 65535 || m_classTree.entries.size() > 65535) {
        return Fail("the drug trees have " + std::to_string(m_nameTree.entries.size()) + " and " +
                    std::to_string(m_classTree.entries.size()) +
                    " entries; more than 65535 do not fit the 16-bit find and related tables");
    }
    std::map<std::uint16_t, std::vector<std::uint16_t>> related;
    for (std::size_t i = 0; i < m_nameTree.entries.size(); ++i) {
        const std::uint32_t e = m_nameTree.entries[i];
        // Comes before the test for a drug because the placeholder is written too; without it the
        // stored entry numbers would be one off.
        m_out.AddTreeEntry(e);
        if (!te::IsDrug(e)) {
            continue;
        }
        const Product& p = m_products[te::Number(e) - 1u];
        // Each drug form once: a branded product by its drug name, any other by its generic.
        if ((te::Kind(e) == te::kNamedDrug) == p.branded) {
            // The key is the number of the generic name, so drugs with the same generic text fall
            // in one list. The entries follow the tree and are therefore alphabetical.
            related[m_names.at(p.genericName)].push_back(static_cast<std::uint16_t>(i + 1));
        }
    }
    for (const auto& [generic, entries] : related) {
        m_out.SetRelated(generic, entries);
    }
    // The name tree has no class headings, so its first table stays empty.
    m_out.SetNameFind({}, TextOrder(m_nameTree, false));
    m_out.SetClassFind(TextOrder(m_classTree, true), TextOrder(m_classTree, false));
    return true;
}

// The catalogue tables of the data folder writer.
bool CCompileRun::WriteCatalogue(const std::string& dataFolder) {
    if (!m_out.Write(dataFolder)) {
        return Fail(dataFolder + ": cannot write the catalogue tables");
    }
    return true;
}

bool CCompileRun::WriteClassTreeAndIndex() {
    // Tables of fixed length take one path. Those of variable length are written with a second
    // one, an .MDX file beside the .MED.
    return TreeWriter(m_classTree).Write(Path("TCTREE.MED")) &&
           WriteFileBytes(Path("IDXSEC.MED"), m_sectionIndex);
}

// Interactions between drugs: both directions of every pair of clinical keys.
bool CCompileRun::WriteInteractions() {
    // One list for each clinical key, with index 0 unused.
    std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> pairs(m_keyCount + 1u);
    CRecordWriter masters = CRecordWriter::Variable(true);
    CRecordWriter monographs = CRecordWriter::Variable(true);
    std::map<int, const SourceInteraction*> byNumber;
    for (const SourceInteraction& in : m_src.interactions) {
        char head[8];
        // The master record has fixed columns: 3 digits for the number, 1 for severity, 23
        // characters for the id and 30 for the reference, 57 in all for numbers up to 999. resize
        // both pads with spaces and cuts.
        std::snprintf(head, sizeof head, "%03d", in.number);
        std::string rec = head;
        // Any severity other than major and moderate is stored as 3.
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
                if (a == b) {
                    continue; // a drug named on both sides pairs with the others, not itself
                }
                // The operator[] gives an empty list for a drug without products, so such a drug
                // makes no pairs.
                for (std::uint16_t ka : m_genericKeys[a]) {
                    for (std::uint16_t kb : m_genericKeys[b]) {
                        // Keys 4 and 9 under master 2 put (9, 2) in the list of 4 and (4, 2) in
                        // that of 9, so a lookup from either drug finds it.
                        for (auto [from, to] : {std::pair{ka, kb}, std::pair{kb, ka}}) {
                            auto& list = pairs[from];
                            // When two drugs stand on both sides, the loops meet the pair twice;
                            // this test keeps it in the list once.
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
    // Record k holds the text of interaction number k, so gaps are filled with empty records:
    // numbers 1 and 3 give three records, the second empty.
    const int highestMonograph = byNumber.empty() ? 0 : byNumber.rbegin()->first;
    for (int k = 1; k <= highestMonograph; ++k) {
        auto it = byNumber.find(k);
        monographs.AddText(it == byNumber.end() ? std::string() : it->second->text);
    }
    CRecordWriter drugInteractions = CRecordWriter::Variable(true);
    for (std::uint16_t k = 1; k <= m_keyCount; ++k) {
        std::vector<std::uint16_t> words;
        for (auto [partner, master] : pairs[k]) {
            words.push_back(partner);
            words.push_back(master);
        }
        // Two zero words, one empty pair, end each record. A key without interactions gets just
        // these, so record k still belongs to key k.
        words.push_back(0);
        words.push_back(0);
        drugInteractions.AddU16(words);
    }
    bool ok = drugInteractions.Write(Path("DRUGINTR.MED"), Path("DRUGINTR.MDX"));
    ok = ok && masters.Write(Path("INTRMSTR.MED"), Path("INTRMSTR.MDX"));
    ok = ok && monographs.Write(Path("INTRMONO.MED"), Path("INTRMONO.MDX"));
    return ok;
}

// Conditions: contraindications and indications by clinical key.
bool CCompileRun::WriteConditions() {
    std::map<std::string, std::uint16_t> conditionNumbers;
    CRecordWriter conditionNames = CRecordWriter::Variable(true);
    for (const SourceCondition& c : m_src.conditions) {
        conditionNames.AddText(c.name);
        conditionNumbers[c.id] = static_cast<std::uint16_t>(conditionNames.Count());
    }
    std::map<std::string, std::uint16_t> referenceNumbers;
    CRecordWriter references = CRecordWriter::Variable(true);
    for (const SourceText& r : m_src.references) {
        references.AddText(r.text);
        referenceNumbers[r.id] = static_cast<std::uint16_t>(references.Count());
    }
    CRecordWriter contra = CRecordWriter::Variable(true);
    CRecordWriter indic = CRecordWriter::Variable(true);
    for (std::uint16_t k = 1; k <= m_keyCount; ++k) {
        // All keys of one drug get the same lists, since conditions are given per drug and not per
        // product.
        const SourceGeneric& g = *m_keyGeneric[k];
        std::vector<std::uint16_t> c;
        for (const SourceContraindication& ci : g.contraindications) {
            c.push_back(conditionNumbers.at(ci.condition));
            const std::uint16_t ref = ci.reference.empty() ? 0 : referenceNumbers.at(ci.reference);
            // Severity 3 with reference 12 is 30012, and with no reference 30000. Severities up to
            // 5 fit in 16 bits with any reference, the highest being 59999.
            c.push_back(static_cast<std::uint16_t>(ci.severity * 10000 + ref));
        }
        c.push_back(0);
        c.push_back(0);
        contra.AddU16(c);
        std::vector<std::uint16_t> ind;
        for (const std::string& id : g.indications) {
            ind.push_back(conditionNumbers.at(id));
        }
        // A single zero ends this list, as its items are one word each; the contraindications
        // above end with a pair.
        ind.push_back(0);
        indic.AddU16(ind);
    }
    bool ok = contra.Write(Path("QLADDCM.MED"), Path("QLADDCM.MDX"));
    ok = ok && indic.Write(Path("QLAINDM.MED"), Path("QLAINDM.MDX"));
    ok = ok && conditionNames.Write(Path("DDCMNAME.MED"), Path("DDCMNAME.MDX"));
    ok = ok && references.Write(Path("DDCMREFS.MED"), Path("DDCMREFS.MDX"));
    return ok;
}

// Duplication: class and ingredient set per clinical key, then the trailer with N.
bool CCompileRun::WriteDuplication() {
    std::map<std::string, int> dupClasses;
    for (const SourceDuplicationClass& c : m_src.duplicationClasses) {
        dupClasses[c.id] = c.number;
    }
    std::map<std::string, int> ingredientCodes;
    for (const SourceIngredient& in : m_src.ingredients) {
        ingredientCodes[in.id] = in.code;
    }
    // The longest ingredient list sets the width of every set record. It is at least 1, so the
    // record length is never zero.
    std::size_t slots = 1;
    for (const SourceGeneric& g : m_src.generics) {
        slots = std::max(slots, g.ingredients.size());
    }
    CRecordWriter therapy = CRecordWriter::Fixed(3);
    CRecordWriter therapySets = CRecordWriter::Fixed(static_cast<std::uint16_t>(2 * slots));
    std::map<std::vector<std::uint16_t>, std::uint16_t> setNumbers;
    for (std::uint16_t k = 1; k <= m_keyCount; ++k) {
        const SourceGeneric& g = *m_keyGeneric[k];
        std::string rec(1, '\0');
        std::uint16_t set = 0;
        // Without a duplication class both the class byte and the set number stay 0, and the
        // drug's ingredients are not recorded.
        if (!g.duplicationClass.empty()) {
            rec[0] = static_cast<char>(dupClasses.at(g.duplicationClass));
            std::vector<std::uint16_t> codes;
            for (const std::string& id : g.ingredients) {
                codes.push_back(static_cast<std::uint16_t>(ingredientCodes.at(id)));
            }
            // Zeros fill the set up to the common width: with 3 places, codes 5 and 8 become 5, 8,
            // 0. It is padded before the lookup so that the stored key equals the written record.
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
    // The trailer is the record after the last clinical key. Its class byte is 0 and the set field
    // holds the number of places per set.
    std::string trailer(1, '\0');
    PutU16(trailer, static_cast<std::uint16_t>(slots));
    therapy.Add(trailer);
    bool ok = therapy.Write(Path("THERAPY.MED"));
    ok = ok && therapySets.Write(Path("THERAPYS.MED"));
    return ok;
}

// Drug-food maps and monographs; monograph numbers without a text get an empty record.
bool CCompileRun::WriteFoods() {
    std::map<int, const SourceFood*> foodByNumber;
    for (const SourceFood& f : m_src.foods) {
        foodByNumber[f.number] = &f;
    }
    // Food numbers are themselves the record numbers, since the food maps store them as they are;
    // the table therefore runs from 1 to the highest without a break.
    const int highestFood = foodByNumber.empty() ? 0 : foodByNumber.rbegin()->first;
    CRecordWriter foodTexts = CRecordWriter::Variable(true);
    for (int n = 1; n <= highestFood; ++n) {
        auto it = foodByNumber.find(n);
        foodTexts.AddText(it == foodByNumber.end() ? std::string()
                                                   : "\\m5\\r\\f3" + it->second->title + "\\f0\\r" +
                                                         it->second->text + "\\r");
    }
    // The maps were gathered by AddFoodMap while the clinical records were made, so this has to
    // follow AddDrugs.
    bool ok = m_foodMaps.Write(Path("DFMAP.MED"));
    ok = ok && foodTexts.Write(Path("DFLMONO.MED"), Path("DFLMONO.MDX"));
    return ok;
}

// The ready empty list for the current trees.
bool CCompileRun::WriteEmptyList() {
    std::vector<std::uint16_t> drugFlags(m_nameTree.entries.size(), 0);
    std::vector<std::uint16_t> classFlags(m_classTree.entries.size(), 0);
    // Both trees have at least the placeholder, so index 0 exists; flagging it alone is what
    // ListFlags gives when nothing is listed.
    drugFlags[0] = 1;
    classFlags[0] = 1;
    return WriteList(Path("EMPTYPL.MED"), U16Bytes(drugFlags), U16Bytes(classFlags), {},
                     kTableFileVersion);
}

// The older data: the same drugs less those new in this release. Its class tree is kept as
// "TCTREE.$ED"; sample lists made for it and the map of its drug tree onto the current one
// let the conversion of older lists be tried on real files.
bool CCompileRun::WriteOlderData() {
    std::vector<bool> old(m_products.size());
    std::map<std::string, std::uint16_t> byNdc;
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        // The older trees are made from the same products with some left out, so drug numbers mean
        // the same in both sets of trees and only positions differ.
        old[i] = !m_products[i].source->newInThisRelease;
        byNdc[m_products[i].source->ndc] = m_products[i].drug;
    }
    const Tree oldNames = BuildNameTree(m_products, old);
    const Tree oldClasses = BuildClassTree(m_src, m_products, old);
    bool ok = TreeWriter(oldClasses).Write(Path("TCTREE.$ED"));
    // From an entry's code to its index in the current name tree, counted from 0. Codes are used
    // because positions shift when new drugs come in.
    std::map<std::uint32_t, std::uint32_t> position;
    for (std::size_t i = 0; i < m_nameTree.entries.size(); ++i) {
        position[te::Code(m_nameTree.entries[i])] = static_cast<std::uint32_t>(i);
    }
    std::string map;
    for (std::uint32_t e : oldNames.entries) {
        auto it = position.find(te::Code(e));
        // One 4-byte index per older entry. If the older tree has the placeholder, A and C, and
        // the current one has B between them, the map is 0, 1, 3. An entry that is not found maps
        // to 0, the placeholder.
        PutU32(map, it == position.end() ? 0 : it->second);
    }
    ok = ok && WriteFileBytes(Path("410450.GBF"), map);
    const std::string samples = Path("samples/");
    if (!m_src.bareLists.empty() || !m_src.version410Lists.empty()) {
        std::error_code ec;
        fs::create_directories(samples, ec);
    }
    auto drugsOf = [&](const SourceOldList& list) {
        std::set<std::uint16_t> drugs;
        for (const std::string& ndc : list.ndcs) {
            // The samples name their drugs by NDC; one that no product has makes at() throw.
            drugs.insert(byNdc.at(ndc));
        }
        return drugs;
    };
    for (const SourceOldList& list : m_src.bareLists) {
        const auto drugs = drugsOf(list);
        const auto classFlags = ListFlags(oldClasses, drugs);
        // A list of this kind is three separate files of bare tables with no header: drug flags,
        // class flags and filter. The flags follow the older trees, so a drug new in this release
        // leaves no mark.
        ok = ok &&
             WriteFileBytes(samples + list.name + ".QLA", U16Bytes(ListFlags(oldNames, drugs)));
        ok = ok && WriteFileBytes(samples + list.name + ".tc", U16Bytes(classFlags));
        ok =
            ok && WriteFileBytes(samples + list.name + ".cdp", FilterTable(oldClasses, classFlags));
    }
    for (const SourceOldList& list : m_src.version410Lists) {
        const auto drugs = drugsOf(list);
        const auto classFlags = ListFlags(oldClasses, drugs);
        // The same three tables in one file, with 410 as its version.
        ok = ok && WriteList(samples + list.name + ".QLA", U16Bytes(ListFlags(oldNames, drugs)),
                             U16Bytes(classFlags), FilterTable(oldClasses, classFlags), 410);
    }
    return ok;
}

// Drug pictures, when a multimedia folder is given.
bool CCompileRun::WritePictures(const std::string& mediaFolder) {
    // Having no folder is a success, not a failure: the pictures are optional.
    if (mediaFolder.empty()) {
        return true;
    }
    for (const Product& p : m_products) {
        const auto& pic = p.source->picture;
        // The file's path is made from the NDC, so a picture without one has nowhere to go.
        if (!pic || p.source->ndc.empty()) {
            continue;
        }
        const fs::path path = fs::path(mediaFolder) / PillPicturePath(p.source->ndc, pic->inFolder);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        // An error in making the folder shows up here, as the write then fails.
        if (!WriteFileBytes(path.string(), RenderPillPicture(*pic))) {
            return Fail(path.string() + ": cannot write the picture");
        }
        ++m_stats.pictures;
    }
    return true;
}

// The look of every product with a picture, for finding a loose pill by what is printed on it.
bool CCompileRun::WritePillTable() {
    CRecordWriter table = CRecordWriter::Variable(true);
    // The header takes record 1, so the pill rows begin at record 2.
    table.AddText(CPillTable::kHeader);
    for (const Product& p : m_products) {
        const auto& pic = p.source->picture;
        // A product without an NDC still gets a row, with an empty picture path. The rows do not
        // depend on whether a media folder was given.
        if (!pic) {
            continue;
        }
        PillProduct row;
        row.drug = p.drug;
        row.label = p.name;
        row.generic = p.genericName;
        row.strength = p.source->strength;
        row.shape = pic->shape;
        row.colour = pic->colour;
        row.colour2 = pic->colour2;
        row.side1 = pic->imprint;
        row.side2 = pic->imprint2;
        // Relative to the media folder and made by the same function as in WritePictures, so the
        // two agree on the file.
        row.picture = p.source->ndc.empty() ? "" : PillPicturePath(p.source->ndc, pic->inFolder);
        table.AddText(CPillTable::Record(row));
    }
    return table.Write(Path("PILLID.MED"), Path("PILLID.MDX"));
}

// Called only after everything is written, so a failed run leaves these counts at their reset
// values. Sections count the shared records, not the uses, and both tree counts include the
// placeholder.
void CCompileRun::CountStats() {
    m_stats.generics = static_cast<int>(m_src.generics.size());
    m_stats.products = static_cast<int>(m_products.size());
    m_stats.classes = static_cast<int>(m_src.classes.size());
    m_stats.interactions = static_cast<int>(m_src.interactions.size());
    m_stats.conditions = static_cast<int>(m_src.conditions.size());
    m_stats.foods = static_cast<int>(m_src.foods.size());
    m_stats.labels = static_cast<int>(m_src.labels.size());
    m_stats.allergies = static_cast<int>(m_src.allergies.size());
    m_stats.sections = static_cast<int>(m_sectionIndex.size());
    m_stats.nameTreeEntries = static_cast<int>(m_nameTree.entries.size());
    m_stats.classTreeEntries = static_cast<int>(m_classTree.entries.size());
}

} // namespace

bool CDataCompiler::Compile(const SourceData& src, const std::string& dataFolder,
                            const std::string& mediaFolder) {
    m_errors.clear();
    m_stats = CompileStats{};
    // The run works directly on this object's errors and counts, while its number maps end with
    // it, so one compiler can serve several calls.
    CCompileRun run(src, m_errors, m_stats);
    return run.Run(dataFolder, mediaFolder);
}

} // namespace qla::mkdata
