// Opening a My Drugs list over arbitrary files: the list file, its ".tc" and ".cdp" companions,
// the version's map file and the old class tree, through the checks, the conversion of bare
// lists, lists for other data and older versions, then adding, removing and saving.
//
// Input: byte 0 holds flags (bit 0 a ".tc" file, bit 1 a ".cdp" file, bit 2 a map file, bit 3
// an old class tree from the input, bit 4 changes and a save after opening); then up to five
// sections, each a little-endian u16 length and its bytes: list, ".tc", ".cdp", map, old tree.
#include "base/user_prompts.h"
#include "lists/drug_list.h"
#include "lists/list_file.h"
#include "lists/load_tree_exception.h"
#include "lists/tree_entry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

std::size_t g_sink = 0;

namespace {

namespace fs = std::filesystem;
namespace te = qla::tree_entry;

class CQuietPrompts : public qla::CUserPrompts {
public:
    qla::PromptAnswer ShowMessage(int id, qla::PromptButtons buttons, qla::PromptIcon) override {
        g_sink += static_cast<std::size_t>(id);
        return Answer(buttons);
    }
    qla::PromptAnswer ShowText(std::string_view text, qla::PromptButtons buttons,
                               qla::PromptIcon) override {
        g_sink += text.size();
        return Answer(buttons);
    }

private:
    static qla::PromptAnswer Answer(qla::PromptButtons buttons) {
        return buttons == qla::PromptButtons::Ok ? qla::PromptAnswer::Ok
                                                 : qla::PromptAnswer::Cancel;
    }
};

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string U32s(std::initializer_list<std::uint32_t> values) {
    std::string bytes;
    for (std::uint32_t v : values) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    return bytes;
}

// The current data: a drug tree and a class tree of a few entries each, the empty list and an
// old class tree.
struct CScratch {
    CScratch() {
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        root = base + "/qla-fuzz-conversion-" + std::to_string(::getpid()) + "/";
        data = root + "data/";
        bin = root + "bin/";
        user = root + "user/";
        fs::create_directories(data);
        fs::create_directories(bin);
        fs::create_directories(user);
        const std::uint32_t shown = te::kShown;
        WriteBytes(
            data + "GBTREE.MED",
            U32s({te::Make(te::kNoDrugs, 1, 0, 0, shown),
                  te::Make(te::kName, 1, 0, 0, shown | te::kHasChildren),
                  te::Make(te::kNamedDrug, 1, 3, 1), te::Make(te::kNamedDrug, 2, 3, 1, te::kLast),
                  te::Make(te::kName, 2, 0, 0, shown | te::kHasChildren | te::kLast),
                  te::Make(te::kGenericDrug, 1, 3, 1, te::kLast)}));
        WriteBytes(
            data + "TCTREE.MED",
            U32s({te::Make(te::kNoDrugs, 1, 0, 0, shown),
                  te::Make(te::kClass, 1, 12, 0, shown | te::kHasChildren),
                  te::Make(te::kClass, 2, 12, 1, te::kHasChildren | te::kLast),
                  te::Make(te::kGenericDrug, 1, 3, 2), te::Make(te::kNamedDrug, 2, 3, 2, te::kLast),
                  te::Make(te::kClass, 3, 12, 0, shown | te::kHasChildren | te::kLast),
                  te::Make(te::kNamedDrug, 1, 3, 1, te::kLast)}));
        oldTree = U32s({te::Make(te::kNoDrugs, 1), te::Make(te::kClass, 1),
                        te::Make(te::kGenericDrug, 1, 0, 1), te::Make(te::kNamedDrug, 2, 0, 1)});
        qla::CreateEmptyList(data + "EMPTYPL.MED", 6, 7);
    }
    ~CScratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root, data, bin, user, oldTree;
};

CScratch& Scratch() {
    static CScratch scratch;
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    CScratch& s = Scratch();
    std::error_code ec;
    for (const auto& dir : {s.user, s.bin}) {
        for (const auto& item : fs::directory_iterator(dir, ec)) {
            fs::remove_all(item.path(), ec);
        }
    }
    const unsigned flags = data[0];
    std::vector<std::string_view> sections;
    std::size_t at = 1;
    while (sections.size() < 5) {
        if (at + 2 > size) {
            sections.emplace_back();
            continue;
        }
        std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        sections.emplace_back(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
    }
    const std::string list = s.user + "MYLIST.QLA";
    WriteBytes(list, sections[0]);
    if (flags & 1) {
        WriteBytes(s.user + "MYLIST.tc", sections[1]);
    }
    if (flags & 2) {
        WriteBytes(s.user + "MYLIST.cdp", sections[2]);
    }
    if (flags & 4) {
        // Named by the version the list file claims.
        unsigned version = sections[0].size() >= 10
                               ? static_cast<unsigned char>(sections[0][8]) |
                                     (static_cast<unsigned char>(sections[0][9]) << 8)
                               : 410;
        WriteBytes(s.bin + std::to_string(version) + "450.GBF", sections[3]);
    }
    WriteBytes(s.data + "TCTREE.$ED", (flags & 8) ? std::string(sections[4]) : s.oldTree);

    CQuietPrompts prompts;
    qla::CDrugList::Setup setup;
    setup.kind = qla::CDrugList::Kind::MyDrugs;
    setup.listPath = list;
    setup.folders = {s.data, s.bin, s.user};
    setup.entryText = [](std::uint32_t id, std::string& text) { text = std::to_string(id & 0xFF); };
    setup.prompts = &prompts;
    qla::CDrugList drugs(std::move(setup));
    if (!drugs.Prepare()) {
        return 0;
    }
    try {
        drugs.LoadTrees();
    } catch (const qla::xLoadTreeException&) {
        return 0;
    }
    g_sink += static_cast<std::size_t>(drugs.CountListDrugs());
    if (flags & 16) {
        drugs.AddDrug(te::Make(te::kGenericDrug, 2));
        drugs.RemoveDrug(te::Make(te::kNamedDrug, 1));
        g_sink += drugs.Save(list);
    }
    g_sink += static_cast<std::size_t>(drugs.GetDrugTree()->GetRowCount() +
                                       drugs.GetClassTree()->GetRowCount());
    return 0;
}
