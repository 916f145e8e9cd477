#pragma once

#include "mkmedia/font_face.h"

#include <optional>
#include <string>
#include <vector>

namespace qla::mkmedia {

// A row of boxes joined by arrows; `blocked` (1-based) crosses out one arrow, to show where a
// medicine interrupts a chain of events.
struct SDiagram {
    std::vector<std::string> boxes;
    int blocked = 0;
    std::string blockedLabel;
};

struct SSlide {
    std::string title;
    std::vector<std::string> points;
    std::optional<SDiagram> diagram;
    std::string narration;
};

// One slide-show topic as written in dataset/media/<code>.yaml.
struct STopic {
    std::string file; // for messages
    std::string code; // six digits
    std::string title;
    SRgb colour;
    std::vector<int> cues; // ms; slide k is on screen until cues[k]
    std::string introduction;
    std::vector<SSlide> slides;
};

// Reads and checks a topic file. On a mistake answers none and sets error to a message naming
// the file and the field.
std::optional<STopic> LoadTopic(const std::string& path, std::string& error);

// The study-notes context of a topic: its code read as a decimal number.
int TopicContext(const std::string& code);

} // namespace qla::mkmedia
