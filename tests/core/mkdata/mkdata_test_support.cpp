/*
 * Builds inputs and expected bytes for the data compiler's tests. The number helpers turn values
 * into little-endian bytes, and the variable-length file builder uses them to collect
 * length-prefixed records while noting where each begins, from which it later makes the matching
 * index. Other helpers write text files and read whole files back as bytes, so results can be
 * compared as strings. The tiny source is a complete small set of YAML files whose entries refer
 * to each other by id.
 */
#include "mkdata_test_support.h"

#include <fstream>
#include <iterator>

namespace qla::mkdata::test {

void WriteText(const std::filesystem::path& path, std::string_view text) {
    // Creates missing folders first, since an output stream does not; the drugs subfolder of the
    // tiny source depends on it. Binary mode keeps line ends as given.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first, two bytes a value: 300 becomes 2C 01. Higher bits are dropped, so values must
// stay below 65536.
std::string U16(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return out;
}

std::string U32(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (std::uint32_t v : values) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    return out;
}

VariableFile& VariableFile::Record(std::string_view bytes) {
    // The offset is noted before anything is appended, so it points at the length prefix and not
    // at the text. Records of 3 and 5 bytes start at 0 and 5. The prefix has 16 bits, which limits
    // a record to 65535 bytes.
    offsets.push_back(static_cast<std::uint32_t>(data.size()));
    data += U16({static_cast<unsigned>(bytes.size())});
    data += bytes;
    return *this;
}

// Four bytes for each record, in the order the records were added.
std::string VariableFile::Index() const {
    std::string out;
    for (std::uint32_t o : offsets) {
        out += U32({o});
    }
    return out;
}

// The ids tie the files together: renaming one here means changing it in the drug files too, and
// the interaction names both generics.
void WriteTinySource(const std::filesystem::path& dir) {
    WriteText(dir / "forms.yaml", "forms:\n  - {id: tab, text: \"Tablet%coated\", code: 16}\n");
    WriteText(dir / "classes.yaml",
              "classes:\n  - {id: pain, name: Pain, overview: \"Eases pain.\"}\n");
    WriteText(dir / "conditions.yaml", "conditions:\n"
                                       "  - {id: ache, name: Ache}\n"
                                       "  - {id: ulcer, name: Ulcer}\n"
                                       "references:\n"
                                       "  - {id: lab, text: Label}\n");
    WriteText(dir / "labels.yaml", "labels:\n  - {id: food, text: Take with food}\n");
    WriteText(dir / "allergies.yaml", "allergies:\n  - {id: nsaid, text: NSAIDs}\n");
    WriteText(dir / "foods.yaml",
              "foods:\n  - {id: beer, number: 2, title: Alcohol, text: \"Avoid it.\"}\n");
    WriteText(dir / "interactions.yaml",
              "interactions:\n"
              "  - {id: ab, number: 3, severity: major, drugs: [alpha], with: [beta],\n"
              "     reference: \"Ch 1\", text: \"Bleeds.\"}\n");
    WriteText(dir / "duplication.yaml", "classes:\n  - {id: d, number: 7, name: Dup}\n"
                                        "ingredients:\n  - {id: x, code: 300}\n");
    WriteText(dir / "texts.yaml", "important_note: NOTE.\nmedical_alert: ALERT.\n"
                                  "texts:\n  store: Keep cool.\n");
    // The same product number as alpha's, once with hyphens and once without, so both spellings
    // are covered.
    WriteText(dir / "lists.yaml", "bare_lists:\n  - {name: OLD, ndcs: [11111-2222-33]}\n"
                                  "version410_lists:\n  - {name: L410, ndcs: [11111222233]}\n");
    // Alpha uses nearly every kind of reference and its product has no name of its own. Its
    // storage text is taken from texts.yaml through "@store".
    WriteText(dir / "drugs" / "alpha.yaml",
              "generic: Alpha\n"
              "title: Alpha (AL-fa)\n"
              "classes: [pain]\n"
              "allergies: [nsaid]\n"
              "labels: [food]\n"
              "foods: [beer]\n"
              "indications: [ache]\n"
              "contraindications:\n"
              "  - {condition: ulcer, severity: 1, reference: lab}\n"
              "duplication: {class: d, ingredients: [x]}\n"
              "dose: {min: 100, max: 400, unit: mg}\n"
              "monograph: {uses: A1, how_to_use: A2, side_effects: A3, precautions: A4,\n"
              "            interactions: A5, drug_tips: A6, dosage: A7, storage: \"@store\"}\n"
              "products:\n"
              "  - {strength: 10 mg, form: tab, availability: OTC, ndc: 11111-2222-33}\n");
    // Beta is the counterpart: a branded prescription product without strength or dose, with the
    // medical alert set and the duplication class shared with alpha.
    WriteText(dir / "drugs" / "beta.yaml",
              "generic: Beta\n"
              "title: Beta\n"
              "classes: [pain]\n"
              "medical_alert: true\n"
              "indications: [ulcer]\n"
              "duplication: {class: d, ingredients: [x]}\n"
              "monograph: {uses: B1, how_to_use: B2, side_effects: B3, precautions: B4,\n"
              "            interactions: B5, drug_tips: B6, dosage: B7, storage: \"@store\"}\n"
              "products:\n"
              "  - {name: Brandy, form: tab, availability: Rx, ndc: \"44444555566\", new: true}\n");
}

} // namespace qla::mkdata::test
