#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qla::mkmedia {

class CCanvas;

struct SRgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// One outline font file at one pixel size, drawn with grey-scale smoothing. The slide pictures
// are quantised to a fixed palette afterwards, so the smoothing only needs to be blended here.
class CFontFace {
public:
    CFontFace();
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    bool Open(const std::string& path);
    void SetSize(int pixels);
    int Size() const { return m_size; }

    // Width of a text drawn on one line, in pixels.
    int Measure(std::string_view text);
    // Line advance for the current size.
    int LineHeight() const;
    int Ascent() const;
    // Draws one line with its baseline at y; answers the width drawn.
    int Draw(CCanvas& canvas, int x, int baseline, std::string_view text, SRgb colour);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
    int m_size = 16;
};

} // namespace qla::mkmedia
