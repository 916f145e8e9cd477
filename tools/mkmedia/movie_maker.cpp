/*
 * Makes one movie by driving two outside programs over files in a work folder. MakeMovie writes
 * the pictures and a list of their durations, has espeak speak each narration into a WAV file,
 * measures it with WavLengthMs, and then starts ffmpeg once to pad and join the sounds and put
 * them under the pictures. RunProgram starts a program and waits for it, sending its output to a
 * log that supplies the error text. Pictures and sound must come to the same length, and the first
 * failure ends the work.
 */
#include "mkmedia/movie_maker.h"

#include "mkmedia/dib_file.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. RunProgram passes it on, so the children get the
// same environment.
extern char** environ;

namespace qla::mkmedia {

namespace {

// Words a minute: a calm pace that a listener can follow.
constexpr const char* kSpeechRate = "150";
// The narration must end this long before its slide changes.
constexpr int kNarrationMarginMs = 250;

// Writes milliseconds as seconds with three decimals, 2050 giving 2.050, without going through
// floating point.
std::string Seconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", ms / 1000, ms % 1000);
    return text;
}

// Keeps the last 600 bytes, where the newest messages stand. A log that cannot be opened gives an
// empty text.
std::string ReadTail(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.size() > 600) {
        text = text.substr(text.size() - 600);
    }
    return text;
}

// The caller must make sure that four bytes are there, starting at the given place. The casts to
// unsigned char stop a byte of 128 or more from being sign-extended into the higher bits. The hex
// bytes 10 27 00 00 give 10000.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

} // namespace

// Walks the chunks after the 12-byte RIFF header, takes the byte rate from the fmt chunk and
// divides the size of the data chunk by it. The fmt chunk has to come first: data without a byte
// rate answers none, as does a file with no data chunk.
std::optional<int> WavLengthMs(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::uint32_t size = Le32(bytes, at + 4);
        // The byte rate is the four bytes at offset 8 of the chunk's content; the checks make sure
        // that the 16 bytes of the basic format are in the file.
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= bytes.size()) {
            byteRate = Le32(bytes, at + 8 + 8);
        } else if (id == "data") {
            // A synthesiser writing to a pipe may leave the size unset; the rest of the file
            // is the sound then.
            const std::size_t available = bytes.size() - (at + 8);
            if (size == 0 || size == 0xFFFFFFFFu || size > available) {
                size = static_cast<std::uint32_t>(available);
            }
            if (byteRate == 0) {
                return std::nullopt;
            }
            // 88200 bytes at 44100 bytes a second give 2000 ms. The product needs 64 bits, since a
            // size above about 4.3 million times 1000 no longer fits in 32.
            return static_cast<int>(static_cast<std::uint64_t>(size) * 1000 / byteRate);
        }
        // Chunk contents are padded to an even length and the size leaves the padding out, so a
        // chunk of size 5 takes 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Blocks until the program ends, and only an exit status of 0 counts as success. argv must hold at
// least the program, given as a path, since posix_spawn does not search PATH.
bool RunProgram(const std::vector<std::string>& argv, const std::string& logPath,
                std::string& error) {
    std::vector<char*> args;
    for (const auto& arg : argv) {
        // The pointers lead into the strings of argv, which outlive the call. posix_spawn wants
        // non-const pointers and a null at the end.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order: no input to wait for, output into the log, then errors
    // onto the output, which must be the log by then. The log is emptied on each start, so it
    // holds the messages of the latest program.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so strerror gets the returned value and not
    // errno.
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(started);
        return false;
    }
    int status = 0;
    // Waits for this child by its number, since other threads may have children running. A child
    // ended by a signal has no exit status and counts as failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = argv[0] + " failed: " + ReadTail(logPath);
        return false;
    }
    return true;
}

// workDir must exist and serve one call at a time, because names in it such as frame0.bmp and
// tools.log are the same for every movie. frames must not be empty, as the list ends by naming the
// last one.
bool MakeMovie(const SMovieTools& tools, const std::vector<SMovieFrame>& frames,
               const std::vector<SNarration>& narrations, const std::string& workDir,
               const std::string& outPath, std::string& error) {
    const std::string log = workDir + "/tools.log";
    int totalMs = 0;
    std::string list = "ffconcat version 1.0\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string name = "frame" + std::to_string(i) + ".bmp";
        const CCanvas& picture = frames[i].picture;
        if (!WriteWholeFile(workDir + "/" + name,
                            EncodeDib8(picture.Width(), picture.Height(), picture.Quantised()))) {
            error = "cannot write " + workDir + "/" + name;
            return false;
        }
        const int duration = frames[i].durationMs;
        // The picture stream ends one output frame after the last picture starts, so the last
        // picture starts again a tenth of a second before the end to keep it up until then.
        if (i + 1 == frames.size() && duration > 100) {
            // A last picture of 1000 ms becomes 0.900 and 0.100 s, so the total stays the same.
            // One of 100 ms or less is left whole.
            list += "file " + name + "\nduration " + Seconds(duration - 100) + "\n";
            list += "file " + name + "\nduration 0.100\n";
        } else {
            list += "file " + name + "\nduration " + Seconds(duration) + "\n";
        }
        totalMs += duration;
    }
    // The concat demuxer needs the last picture named once more, without a duration, for the
    // duration before it to count.
    list += "file frame" + std::to_string(frames.size() - 1) + ".bmp\n";
    if (!WriteWholeFile(workDir + "/frames.txt", list)) {
        error = "cannot write " + workDir + "/frames.txt";
        return false;
    }

    // The picture list is input 0 of ffmpeg, so the WAV files added in the loop become inputs 1, 2
    // and so on.
    std::vector<std::string> args = {
        tools.ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f",         "concat",       "-safe",     "0",     "-i",       workDir + "/frames.txt"};
    std::string filter;
    std::string joined;
    int soundMs = 0;
    for (std::size_t i = 0; i < narrations.size(); ++i) {
        const SNarration& n = narrations[i];
        const std::string text = workDir + "/say" + std::to_string(i) + ".txt";
        const std::string wav = workDir + "/say" + std::to_string(i) + ".wav";
        if (!WriteWholeFile(text, n.text + "\n")) {
            error = "cannot write " + text;
            return false;
        }
        // The text is handed over in a file, so a narration that starts with a dash is not taken
        // for an option.
        if (!RunProgram({tools.espeak, "-v", "en-us", "-s", kSpeechRate, "-w", wav, "-f", text},
                        log, error)) {
            return false;
        }
        const auto spoken = WavLengthMs(wav);
        if (!spoken) {
            error = n.field + ": the synthesiser wrote no usable sound";
            return false;
        }
        // In a stretch of 5000 ms, speech of 4750 ms still passes and 4751 ms is refused.
        if (*spoken + kNarrationMarginMs > n.lengthMs) {
            error = n.field + ": spoken text lasts " + Seconds(*spoken) + " s, longer than its " +
                    Seconds(n.lengthMs - kNarrationMarginMs) + " s";
            return false;
        }
        args.insert(args.end(), {"-i", wav});
        const std::string label = "[a" + std::to_string(i) + "]";
        // Narration 0 with 5000 ms adds [1:a]apad=whole_dur=5.000[a0]; to the filter. apad only
        // lengthens a sound, so it relies on the check above to have refused speech that is too
        // long.
        filter +=
            "[" + std::to_string(i + 1) + ":a]apad=whole_dur=" + Seconds(n.lengthMs) + label + ";";
        joined += label;
        soundMs += n.lengthMs;
    }
    // Both sums come from the caller's lists; if they differed, one track would end before the
    // other.
    if (soundMs != totalMs) {
        error = "internal: the sound track and the pictures differ in length";
        return false;
    }
    // With two narrations the filter ends in [a0][a1]concat=n=2:v=0:a=1[sound], which plays them
    // one after the other as a single track.
    filter += joined + "concat=n=" + std::to_string(narrations.size()) + ":v=0:a=1[sound]";
    // A picture for every tenth of a second: the muxer would otherwise fill the gaps with
    // empty chunks, and a player seeking to a cue may land on one and show nothing.
    const std::vector<std::string> output = {"-filter_complex",
                                             filter,
                                             "-map",
                                             "0:v",
                                             "-map",
                                             "[sound]",
                                             "-r",
                                             "10",
                                             "-fps_mode",
                                             "cfr",
                                             "-c:v",
                                             "mjpeg",
                                             "-q:v",
                                             "5",
                                             "-pix_fmt",
                                             "yuvj420p",
                                             "-c:a",
                                             "pcm_s16le",
                                             "-t",
                                             Seconds(totalMs),
                                             "-fflags",
                                             "+bitexact",
                                             outPath};
    // ffmpeg applies options to the file named after them, so these follow the last input and end
    // with the output path.
    args.insert(args.end(), output.begin(), output.end());
    return RunProgram(args, log, error);
}

} // namespace qla::mkmedia
