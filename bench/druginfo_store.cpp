// User data store: opening a store of 4,000 records (the index is rebuilt from the file), and the
// record operations a reading window makes. The store lives in the temporary folder ($TMPDIR), so
// the write figures include the disk's sync time.
#include "userdata/user_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using qla::CUserStore;

constexpr int kKeys = 4000;

std::string g_folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

std::string Key(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "N%05d01", n % 100000);
    return std::string(buf, 8);
}

// A store of 4,000 notes of 40 to 400 bytes, written once through the store itself.
const std::string& StorePath() {
    static std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qla-bench-store-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = ::mkdtemp(buf.data());
        if (made == nullptr) {
            std::abort();
        }
        g_folder = made;
        std::atexit(&RemoveFolder);
        std::string file = g_folder + "/USER.DAT";
        CUserStore store;
        if (!store.Create(file, CUserStore::kSignature, CUserStore::kVersion, CUserStore::kKeySize,
                          CUserStore::kFirstEntries)) {
            std::abort();
        }
        // Keys written in a scattered order, as notes are made over time.
        for (int i = 0; i < kKeys; ++i) {
            int n = (i * 7919) % kKeys;
            std::string value(40 + (n * 37) % 360, static_cast<char>('a' + n % 26));
            if (!store.Write(Key(n), reinterpret_cast<const std::uint8_t*>(value.data()),
                             value.size())) {
                std::abort();
            }
        }
        return file;
    }();
    return path;
}

bool OpenStore(CUserStore& store) {
    return store.Open(StorePath(), CUserStore::kSignature, CUserStore::kVersion,
                      CUserStore::kKeySize);
}

void BM_Open4000(benchmark::State& state) {
    StorePath();
    for (auto _ : state) {
        CUserStore store;
        if (!OpenStore(store)) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(store.EntryCount());
    }
    state.counters["keys"] = kKeys;
}
BENCHMARK(BM_Open4000)->Unit(benchmark::kMicrosecond);

void BM_Get(benchmark::State& state) {
    CUserStore store;
    if (!OpenStore(store)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<std::uint8_t> buffer(65535);
    int i = 0;
    for (auto _ : state) {
        std::string key = Key((i++ * 31) % kKeys);
        bool ok = store.Read(key, buffer);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Get);

// Same length: the value is overwritten in place, with its old bytes journaled first.
void BM_PutSameLengthThenGet(benchmark::State& state) {
    CUserStore store;
    if (!OpenStore(store)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<std::uint8_t> buffer(65535);
    int i = 0;
    for (auto _ : state) {
        std::string key = Key((i++ * 31) % kKeys);
        int length = store.GetLength(key);
        std::vector<std::uint8_t> value(static_cast<std::size_t>(length),
                                        static_cast<std::uint8_t>('A' + i % 26));
        if (!store.Write(key, value.data(), value.size()) || !store.Read(key, buffer)) {
            state.SkipWithError("put or get failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutSameLengthThenGet)->Unit(benchmark::kMicrosecond);

// New keys: a plain append, no journal.
void BM_PutNewKey(benchmark::State& state) {
    std::string path = StorePath() + ".append";
    CUserStore store;
    int n = 0;
    for (auto _ : state) {
        if (n % 4000 == 0) {
            state.PauseTiming();
            store.Create(path, CUserStore::kSignature, CUserStore::kVersion, CUserStore::kKeySize,
                         CUserStore::kFirstEntries);
            state.ResumeTiming();
        }
        std::string value(200, 'x');
        if (!store.Write(Key(n++ % 4000), reinterpret_cast<const std::uint8_t*>(value.data()),
                         value.size())) {
            state.SkipWithError("put failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutNewKey)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
