#pragma once

#include "mkmedia/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace qla::mkmedia {

// The outside programs that turn pictures and narration into a movie file.
struct SMovieTools {
    std::string ffmpeg;
    std::string espeak;
};

struct SMovieFrame {
    CCanvas picture;
    int durationMs;
};

// A stretch of the sound track: the narration text is spoken from its start and followed by
// silence up to lengthMs. `field` names the text in messages.
struct SNarration {
    std::string text;
    int lengthMs;
    std::string field;
};

// Writes an MJPEG AVI with a PCM sound track: the frames in order, and the narrations one after
// the other, each padded to its length. A narration that runs longer than its stretch is a
// mistake in the source and is refused, since the slides would then change mid-sentence.
bool MakeMovie(const SMovieTools& tools, const std::vector<SMovieFrame>& frames,
               const std::vector<SNarration>& narrations, const std::string& workDir,
               const std::string& outPath, std::string& error);

// The length of a PCM WAV file in milliseconds, or none when it is not one.
std::optional<int> WavLengthMs(const std::string& path);

// Runs a program with exactly these arguments, no shell in between; its messages go to logPath.
bool RunProgram(const std::vector<std::string>& argv, const std::string& logPath,
                std::string& error);

} // namespace qla::mkmedia
