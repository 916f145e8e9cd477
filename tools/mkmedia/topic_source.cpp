/*
 * Reads one YAML topic file into an STopic and checks it, so that the drawing and movie code can
 * rely on its shape. LoadTopic goes through the fields in order and notes faults in an SReader,
 * which puts the file and the field in front of the message. Reading carries on after such a
 * fault, and the end of LoadTopic decides: with a fault noted, the topic is dropped and the
 * message handed back. A file that cannot be parsed or is not a mapping ends the work at once.
 */
#include "mkmedia/topic_source.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

namespace qla::mkmedia {

namespace {

// The slide window keeps ten cue entries and the slide numbers are two digits.
constexpr std::size_t kMaxCues = 10;
// The message for too many points in LoadTopic spells this limit out as 6, and the one for cues
// says 10, so a changed limit needs a changed message.
constexpr std::size_t kMaxPoints = 6;

struct SReader {
    std::string file;
    std::string error;

    // Only the first fault is kept, because a later one may be its consequence: a bad cue list,
    // for example, also makes the slide count wrong. Answers false, so that a check can return the
    // call directly.
    bool Fail(const std::string& field, const std::string& message) {
        if (error.empty()) {
            error = file + ": " + field + ": " + message;
        }
        return false;
    }

    // Plain 7-bit text only: the introduction screen drops any other byte, and the narration
    // goes to the speech synthesiser as it is.
    bool PlainText(const std::string& text, const std::string& field) {
        for (unsigned char c : text) {
            // Newlines pass, since longer texts may have several lines, but tabs and other control
            // characters are refused.
            if (c >= 128 || (c < 32 && c != '\n')) {
                return Fail(field, "only plain 7-bit text is allowed");
            }
        }
        return true;
    }

    // Answers an empty text on a missing or wrong value, so the caller can go on and the noted
    // error decides later. A key without a value counts as missing; with required false that is no
    // fault.
    std::string Str(const YAML::Node& node, const char* key, const std::string& field,
                    bool required = true) {
        const YAML::Node value = node[key];
        if (!value || value.IsNull()) {
            if (required) {
                Fail(field + "." + key, "is required");
            }
            return {};
        }
        if (!value.IsScalar()) {
            Fail(field + "." + key, "must be a text");
            return {};
        }
        std::string text = value.as<std::string>();
        // A YAML block text usually ends with a newline. Trailing newlines and blanks are cut, so
        // whoever writes the text out adds its own line end.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        PlainText(text, field + "." + key);
        return text;
    }
};

} // namespace

// Expects digits only, as LoadTopic makes sure of. Leading zeros drop out, so 001234 gives 1234,
// and six digits reach at most 999999, which fits an int.
int TopicContext(const std::string& code) {
    int value = 0;
    for (char c : code) {
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<STopic> LoadTopic(const std::string& path, std::string& error) {
    SReader r{path, {}};
    YAML::Node root;
    try {
        // A missing file and broken YAML both arrive here as exceptions.
        root = YAML::LoadFile(path);
    } catch (const YAML::Exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
    if (!root.IsMap()) {
        error = path + ": the file must hold a mapping";
        return std::nullopt;
    }
    STopic topic;
    topic.file = path;
    try {
        topic.code = r.Str(root, "code", "topic");
        // The code is handled as text, so 012345 keeps its zero. It goes into file names and
        // through TopicContext as it stands, which is why nothing but digits is accepted.
        if (topic.code.size() != 6 ||
            !std::all_of(topic.code.begin(), topic.code.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            topic.code == "000000") {
            r.Fail("code", "must be six digits other than 000000");
        }
        topic.title = r.Str(root, "title", "topic");
        topic.introduction = r.Str(root, "introduction", "topic");

        const YAML::Node colour = root["colour"];
        if (!colour || !colour.IsSequence() || colour.size() != 3) {
            r.Fail("colour", "must be [red, green, blue]");
        } else {
            // A part that is not a whole number makes the conversion throw, which the handler at
            // the end turns into a fault.
            const int red = colour[0].as<int>(), green = colour[1].as<int>(),
                      blue = colour[2].as<int>();
            if (std::min({red, green, blue}) < 0 || std::max({red, green, blue}) > 255) {
                r.Fail("colour", "each part must be 0-255");
            }
            topic.colour = {red, green, blue};
        }

        const YAML::Node cues = root["cues"];
        if (!cues || !cues.IsSequence() || cues.size() == 0 || cues.size() > kMaxCues) {
            r.Fail("cues", "must list 1 to 10 times in milliseconds");
        } else {
            for (std::size_t i = 0; i < cues.size(); ++i) {
                const int cue = cues[i].as<int>();
                // The first cue must be above 0 and each later one above its predecessor, so every
                // slide gets some time on screen: 4000, 4000 fails at cues[1].
                if (cue <= (topic.cues.empty() ? 0 : topic.cues.back())) {
                    r.Fail("cues[" + std::to_string(i) + "]", "must be later than the one before");
                }
                // A wrong cue is stored all the same, so the slide count below is compared with
                // the full list.
                topic.cues.push_back(cue);
            }
        }

        const YAML::Node slides = root["slides"];
        if (!slides || !slides.IsSequence()) {
            r.Fail("slides", "is required");
        } else {
            // The movie code pairs slides[i] with cues[i], so the two lists must have the same
            // length.
            if (slides.size() != topic.cues.size()) {
                r.Fail("slides", "needs one slide per cue (" + std::to_string(topic.cues.size()) +
                                     "), has " + std::to_string(slides.size()));
            }
            for (std::size_t i = 0; i < slides.size(); ++i) {
                const std::string field = "slides[" + std::to_string(i) + "]";
                const YAML::Node node = slides[i];
                SSlide slide;
                slide.title = r.Str(node, "title", field);
                slide.narration = r.Str(node, "narration", field);
                if (const YAML::Node points = node["points"]; points) {
                    if (!points.IsSequence() || points.size() > kMaxPoints) {
                        r.Fail(field + ".points", "must list at most 6 lines");
                    } else {
                        for (const auto& point : points) {
                            // Points are kept as written, without the trimming that Str does.
                            slide.points.push_back(point.as<std::string>());
                            r.PlainText(slide.points.back(), field + ".points");
                        }
                    }
                }
                if (const YAML::Node diagram = node["diagram"]; diagram) {
                    SDiagram d;
                    const YAML::Node boxes = diagram["boxes"];
                    if (!boxes || !boxes.IsSequence() || boxes.size() < 2 || boxes.size() > 4) {
                        r.Fail(field + ".diagram.boxes", "must list 2 to 4 boxes");
                    } else {
                        for (const auto& box : boxes) {
                            d.boxes.push_back(box.as<std::string>());
                            r.PlainText(d.boxes.back(), field + ".diagram.boxes");
                        }
                    }
                    if (const YAML::Node blocked = diagram["blocked"]; blocked) {
                        d.blocked = blocked.as<int>();
                        // A row of n boxes has n - 1 arrows, so three boxes allow 1 and 2. Without
                        // the key, blocked stays 0, which names no arrow.
                        if (d.blocked < 1 || d.blocked >= static_cast<int>(d.boxes.size())) {
                            r.Fail(field + ".diagram.blocked", "must name an arrow, from 1");
                        }
                    }
                    d.blockedLabel = r.Str(diagram, "label", field + ".diagram", false);
                    slide.diagram = d;
                }
                if (slide.points.empty() && !slide.diagram) {
                    r.Fail(field, "needs points or a diagram");
                }
                topic.slides.push_back(std::move(slide));
            }
        }
    } catch (const YAML::Exception& e) {
        // An exception ends the reading, but a fault noted earlier is still the one reported.
        r.Fail("topic", e.what());
    }
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return topic;
}

} // namespace qla::mkmedia
