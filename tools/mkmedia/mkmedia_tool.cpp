/*
 * Turns a folder of topic files into the pictures, texts and movies of a multimedia folder.
 * RunMkmedia parses the arguments, loads the topics through LoadTopic before writing, then draws
 * the shared screens and the slides of one topic after the other. When both outside programs are
 * given, it also draws the movie frames into SMovieJob records and hands each record to a thread
 * that runs MakeMovie. The fonts are used on the calling thread alone, and a job belongs to its
 * thread until the join. The first failure supplies the message that is printed.
 */
#include "mkmedia/mkmedia_tool.h"

#include "mkmedia/dib_file.h"
#include "mkmedia/media_art.h"
#include "mkmedia/movie_maker.h"
#include "mkmedia/topic_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace qla::mkmedia {

namespace {

// The last slide stays up a little after its cue, so the slide window's last signal comes
// before the movie ends.
constexpr int kMovieTailMs = 2000;
// The splash narration must fit in this time less the margin MakeMovie keeps, so 4000 - 250 = 3750
// ms of speech. Keep it a multiple of the 250 ms step in SplashMovieJob, or the frames add up to
// more than the sound track and MakeMovie refuses the job.
constexpr int kSplashMs = 4000;

struct SOptions {
    std::string source;
    std::string media;
    std::string font;
    std::string boldFont;
    std::string work;
    SMovieTools tools;
};

bool WriteBmp(const std::string& path, const CCanvas& canvas, std::string& error) {
    if (!WriteWholeFile(path, EncodeDib8(canvas.Width(), canvas.Height(), canvas.Quantised()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Pads with a zero to at least two digits, so slide 3 of topic 123456 becomes 12345603.BMP.
std::string TwoDigits(std::size_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(n));
    return text;
}

bool WriteTopicPictures(SFonts fonts, const STopic& topic, const std::string& media,
                        std::string& error) {
    for (std::size_t i = 0; i < topic.slides.size(); ++i) {
        if (!WriteBmp(media + "/BMP/" + topic.code + TwoDigits(i) + ".BMP",
                      DrawSlide(fonts, topic, i), error)) {
            return false;
        }
    }
    // A slide left over from a longer version of the topic would still be shown.
    for (std::size_t i = topic.slides.size(); i < 100; ++i) {
        // The error code goes unread, since a name that was never written is the usual case here.
        std::error_code ec;
        fs::remove(media + "/BMP/" + topic.code + TwoDigits(i) + ".BMP", ec);
    }
    // LoadTopic trimmed the end of the introduction, so exactly one newline closes the text.
    if (!WriteWholeFile(media + "/TXT/" + topic.code + ".TXT", topic.introduction + "\n")) {
        error = "cannot write " + media + "/TXT/" + topic.code + ".TXT";
        return false;
    }
    return true;
}

// What a worker thread needs for one MakeMovie call, with ok and error as its results. Pictures
// and texts are held by value, so the thread is handed neither the topic nor the fonts.
struct SMovieJob {
    std::vector<SMovieFrame> frames;
    std::vector<SNarration> narrations;
    std::string work;
    std::string out;
    std::string error;
    bool ok = false;
};

// Needs at least one cue and as many slides as cues, which LoadTopic has checked. The picture
// durations and the narration lengths both add up to lengthMs, a match MakeMovie insists on.
SMovieJob TopicMovieJob(SFonts fonts, const STopic& topic, const SOptions& options) {
    const int lengthMs = topic.cues.back() + kMovieTailMs;
    // A new picture starts at 0, at every full second and at every cue. With cues 2500 and 4000
    // the length is 6000 and the bounds are 0, 1000, 2000, 2500, 3000, 4000, 5000 and 6000. The
    // set sorts them and merges the cue at 4000 with the full second, so no picture lasts 0 ms.
    std::set<int> bounds = {0, lengthMs};
    for (int t = 1000; t < lengthMs; t += 1000) {
        bounds.insert(t);
    }
    bounds.insert(topic.cues.begin(), topic.cues.end());
    std::vector<SMovieFrame> frames;
    for (auto it = bounds.begin(); std::next(it) != bounds.end(); ++it) {
        const int at = *it;
        // The slide is the number of cues already reached: with cues 2500 and 4000 it is 0 at 2000
        // and 1 at 2500. From the last cue on it equals the number of slides, here 2, so
        // DrawMovieFrame has to accept that value.
        const auto slide = static_cast<std::size_t>(
            std::count_if(topic.cues.begin(), topic.cues.end(), [at](int c) { return c <= at; }));
        frames.push_back({DrawMovieFrame(fonts, topic, slide, at, lengthMs), *std::next(it) - at});
    }
    std::vector<SNarration> narrations;
    int previous = 0;
    for (std::size_t i = 0; i < topic.slides.size(); ++i) {
        const bool last = i + 1 == topic.slides.size();
        // A narration gets the time from the previous cue to its own, and the last one also takes
        // the tail: cues 2500 and 4000 give 2500 and 1500 + 2000 = 3500, together the 6000 ms of
        // the pictures.
        narrations.push_back({topic.slides[i].narration,
                              topic.cues[i] - previous + (last ? kMovieTailMs : 0),
                              topic.file + ": slides[" + std::to_string(i) + "].narration"});
        previous = topic.cues[i];
    }
    return {std::move(frames),
            std::move(narrations),
            options.work + "/" + topic.code,
            options.media + "/AVI/" + topic.code + ".AVI",
            {},
            false};
}

// Builds 16 pictures of 250 ms, 4000 ms in all, to equal the length of the single narration.
SMovieJob SplashMovieJob(SFonts fonts, const SOptions& options) {
    std::vector<SMovieFrame> frames;
    for (int t = 0; t < kSplashMs; t += 250) {
        frames.push_back({DrawSplashFrame(fonts, t, kSplashMs - 500), 250});
    }
    const std::vector<SNarration> narrations = {
        {"Welcome to Quellora, drug information for the home.", kSplashMs, "splash narration"}};
    return {std::move(frames),
            narrations,
            options.work + "/splash",
            options.media + "/AVI/splash.AVI",
            {},
            false};
}

// Writes the pictures that belong to no topic. The chain at the end stops at the first failure,
// and WriteBmp has by then put the file's name in error.
bool WriteSharedPictures(SFonts fonts, const std::string& media, std::string& error) {
    const std::string bmp = media + "/BMP/";
    // Byte i holds the value i, so the 16 by 16 picture uses each of the 256 palette entries once.
    std::vector<std::uint8_t> chart(256);
    for (int i = 0; i < 256; ++i) {
        chart[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    if (!WriteWholeFile(bmp + "palette.bmp", EncodeDib8(16, 16, chart))) {
        error = "cannot write " + bmp + "palette.bmp";
        return false;
    }
    return WriteBmp(bmp + "BRIDGE.BMP", DrawIntroScreen(fonts), error) &&
           WriteBmp(bmp + "door_l.BMP", DrawDoorPressed(true), error) &&
           WriteBmp(bmp + "door_r.BMP", DrawDoorPressed(false), error) &&
           WriteBmp(bmp + "bridgeX.BMP", DrawSignPressed(fonts, true), error) &&
           WriteBmp(bmp + "bridgeC.BMP", DrawSignPressed(fonts, false), error) &&
           WriteBmp(bmp + "bottom_L.BMP", DrawFrameStrip(fonts, 900, 120), error) &&
           WriteBmp(bmp + "bottom_M.BMP", DrawFrameStrip(fonts, 700, 100), error) &&
           WriteBmp(bmp + "bottom_S.BMP", DrawFrameStrip(fonts, 600, 90), error) &&
           WriteBmp(bmp + "backwall.bmp", DrawBackWall(900, 510), error);
}

int Usage() {
    std::fprintf(stderr, "usage: mkmedia SOURCE MEDIA --font FILE --bold-font FILE "
                         "[--ffmpeg PROGRAM --espeak PROGRAM] [--work DIR]\n");
    return 2;
}

} // namespace

// Answers 2 for a wrong command line, 1 when a later step reports a failure and 0 on success. A
// mistake in a topic file ends the run before the media folder is touched.
int RunMkmedia(const std::vector<std::string>& args) {
    SOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not see it
        // again. An option at the very end has no value and leads to Usage.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--font") {
            ok = value(options.font);
        } else if (a == "--bold-font") {
            ok = value(options.boldFont);
        } else if (a == "--ffmpeg") {
            ok = value(options.tools.ffmpeg);
        } else if (a == "--espeak") {
            ok = value(options.tools.espeak);
        } else if (a == "--work") {
            ok = value(options.work);
        } else if (!a.empty() && a[0] == '-') {
            // An unknown option is refused instead of being taken for a folder; this includes a
            // lone dash.
            ok = false;
        } else {
            positional.push_back(a);
        }
        if (!ok) {
            return Usage();
        }
    }
    if (positional.size() != 2 || options.font.empty() || options.boldFont.empty()) {
        return Usage();
    }
    options.source = positional[0];
    options.media = positional[1];
    if (options.work.empty()) {
        options.work = (fs::temp_directory_path() / "mkmedia-work").string();
    }
    const auto started = std::chrono::steady_clock::now();

    CFontFace regular, bold;
    if (!regular.Open(options.font) || !bold.Open(options.boldFont)) {
        std::fprintf(stderr, "mkmedia: cannot open the fonts %s and %s\n", options.font.c_str(),
                     options.boldFont.c_str());
        return 1;
    }
    const SFonts fonts{regular, bold};

    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop and sets ec, which is why ec is checked
    // after the loop. The extension must match exactly, so .yml and .YAML are passed over.
    for (const auto& entry : fs::directory_iterator(options.source, ec)) {
        if (entry.path().extension() == ".yaml") {
            files.push_back(entry.path().string());
        }
    }
    if (ec) {
        std::fprintf(stderr, "mkmedia: cannot read %s\n", options.source.c_str());
        return 1;
    }
    // A directory is listed in no fixed order; sorting fixes the order of work and which faulty
    // file is reported first.
    std::sort(files.begin(), files.end());
    std::vector<STopic> topics;
    std::set<std::string> codes;
    for (const auto& file : files) {
        std::string error;
        auto topic = LoadTopic(file, error);
        if (!topic) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // The code forms the picture, text, movie and work folder names, so two topics sharing one
        // would overwrite each other's files.
        if (!codes.insert(topic->code).second) {
            std::fprintf(stderr, "%s: code: topic %s is already given by another file\n",
                         file.c_str(), topic->code.c_str());
            return 1;
        }
        topics.push_back(std::move(*topic));
    }

    for (const char* folder : {"/BMP", "/TXT", "/AVI"}) {
        // A folder that cannot be made shows up as a failed write below, so ec is not checked.
        fs::create_directories(options.media + folder, ec);
    }
    std::string error;
    bool ok = WriteSharedPictures(fonts, options.media, error);
    for (const auto& topic : topics) {
        // Once a write has failed, ok keeps further topics from being drawn and error keeps its
        // message.
        ok = ok && WriteTopicPictures(fonts, topic, options.media, error);
    }
    // One program without the other is not enough: the movies are then left out and the run can
    // still succeed.
    const bool movies = !options.tools.ffmpeg.empty() && !options.tools.espeak.empty();
    if (movies) {
        // The pictures are drawn here, one font user at a time; the outside programs that
        // make the movies then run side by side, which is where the time goes.
        std::vector<SMovieJob> jobs;
        // The jobs are all in the vector before a thread starts, because the threads hold
        // references to its elements and a growing vector would move them.
        jobs.push_back(SplashMovieJob(fonts, options));
        for (const auto& topic : topics) {
            jobs.push_back(TopicMovieJob(fonts, topic, options));
        }
        std::vector<std::thread> workers;
        for (auto& job : jobs) {
            fs::create_directories(job.work, ec);
            // Each thread writes the ok and error of its own job and works in its own folder,
            // which is why there is no lock.
            workers.emplace_back([&job, &options] {
                job.ok = MakeMovie(options.tools, job.frames, job.narrations, job.work, job.out,
                                   job.error);
            });
        }
        // A job's results may be read only after its thread is joined, and destroying a
        // std::thread unjoined would end the program.
        for (auto& worker : workers) {
            worker.join();
        }
        for (const auto& job : jobs) {
            // An earlier picture error stays in place; otherwise the first failed job is reported,
            // the splash before the topics in file order.
            if (ok && !job.ok) {
                ok = false;
                error = job.error;
            }
        }
    }
    if (!ok) {
        std::fprintf(stderr, "mkmedia: %s\n", error.c_str());
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    std::printf("mkmedia: %zu slide shows%s in %lld ms\n", topics.size(),
                movies ? " with movies" : " without movies (no ffmpeg or espeak-ng)",
                static_cast<long long>(ms));
    return 0;
}

} // namespace qla::mkmedia
