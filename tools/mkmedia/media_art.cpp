/*
 * Paints the slides, movie frames, splash frames and introduction-screen pictures, each on a new
 * canvas returned by value. Shapes are laid down from back to front and later ones cover earlier
 * ones, so the order of calls is part of the picture. SFonts holds references, so a size set in a
 * helper stays set after it returns; text steps therefore choose their size before they measure or
 * draw. The pressed signs come from the same helpers as the signs on the introduction screen,
 * which keeps the two in step.
 */
#include "mkmedia/media_art.h"

#include <algorithm>
#include <string>

namespace qla::mkmedia {

namespace {

// Flat areas use colours of the palette's cube (steps of 51), so they come out exact.
constexpr SRgb kWhite{255, 255, 255};
constexpr SRgb kInk{0, 0, 51};
constexpr SRgb kGreyText{102, 102, 102};
constexpr SRgb kRule{204, 204, 204};
constexpr SRgb kCream{255, 255, 204};
constexpr SRgb kArrow{51, 51, 51};
constexpr SRgb kStop{204, 0, 0};
constexpr SRgb kStopText{153, 0, 0};
constexpr SRgb kWood{153, 102, 51};
constexpr SRgb kDarkWood{102, 51, 0};
constexpr SRgb kLightWood{204, 153, 102};
constexpr SRgb kBrass{255, 204, 0};

// Two thirds of each channel, rounded down: 153 becomes 102, a step of the colour cube, but 204
// becomes 136, which lies between steps.
SRgb Darker(SRgb c) {
    return {c.r * 2 / 3, c.g * 2 / 3, c.b * 2 / 3};
}

void DrawArrow(CCanvas& canvas, int x0, int x1, int y, SRgb colour) {
    // The shaft ends 10 pixels before the tip and its last square reaches 2 further, which the
    // 12-pixel head covers. The arrow points right, so x1 must lie well to the right of x0.
    canvas.Line(x0, y, x1 - 10, y, 4, colour);
    canvas.FillTriangle(x1 - 12, y - 8, x1 - 12, y + 8, x1, y, colour);
}

void DrawDiagram(SFonts fonts, CCanvas& canvas, const SDiagram& diagram, SRgb theme, int top) {
    const int n = static_cast<int>(diagram.boxes.size());
    const int gap = 44;
    const int left = 24;
    // Shares the width left after margins and gaps: three boxes get (560 - 48 - 88) / 3 = 141
    // pixels each. The diagram needs at least one box, as n is the divisor.
    const int boxWidth = (kSlideWidth - 2 * left - (n - 1) * gap) / n;
    const int boxHeight = 76;
    fonts.bold.SetSize(15);
    for (int i = 0; i < n; ++i) {
        const int x = left + i * (boxWidth + gap);
        canvas.FillRect(x, top, boxWidth, boxHeight, kCream);
        canvas.FrameRect(x, top, boxWidth, boxHeight, 3, theme);
        const std::string& label = diagram.boxes[static_cast<std::size_t>(i)];
        // Wraps once just to count the lines for vertical centring. The width must equal the one
        // given to DrawWrapped below, or the count would not match what is drawn.
        const int lines = static_cast<int>(CCanvas::Wrap(fonts.bold, label, boxWidth - 14).size());
        const int textTop = top + (boxHeight - lines * fonts.bold.LineHeight()) / 2;
        canvas.DrawWrapped(fonts.bold, x + 7, textTop, boxWidth - 14, label, kInk,
                           TextAlign::Centre, top + boxHeight);
        if (i + 1 < n) {
            // Leaves 4 pixels clear of each box, so the arrow is 36 pixels long in the 44-pixel
            // gap.
            const int ax0 = x + boxWidth + 4;
            const int ax1 = x + boxWidth + gap - 4;
            const int ay = top + boxHeight / 2;
            DrawArrow(canvas, ax0, ax1, ay, kArrow);
            // blocked counts arrows from 1: the value 1 crosses out the arrow between the first
            // and second box, and 0 matches none.
            if (diagram.blocked == i + 1) {
                const int cx = (ax0 + ax1) / 2;
                canvas.Line(cx - 13, ay - 13, cx + 13, ay + 13, 6, kStop);
                canvas.Line(cx - 13, ay + 13, cx + 13, ay - 13, 6, kStop);
            }
        }
    }
    if (!diagram.blockedLabel.empty()) {
        fonts.regular.SetSize(15);
        canvas.DrawWrapped(fonts.regular, left, top + boxHeight + 8, kSlideWidth - 2 * left,
                           diagram.blockedLabel, kStopText, TextAlign::Centre);
    }
}

// A small signpost of the introduction screen's floor, drawn at (x, y) in a 36 x 55 box.
void DrawListSign(CCanvas& canvas, int x, int y, bool pressed) {
    const SRgb board = pressed ? SRgb{0, 51, 102} : SRgb{0, 102, 153};
    // A pressed sign has a darker board moved one pixel right and down, while its post stays put.
    // The moved board ends at x + 36, just inside the 36-pixel box.
    const int shift = pressed ? 1 : 0;
    // The post is painted before the board, which then hides its top.
    canvas.FillRect(x + 16, y + 30, 5, 25, kDarkWood);
    canvas.FillRect(x + 1 + shift, y + 2 + shift, 34, 30, board);
    canvas.FrameRect(x + 1 + shift, y + 2 + shift, 34, 30, 2, kWhite);
    for (int row = 0; row < 3; ++row) {
        const int ly = y + 9 + shift + row * 7;
        canvas.FillRect(x + 7 + shift, ly, 3, 3, kWhite);
        canvas.FillRect(x + 13 + shift, ly, 16, 3, kWhite);
    }
}

// Fits a 37 x 56 box, with the board in its moved position reaching the right edge. It leaves the
// bold font at size 11, so a caller must set its own size again before drawing more bold text.
void DrawExitSign(SFonts fonts, CCanvas& canvas, int x, int y, bool pressed) {
    const SRgb board = pressed ? SRgb{102, 0, 0} : kStop;
    const int shift = pressed ? 1 : 0;
    canvas.FillRect(x + 16, y + 30, 5, 26, kDarkWood);
    canvas.FillRect(x + 1 + shift, y + 4 + shift, 35, 26, board);
    canvas.FrameRect(x + 1 + shift, y + 4 + shift, 35, 26, 2, kWhite);
    fonts.bold.SetSize(11);
    const int w = fonts.bold.Measure("EXIT");
    // Centres the word on the 35-pixel board by its measured width; y + 21 is the baseline, not
    // the top of the letters.
    fonts.bold.Draw(canvas, x + 1 + shift + (35 - w) / 2, y + 21 + shift, "EXIT", kWhite);
}

void DrawClosedDoor(CCanvas& canvas, int x, int y, int w, int h, bool knobOnRight) {
    canvas.FillRect(x, y, w, h, kWood);
    canvas.FrameRect(x, y, w, h, 2, kDarkWood);
    // The two panels are sized from half the door height. For a door 189 high they cover rows 14
    // to 83 and 98 to 171, counted from its top.
    canvas.FrameRect(x + 12, y + 14, w - 24, h / 2 - 24, 3, kLightWood);
    canvas.FrameRect(x + 12, y + h / 2 + 4, w - 24, h / 2 - 20, 3, kLightWood);
    canvas.FillCircle(knobOnRight ? x + w - 9 : x + 9, y + h / 2, 5, kBrass);
}

} // namespace

// The index counts from 0 and must name a slide of the topic; it is not checked.
CCanvas DrawSlide(SFonts fonts, const STopic& topic, std::size_t index) {
    CCanvas canvas(kSlideWidth, kSlideHeight, kWhite);
    const SSlide& slide = topic.slides[index];

    canvas.FillRect(0, 0, kSlideWidth, 72, topic.colour);
    canvas.FillRect(0, 72, kSlideWidth, 4, Darker(topic.colour));
    fonts.bold.SetSize(26);
    const int titleLines =
        static_cast<int>(CCanvas::Wrap(fonts.bold, slide.title, kSlideWidth - 48).size());
    // Centres the title in the 72-pixel band. A title too tall for it starts at row 2 instead of
    // above the picture, and DrawWrapped drops the lines that would pass the band.
    const int titleTop = std::max(2, (72 - titleLines * fonts.bold.LineHeight()) / 2);
    canvas.DrawWrapped(fonts.bold, 24, titleTop, kSlideWidth - 48, slide.title, kWhite,
                       TextAlign::Left, 72);

    int y = 94;
    fonts.regular.SetSize(19);
    for (const auto& point : slide.points) {
        // Half the ascent puts the bullet near the middle of the point's first line, however many
        // lines follow.
        canvas.FillCircle(34, y + fonts.regular.Ascent() / 2 + 3, 5, topic.colour);
        // Moves down by the height really used, plus 6 pixels between points.
        y += canvas.DrawWrapped(fonts.regular, 50, y, kSlideWidth - 50 - 24, point, kInk) + 6;
    }
    if (slide.diagram) {
        // With points above, the diagram starts at row 236 or lower, but at most at 250. If the
        // points end at y = 200 it starts at 236; at y = 245 the sum 257 is cut to 250. The boxes
        // then end at 326, leaving room for a label above the footer line at 364.
        const int top = slide.points.empty() ? 130 : std::max(y + 12, 236);
        DrawDiagram(fonts, canvas, *slide.diagram, topic.colour, std::min(top, 250));
    }

    canvas.FillRect(24, 364, kSlideWidth - 48, 1, kRule);
    fonts.regular.SetSize(13);
    const std::string number =
        "Slide " + std::to_string(index + 1) + " of " + std::to_string(topic.slides.size());
    fonts.regular.Draw(canvas, 24, 386, number, kGreyText);
    const std::string advice = "Ask your doctor or pharmacist about your own medicines.";
    // Starts the advice its own measured width before the right margin, so it ends there whatever
    // the font.
    fonts.regular.Draw(canvas, kSlideWidth - 24 - fonts.regular.Measure(advice), 386, advice,
                       kGreyText);
    return canvas;
}

CCanvas DrawMovieFrame(SFonts fonts, const STopic& topic, std::size_t slide, int atMs,
                       int lengthMs) {
    CCanvas canvas(kMovieWidth, kMovieHeight);
    canvas.FillRect(0, 0, kMovieWidth, kMovieHeight, topic.colour);

    fonts.bold.SetSize(14);
    canvas.DrawWrapped(fonts.bold, 6, 4, kMovieWidth - 12, topic.title, kWhite, TextAlign::Centre,
                       40);

    // The speaker: a head and shoulders on a white disc, with sound bars that move while the
    // narration runs.
    canvas.FillCircle(38, 74, 26, kWhite);
    canvas.FillCircle(38, 64, 10, topic.colour);
    canvas.FillCircle(38, 96, 18, topic.colour);
    // Cuts the shoulders off below the disc: the disc ends at row 100, but the shoulder circle
    // reaches 114.
    canvas.FillRect(10, 101, 60, 20, topic.colour);
    // A slide number at or past the last slide stands for the closing frame, so the slide list is
    // not read in that case.
    const bool ended = slide >= topic.slides.size();
    for (int bar = 0; bar < 4; ++bar) {
        // The pattern moves on every half second and repeats after five steps. At 1000 ms the
        // phases are 2, 0, 3 and 1, giving bars 12, 4, 16 and 8 pixels high.
        const int phase = (atMs / 500 + bar * 3) % 5;
        const int h = ended ? 3 : 4 + phase * 4;
        canvas.FillRect(70 + bar * 6, 72 - h / 2, 4, h, kWhite);
    }

    fonts.bold.SetSize(13);
    fonts.regular.SetSize(12);
    if (!ended) {
        const std::string part =
            "Part " + std::to_string(slide + 1) + " of " + std::to_string(topic.slides.size());
        fonts.bold.Draw(canvas, 98, 56, part, kWhite);
        // The limit of 124 keeps a long title clear of the progress bar at row 132.
        canvas.DrawWrapped(fonts.regular, 98, 62, kMovieWidth - 104, topic.slides[slide].title,
                           kWhite, TextAlign::Left, 124);
    } else {
        fonts.bold.Draw(canvas, 98, 66, "The end", kWhite);
        canvas.DrawWrapped(fonts.regular, 98, 72, kMovieWidth - 104, "Read the study notes", kWhite,
                           TextAlign::Left, 124);
    }

    const int track = kMovieWidth - 20;
    canvas.FillRect(10, 132, track, 8, kArrow);
    // Multiplies before dividing to keep the fraction: 15000 of 60000 ms fills 45 of the 180
    // pixels. A movie without length shows an empty bar, and the clamp below handles times outside
    // the movie.
    const int done =
        lengthMs > 0 ? static_cast<int>(static_cast<long>(track) * atMs / lengthMs) : 0;
    canvas.FillRect(10, 132, std::clamp(done, 0, track), 8, kWhite);
    return canvas;
}

CCanvas DrawSplashFrame(SFonts fonts, int atMs, int lengthMs) {
    CCanvas canvas(320, 240);
    canvas.FillRect(0, 0, 320, 240, SRgb{0, 102, 153});
    fonts.bold.SetSize(40);
    const std::string title = "Quellora 4.5";
    fonts.bold.Draw(canvas, (320 - fonts.bold.Measure(title)) / 2, 110, title, kWhite);
    fonts.regular.SetSize(16);
    const std::string line = "Drug information for the home";
    fonts.regular.Draw(canvas, (320 - fonts.regular.Measure(line)) / 2, 145, line, kCream);
    // A capsule that fills from left to right as the movie runs.
    const int width = 160;
    // Unlike the progress bar of DrawMovieFrame, a length of zero counts as finished and fills the
    // capsule. Otherwise 1500 of 6000 ms gives 40 of 160 pixels.
    const int filled = lengthMs > 0 ? width * std::min(atMs, lengthMs) / lengthMs : width;
    canvas.FillCircle(80, 185, 10, kWhite);
    canvas.FillCircle(240, 185, 10, kWhite);
    canvas.FillRect(80, 175, width, 21, kWhite);
    canvas.FillCircle(80, 185, 7, kStop);
    canvas.FillRect(80, 178, filled, 15, kStop);
    // The right cap turns red only once the bar has reached it; the left cap is red from the first
    // frame.
    if (filled >= width) {
        canvas.FillCircle(240, 185, 7, kStop);
    }
    return canvas;
}

CCanvas DrawIntroScreen(SFonts fonts) {
    CCanvas canvas(kIntroWidth, kIntroHeight);
    canvas.FillRect(0, 0, kIntroWidth, 312, SRgb{153, 204, 255});
    canvas.FillRect(0, 312, kIntroWidth, kIntroHeight - 312, SRgb{204, 204, 153});
    canvas.FillRect(0, 312, kIntroWidth, 3, SRgb{153, 153, 102});

    fonts.bold.SetSize(24);
    fonts.bold.Draw(canvas, 24, 38, "Zizuder Uzureraz", SRgb{0, 51, 102});

    // The program writes the introduction text inside this panel.
    canvas.FillRect(18, 52, 344, 258, kCream);
    canvas.FrameRect(18, 52, 344, 258, 3, kWood);

    // The doorway: the two doors are the hot areas that start the show.
    canvas.FillRect(404, 120, 192, 192, SRgb{204, 204, 204});
    canvas.FillRect(410, 156, 182, 201, kDarkWood);
    // The doors meet at x = 503 with both knobs beside that line, so the hinges are on the outer
    // sides, where DrawDoorPressed puts the open door's edge.
    DrawClosedDoor(canvas, 420, 166, 83, 189, true);
    DrawClosedDoor(canvas, 503, 166, 82, 189, false);
    fonts.bold.SetSize(16);
    const std::string enter = "Open a door to begin";
    // Centred on x = 500, the middle of the grey surround, which runs from 404 to 596.
    fonts.bold.Draw(canvas, 500 - fonts.bold.Measure(enter) / 2, 144, enter, SRgb{0, 51, 102});

    // Both signs stand wholly on the plain floor colour, below the darker strip at row 312.
    // DrawSignPressed relies on this for its background.
    DrawListSign(canvas, 10, 319, false);
    DrawExitSign(fonts, canvas, 330, 318, false);
    fonts.regular.SetSize(13);
    fonts.regular.Draw(canvas, 52, 350, "Topic list", kInk);
    fonts.regular.Draw(canvas, 296, 350, "Exit", kInk);
    return canvas;
}

CCanvas DrawDoorPressed(bool left) {
    // The door swung open: light from the room beyond, the door's edge at its hinge.
    CCanvas canvas(86, 191, SRgb{255, 255, 153});
    canvas.FrameRect(0, 0, 86, 191, 2, kDarkWood);
    // The 14-pixel wooden edge sits just inside the 2-pixel frame: columns 2 to 15 for the left
    // door, 70 to 83 for the right.
    const int edge = left ? 2 : 86 - 16;
    canvas.FillRect(edge, 2, 14, 187, kWood);
    // Shades the side of the edge that faces the opening, which is the right side for a left door
    // and the left side for a right one.
    canvas.FillRect(left ? edge + 12 : edge, 2, 2, 187, kDarkWood);
    return canvas;
}

CCanvas DrawSignPressed(SFonts fonts, bool exitSign) {
    // The background is the introduction screen's floor colour, so the image shows no box around
    // the sign when it replaces the unpressed one. The sizes are those of the two sign helpers.
    CCanvas canvas(exitSign ? 37 : 36, exitSign ? 56 : 55, SRgb{204, 204, 153});
    if (exitSign) {
        DrawExitSign(fonts, canvas, 0, 0, true);
    } else {
        DrawListSign(canvas, 0, 0, true);
    }
    return canvas;
}

CCanvas DrawFrameStrip(SFonts fonts, int width, int height) {
    CCanvas canvas(width, height);
    canvas.FillRect(0, 0, width, height, SRgb{102, 102, 102});
    canvas.FillRect(0, 0, width, 2, kRule);
    // Insets the dark panel by 8 pixels at the sides and 10 above and below; a strip of 16 x 20 or
    // less gets no panel fill.
    canvas.FillRect(8, 10, width - 16, height - 20, SRgb{51, 51, 51});
    canvas.FrameRect(8, 10, width - 16, height - 20, 1, SRgb{153, 153, 153});
    fonts.regular.SetSize(12);
    const std::string label = "Zizuder Uzureraz";
    // Placed from the right edge by measured width, so the label keeps the same 18-pixel margin at
    // any strip width.
    fonts.regular.Draw(canvas, width - 18 - fonts.regular.Measure(label), height - 16, label,
                       SRgb{153, 153, 153});
    return canvas;
}

CCanvas DrawBackWall(int width, int height) {
    CCanvas canvas(width, height);
    canvas.FillRect(0, 0, width, height, SRgb{204, 204, 255});
    // Starts at 100 so that no line falls on the left edge: a wall 250 wide gets lines at 100 and
    // 200.
    for (int x = 100; x < width; x += 100) {
        canvas.FillRect(x, 0, 2, height, SRgb{153, 153, 204});
    }
    return canvas;
}

} // namespace qla::mkmedia
