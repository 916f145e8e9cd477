/*
 * Runs the built generator as a separate process on small topic files written to a temporary
 * folder, and judges it by its exit code, its printed text and the files it leaves. The fixture
 * prepares the folders, then each test composes YAML, writes it and starts the generator, in that
 * order. Exit code 0 with slides in place counts as success; a refused topic must give 1 and a
 * message naming the file and field. Tests are skipped where the generator, its fonts or the movie
 * tools are missing.
 */
#include "core/media/slides_test_support.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace qla::test {
namespace {

// The build's slide-show generator sits beside the staged tree's build folder.
const fs::path kGenerator =
    fs::path(QLA_STAGE_BIN_DIR).parent_path().parent_path() / "tools" / "mkmedia" / "mkmedia";
const fs::path kFonts = "/usr/share/fonts/truetype/liberation2";

struct SRun {
    // Stays -1 when the pipe cannot be opened or the command does not exit normally, so such a run
    // matches neither the 0 nor the 1 the tests expect.
    int exitCode = -1;
    std::string output;
};

class SlidesGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, so no test has to cope with missing
        // folders.
        if (!fs::exists(kGenerator) || !fs::exists(kFonts / "LiberationSans-Regular.ttf")) {
            GTEST_SKIP() << "the generator or its fonts are not there";
        }
        fs::create_directories(m_dir / "src");
        // BMP must exist before the generator runs, because one test plants an old slide in it.
        // TXT is left for the generator to create.
        fs::create_directories(m_dir / "media" / "BMP");
    }

    void WriteTopic(const std::string& name, const std::string& yaml) {
        std::ofstream(m_dir / "src" / name) << yaml;
    }

    SRun Run(bool movies) {
        // The shell splits this string, so each path is in single quotes to survive spaces; no
        // path may itself contain a single quote.
        std::string command = "'" + kGenerator.string() + "' '" + (m_dir / "src").string() + "' '" +
                              (m_dir / "media").string() + "' --font '" +
                              (kFonts / "LiberationSans-Regular.ttf").string() + "' --bold-font '" +
                              (kFonts / "LiberationSans-Bold.ttf").string() + "' --work '" +
                              (m_dir / "work").string() + "'";
        // The movie tools are named only on request, so the slide tests also run on machines
        // without them.
        if (movies) {
            command += " --ffmpeg /usr/bin/ffmpeg --espeak /usr/bin/espeak-ng";
        }
        SRun run;
        // Error output is joined to standard output, since the tests search one string for
        // messages.
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            // Reads to the end before closing, so the generator can't stall on a full pipe or lose
            // its reader midway.
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                run.output.append(buffer, n);
            }
            const int status = pclose(pipe);
            // pclose gives a wait status, not the exit code: on Linux an exit with 1 arrives as
            // 256, which WEXITSTATUS turns back into 1.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return run;
    }

    CTempFolder m_dir{"slides-generator"};
};

// The cues and slides go in as raw YAML, so the slides must bring their own indentation and line
// ends. The code is quoted to stay text, as with 000000.
std::string Topic(const std::string& code, const std::string& cues, const std::string& slides,
                  const std::string& intro = "A short introduction to the topic.") {
    return "code: \"" + code + "\"\ntitle: Test Topic\ncolour: [0, 102, 153]\ncues: " + cues +
           "\nintroduction: " + intro + "\nslides:\n" + slides;
}

// One slide with points and one with a diagram, to go with a list of two cues.
const std::string kTwoSlides = "  - title: First\n    points: [One point]\n"
                               "    narration: Hello.\n"
                               "  - title: Second\n    diagram: {boxes: [A, B], blocked: 1}\n"
                               "    narration: Goodbye.\n";

TEST_F(SlidesGenerator, DrawsOneSlidePerCueAndRemovesLeftoverSlides) {
    WriteTopic("123400.yaml", Topic("123400", "[3000, 6000]", kTwoSlides));
    // A slide from a longer version of the topic would still be shown by the slide window.
    std::ofstream(m_dir / "media" / "BMP" / "12340002.BMP") << "old";

    const SRun run = Run(false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Two cues give slides 00 and 01, which makes the planted 02 the first number past the end.
    for (const char* name : {"12340000.BMP", "12340001.BMP"}) {
        std::string why;
        const auto dib = ParseDib8(ReadWholeFile(m_dir / "media" / "BMP" / name), why);
        ASSERT_TRUE(dib) << name << ": " << why;
        EXPECT_EQ(dib->width, 560);
    }
    EXPECT_FALSE(fs::exists(m_dir / "media" / "BMP" / "12340002.BMP"));
    EXPECT_EQ(ReadWholeFile(m_dir / "media" / "TXT" / "123400.TXT"),
              "A short introduction to the topic.\n");
    EXPECT_TRUE(fs::exists(m_dir / "media" / "BMP" / "BRIDGE.BMP"));
}

TEST_F(SlidesGenerator, RefusesTopicsThatWouldNotPlayRight) {
    // Each message is matched as part of the output, after the file name. Positions count from
    // zero: in [6000, 3000] the faulty entry is cues[1].
    const struct {
        const char* name;
        std::string yaml;
        const char* message;
    } cases[] = {
        {"more cues than slides", Topic("123400", "[3000, 6000, 9000]", kTwoSlides),
         "slides: needs one slide per cue (3), has 2"},
        {"cues out of order", Topic("123400", "[6000, 3000]", kTwoSlides),
         "cues[1]: must be later than the one before"},
        {"no topic code", Topic("000000", "[3000, 6000]", kTwoSlides),
         "code: must be six digits other than 000000"},
        {"text the introduction screen would drop",
         Topic("123400", "[3000, 6000]", kTwoSlides, "Caf\xc3\xa9 au lait"),
         "topic.introduction: only plain 7-bit text is allowed"},
        {"more than ten cues", Topic("123400", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]", kTwoSlides),
         "cues: must list 1 to 10 times in milliseconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reusing one file name replaces the previous case, so no earlier bad topic is left to
        // affect the next run.
        WriteTopic("topic.yaml", c.yaml);
        const SRun run = Run(false);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("topic.yaml: " + std::string(c.message)), std::string::npos)
            << run.output;
    }
}

TEST_F(SlidesGenerator, RefusesTwoFilesForOneTopic) {
    WriteTopic("a.yaml", Topic("123400", "[3000, 6000]", kTwoSlides));
    WriteTopic("b.yaml", Topic("123400", "[3000, 6000]", kTwoSlides));
    const SRun run = Run(false);
    EXPECT_EQ(run.exitCode, 1);
    // Both files are equally valid, so blaming b.yaml relies on a.yaml being taken first.
    EXPECT_NE(run.output.find("b.yaml: code: topic 123400 is already given by another file"),
              std::string::npos)
        << run.output;
}

TEST_F(SlidesGenerator, RefusesANarrationThatRunsPastItsCue) {
    if (!fs::exists("/usr/bin/ffmpeg") || !fs::exists("/usr/bin/espeak-ng")) {
        GTEST_SKIP() << "ffmpeg and espeak-ng are needed to make movies";
    }
    const std::string slides =
        "  - title: First\n    points: [One point]\n"
        "    narration: This sentence is far too long to be spoken in one second.\n"
        "  - title: Second\n    points: [Two]\n    narration: Bye.\n";
    // The first narration has to fit before the cue at 1000 ms, which its sentence overruns.
    WriteTopic("123400.yaml", Topic("123400", "[1000, 6000]", slides));
    const SRun run = Run(true);
    EXPECT_EQ(run.exitCode, 1);
    // The expected text stops before the measured duration, which depends on the installed voice.
    EXPECT_NE(run.output.find("123400.yaml: slides[0].narration: spoken text lasts"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(m_dir / "media" / "AVI" / "123400.AVI"));
}

} // namespace
} // namespace qla::test
