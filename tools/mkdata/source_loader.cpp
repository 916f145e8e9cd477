/*
 * Reads a folder of YAML source files into one SourceData and gathers the problems found as lines
 * of text, so one run can report many of them. Load takes a fixed set of files and then the drug
 * files, passing each to LoadFile, where a Reader checks single values and appends to the loader's
 * m_errors. CheckReferences follows only if that list is still empty, because it matches ids
 * across files and writes shared texts into the data. Load answers true only when the list is
 * empty at the end; after a false answer the data may be partly filled.
 */
#include "mkdata/source_loader.h"

#include "lists/pill_attributes.h"
#include "mkdata/dose_rule.h"
#include "mkdata/source_text.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace qla::mkdata {

namespace fs = std::filesystem;

// Compares field by field through tied references, and the first field that differs decides. Two
// doses are equivalent as keys of a std::set or std::map only when all six fields match, so a
// field added to SourceDose and left out here would make different doses count as one.
bool SourceDose::operator<(const SourceDose& o) const {
    return std::tie(lowest, highest, lowestUnits, highestUnits, doseUnit, unitsKind) <
           std::tie(o.lowest, o.highest, o.lowestUnits, o.highestUnits, o.doseUnit, o.unitsKind);
}

namespace {

// One source file being read: its shown name and the problems found in it.
struct Reader {
    std::string file;
    // Not owned: LoadFile points it at the loader's m_errors, which must outlive the Reader. The
    // const methods can still append, since constness of the Reader does not reach the vector
    // behind the pointer.
    std::vector<std::string>* errors;

    void Error(const std::string& field, const std::string& message) const {
        errors->push_back(file + ": " + field + ": " + message);
    }
    // Gives the same "file: field" start that Error writes. Items keep it in their where member,
    // so checks made after the file has been read can still name the place.
    std::string Where(const std::string& field) const { return file + ": " + field; }

    // IsMap comes first because indexing a scalar node by key throws in yaml-cpp. A key written
    // with no value is null and counts as absent, so a required one is reported as missing.
    bool Has(const YAML::Node& node, const char* key) const {
        return node.IsMap() && node[key] && !node[key].IsNull();
    }

    // Answers the scalar exactly as written in the file, so an unquoted 012345 keeps its leading
    // zero. An absent or non-scalar value gives an empty string, and callers test for that to
    // avoid reporting the same field twice.
    std::string Str(const YAML::Node& node, const char* key, const std::string& field,
                    bool required = true) const {
        if (!Has(node, key)) {
            if (required) {
                Error(field + "." + key, "missing");
            }
            return {};
        }
        const YAML::Node value = node[key];
        if (!value.IsScalar()) {
            Error(field + "." + key, "must be a text");
            return {};
        }
        return value.Scalar();
    }

    // An absent key gives an empty list without an error, so callers that need entries must test
    // for that themselves.
    std::vector<std::string> List(const YAML::Node& node, const char* key,
                                  const std::string& field) const {
        std::vector<std::string> out;
        if (!Has(node, key)) {
            return out;
        }
        const YAML::Node value = node[key];
        // A single value may be written without list brackets: "labels: a" reads the same as
        // "labels: [a]".
        if (value.IsScalar()) {
            out.push_back(value.Scalar());
            return out;
        }
        if (!value.IsSequence()) {
            Error(field + "." + key, "must be a list");
            return out;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].IsScalar()) {
                Error(field + "." + key + "[" + std::to_string(i) + "]", "must be a text");
                // Only the bad entry is dropped and the rest are kept, so after an error positions
                // in the result can differ from positions in the file.
                continue;
            }
            out.push_back(value[i].Scalar());
        }
        return out;
    }

    // A whole number within [lo, hi].
    bool Int(const YAML::Node& node, const char* key, const std::string& field, long long lo,
             long long hi, long long& out, bool required = true) const {
        // On each failing path out is left as it was, so callers preset it with the value they
        // want for an absent or bad number.
        if (!Has(node, key)) {
            if (required) {
                Error(field + "." + key, "missing");
            }
            return false;
        }
        const std::string text = node[key].IsScalar() ? node[key].Scalar() : std::string();
        std::size_t used = 0;
        long long v = 0;
        try {
            // Base 10 is fixed, so "010" reads as 10, and "0x10" stops after the first 0 and is
            // refused below. Text with no number in front and values beyond long long both throw;
            // the handler turns them into the same message.
            v = std::stoll(text, &used, 10);
        } catch (...) {
            used = 0;
        }
        // For "12a" stoll uses 2 of 3 characters, so the sizes differ and the text is refused.
        // Emptiness needs its own test because a failed conversion leaves used at 0, which equals
        // the size of an empty text; a list or map node also arrives here as empty text.
        if (text.empty() || used != text.size()) {
            Error(field + "." + key, "'" + text + "' is not a whole number");
            return false;
        }
        if (v < lo || v > hi) {
            Error(field + "." + key, std::to_string(v) + " is outside " + std::to_string(lo) +
                                         ".." + std::to_string(hi));
            return false;
        }
        out = v;
        return true;
    }

    // A decimal amount with up to three decimals, as thousandths.
    bool Amount(const YAML::Node& node, const char* key, const std::string& field,
                std::int64_t& out) const {
        // An absent amount is not an error here: out keeps its value and the caller decides
        // whether the combination of amounts makes sense.
        if (!Has(node, key)) {
            return false;
        }
        const std::string text = node[key].IsScalar() ? node[key].Scalar() : std::string();
        std::int64_t whole = 0;
        std::int64_t frac = 0;
        int fracDigits = 0;
        bool point = false;
        bool ok = !text.empty();
        for (char c : text) {
            // Only the first point is accepted; a second one falls through to the last branch and
            // fails, as do signs, blanks and exponents. The digits are handled as integers
            // throughout, so no rounding enters.
            if (c == '.' && !point) {
                point = true;
            } else if (c >= '0' && c <= '9') {
                if (point) {
                    if (++fracDigits > 3) {
                        ok = false;
                        break;
                    }
                    frac = frac * 10 + (c - '0');
                } else {
                    whole = whole * 10 + (c - '0');
                    // Tested after each digit so that a long run of digits cannot overflow: whole
                    // is at most 2147483 before a step, so it reaches at most 21474839 before the
                    // loop stops.
                    if (whole > 2147483) {
                        ok = false;
                        break;
                    }
                }
            } else {
                ok = false;
                break;
            }
        }
        if (!ok) {
            Error(field + "." + key, "'" + text +
                                         "' is not an amount (up to 2147483 with at most three "
                                         "decimals)");
            return false;
        }
        // Pads the fraction to thousandths: "2.5" has frac 5 with one digit, which becomes 500,
        // and out is 2 * 1000 + 500 = 2500. "2.05" starts from frac 5 with two digits and ends as
        // 2050.
        while (fracDigits < 3) {
            frac *= 10;
            ++fracDigits;
        }
        out = whole * 1000 + frac;
        // The cap on the whole part still lets 2147483.648 through, which is caught here.
        // 2147483.647 gives 2147483647, the largest signed 32-bit value, and passes.
        if (out > 2147483647) {
            Error(field + "." + key, "'" + text + "' is too large for a dose field");
            return false;
        }
        return true;
    }

    // A text of format markup written as authored text; checked for bad codes.
    std::string Markup(const YAML::Node& node, const char* key, const std::string& field,
                       bool required) const {
        const std::string raw = Str(node, key, field, required);
        if (raw.empty()) {
            return {};
        }
        // rfind with position 0 tests the prefix only. "@name" is returned untouched because it is
        // a reference and not text; CheckReferences replaces it in titles, monograph sections and
        // class overviews. A text that starts with "@{name}" is ordinary text with an insert and
        // goes on to be converted.
        if (raw.front() == '@' && raw.rfind("@{", 0) != 0) {
            return raw; // a shared text, resolved later
        }
        std::string markup = AuthorTextToMarkup(raw);
        const std::string problem = CheckMarkup(markup);
        // The field name goes into the message, but the markup is returned all the same; the error
        // entry is what makes Load fail.
        if (!problem.empty()) {
            Error(field + "." + key, problem);
        }
        return markup;
    }

    // A name-like text: at most 200 characters, printable, no markup.
    std::string Name(const YAML::Node& node, const char* key, const std::string& field,
                     bool required = true) const {
        // An absent optional name arrives as an empty text, which passes CheckName, so only Str
        // decides whether absence is an error.
        std::string text = Str(node, key, field, required);
        CheckName(text, field + "." + key);
        return text;
    }
    void CheckName(const std::string& text, const std::string& field) const {
        if (text.size() > 200) {
            Error(field,
                  "text of " + std::to_string(text.size()) + " characters is longer than 200");
        }
        // Reading bytes as unsigned puts the bytes of non-ASCII UTF-8 characters at 0x80 and
        // above, so accented letters are refused. The backslash is refused although it is
        // printable. The loop stops at the first bad byte, giving one message per text.
        for (unsigned char c : text) {
            if (c < 0x20 || c > 0x7E || c == '\\') {
                Error(field, "holds a character that is not plain printable text");
                break;
            }
        }
    }
};

const std::map<std::string, int>& DoseUnits() {
    // "gm" and "g" are two spellings of the same unit and share number 1.
    static const std::map<std::string, int> units{{"gm", 1},  {"g", 1},   {"mg", 2},   {"mcg", 3},
                                                  {"meq", 4}, {"gtt", 5}, {"unit", 6}, {"ku", 7}};
    return units;
}
const std::map<std::string, int>& UnitsKinds() {
    // Number 1 has no word here. The kKinds table in CheckProductDose is indexed by these numbers,
    // so a kind added here needs an entry there and a wider range test.
    static const std::map<std::string, int> kinds{
        {"form", 0}, {"ml", 2}, {"inhalation", 3}, {"scoop", 4}, {"applicatorful", 5}};
    return kinds;
}

std::optional<SourceDose> ReadDose(const Reader& r, const YAML::Node& node,
                                   const std::string& field) {
    if (!node.IsMap()) {
        r.Error(field, "must be a map");
        return std::nullopt;
    }
    SourceDose d;
    r.Amount(node, "min", field, d.lowest);
    r.Amount(node, "max", field, d.highest);
    r.Amount(node, "units_min", field, d.lowestUnits);
    r.Amount(node, "units_max", field, d.highestUnits);
    // The unit is required only when a maximum dose was given, so the amounts must be read first.
    // A limit that counts units alone, such as "at most 2 tablets", needs no dose unit.
    const std::string unit = r.Str(node, "unit", field, d.highest > 0);
    if (!unit.empty()) {
        auto it = DoseUnits().find(unit);
        if (it == DoseUnits().end()) {
            r.Error(field + ".unit", "unknown dose unit '" + unit + "'");
        } else {
            d.doseUnit = it->second;
        }
    }
    const std::string kind = r.Str(node, "units", field, false);
    if (!kind.empty()) {
        auto it = UnitsKinds().find(kind);
        if (it == UnitsKinds().end()) {
            r.Error(field + ".units", "unknown units kind '" + kind + "'");
        } else {
            d.unitsKind = it->second;
        }
    }
    // Both sides are in thousandths: min 2.5 and max 2 compare as 2500 and 2000 and are reported.
    if (d.lowest > d.highest) {
        r.Error(field + ".min", "is above max");
    }
    if (d.lowestUnits > d.highestUnits) {
        r.Error(field + ".units_min", "is above units_max");
    }
    if (d.highest == 0 && d.highestUnits == 0) {
        r.Error(field, "gives neither a dose nor a units range");
    }
    // Only a node that is not a map gives no dose. A dose with bad fields is still returned, its
    // errors already being in the list.
    return d;
}

// Ties the keys under "monograph" to their section numbers. ReadGeneric requires each of them
// except section 10, so a row added here becomes a required key in all drug files with a
// monograph.
constexpr struct {
    const char* key;
    int section;
} kSectionKeys[] = {{"uses", 1},        {"how_to_use", 2},   {"side_effects", 3},
                    {"precautions", 4}, {"interactions", 5}, {"drug_tips", 6},
                    {"dosage", 7},      {"storage", 8},      {"important_note", 10}};

// Flattens the tree into data.classes with each class stored before its children, linked by parent
// index. An outline of A with children B and C, followed by D, is stored as 0 to 3 with parents
// -1, 0, 0 and -1.
void ReadClassOutline(const Reader& r, const YAML::Node& list, int parent, int level,
                      const std::string& field, SourceData& data) {
    if (!list.IsSequence()) {
        r.Error(field, "must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string f = field + "[" + std::to_string(i) + "]";
        const YAML::Node node = list[i];
        SourceClass c;
        c.id = r.Str(node, "id", f);
        c.name = r.Name(node, "name", f);
        c.overview = r.Markup(node, "overview", f, true);
        c.topic = r.Str(node, "topic", f, false);
        if (!c.topic.empty() &&
            (c.topic.size() != 6 || !std::all_of(c.topic.begin(), c.topic.end(), ::isdigit))) {
            r.Error(f + ".topic", "must be six digits");
        }
        c.parent = parent;
        c.level = level;
        c.where = r.Where(f);
        // Top classes have level 0, so levels 0 to 2 are the three allowed. A deeper class is
        // reported but still stored, and its own children are read too.
        if (level > 2) {
            r.Error(f, "the class outline is at most three levels deep");
        }
        data.classes.push_back(c);
        // An index is handed down and not a pointer or reference, because the recursive call
        // appends to the same vector and may move its elements.
        const int self = static_cast<int>(data.classes.size()) - 1;
        if (r.Has(node, "children")) {
            ReadClassOutline(r, node["children"], self, level + 1, f + ".children", data);
        }
    }
}

template <typename T, typename Fn>
void ReadList(const Reader& r, const YAML::Node& root, const char* key, std::vector<T>& out,
              Fn fn) {
    // An absent list is accepted silently and leaves out empty. If other files refer to its ids,
    // CheckReferences reports those references as unknown.
    if (!r.Has(root, key)) {
        return;
    }
    const YAML::Node list = root[key];
    if (!list.IsSequence()) {
        r.Error(key, "must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string f = std::string(key) + "[" + std::to_string(i) + "]";
        T item;
        // Set before the callback runs, so an item carries its place in the file even when its
        // fields turn out to be bad. Such items are still appended.
        item.where = r.Where(f);
        fn(list[i], f, item);
        out.push_back(std::move(item));
    }
}

void ReadGeneric(const Reader& r, const YAML::Node& root, const std::string& stem,
                 SourceData& data) {
    SourceGeneric g;
    // The file name without its extension is the drug's id, so drugs/abc.yaml is "abc" in see_also
    // and in the interaction lists. Renaming a file means changing the references to it.
    g.id = stem;
    g.file = r.file;
    g.generic = r.Name(root, "generic", "generic");
    g.title = r.Markup(root, "title", "title", true);
    if (r.Has(root, "monograph")) {
        const YAML::Node mono = root["monograph"];
        for (const auto& sk : kSectionKeys) {
            std::string text = r.Markup(mono, sk.key, "monograph", sk.section != 10);
            // Empty sections are not stored, so a section number found in the map has text, and an
            // absent optional important_note leaves no entry.
            if (!text.empty()) {
                g.sections[sk.section] = text;
            }
        }
    } else {
        r.Error("monograph", "missing");
    }
    // The fallback passed to as<bool> makes a value that yaml-cpp cannot read as a boolean count
    // as false instead of throwing.
    g.medicalAlert = r.Has(root, "medical_alert") && root["medical_alert"].as<bool>(false);
    g.allergies = r.List(root, "allergies", "");
    g.labels = r.List(root, "labels", "");
    g.foods = r.List(root, "foods", "");
    g.indications = r.List(root, "indications", "");
    g.classes = r.List(root, "classes", "");
    g.topic = r.Str(root, "topic", "topic", false);
    g.related = r.List(root, "see_also", "");
    if (g.allergies.size() > 3) {
        r.Error("allergies", "at most three allergy groups fit a clinical record");
    }
    if (g.labels.size() > 5) {
        r.Error("labels", "at most five label warnings fit a label list");
    }
    if (g.foods.size() > 5) {
        r.Error("foods", "at most five food monographs fit a drug-food map");
    }
    if (r.Has(root, "contraindications")) {
        const YAML::Node list = root["contraindications"];
        for (std::size_t i = 0; list.IsSequence() && i < list.size(); ++i) {
            const std::string f = "contraindications[" + std::to_string(i) + "]";
            SourceContraindication c;
            c.where = r.Where(f);
            c.condition = r.Str(list[i], "condition", f);
            // Preset to 0 because Int leaves it alone when the severity is absent or bad.
            long long sev = 0;
            r.Int(list[i], "severity", f, 0, 2, sev);
            c.severity = static_cast<int>(sev);
            c.reference = r.Str(list[i], "reference", f, false);
            g.contraindications.push_back(c);
        }
    }
    if (r.Has(root, "duplication")) {
        const YAML::Node dup = root["duplication"];
        g.duplicationClass = r.Str(dup, "class", "duplication");
        g.ingredients = r.List(dup, "ingredients", "duplication");
        if (g.ingredients.empty()) {
            r.Error("duplication.ingredients", "missing");
        }
    }
    if (r.Has(root, "dose")) {
        g.dose = ReadDose(r, root["dose"], "dose");
    }
    if (!r.Has(root, "products") || !root["products"].IsSequence()) {
        r.Error("products", "missing or not a list");
    } else {
        const YAML::Node list = root["products"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string f = "products[" + std::to_string(i) + "]";
            const YAML::Node p = list[i];
            SourceProduct prod;
            prod.where = r.Where(f);
            prod.name = r.Name(p, "name", f, false);
            prod.strength = r.Name(p, "strength", f, false);
            prod.form = r.Str(p, "form", f);
            const std::string avail = r.Str(p, "availability", f);
            if (avail == "Rx") {
                prod.availability = 'F';
            } else if (avail == "OTC") {
                // The last branch skips an empty text, since Str has already reported it.
                prod.availability = 'O';
            } else if (!avail.empty()) {
                r.Error(f + ".availability", "must be Rx or OTC, not '" + avail + "'");
            }
            std::string ndc = r.Str(p, "ndc", f);
            // Dashes are only for reading: "12345-6789-01" becomes "12345678901". Lists of NDCs
            // are stripped the same way in LoadFile, which lets CheckReferences compare the two
            // directly.
            ndc.erase(std::remove(ndc.begin(), ndc.end(), '-'), ndc.end());
            if (!ndc.empty() &&
                (ndc.size() != 11 || !std::all_of(ndc.begin(), ndc.end(), ::isdigit))) {
                r.Error(f + ".ndc", "must be 11 digits (dashes allowed)");
            }
            prod.ndc = ndc;
            if (r.Has(p, "dose")) {
                // Three cases are kept apart: no key means the product takes the drug's dose, the
                // word none switches the limit off for this product, and a map gives it a dose of
                // its own.
                if (p["dose"].IsScalar() && p["dose"].Scalar() == "none") {
                    prod.noDose = true;
                } else {
                    prod.dose = ReadDose(r, p["dose"], f + ".dose");
                }
            }
            prod.doseStrength = r.Name(p, "dose_strength", f, false);
            if (r.Has(p, "labels")) {
                // Assigned only when the key is present, so "labels: []" is an empty list of the
                // product's own and differs from having no key. The same holds for foods below.
                prod.labels = r.List(p, "labels", f);
                if (prod.labels->size() > 5) {
                    r.Error(f + ".labels", "at most five label warnings fit a label list");
                }
            }
            if (r.Has(p, "foods")) {
                prod.foods = r.List(p, "foods", f);
                if (prod.foods->size() > 5) {
                    r.Error(f + ".foods", "at most five food monographs fit a drug-food map");
                }
            }
            prod.classes = r.List(p, "classes", f);
            if (prod.classes.size() > 3) {
                r.Error(f + ".classes", "a product belongs to at most three classes");
            }
            prod.newInThisRelease = r.Has(p, "new") && p["new"].as<bool>(false);
            if (r.Has(p, "picture")) {
                const YAML::Node pic = p["picture"];
                SourcePicture sp;
                const std::string pf = f + ".picture";
                sp.shape = r.Str(pic, "shape", pf, false);
                if (sp.shape.empty()) {
                    sp.shape = "round";
                }
                if (!FindPillShape(sp.shape)) {
                    r.Error(pf + ".shape", "unknown shape '" + sp.shape + "'");
                }
                sp.colour = r.Str(pic, "colour", pf, false);
                if (sp.colour.empty()) {
                    sp.colour = "white";
                }
                sp.colour2 = r.Str(pic, "colour2", pf, false);
                // std::pair deduces its types by value, so both literals decay to const char* and
                // the two pairs have one type, as the braced list requires. An empty second colour
                // means none was given and is skipped.
                for (const auto& [word, field] :
                     {std::pair{sp.colour, ".colour"}, std::pair{sp.colour2, ".colour2"}}) {
                    if (!word.empty() && !FindPillColour(word)) {
                        r.Error(pf + field, "unknown colour '" + word + "'");
                    }
                }
                const std::vector<std::string> sides = r.List(pic, "imprint", pf);
                if (sides.size() > 2) {
                    r.Error(pf + ".imprint", "a pill has at most two sides");
                }
                for (const std::string& side : sides) {
                    const bool printable =
                        side.size() <= 12 && std::all_of(side.begin(), side.end(), [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                                   c == ' ';
                        });
                    // An empty side meets the length and character tests, since all_of is true for
                    // an empty range. The second test refuses a side for which ImprintKey gives an
                    // empty key.
                    if (!printable || ImprintKey(side).empty()) {
                        r.Error(pf + ".imprint", "'" + side +
                                                     "' is not 1-12 capitals, digits, '-' "
                                                     "and blanks");
                    }
                }
                sp.imprint = sides.empty() ? "" : sides[0];
                sp.imprint2 = sides.size() > 1 ? sides[1] : "";
                // One variable serves both sizes: it is copied only when Int succeeds, so an
                // absent or bad width or height leaves the picture's default in place.
                long long v = 0;
                if (r.Int(pic, "width", pf, 1, 12, v, false)) {
                    sp.width = static_cast<int>(v);
                }
                if (r.Int(pic, "height", pf, 1, 12, v, false)) {
                    sp.height = static_cast<int>(v);
                }
                sp.inFolder = r.Str(pic, "naming", pf, false) == "folder";
                prod.picture = sp;
            }
            g.products.push_back(prod);
        }
    }
    // The drug is added only at the very end. If yaml-cpp throws earlier, LoadFile reports it and
    // data.generics gets no half-read entry.
    data.generics.push_back(std::move(g));
}

} // namespace

// The count of units in a product's dose limit, times what one unit holds, stays inside the
// limit's amount: a limit written for the drug's weakest product must not reach a stronger one.
void CSourceLoader::CheckProductDose(const SourceGeneric& g, const SourceProduct& p,
                                     const std::vector<SourceForm>& forms) {
    // An explicit none wins, then the product's own dose, then the drug's. Mixing in nullopt makes
    // the expression a temporary copy, which lives as long as this reference.
    const std::optional<SourceDose>& dose = p.noDose ? std::nullopt : p.dose ? p.dose : g.dose;
    if (!dose) {
        return;
    }
    // Indexed by unitsKind, with the words of UnitsKinds for 2 to 5. Entry 0 is blank because its
    // word comes from the product's form, found below.
    static const char* const kKinds[] = {"", "", "ml", "inhalation", "scoop", "applicatorful"};
    std::string unitsName =
        dose->unitsKind >= 0 && dose->unitsKind <= 5 ? kKinds[dose->unitsKind] : "";
    if (dose->unitsKind == 0) {
        for (const SourceForm& f : forms) {
            if (f.id == p.form) {
                // Takes the part of the form's text before the first '%'. Without a '%' find
                // answers npos and substr keeps the whole text.
                unitsName = f.text.substr(0, f.text.find('%'));
            }
        }
    }
    // A dose_strength given for the product replaces its strength in this check alone; neither
    // field is changed.
    const DoseCountProblem problem =
        CheckDoseCount(*dose, p.doseStrength.empty() ? p.strength : p.doseStrength, unitsName);
    if (!problem.text.empty()) {
        // The advice to give the product its own dose is added only when the limit came from the
        // drug and the problem is not flagged strengthUnreadable.
        const bool inherited = !p.dose && !problem.strengthUnreadable;
        Error(p.where + ".dose",
              problem.text +
                  (inherited ? " (the drug's dose; give this product a dose of its own)" : ""));
    }
}

void CSourceLoader::Error(const std::string& where, const std::string& message) {
    m_errors.push_back(where + ": " + message);
}

bool CSourceLoader::Load(const std::string& folder, SourceData& data) {
    // Both the errors and the data start afresh, so a loader can be used again without mixing in
    // results of an earlier call.
    m_errors.clear();
    data = SourceData{};
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_errors.push_back(folder + ": not a folder");
        return false;
    }
    std::vector<fs::path> files;
    for (const char* name :
         {"forms.yaml", "classes.yaml", "conditions.yaml", "labels.yaml", "allergies.yaml",
          "foods.yaml", "interactions.yaml", "duplication.yaml", "texts.yaml", "lists.yaml"}) {
        files.push_back(fs::path(folder) / name);
    }
    std::vector<fs::path> drugs;
    // Only the extension .yaml is taken, directly inside the drugs folder; subfolders are not
    // searched.
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "drugs", ec)) {
        if (entry.path().extension() == ".yaml") {
            drugs.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order. Sorting makes the order of data.generics and of
    // the messages the same from run to run.
    std::sort(drugs.begin(), drugs.end());
    files.insert(files.end(), drugs.begin(), drugs.end());
    for (const fs::path& p : files) {
        // Messages show paths from the data folder's own name on: for the folder a/src, the file
        // a/src/drugs/x.yaml is shown as src/drugs/x.yaml. If no relative path can be formed, the
        // full path is shown.
        const std::string shown = fs::relative(p, fs::path(folder).parent_path(), ec).string();
        LoadFile(p.string(), shown.empty() ? p.string() : shown, data);
    }
    // Skipped after any read error, because a file that failed to load would make each reference
    // into it look unknown. Shared texts are then left unexpanded in the data.
    if (m_errors.empty()) {
        CheckReferences(data);
    }
    // A drug whose topic has no show would end in the "Insight file not found" message: with the
    // shows beside the data, every topic named must be one of them.
    const fs::path media = fs::path(folder) / "media";
    // Runs even when earlier checks failed, and is passed over entirely if there is no media
    // folder.
    if (fs::is_directory(media, ec)) {
        for (const SourceClass& c : data.classes) {
            if (!c.topic.empty() && !fs::exists(media / (c.topic + ".yaml"), ec)) {
                m_errors.push_back(c.where + ".topic: no slide show media/" + c.topic + ".yaml");
            }
        }
        for (const auto& g : data.generics) {
            if (!g.topic.empty() && !fs::exists(media / (g.topic + ".yaml"), ec)) {
                m_errors.push_back(fs::path(folder).filename().string() + "/drugs/" + g.id +
                                   ".yaml: topic: no slide show media/" + g.topic + ".yaml");
            }
        }
    }
    return m_errors.empty();
}

void CSourceLoader::LoadFile(const std::string& path, const std::string& shown, SourceData& data) {
    Reader r{shown, &m_errors};
    const std::string base = fs::path(path).filename().string();
    // The folder decides, not the name: a file called forms.yaml inside drugs is read as a drug.
    const bool isDrug = fs::path(path).parent_path().filename() == "drugs";
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // Without texts.yaml the important note and the medical alert text stay as Load reset
        // them, with no error. Once the file exists, both become required in its branch below.
        if (base == "lists.yaml" || base == "texts.yaml") {
            return; // optional
        }
        r.Error("(file)", "missing");
        return;
    }
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::Exception& e) {
        // yaml-cpp counts lines from zero, hence the added 1. A file that cannot be parsed
        // contributes nothing but this message, and Load goes on to the next file.
        r.Error("line " + std::to_string(e.mark.line + 1), e.msg);
        return;
    }
    try {
        if (isDrug) {
            ReadGeneric(r, root, fs::path(path).stem().string(), data);
            return;
        }
        if (base == "forms.yaml") {
            ReadList(r, root, "forms", data.forms,
                     [&](const YAML::Node& n, const std::string& f, SourceForm& form) {
                         form.id = r.Str(n, "id", f);
                         form.text = r.Name(n, "text", f);
                         long long code = 0;
                         r.Int(n, "code", f, 1, 31, code);
                         form.code = static_cast<int>(code);
                         // An absent icon stays 0, which lies outside the accepted 3 to 31 and so
                         // cannot be confused with a given one.
                         long long icon = 0;
                         r.Int(n, "icon", f, 3, 31, icon, false);
                         form.icon = static_cast<int>(icon);
                     });
        } else if (base == "classes.yaml") {
            if (r.Has(root, "classes")) {
                // Top classes get parent -1, as no index in data.classes is negative, and level 0.
                ReadClassOutline(r, root["classes"], -1, 0, "classes", data);
            } else {
                r.Error("classes", "missing");
            }
        } else if (base == "conditions.yaml") {
            ReadList(r, root, "conditions", data.conditions,
                     [&](const YAML::Node& n, const std::string& f, SourceCondition& c) {
                         c.id = r.Str(n, "id", f);
                         c.name = r.Name(n, "name", f);
                     });
            ReadList(r, root, "references", data.references,
                     [&](const YAML::Node& n, const std::string& f, SourceText& t) {
                         t.id = r.Str(n, "id", f);
                         t.text = r.Markup(n, "text", f, true);
                     });
        } else if (base == "labels.yaml" || base == "allergies.yaml") {
            // Both files hold the same kind of item, so one callback serves them; the reference
            // picks the list that is filled.
            auto& out = base == "labels.yaml" ? data.labels : data.allergies;
            const char* key = base == "labels.yaml" ? "labels" : "allergies";
            ReadList(
                r, root, key, out, [&](const YAML::Node& n, const std::string& f, SourceText& t) {
                    t.id = r.Str(n, "id", f);
                    t.text = r.Markup(n, "text", f, true);
                    // Comparing with a std::string compares the characters and not the pointers.
                    // Allergy texts may end with a full stop; only labels are refused.
                    if (key == std::string("labels") && !t.text.empty() && t.text.back() == '.') {
                        r.Error(f + ".text", "ends with a full stop, which the drug text "
                                             "adds itself");
                    }
                });
        } else if (base == "foods.yaml") {
            ReadList(r, root, "foods", data.foods,
                     [&](const YAML::Node& n, const std::string& f, SourceFood& food) {
                         food.id = r.Str(n, "id", f);
                         long long num = 0;
                         // The range is checked here, but two foods with the same number are found
                         // only in CheckReferences. Interactions and duplication classes are split
                         // between the two places in the same way.
                         r.Int(n, "number", f, 1, 255, num);
                         food.number = static_cast<int>(num);
                         food.title = r.Name(n, "title", f);
                         food.text = r.Markup(n, "text", f, true);
                     });
        } else if (base == "interactions.yaml") {
            ReadList(r, root, "interactions", data.interactions,
                     [&](const YAML::Node& n, const std::string& f, SourceInteraction& in) {
                         in.id = r.Str(n, "id", f);
                         long long num = 0;
                         r.Int(n, "number", f, 1, 499, num);
                         in.number = static_cast<int>(num);
                         in.drugs = r.List(n, "drugs", f);
                         in.partners = r.List(n, "with", f);
                         if (in.drugs.empty()) {
                             r.Error(f + ".drugs", "missing");
                         }
                         if (in.partners.empty()) {
                             r.Error(f + ".with", "missing");
                         }
                         in.reference = r.Str(n, "reference", f, false);
                         if (in.reference.size() > 30) {
                             r.Error(f + ".reference", "longer than 30 characters");
                         }
                         in.severity = r.Str(n, "severity", f);
                         if (!in.severity.empty() && in.severity != "major" &&
                             in.severity != "moderate" && in.severity != "minor") {
                             r.Error(f + ".severity", "must be major, moderate or minor");
                         }
                         in.text = r.Markup(n, "text", f, true);
                     });
        } else if (base == "duplication.yaml") {
            ReadList(r, root, "classes", data.duplicationClasses,
                     [&](const YAML::Node& n, const std::string& f, SourceDuplicationClass& c) {
                         c.id = r.Str(n, "id", f);
                         long long num = 0;
                         r.Int(n, "number", f, 1, 255, num);
                         c.number = static_cast<int>(num);
                         c.name = r.Name(n, "name", f);
                     });
            ReadList(r, root, "ingredients", data.ingredients,
                     [&](const YAML::Node& n, const std::string& f, SourceIngredient& in) {
                         in.id = r.Str(n, "id", f);
                         long long code = 0;
                         // 65535 is the largest value that 16 unsigned bits can hold.
                         // CheckReferences refuses a code used twice.
                         r.Int(n, "code", f, 1, 65535, code);
                         in.code = static_cast<int>(code);
                     });
        } else if (base == "texts.yaml") {
            if (r.Has(root, "texts") && root["texts"].IsMap()) {
                for (const auto& kv : root["texts"]) {
                    const std::string key = kv.first.Scalar();
                    // Looks the key up again through Markup, so a shared text gets the same
                    // conversion and checks as other markup, and one without a value is reported
                    // as missing. CheckReferences can then insert it as finished markup.
                    data.texts[key] = r.Markup(root["texts"], key.c_str(), "texts", true);
                }
            }
            data.importantNote = r.Markup(root, "important_note", "important_note", true);
            data.medicalAlertText = r.Markup(root, "medical_alert", "medical_alert", true);
        } else if (base == "lists.yaml") {
            // Both lists have the same layout and differ only in key and target. Whether each NDC
            // belongs to a product is left to CheckReferences, since the drug files are read after
            // this one.
            auto readLists = [&](const char* key, std::vector<SourceOldList>& out) {
                ReadList(r, root, key, out,
                         [&](const YAML::Node& n, const std::string& f, SourceOldList& l) {
                             l.name = r.Str(n, "name", f);
                             l.ndcs = r.List(n, "ndcs", f);
                             for (auto& ndc : l.ndcs) {
                                 ndc.erase(std::remove(ndc.begin(), ndc.end(), '-'), ndc.end());
                             }
                         });
            };
            readLists("bare_lists", data.bareLists);
            readLists("version410_lists", data.version410Lists);
        }
    } catch (const YAML::Exception& e) {
        // Catches errors thrown while values are being taken from a file that parsed. Items that
        // ReadList had already added stay in the data, but the error makes Load fail.
        r.Error("line " + std::to_string(e.mark.line + 1), e.msg);
    }
}

// Works in three stages: collects the known ids and reports duplicates, then checks each drug
// against them while gathering NDCs, then checks interactions and old lists. The data is not const
// because shared texts are expanded in place.
void CSourceLoader::CheckReferences(SourceData& data) {
    // Answers the set of ids and reports each repeat at the place of the later item. The set is
    // the same as without the repeat, so lookups below still work.
    auto ids = [&](const auto& items, const char* what) {
        std::set<std::string> out;
        for (const auto& item : items) {
            if (!out.insert(item.id).second) {
                Error(item.where, std::string("duplicate ") + what + " id '" + item.id + "'");
            }
        }
        return out;
    };
    const auto forms = ids(data.forms, "form");
    const auto classes = ids(data.classes, "class");
    const auto conditions = ids(data.conditions, "condition");
    const auto references = ids(data.references, "reference");
    const auto labels = ids(data.labels, "label");
    const auto allergies = ids(data.allergies, "allergy");
    const auto foods = ids(data.foods, "food");
    const auto dupClasses = ids(data.duplicationClasses, "duplication class");
    const auto ingredients = ids(data.ingredients, "ingredient");
    // The set is not kept: the call is made only for its duplicate check, as none of the checks
    // below looks up an interaction by id.
    ids(data.interactions, "interaction");
    // Needs no duplicate check, because the ids are file names from a single folder.
    std::set<std::string> generics;
    for (const auto& g : data.generics) {
        generics.insert(g.id);
    }
    auto numbers = [&](const auto& items, const char* what) {
        std::set<int> seen;
        for (const auto& item : items) {
            if (!seen.insert(item.number).second) {
                Error(item.where + ".number",
                      std::string("duplicate ") + what + " number " + std::to_string(item.number));
            }
        }
    };
    numbers(data.interactions, "interaction monograph");
    numbers(data.foods, "food monograph");
    numbers(data.duplicationClasses, "duplication class");
    {
        // Ingredients have a code where the lists above have a number, so the numbers helper does
        // not fit them.
        std::set<int> codes;
        for (const auto& in : data.ingredients) {
            if (!codes.insert(in.code).second) {
                Error(in.where + ".code", "duplicate ingredient code " + std::to_string(in.code));
            }
        }
    }
    if (data.classes.size() > 255) {
        Error("classes.yaml: classes", "more than 255 classes do not fit a class list");
    }
    if (data.labels.size() > 255) {
        Error("labels.yaml: labels", "more than 255 labels do not fit a label list");
    }
    if (data.allergies.size() > 255) {
        Error("allergies.yaml: allergies", "more than 255 allergy groups do not fit");
    }
    auto need = [&](const std::set<std::string>& known, const std::string& id,
                    const std::string& where, const char* what) {
        if (!known.count(id)) {
            Error(where, std::string("unknown ") + what + " '" + id + "'");
        }
    };
    // A section may be a shared text ("@name") or hold one inline ("@{name}").
    auto sharedText = [&](std::string& text, const std::string& where) {
        // The whole text is one reference: "@abc" looks up "abc" and is replaced by its text. That
        // text is not searched for further references, so shared texts do not nest.
        if (!text.empty() && text.front() == '@' && text.find("@{") != 0) {
            auto it = data.texts.find(text.substr(1));
            if (it == data.texts.end()) {
                Error(where, "unknown shared text '" + text + "'");
            } else {
                text = it->second;
            }
            return;
        }
        // For "A @{x} B" with x as "hello", at is 2 and end is 5; the name is 1 character from
        // position 4, and the 4 characters from 2 to 5 are replaced, giving "A hello B".
        for (std::size_t at = text.find("@{"); at != std::string::npos; at = text.find("@{", at)) {
            const std::size_t end = text.find('}', at);
            const std::string name =
                text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
            auto it = data.texts.find(name);
            // An insert with no closing brace takes the rest of the text as its name for the
            // message. The first bad insert ends the work on this text.
            if (end == std::string::npos || it == data.texts.end()) {
                Error(where, "unknown shared text '@{" + name + "}'");
                return;
            }
            text.replace(at, end - at + 1, it->second);
            // Continues behind the inserted text, here at 2 + 5 = 7. Searching from the old
            // position instead would loop forever on a shared text that contains its own
            // reference.
            at += it->second.size();
        }
    };
    // Both sets fill up as the drugs are walked and are read by the old-list check further down,
    // which therefore has to come after this loop.
    std::set<std::string> ndcs;
    std::set<std::string> newNdcs;
    for (auto& g : data.generics) {
        const std::string w = g.file + ": ";
        for (const auto& id : g.allergies) {
            need(allergies, id, w + "allergies", "allergy group");
        }
        for (const auto& id : g.labels) {
            need(labels, id, w + "labels", "label");
        }
        for (const auto& id : g.foods) {
            need(foods, id, w + "foods", "food monograph");
        }
        for (const auto& id : g.indications) {
            need(conditions, id, w + "indications", "condition");
        }
        for (const auto& c : g.contraindications) {
            need(conditions, c.condition, c.where + ".condition", "condition");
            if (!c.reference.empty()) {
                need(references, c.reference, c.where + ".reference", "reference");
            }
        }
        for (const auto& id : g.classes) {
            need(classes, id, w + "classes", "class");
        }
        for (const auto& id : g.related) {
            need(generics, id, w + "see_also", "generic");
        }
        if (!g.duplicationClass.empty()) {
            need(dupClasses, g.duplicationClass, w + "duplication.class", "duplication class");
            for (const auto& id : g.ingredients) {
                need(ingredients, id, w + "duplication.ingredients", "ingredient");
            }
        }
        // Bound by reference so that the expanded text replaces the one stored in the map.
        for (auto& [section, text] : g.sections) {
            sharedText(text, w + "monograph");
        }
        sharedText(g.title, w + "title");
        for (std::size_t i = 0; i < g.products.size(); ++i) {
            auto& p = g.products[i];
            need(forms, p.form, p.where + ".form", "form");
            // A product may rely on the drug's classes, so the error comes only when both lists
            // are empty.
            if (p.classes.empty() && g.classes.empty()) {
                Error(p.where + ".classes", "no class for this product and none for the drug");
            }
            for (const auto& id : p.classes) {
                need(classes, id, p.where + ".classes", "class");
            }
            // A product without labels of its own has nothing to check here, as the drug's labels
            // were checked above.
            for (const auto& id : p.labels.value_or(std::vector<std::string>{})) {
                need(labels, id, p.where + ".labels", "label");
            }
            for (const auto& id : p.foods.value_or(std::vector<std::string>{})) {
                need(foods, id, p.where + ".foods", "food monograph");
            }
            CheckProductDose(g, p, data.forms);
            // The set spans all drugs, so the same NDC in two files is found as well. The error is
            // placed at the later product in file order.
            if (!p.ndc.empty() && !ndcs.insert(p.ndc).second) {
                Error(p.where + ".ndc", "NDC " + p.ndc + " is used by another product");
            }
            if (p.newInThisRelease) {
                newNdcs.insert(p.ndc);
            }
        }
    }
    for (const auto& in : data.interactions) {
        for (const auto& id : in.drugs) {
            need(generics, id, in.where + ".drugs", "generic");
        }
        for (const auto& id : in.partners) {
            need(generics, id, in.where + ".with", "generic");
        }
    }
    // Pointers let one loop serve both lists without copying them.
    for (auto* lists : {&data.bareLists, &data.version410Lists}) {
        for (const auto& l : *lists) {
            for (const auto& ndc : l.ndcs) {
                // An NDC that no product has is reported as such; only a known one is then tested
                // for being new.
                if (!ndcs.count(ndc)) {
                    Error(l.where + ".ndcs", "no product has NDC " + ndc);
                } else if (newNdcs.count(ndc)) {
                    Error(l.where + ".ndcs", "NDC " + ndc +
                                                 " is new in this release, so a list made for "
                                                 "the older data cannot hold it");
                }
            }
        }
    }
    // Expands class overviews by the same rules as the drugs' titles and monograph sections.
    for (auto& c : data.classes) {
        sharedText(c.overview, c.where + ".overview");
    }
}

} // namespace qla::mkdata
