#pragma once

#include <array>
#include <string>

namespace qla {

// A rectangle in window coordinates: left, top, right, bottom (right and bottom outside).
struct SBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Where the slide window puts its parts, by the screen's width: the window size (client part),
// the movie, the frame strip at the bottom with its picture, the slide, and the six controls
// (in the order of CSlideShow::Control) with their labels under them.
struct SInsightLayout {
    int width = 0;
    int height = 0;
    SBox movie;
    SBox frame;
    std::string frameBitmap;
    SBox slide;
    std::array<SBox, 6> controls;
    std::array<SBox, 6> labels;
};

// The slide pictures are 560 x 400; a smaller window shows them smaller, never larger.
constexpr int kSlideWidth = 560;
constexpr int kSlideHeight = 400;

SInsightLayout InsightLayoutFor(int screenWidth);

} // namespace qla
