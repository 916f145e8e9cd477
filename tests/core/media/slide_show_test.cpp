#include "media/insight_cues.h"
#include "media/insight_topics.h"
#include "media/slide_movie.h"
#include "media/slide_show.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace qla::test {
namespace {

// Records what the show asks of its movie.
class CFakeMovie : public CSlideMovie {
public:
    // Logs the bare file name, so the expected calls do not depend on where the temporary folder
    // lies.
    bool Open(const std::string& path) override {
        calls.push_back("open " + fs::path(path).filename().string());
        return true;
    }
    void Play() override { calls.push_back("play"); }
    void SignalAt(int ms) override { calls.push_back("signal " + std::to_string(ms)); }
    void Cue(int ms) override { calls.push_back("cue " + std::to_string(ms)); }
    void Stop() override { calls.push_back("stop"); }
    void Pause() override { calls.push_back("pause"); }
    void Close() override { calls.push_back("close"); }
    // Hands over the log and leaves it empty, so an expectation covers just the calls since the
    // last Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

// Creates missing parent folders and replaces a file that already exists. The stream closes at the
// end of the statement, so the bytes are on disk when the function returns.
void Touch(const fs::path& path, const std::string& bytes = "BM") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A multimedia folder with the given slides of one topic and, when asked, its movie.
struct SShowFolders {
    CTempFolder media{"qla-media"};
    CTempFolder user{"qla-user"};
    // A slide's name is the topic code followed by its two-digit number, as in 04000003.BMP, and
    // the text inside differs from slide to slide.
    void Slides(const std::string& code, std::initializer_list<const char*> numbers) {
        for (const char* nn : numbers) {
            Touch(media / "BMP" / (code + nn + ".BMP"), "slide " + std::string(nn));
        }
    }
    // The content is never decoded, because the fake movie does not open the file; the show just
    // has to find it.
    void Movie(const std::string& code) { Touch(media / "AVI" / (code + ".AVI"), "RIFF"); }
};

TEST(InsightCuesTest, TableHoldsEveryTopicWithTenSlots) {
    // Slots not named in the braces are 0, which is how the end of a shorter list is marked. The
    // second topic fills ten.
    EXPECT_EQ(InsightCuesOf("040000"), (InsightCues{8000, 20000, 41000, 62000, 76000}));
    EXPECT_EQ(InsightCuesOf("240800"), (InsightCues{12000, 19800, 28900, 42100, 52400, 67000, 83000,
                                                    90200, 102100, 117000}));
    EXPECT_EQ(InsightCuesOf("861600"), (InsightCues{15300, 23000, 48100, 63000}));
    // An unknown code gives a row of zeros and not an error, so HasInsightCues is needed to tell
    // whether the table knows a code.
    EXPECT_EQ(InsightCuesOf("000000"), InsightCues{});
    EXPECT_EQ(InsightCuesOf("999999"), InsightCues{});
    EXPECT_FALSE(HasInsightCues("04000"));
    ASSERT_EQ(InsightCueCodes().size(), 41u);
    for (std::size_t i = 0; i < InsightCueCodes().size(); ++i) {
        const std::string_view code = InsightCueCodes()[i];
        SCOPED_TRACE(std::string(code));
        EXPECT_TRUE(HasInsightCues(code));
        if (i > 0) {
            EXPECT_LT(InsightCueCodes()[i - 1], code); // the lookup relies on the order
        }
        // Cues rise, and the unused slots after them are 0.
        const InsightCues cues = InsightCuesOf(code);
        // Set at the first 0; a cue after that would be a gap in the row.
        bool ended = false;
        for (std::size_t k = 0; k < cues.size(); ++k) {
            if (cues[k] == 0) {
                ended = true;
            } else {
                EXPECT_FALSE(ended);
                EXPECT_TRUE(k == 0 || cues[k] > cues[k - 1]);
            }
        }
    }
}

TEST(InsightTopicsTest, CatalogueNamesOnlyTopicsOfTheCueTable) {
    const auto topics = InsightTopics();
    ASSERT_FALSE(topics.empty());
    for (const SInsightTopic& t : topics) {
        EXPECT_TRUE(HasInsightCues(t.code)) << t.code;
        EXPECT_FALSE(t.title.empty());
    }
    EXPECT_EQ(InsightTopicTitle("040000"), "Antihistamines");
    EXPECT_EQ(InsightTopicTitle("123456"), "");
    // The number loses the leading zero of the code, and the text form pads it back to six digits.
    EXPECT_EQ(InsightCodeText(40000), "040000");
}

TEST(InsightTopicsTest, IntroductionTextDropsBytesAbove127) {
    CTempFolder folder;
    // The space after \xE9 also ends the escape, which would otherwise take in further hexadecimal
    // digits. The byte is dropped without a replacement, while the line ending stays as it is.
    Touch(folder / "040000.TXT", "Caf\xE9 & more\r\nline");
    std::string text;
    ASSERT_TRUE(ReadIntroductionText(folder.File("040000.TXT"), text));
    EXPECT_EQ(text, "Caf & more\r\nline");
    EXPECT_FALSE(ReadIntroductionText(folder.File("none.TXT"), text));
}

TEST(SlideShowTest, SlidesAreThoseThatExistInOrderAndAreCopied) {
    SShowFolders f;
    f.Slides("040000", {"03", "00", "01"});
    Touch(f.media / "BMP" / "04000002.TXT"); // not a slide
    CSlideShow show("040000", f.media.Path(), f.user.Path(), nullptr);
    ASSERT_TRUE(show.Start());
    EXPECT_EQ(show.SlideNumbers(), (std::vector<std::string>{"00", "01", "03"}));
    EXPECT_TRUE(show.UsesCopies());
    // The index is a place in the list of slides found, not the slide's number: 02 is missing, so
    // index 2 is slide 03.
    EXPECT_EQ(show.SlidePath(2), f.user.File("04000003.BMP"));
    EXPECT_EQ(f.user.Names(), (std::vector<std::string>{"04000000.BMP", "04000001.BMP",
                                                        "04000003.BMP", "slides.txt"}));
    std::ifstream list(f.user.File("slides.txt"));
    std::string first;
    std::getline(list, first);
    // std::getline removes the line feed, so the remaining \r shows that the lines end in CR LF.
    EXPECT_EQ(first, "04000000.BMP\r");
    show.Close();
    // Close removes the copies as well as the list that names them.
    EXPECT_TRUE(f.user.Names().empty());
}

TEST(SlideShowTest, CopyAlreadyThereIsKept) {
    SShowFolders f;
    f.Slides("040000", {"00"});
    // The file has the name a copy would get but different text, so overwriting it would show.
    Touch(f.user / "04000000.BMP", "the user's older copy");
    CSlideShow show("040000", f.media.Path(), f.user.Path(), nullptr);
    ASSERT_TRUE(show.Start());
    std::ifstream copy(f.user.File("04000000.BMP"));
    std::string text;
    std::getline(copy, text);
    EXPECT_EQ(text, "the user's older copy");
}

TEST(SlideShowTest, WithoutUserDataFolderSlidesComeFromTheMultimediaFolder) {
    SShowFolders f;
    f.Slides("040000", {"00"});
    CSlideShow show("040000", f.media.Path(), "", nullptr);
    ASSERT_TRUE(show.Start());
    // With an empty user folder path nothing is copied, and the slides are read in place.
    EXPECT_FALSE(show.UsesCopies());
    EXPECT_EQ(show.SlidePath(0), (f.media / "BMP" / "04000000.BMP").string());
    EXPECT_TRUE(f.user.Names().empty());
}

TEST(SlideShowTest, CuesAdvanceSlidesAndControlsFollow) {
    SShowFolders f;
    f.Slides("682008", {"00", "01", "02"});
    f.Movie("682008");
    CFakeMovie movie;
    CSlideShow show("682008", f.media.Path(), f.user.Path(), &movie);
    ASSERT_TRUE(show.Start());
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kNext));
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kPrevious));
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kRestart));
    ASSERT_TRUE(show.ShowCurrent());
    // The first ShowCurrent opens and starts the movie. The signal it asks for is the topic's
    // first cue, the moment at which slide 0 ends.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"open 682008.AVI", "play", "signal 14940"}));
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kPause));

    // OnSignal changes the current slide without touching the movie, which plays on. The
    // ShowCurrent after it asks for the next cue, hence the lone "signal 22950" below.
    ASSERT_TRUE(show.OnSignal());
    EXPECT_EQ(show.Current(), 1);
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kRestart));
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kPrevious));
    show.ShowCurrent();
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"signal 22950"}));
    ASSERT_TRUE(show.OnSignal());
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kNext));
    show.ShowCurrent();
    movie.Take();
    // The last slide's cue ends the show.
    EXPECT_FALSE(show.OnSignal());
    EXPECT_TRUE(show.Ended());
    EXPECT_EQ(show.Current(), 2);
    show.OnCompletion();
    EXPECT_FALSE(show.Playing());
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kPause));
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"close"}));

    // Restart plays the movie from the start again.
    ASSERT_TRUE(show.Restart());
    EXPECT_EQ(show.Current(), 0);
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kRestart));
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kNext));
    show.ShowCurrent();
    // The log starts with another close although OnCompletion has already closed the movie, so an
    // implementation of CSlideMovie must accept Close twice in a row.
    EXPECT_EQ(movie.Take(),
              (std::vector<std::string>{"close", "open 682008.AVI", "play", "signal 14940"}));
}

TEST(SlideShowTest, NextAndPreviousSeekToTheSlideStart) {
    SShowFolders f;
    f.Slides("040000", {"00", "01", "02", "03", "04"});
    f.Movie("040000");
    CFakeMovie movie;
    CSlideShow show("040000", f.media.Path(), f.user.Path(), &movie);
    ASSERT_TRUE(show.Start());
    show.ShowCurrent();
    movie.Take();
    EXPECT_FALSE(show.Previous()); // disabled on the first slide
    ASSERT_TRUE(show.Next());
    show.ShowCurrent();
    // A move by hand has to seek. Slide 1 starts at the cue that ends slide 0, which is 8000, and
    // its own cue, 20000, is the next signal.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"stop", "cue 8000", "play", "signal 20000"}));
    ASSERT_TRUE(show.Previous());
    show.ShowCurrent();
    // Slide 0 has no cue before it, so its start is given as 1.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"stop", "cue 1", "play", "signal 8000"}));
    // Pressing next on the second-to-last slide disables next.
    show.Next();
    show.Next();
    show.Next();
    EXPECT_EQ(show.Current(), 3);
    EXPECT_TRUE(show.IsEnabled(CSlideShow::kNext));
    show.Next();
    EXPECT_EQ(show.Current(), 4);
    EXPECT_FALSE(show.IsEnabled(CSlideShow::kNext));
    EXPECT_FALSE(show.Next());
    // Paused, moving keeps the movie paused at the new place.
    movie.Take();
    show.TogglePause();
    EXPECT_TRUE(show.Paused());
    show.Previous();
    // Going from slide 4 to slide 3 seeks to the third cue, 41000. Next and Previous do the stop
    // and seek themselves; play is left out because the show is paused, and no signal is asked for
    // because ShowCurrent was not called.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"pause", "stop", "cue 41000"}));
    show.TogglePause();
    // Resuming continues from the new place without another seek.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"play"}));
}

TEST(SlideShowTest, TopicWithoutCuesPlaysButNeverAsksForSignals) {
    SShowFolders f;
    f.Slides("123456", {"00", "01"});
    f.Movie("123456");
    CFakeMovie movie;
    CSlideShow show("123456", f.media.Path(), f.user.Path(), &movie);
    ASSERT_TRUE(show.Start());
    show.ShowCurrent();
    // The code has no row in the cue table, so there is no time to signal at. The movie plays, but
    // no signal moves the slides.
    EXPECT_EQ(movie.Take(), (std::vector<std::string>{"open 123456.AVI", "play"}));
}

TEST(SlideShowTest, MissingMovieEndsTheShow) {
    SShowFolders f;
    f.Slides("040000", {"00"});
    CFakeMovie movie;
    CSlideShow show("040000", f.media.Path(), f.user.Path(), &movie);
    ASSERT_TRUE(show.Start());
    // Start succeeds because the slides exist; the missing movie is found here. The log stays
    // empty, so the file is looked for before Open is called, and the slide list is emptied as
    // well.
    EXPECT_FALSE(show.ShowCurrent());
    EXPECT_EQ(show.SlideCount(), 0);
    EXPECT_FALSE(show.MovieMode());
    EXPECT_FALSE(show.Playing());
    EXPECT_TRUE(movie.Take().empty());
}

TEST(SlideShowTest, DeletingCopiesStopsAtFirstFailureAndAlwaysDeletesTheList) {
    CTempFolder user;
    Touch(user / "04000000.BMP");
    Touch(user / "04000002.BMP");
    // 04000001.BMP is missing: deleting it fails, so 04000002.BMP stays.
    Touch(user / "slides.txt", "04000000.BMP\r\n04000001.BMP\r\n04000002.BMP\r\n");
    // The function is static and works from slides.txt alone, so it can clear up without the show
    // that made the copies.
    CSlideShow::DeleteSlideCopies(user.Path());
    EXPECT_EQ(user.Names(), (std::vector<std::string>{"04000002.BMP"}));
}

TEST(SlideShowTest, ListLinesThatLeaveTheFolderOrNameOtherFilesAreIgnored) {
    CTempFolder root;
    const fs::path user = root / "user";
    const fs::path outside = root / "outside";
    Touch(outside / "04000000.BMP", "not ours");
    Touch(outside / "keep.txt");
    Touch(user / "USER.DAT", "the user's store");
    Touch(user / "sub" / "04000001.BMP");
    Touch(user / "04000002.BMP");
    // The name has the form of a slide copy, so this entry cannot be turned away by its name; that
    // it is a link has to be noticed.
    fs::create_symlink(outside / "04000000.BMP", user / "04000003.BMP");
    // The lines try, in turn, a relative path out of the folder, an absolute path, a file that is
    // not a slide, a subfolder, "..", an empty line and the link. Those before the link are
    // skipped and reading goes on; the link ends the deletions, so the ordinary copy named last
    // remains.
    Touch(user / "slides.txt", "../outside/04000000.BMP\n" + (outside / "keep.txt").string() +
                                   "\nUSER.DAT\nsub/04000001.BMP\n..\n\n04000003.BMP\n"
                                   "04000002.BMP\n");
    CSlideShow::DeleteSlideCopies(user.string());
    EXPECT_TRUE(fs::exists(outside / "04000000.BMP"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(user / "USER.DAT"));
    EXPECT_TRUE(fs::exists(user / "sub" / "04000001.BMP"));
    // The link is not a copy the program made: it stays, and the deletions stop there.
    EXPECT_TRUE(fs::is_symlink(user / "04000003.BMP"));
    EXPECT_TRUE(fs::exists(user / "04000002.BMP"));
    EXPECT_FALSE(fs::exists(user / "slides.txt"));
}

TEST(SlideShowTest, ListThatIsALinkIsNotDeletedThroughIt) {
    CTempFolder root;
    Touch(root / "elsewhere.txt", "04000000.BMP\n");
    fs::create_directories(root / "user");
    fs::create_symlink(root / "elsewhere.txt", root / "user" / "slides.txt");
    CSlideShow::DeleteSlideCopies((root / "user").string());
    // The target must survive. What becomes of the link itself is not checked.
    EXPECT_TRUE(fs::exists(root / "elsewhere.txt"));
}

TEST(SlideShowTest, StudyNotesContextIsTheCodeAsNumber) {
    // Neither folder has to exist, because Start is not called and the paths are put together from
    // the arguments alone.
    CSlideShow show("040000", "/media", "", nullptr);
    EXPECT_EQ(show.StudyNotesContext(), 40000);
    EXPECT_EQ(show.StudyNotesPath(), "/media/TXT/duvozuv.uve");
    EXPECT_EQ(show.MoviePath(), "/media/AVI/040000.AVI");
}

} // namespace
} // namespace qla::test
