#pragma once

#include <string>
#include <vector>

namespace qla::mkmedia {

// mkmedia SOURCE MEDIA --font FILE --bold-font FILE [--ffmpeg PROGRAM --espeak PROGRAM]
//         [--work DIR]
// Draws the slide shows of the topic files in SOURCE into the multimedia folder MEDIA, with
// the introduction screen and the slide window's frame; with both programs given it also makes
// the narrated movies. Answers the process exit code.
int RunMkmedia(const std::vector<std::string>& args);

} // namespace qla::mkmedia
