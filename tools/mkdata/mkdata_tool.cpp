#include "mkdata/mkdata_tool.h"

#include "mkdata/data_compiler.h"
#include "mkdata/source_loader.h"
#include "mkdata/synthetic_source.h"

#include <chrono>
#include <cstdio>

namespace qla::mkdata {

namespace {

void Usage() {
    std::fprintf(stderr, "usage: mkdata SRC OUT [--media DIR]\n"
                         "       mkdata --synthetic N [--seed S] OUT [--media DIR]\n");
}

bool ParseCount(const std::string& text, long long lo, long long hi, long long& value) {
    std::size_t used = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size() && value >= lo && value <= hi;
}

} // namespace

int RunMkdata(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::string media;
    long long synthetic = 0;
    long long seed = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--media" || a == "--synthetic" || a == "--seed") && i + 1 >= args.size()) {
            Usage();
            return 2;
        }
        if (a == "--media") {
            media = args[++i];
        } else if (a == "--synthetic") {
            if (!ParseCount(args[++i], 1, 60000, synthetic)) {
                std::fprintf(stderr, "mkdata: --synthetic needs a number of products from 1 to "
                                     "60000\n");
                return 2;
            }
        } else if (a == "--seed") {
            if (!ParseCount(args[++i], 0, 4294967295LL, seed)) {
                std::fprintf(stderr, "mkdata: --seed needs a whole number\n");
                return 2;
            }
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != (synthetic ? 1u : 2u)) {
        Usage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    SourceData source;
    if (synthetic) {
        source = MakeSyntheticSource(static_cast<int>(synthetic), static_cast<unsigned>(seed));
    } else {
        CSourceLoader loader;
        if (!loader.Load(words[0], source)) {
            for (const std::string& e : loader.Errors()) {
                std::fprintf(stderr, "mkdata: %s\n", e.c_str());
            }
            return 1;
        }
    }
    CDataCompiler compiler;
    const std::string& out = words.back();
    if (!compiler.Compile(source, out, media)) {
        for (const std::string& e : compiler.Errors()) {
            std::fprintf(stderr, "mkdata: %s\n", e.c_str());
        }
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    const CompileStats& s = compiler.Stats();
    std::printf("mkdata: %s: %d drugs, %d products, %d classes, %d interactions, %d conditions, "
                "%d foods, %d labels, %d allergy groups, %d section texts, %d pictures; trees of "
                "%d and %d entries (%lld ms)\n",
                out.c_str(), s.generics, s.products, s.classes, s.interactions, s.conditions,
                s.foods, s.labels, s.allergies, s.sections, s.pictures, s.nameTreeEntries,
                s.classTreeEntries, static_cast<long long>(ms));
    return 0;
}

} // namespace qla::mkdata
