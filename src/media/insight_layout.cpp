#include "media/insight_layout.h"

#include <algorithm>

namespace qla {

SInsightLayout InsightLayoutFor(int screenWidth) {
    SInsightLayout l;
    int frameHeight = 0;
    int button = 0;
    if (screenWidth >= 1024) {
        l.width = 900;
        l.height = 630;
        l.movie = {70, 120, 270, 268};
        l.frameBitmap = "bottom_L.BMP";
        frameHeight = 120;
        button = 60;
    } else if (screenWidth >= 800) {
        l.width = 700;
        l.height = 490;
        l.movie = {40, 80, 240, 228};
        l.frameBitmap = "bottom_M.BMP";
        frameHeight = 100;
        button = 50;
    } else {
        l.width = 600;
        // The window may be at most 480 high with its caption; the client part keeps 430.
        l.height = 430;
        l.movie = {22, 70, 222, 218};
        l.frameBitmap = "bottom_S.BMP";
        frameHeight = 90;
        button = 44;
    }
    l.frame = {0, l.height - frameHeight, l.width, l.height};
    // The slide fills the wall right of the movie, keeping its shape.
    const int margin = l.width >= 900 ? 30 : 16;
    const int areaLeft = l.movie.right + margin;
    const int areaWidth = l.width - margin - areaLeft;
    const int areaHeight = l.frame.top - 2 * margin;
    int w = std::min({kSlideWidth, areaWidth, areaHeight * kSlideWidth / kSlideHeight});
    int h = w * kSlideHeight / kSlideWidth;
    const int left = areaLeft + (areaWidth - w) / 2;
    const int top = margin + (areaHeight - h) / 2;
    l.slide = {left, top, left + w, top + h};
    // Six buttons with a label each, spread over the frame's inner panel.
    const int labelHeight = frameHeight >= 100 ? 18 : 16;
    const int gap = button / 2 + 12;
    const int top0 = l.frame.top + (frameHeight - button - labelHeight) / 2;
    const int left0 = l.movie.left - 6 > 14 ? l.movie.left - 6 : 14;
    for (int i = 0; i < 6; ++i) {
        const int x = left0 + i * (button + gap);
        l.controls[i] = {x, top0, x + button, top0 + button};
        l.labels[i] = {x - gap / 2, top0 + button + 1, x + button + gap / 2,
                       top0 + button + 1 + labelHeight};
    }
    return l;
}

} // namespace qla
