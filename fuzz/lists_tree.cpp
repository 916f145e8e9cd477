// A drug tree over arbitrary entry bytes, then a script of outline operations: opening and
// closing headings, filters and masks, list flags, revealing and finding entries.
//
// Input: bytes 0-1 (little-endian) the length of the tree file that follows; then, when byte 2
// of the rest is odd, a flag table of one u16 per entry taken from the bytes after it (repeated
// as needed); the remaining bytes are operations, two bytes each (operation, argument).
#include "data/mem_record_file.h"
#include "lists/drug_tree.h"
#include "lists/load_tree_exception.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

std::size_t g_sink = 0;

namespace {

const std::string& Folder() {
    static const qla::fuzz::CScratchFolder scratch("tree");
    return scratch.Path();
}

void Texts(std::uint32_t id, std::string& text) {
    // Empty texts for some kinds, so the letter index meets both.
    text = (id & 0x10000) ? std::string() : std::string(1, static_cast<char>(id & 0xFF));
}

void Inspect(qla::CDrugTree& tree, int row) {
    std::string text;
    tree.GetRowText(row, text);
    g_sink += text.size() + static_cast<std::size_t>(tree.GetRowLevel(row) + tree.IsRowLast(row) +
                                                     tree.GetHeadingRow(row) +
                                                     tree.GetParentRow(row) + tree.GetRowIcon(row));
    g_sink += tree.GetRowCode(row) + static_cast<std::size_t>(tree.GetEntryAtRow(row));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    std::size_t treeSize = data[0] | (data[1] << 8);
    treeSize = std::min(treeSize, size - 2);
    const std::string path = Folder() + "TREE.MED";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(treeSize));
    }
    std::unique_ptr<qla::CDrugTree> tree;
    try {
        tree = qla::LoadTree(path, 0, &Texts);
    } catch (const qla::xLoadTreeException& e) {
        g_sink += e.GetCode();
        return 0;
    }
    const uint8_t* rest = data + 2 + treeSize;
    std::size_t left = size - 2 - treeSize;
    const int entries = tree->GetEntryCount();
    if (left > 0 && (rest[0] & 1) && entries > 0) {
        std::vector<std::uint16_t> words(static_cast<std::size_t>(entries));
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::size_t at = 1 + (i % std::max<std::size_t>(1, (left - 1) / 2)) * 2;
            words[i] = at + 1 < left ? static_cast<std::uint16_t>(rest[at] | (rest[at + 1] << 8))
                                     : static_cast<std::uint16_t>(i & 1);
        }
        auto table = std::make_unique<qla::CMemRecordFile>();
        table->Create(words.data(), 2, entries);
        tree->SetFilter(std::move(table));
        tree->SetFilterMask(rest[0] >> 1);
    }
    for (std::size_t i = 1; i + 1 < left; i += 2) {
        const int op = rest[i] % 14;
        const int arg = rest[i + 1];
        // Rows and entries a little outside the tree, too.
        const int row = arg % (tree->GetRowCount() + 3) - 1;
        const int entry = arg % (entries + 3) - 1;
        switch (op) {
        case 0:
            tree->OpenRow(row);
            break;
        case 1:
            tree->CloseRow(row);
            break;
        case 2:
            tree->RevealEntry(entry);
            break;
        case 3:
            g_sink += static_cast<std::size_t>(tree->FindRow(entry) + 1);
            break;
        case 4:
            tree->SetListFlag(entry, static_cast<std::uint16_t>(1 + (arg & 3)), (arg & 4) != 0);
            break;
        case 5:
            tree->SetFilterMask(static_cast<std::uint16_t>(arg & 7));
            break;
        case 6:
            tree->ForEachPosition(tree->GetEntry(entry), [](int e) { g_sink += e; });
            break;
        case 7:
            tree->ForEachPosition(static_cast<std::uint32_t>(arg) << 12,
                                  [](int e) { g_sink += e; });
            break;
        case 8:
            tree->Rebuild();
            break;
        case 9:
            tree->ClearListFlags(static_cast<std::uint16_t>(arg));
            break;
        case 10:
            g_sink += static_cast<std::size_t>(tree->GetParent(entry) + tree->GetLevel(entry) +
                                               tree->IsShown(entry) + tree->GetIconNumber(entry));
            break;
        case 11:
            g_sink +=
                static_cast<std::size_t>(tree->GetLetterEntry(static_cast<unsigned char>(arg)));
            break;
        case 12:
            if (arg == 0) {
                tree->ClearFilter();
            }
            break;
        default:
            for (int r = -1; r <= tree->GetRowCount(); ++r) {
                Inspect(*tree, r);
            }
            break;
        }
    }
    g_sink += static_cast<std::size_t>(tree->CountTopEntries());
    return 0;
}
