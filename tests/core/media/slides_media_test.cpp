#include "core/media/slides_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace qla::test {
namespace {

const fs::path kMedia = QLA_BUILD_MEDIA_DIR;

// The slide window's cue table entries for the topics the sample media ships. A topic the media
// adds must be in the program's table, with one slide per cue.
const std::map<std::string, std::vector<int>> kCueTable = {
    {"040000", {8000, 20000, 41000, 62000, 76000}},
    {"201204", {15050, 28310, 40680, 49640, 57530}},
    {"240600", {13760, 24000, 35760, 49330}},
    {"280804", {12500, 21700, 41700, 61000, 76000}},
    {"402800", {6900, 16560, 24850, 36930}},
    {"682008", {14940, 22950, 46130}},
    {"683604", {20330, 39000, 57270}},
};

// Topics present in the staged media: each one has its introduction text.
std::vector<std::string> ShippedTopics() {
    std::vector<std::string> codes;
    for (const auto& entry : fs::directory_iterator(kMedia / "TXT")) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".TXT" && stem.size() == 6 &&
            stem.find_first_not_of("0123456789") == std::string::npos) {
            codes.push_back(stem);
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string SlideName(const std::string& code, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d.BMP", code.c_str(), n);
    return text;
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && fs::exists(candidate)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

// The standard output of a command, for the movie checks that need a decoder.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

TEST(SlidesMedia, EveryBitmapIsAn8BitImageWithTheSharedPalette) {
    std::string why;
    const auto palette = ParseDib8(ReadWholeFile(kMedia / "BMP" / "palette.bmp"), why);
    ASSERT_TRUE(palette) << "palette.bmp: " << why;
    ASSERT_EQ(palette->colours.size(), 256u);
    // Every entry once, so realising the palette gives the slides all their colours.
    EXPECT_EQ(std::set<std::uint32_t>(palette->colours.begin(), palette->colours.end()).size(),
              256u);

    int count = 0;
    for (const auto& entry : fs::directory_iterator(kMedia / "BMP")) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto dib = ParseDib8(ReadWholeFile(entry.path()), why);
        ASSERT_TRUE(dib) << why;
        EXPECT_GE(dib->width, 16);
        EXPECT_LE(dib->width, 1024);
        EXPECT_GE(dib->height, 16);
        EXPECT_LE(dib->height, 768);
        EXPECT_EQ(dib->colours, palette->colours);
        ++count;
    }
    EXPECT_GT(count, 10);
}

TEST(SlidesMedia, IntroductionAndFramePicturesFitTheirPlaces) {
    // The introduction screen draws BRIDGE.BMP as 600 x 400 and each pressed image in its hot
    // area's rectangle; the frame strips span the slide window's three widths.
    const struct {
        const char* name;
        int width;
        int height;
    } cases[] = {
        {"BRIDGE.BMP", 600, 400},   {"door_l.BMP", 86, 191},   {"door_r.BMP", 86, 191},
        {"bridgeX.BMP", 37, 56},    {"bridgeC.BMP", 36, 55},   {"bottom_L.BMP", 900, 120},
        {"bottom_M.BMP", 700, 100}, {"bottom_S.BMP", 600, 90}, {"backwall.bmp", 900, 510},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto dib = ParseDib8(ReadWholeFile(kMedia / "BMP" / c.name), why);
        ASSERT_TRUE(dib) << why;
        EXPECT_EQ(dib->width, c.width);
        EXPECT_EQ(dib->height, c.height);
    }
}

TEST(SlidesMedia, EachTopicHasOneSlidePerCueNumberedFromZero) {
    const auto topics = ShippedTopics();
    EXPECT_GE(topics.size(), 3u);
    for (const auto& code : topics) {
        SCOPED_TRACE(code);
        const auto cues = kCueTable.find(code);
        ASSERT_NE(cues, kCueTable.end()) << "topic has no entry in the cue table";
        const int count = static_cast<int>(cues->second.size());
        for (int n = 0; n < 100; ++n) {
            EXPECT_EQ(fs::exists(kMedia / "BMP" / SlideName(code, n)), n < count) << n;
        }
        std::string why;
        const auto first = ParseDib8(ReadWholeFile(kMedia / "BMP" / SlideName(code, 0)), why);
        ASSERT_TRUE(first) << why;
        EXPECT_EQ(first->width, 560);
        EXPECT_EQ(first->height, 400);

        // The introduction screen drops bytes above 127, so the text must not need them.
        const std::string intro = ReadWholeFile(kMedia / "TXT" / (code + ".TXT"));
        EXPECT_GT(intro.size(), 40u);
        for (unsigned char c : intro) {
            ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << int(c);
        }
    }
}

TEST(SlidesMedia, EachMovieOutlastsItsLastCue) {
    // A signal beyond the end of a movie never comes, so the last slide's cue must fall inside
    // the movie, with time to spare for the signal to arrive.
    auto topics = ShippedTopics();
    ASSERT_FALSE(topics.empty());
    for (const auto& code : topics) {
        SCOPED_TRACE(code);
        const fs::path movie = kMedia / "AVI" / (code + ".AVI");
        if (!fs::exists(movie) && !FindProgram("ffmpeg")) {
            GTEST_SKIP() << "no movies: the build found no ffmpeg";
        }
        const auto avi = ParseAviHeader(ReadFileStart(movie, 1 << 16));
        ASSERT_TRUE(avi) << movie;
        EXPECT_EQ(avi->streams, (std::vector<std::string>{"vids/MJPG", "auds"}));
        const long long lengthMs =
            static_cast<long long>(avi->microsecondsPerFrame) * avi->totalFrames / 1000;
        const int lastCue = kCueTable.at(code).back();
        EXPECT_GE(lengthMs, lastCue + 1000);
        EXPECT_LE(lengthMs, lastCue + 10000);
    }
    const auto splash = ParseAviHeader(ReadFileStart(kMedia / "AVI" / "splash.AVI", 1 << 16));
    ASSERT_TRUE(splash);
    EXPECT_GT(splash->totalFrames, 0u);
}

TEST(SlidesMedia, DecodedPicturesAndSoundLastPastTheLastCue) {
    const auto ffmpeg = FindProgram("ffmpeg");
    const auto ffprobe = FindProgram("ffprobe");
    if (!ffmpeg || !ffprobe) {
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to decode the movies";
    }
    for (const auto& code : ShippedTopics()) {
        SCOPED_TRACE(code);
        const std::string movie = (kMedia / "AVI" / (code + ".AVI")).string();
        ASSERT_EQ(movie.find('\''), std::string::npos);
        const int lastCue = kCueTable.at(code).back();

        const std::string frames =
            Capture("'" + *ffprobe + "' -v error -select_streams v:0 -count_frames -show_entries " +
                    "stream=nb_read_frames,avg_frame_rate -of default=nw=1 '" + movie + "'");
        ASSERT_NE(frames.find("avg_frame_rate=10/1"), std::string::npos) << frames;
        const auto at = frames.find("nb_read_frames=");
        ASSERT_NE(at, std::string::npos) << frames;
        const long decoded = std::strtol(frames.c_str() + at + 15, nullptr, 10);
        EXPECT_GE(decoded * 100, lastCue + 1000);

        // The sound decoded to 22050 Hz mono 16-bit samples.
        const std::string sound = Capture("'" + *ffmpeg + "' -v error -nostdin -i '" + movie +
                                          "' -map 0:a:0 -ac 1 -ar 22050 -f s16le -");
        const long long soundMs = static_cast<long long>(sound.size()) / 2 * 1000 / 22050;
        EXPECT_GE(soundMs, lastCue + 1000);
        // Not silence: the narration is there.
        int loud = 0;
        for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(Le16(sound, i));
            loud += sample > 2000 || sample < -2000;
        }
        EXPECT_GT(loud, 1000);
    }
}

} // namespace
} // namespace qla::test
