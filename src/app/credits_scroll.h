#pragma once

#include <vector>

namespace qla {

// The credits text scrolling up through its window: the text is drawn once into an image of
// textHeight rows, and every tick the window shows visibleHeight rows of it from the current
// offset, continuing from the image's top when its end is reached, so the text wraps round with
// no gap but its own blank lines.
class CCreditsScroll {
public:
    static constexpr int kStep = 2;        // rows per tick
    static constexpr int kIntervalMs = 40; // 50 rows a second

    // One band of rows copied from the text image to the window.
    struct SBand {
        int sourceTop = 0;
        int rows = 0;
        int targetTop = 0;
        bool operator==(const SBand&) const = default;
    };

    CCreditsScroll(int textHeight, int visibleHeight)
        : m_textHeight(textHeight < 0 ? 0 : textHeight),
          m_visibleHeight(visibleHeight < 0 ? 0 : visibleHeight) {}

    int Offset() const { return m_offset; }
    // The bands that fill the window at the current offset, top first. A text shorter than its
    // window repeats until the window is full.
    std::vector<SBand> Bands() const;
    // One tick: the bands to show now, then the offset moves on.
    std::vector<SBand> Tick();

private:
    int m_textHeight;
    int m_visibleHeight;
    int m_offset = 0;
};

} // namespace qla
