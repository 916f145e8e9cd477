/*
 * Draws shapes and word-wrapped text into one row-major array of true-colour pixels, then maps
 * that array to palette indexes. Blend and FillRect clip to the picture and the other shapes paint
 * through them, so a shape may hang over an edge. Text passes through both classes: DrawWrapped
 * splits it with Wrap, the font renders each line, and its glyph pixels come back through Blend.
 * Wrapping and line height depend on the font's current size, so set that before calling Wrap or
 * DrawWrapped.
 */
#include "mkmedia/canvas.h"

#include "mkmedia/dib_file.h"

#include <algorithm>
#include <cmath>

namespace qla::mkmedia {

// Neither side may be negative: the cast to size_t would turn it into a huge pixel count.
CCanvas::CCanvas(int width, int height, SRgb background)
    : m_width(width), m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

// Outside the picture the answer is black, the default SRgb, and not the background colour.
SRgb CCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return {};
    }
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

// Mixes by cover/255 in whole numbers, rounding down. A 204 channel over 255 at cover 127 gives
// (204 * 127 + 255 * 128) / 255 = 229; cover 255 gives the new colour exactly.
void CCanvas::Blend(int x, int y, SRgb colour, int cover) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || cover <= 0) {
        return;
    }
    cover = std::min(cover, 255);
    SRgb& p = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                       static_cast<std::size_t>(x)];
    p.r = (colour.r * cover + p.r * (255 - cover)) / 255;
    p.g = (colour.g * cover + p.g * (255 - cover)) / 255;
    p.b = (colour.b * cover + p.b * (255 - cover)) / 255;
}

// The right and bottom edges are exclusive, and a zero or negative size leaves both loops empty.
// Pixels are replaced, not mixed.
void CCanvas::FillRect(int x, int y, int w, int h, SRgb colour) {
    for (int yy = std::max(y, 0); yy < std::min(y + h, m_height); ++yy) {
        for (int xx = std::max(x, 0); xx < std::min(x + w, m_width); ++xx) {
            m_pixels[static_cast<std::size_t>(yy) * static_cast<std::size_t>(m_width) +
                     static_cast<std::size_t>(xx)] = colour;
        }
    }
}

// The four bands lie inside the rectangle, so a frame never grows past w x h. They overlap at the
// corners, which does not show because FillRect is opaque.
void CCanvas::FrameRect(int x, int y, int w, int h, int thickness, SRgb colour) {
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
}

void CCanvas::FillCircle(int cx, int cy, int radius, SRgb colour) {
    // Four samples per pixel keep the rim smooth after quantising.
    for (int y = cy - radius - 1; y <= cy + radius + 1; ++y) {
        for (int x = cx - radius - 1; x <= cx + radius + 1; ++x) {
            int inside = 0;
            for (int s = 0; s < 4; ++s) {
                // The circle is centred on the middle of pixel (cx, cy), so its own samples lie at
                // -0.25 and +0.25. With radius 5, the pixel five to the right has samples at 4.75
                // and 5.25: two of four are inside, giving cover 127.
                const double dx = x + 0.25 + 0.5 * (s % 2) - cx - 0.5;
                const double dy = y + 0.25 + 0.5 * (s / 2) - cy - 0.5;
                if (dx * dx + dy * dy <= static_cast<double>(radius) * radius) {
                    ++inside;
                }
            }
            Blend(x, y, colour, inside * 255 / 4);
        }
    }
}

void CCanvas::Line(int x0, int y0, int x1, int y1, int thickness, SRgb colour) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // There is at least one step, so a line of length zero does not divide by zero below.
    // Otherwise the steps number about one per pixel of length, close enough for the stamped
    // squares to leave no gaps.
    const int steps = std::max(1, static_cast<int>(length));
    // The stamp is 2 * radius wide, so an odd thickness above 1 loses a pixel: 5 draws 4 wide. The
    // squares also reach past both end points by up to the radius.
    const int radius = std::max(1, thickness / 2);
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        const int y = y0 + (y1 - y0) * i / steps;
        FillRect(x - radius, y - radius, 2 * radius, 2 * radius, colour);
    }
}

void CCanvas::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, SRgb colour) {
    const int minY = std::max(0, std::min({y0, y1, y2}));
    const int maxY = std::min(m_height - 1, std::max({y0, y1, y2}));
    const int minX = std::max(0, std::min({x0, x1, x2}));
    const int maxX = std::min(m_width - 1, std::max({x0, x1, x2}));
    // Twice the signed area of the triangle a, b, p: its sign tells on which side of the line a-b
    // the point p lies, and zero means on the line.
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
    };
    const long area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0) {
        return;
    }
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            long a = edge(x0, y0, x1, y1, x, y);
            long b = edge(x1, y1, x2, y2, x, y);
            long c = edge(x2, y2, x0, y0, x, y);
            // Corners may come in either turning order. A negative area means the inside has
            // negative edge values, so all three are flipped before one common test.
            if (area < 0) {
                a = -a;
                b = -b;
                c = -c;
            }
            // Pixels exactly on an edge count as inside, so triangles that share an edge both
            // paint it.
            if (a >= 0 && b >= 0 && c >= 0) {
                Blend(x, y, colour, 255);
            }
        }
    }
}

// Fills each line greedily with whole words. Runs of spaces shrink to one, and each newline ends a
// line even when it is empty: "a  b\n\nc" in a wide column gives "a b", "" and "c".
std::vector<std::string> CCanvas::Wrap(CFontFace& font, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // The character at i is neither a space nor a newline here, so end moves at least one
        // place and the outer loop cannot stall.
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        const std::string word(text.substr(i, end - i));
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a word wider than the column stand on a line of its own;
        // it is not split.
        if (!line.empty() && font.Measure(candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = end;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

int CCanvas::DrawWrapped(CFontFace& font, int x, int y, int width, std::string_view text,
                         SRgb colour, TextAlign align, int maxBottom) {
    const int lineHeight = font.LineHeight();
    int top = y;
    for (const auto& line : Wrap(font, text, width)) {
        if (top + lineHeight > maxBottom) {
            break;
        }
        // For a word wider than the column the difference is negative, so a centred line sticks
        // out on both sides.
        const int left = align == TextAlign::Centre ? x + (width - font.Measure(line)) / 2 : x;
        font.Draw(*this, left, top + font.Ascent(), line, colour);
        top += lineHeight;
    }
    // Counts only the lines really drawn, so a caller can stack the next text straight below.
    return top - y;
}

std::vector<std::uint8_t> CCanvas::Quantised() const {
    std::vector<std::uint8_t> indexes(m_pixels.size());
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        indexes[i] = NearestPaletteIndex(m_pixels[i]);
    }
    return indexes;
}

} // namespace qla::mkmedia
