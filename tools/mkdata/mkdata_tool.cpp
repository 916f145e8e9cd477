/*
 * Runs a whole compile from the command line: parse the words, load or make the source, compile
 * it, write the list of files, then stamp what was written with a fixed date. Each step needs the
 * one before it, and the first failure ends the run with its messages on stderr. Exit code 2
 * stands for a bad command line, 1 for a failed load, compile or list, and 0 for success or help.
 */
#include "mkdata/mkdata_tool.h"

#include "mkdata/data_compiler.h"
#include "mkdata/data_manifest_writer.h"
#include "mkdata/source_loader.h"
#include "mkdata/synthetic_source.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace qla::mkdata {

namespace {

void Usage() {
    std::fprintf(stderr, "usage: mkdata SRC OUT [--media DIR]\n"
                         "       mkdata --synthetic N [--seed S] OUT [--media DIR]\n");
}

// Accepts a decimal number only if it fills the whole text, so "12x" fails on used. std::stoll
// throws when there are no digits or the number is too large, and both become false. value may
// already be changed when the range check fails.
bool ParseCount(const std::string& text, long long lo, long long hi, long long& value) {
    std::size_t used = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size() && value >= lo && value <= hi;
}

// The edition date every compiled file carries as its modification time, so a rebuild of the
// same data keeps the date an installed program's settings recorded for it. Noon, so the
// calendar date is the same in every time zone the program is likely to run in.
constexpr int kEditionYear = 2026;
constexpr int kEditionMonth = 12;
constexpr int kEditionDay = 1;

// The tm fields count years from 1900 and months from 0, so the date goes in as 126 and 11.
// std::mktime reads it as local time, and tm_isdst = -1 lets the library decide about summer time.
// The result is then moved to the clock that file times use.
std::filesystem::file_time_type EditionTime() {
    std::tm noon{};
    noon.tm_year = kEditionYear - 1900;
    noon.tm_mon = kEditionMonth - 1;
    noon.tm_mday = kEditionDay;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    auto seconds = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    return std::chrono::file_clock::from_sys(seconds);
}

// Stamps the files this run wrote (modified since it began) under folder with the edition date.
void StampWrittenFiles(const std::string& folder, std::filesystem::file_time_type since) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty media folder name means no pictures were asked for, so there is nothing to stamp.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        return;
    }
    const auto edition = EditionTime();
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, which ends the loop: trouble with one file skips that file and the
        // walk goes on.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) {
            continue;
        }
        auto written = fs::last_write_time(it->path(), fileEc);
        // Older files in the same folder did not come from this run and keep their times.
        if (!fileEc && written >= since) {
            fs::last_write_time(it->path(), edition, fileEc);
        }
    }
}

} // namespace

int RunMkdata(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::string media;
    long long synthetic = 0;
    long long seed = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked once for all three options, so each ++i below has a word to step to.
        if ((a == "--media" || a == "--synthetic" || a == "--seed") && i + 1 >= args.size()) {
            Usage();
            return 2;
        }
        if (a == "--media") {
            media = args[++i];
        } else if (a == "--synthetic") {
            // The lower bound of 1 matters: zero is how the code below knows that --synthetic was
            // not given.
            if (!ParseCount(args[++i], 1, 60000, synthetic)) {
                std::fprintf(stderr, "mkdata: --synthetic needs a number of products from 1 to "
                                     "60000\n");
                return 2;
            }
        } else if (a == "--seed") {
            // The upper bound is the largest 32-bit unsigned value, so the cast to unsigned below
            // keeps the seed whole.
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
    // A synthetic run takes only OUT, a normal one SRC and OUT.
    if (words.size() != (synthetic ? 1u : 2u)) {
        Usage();
        return 2;
    }
    // A steady clock, so setting the system time during a run does not disturb the reported
    // duration.
    const auto start = std::chrono::steady_clock::now();
    // File times have a coarser grain on some file systems; a second's margin keeps every file
    // this run writes.
    const auto writtenSince =
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
    SourceData source;
    if (synthetic) {
        source = MakeSyntheticSource(static_cast<int>(synthetic), static_cast<unsigned>(seed));
    } else {
        CSourceLoader loader;
        // A failed load returns before the compiler has been started.
        if (!loader.Load(words[0], source)) {
            for (const std::string& e : loader.Errors()) {
                std::fprintf(stderr, "mkdata: %s\n", e.c_str());
            }
            return 1;
        }
    }
    CDataCompiler compiler;
    // The last word is OUT in both forms of the command line.
    const std::string& out = words.back();
    if (!compiler.Compile(source, out, media)) {
        for (const std::string& e : compiler.Errors()) {
            std::fprintf(stderr, "mkdata: %s\n", e.c_str());
        }
        return 1;
    }
    // Has to follow the compile, whose files it lists, and precede the stamping, so that the list
    // carries the edition date as well.
    if (std::string error; !WriteDataManifest(out, error)) {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    StampWrittenFiles(out, writtenSince);
    StampWrittenFiles(media, writtenSince);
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
