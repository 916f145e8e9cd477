#pragma once

#include "mkmedia/canvas.h"
#include "mkmedia/topic_source.h"

namespace qla::mkmedia {

struct SFonts {
    CFontFace& regular;
    CFontFace& bold;
};

// Sizes of the pictures the slide window and the introduction screen show.
inline constexpr int kSlideWidth = 560;
inline constexpr int kSlideHeight = 400;
inline constexpr int kMovieWidth = 200; // the movie rectangle of the slide window
inline constexpr int kMovieHeight = 148;
inline constexpr int kIntroWidth = 600;
inline constexpr int kIntroHeight = 400;

CCanvas DrawSlide(SFonts fonts, const STopic& topic, std::size_t index);

// The movie picture at a time: the slide it speaks to, with a progress bar for the whole movie.
CCanvas DrawMovieFrame(SFonts fonts, const STopic& topic, std::size_t slide, int atMs,
                       int lengthMs);
CCanvas DrawSplashFrame(SFonts fonts, int atMs, int lengthMs);

// The introduction screen and its pressed images, placed where the screen's hot areas are.
CCanvas DrawIntroScreen(SFonts fonts);
CCanvas DrawDoorPressed(bool left);
CCanvas DrawSignPressed(SFonts fonts, bool exitSign);

// The slide window's control strip at one of its widths, and its back wall.
CCanvas DrawFrameStrip(SFonts fonts, int width, int height);
CCanvas DrawBackWall(int width, int height);

} // namespace qla::mkmedia
