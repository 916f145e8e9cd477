// Opens any bytes as a user data store and works on it. When the journal's magic occurs in the
// input, the bytes from there on become a journal left beside the store by a crash (its checksum
// made right unless the last byte is odd).
// Whatever opens must walk, read and take writes, and must reopen with exactly the records that
// the answered writes left.
#include "userdata/user_store.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using qla::CUserStore;
using Model = std::map<std::string, std::vector<std::uint8_t>>;

const std::string& Folder() {
    static const qla::fuzz::CScratchFolder scratch("store");
    return scratch.Path();
}

void Empty(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
}

void Save(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool Open(CUserStore& store, const std::string& path) {
    return store.Open(path, CUserStore::kSignature, CUserStore::kVersion, CUserStore::kKeySize);
}

Model Snapshot(CUserStore& store) {
    Model model;
    std::string key;
    if (!store.First(key) || store.EntryCount() == 0) {
        return model;
    }
    do {
        std::vector<std::uint8_t> value(static_cast<std::size_t>(store.GetLength(key)));
        if (!store.Read(key, value)) {
            std::fprintf(stderr, "a listed key cannot be read\n");
            std::abort();
        }
        model[key] = value;
    } while (store.Next(key));
    if (model.size() != store.EntryCount()) {
        std::fprintf(stderr, "walk does not visit every key once\n");
        std::abort();
    }
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    Empty(folder);
    std::string path = folder + "USER.DAT";
    std::size_t storeSize = size;
    static const char kMagic[] = "QLAJRNL1";
    for (std::size_t i = 1; i + 8 <= size; ++i) {
        if (std::memcmp(data + i, kMagic, 8) == 0) {
            storeSize = i;
            // A fuzzer seldom hits a checksum: unless the last byte is odd (a journal cut short),
            // the checksum is made right so that rollbacks of any old bytes are tried.
            std::vector<std::uint8_t> journal(data + i, data + size);
            if (journal.size() >= 12 && (journal.back() & 1) == 0) {
                std::uint32_t h = 2166136261u;
                for (std::size_t k = 0; k + 4 < journal.size(); ++k) {
                    h = (h ^ journal[k]) * 16777619u;
                }
                for (int k = 0; k < 4; ++k) {
                    journal[journal.size() - 4 + k] = static_cast<std::uint8_t>(h >> (8 * k));
                }
            }
            Save(CUserStore::JournalPath(path), journal.data(), journal.size());
            break;
        }
    }
    Save(path, data, storeSize);

    CUserStore store;
    if (!Open(store, path)) {
        return 0;
    }
    Model model = Snapshot(store);

    // Work driven by the input's own bytes: write, grow, shrink, delete, rename, parts.
    std::uint8_t step = 0;
    for (std::size_t i = 0; i + 3 <= storeSize && step < 24; i += 3, ++step) {
        std::string key = "K000000" + std::string(1, static_cast<char>('0' + data[i] % 8));
        std::size_t length = 1 + data[i + 1] % 40;
        std::vector<std::uint8_t> value(length, data[i + 2]);
        switch (data[i] / 8 % 5) {
        case 0:
        case 1:
            if (store.Write(key, value.data(), value.size())) {
                model[key] = value;
            }
            break;
        case 2:
            if (store.Delete(key)) {
                model.erase(key);
            }
            break;
        case 3: {
            std::string to = "R000000" + std::string(1, static_cast<char>('0' + data[i + 1] % 8));
            if (store.Rename(key, to)) {
                model[to] = model[key];
                model.erase(key);
            }
            break;
        }
        default:
            if (!model.empty()) {
                auto& [k, v] = *model.begin();
                std::uint8_t b = data[i + 2];
                std::size_t at = data[i + 1] % v.size();
                if (store.WritePart(k, &b, at, 1)) {
                    v[at] = b;
                }
            }
            break;
        }
    }
    if (!store.IsOpen()) {
        return 0;
    }
    store.Close();
    if (!Open(store, path)) {
        std::fprintf(stderr, "a store this program wrote does not open again\n");
        std::abort();
    }
    if (Snapshot(store) != model) {
        std::fprintf(stderr, "the reopened store differs from the answered writes\n");
        std::abort();
    }
    return 0;
}
