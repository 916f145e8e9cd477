#pragma once

#include "mkmedia/font_face.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla::mkmedia {

enum class TextAlign { Left, Centre };

// A true-colour drawing surface for the slide-show pictures. Everything is drawn here first and
// only then reduced to the shared 256-colour palette, so shapes and text need no palette logic.
class CCanvas {
public:
    CCanvas(int width, int height, SRgb background = {255, 255, 255});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SRgb At(int x, int y) const;

    void Blend(int x, int y, SRgb colour, int cover); // cover 0-255
    void FillRect(int x, int y, int w, int h, SRgb colour);
    void FrameRect(int x, int y, int w, int h, int thickness, SRgb colour);
    void FillCircle(int cx, int cy, int radius, SRgb colour);
    void Line(int x0, int y0, int x1, int y1, int thickness, SRgb colour);
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, SRgb colour);

    // Word-wraps text into the given width from top y and answers the height used. A text that
    // does not fit below maxBottom is cut at the last whole line.
    int DrawWrapped(CFontFace& font, int x, int y, int width, std::string_view text, SRgb colour,
                    TextAlign align = TextAlign::Left, int maxBottom = 1 << 30);
    static std::vector<std::string> Wrap(CFontFace& font, std::string_view text, int width);

    // The picture in the shared palette, as one palette index per pixel, top row first.
    std::vector<std::uint8_t> Quantised() const;

private:
    int m_width;
    int m_height;
    std::vector<SRgb> m_pixels;
};

} // namespace qla::mkmedia
