#pragma once

#include "media/insight_cues.h"

#include <array>
#include <string>
#include <vector>

namespace qla {

class CSlideMovie;

// A narrated slide show of one topic: which slides it has, where they are read from, which one
// is on screen, the state of its movie and of its six controls. The slide window paints what it
// says and passes the movie's signals and the user's presses on to it.
//
// Files, from the multimedia folder: slides "BMP/<code><nn>.BMP" (nn 00-99, those that exist),
// the movie "AVI/<code>.AVI", the study notes "TXT/duvozuv.uve" at context <code>. With a
// user-data folder, the slides are first copied there (a copy already there is kept) and
// listed in "slides.txt", so that they can be deleted when the show closes.
class CSlideShow {
public:
    enum Control { kExit, kRestart, kStudyNotes, kPrevious, kNext, kPause, kControlCount };
    static constexpr const char* kSlideList = "slides.txt";
    static constexpr int kMaxSlides = 100;

    // mediaFolder and userDataFolder with or without a trailing '/'; an empty user-data folder
    // makes no copies.
    CSlideShow(std::string code, std::string mediaFolder, std::string userDataFolder,
               CSlideMovie* movie);

    // Start: the cue entry, the slide list and the copies. Answers whether there are slides.
    bool Start();

    const std::string& Code() const { return m_code; }
    // The two-digit numbers of the slides, ascending.
    const std::vector<std::string>& SlideNumbers() const { return m_slides; }
    int SlideCount() const { return m_count; }
    bool UsesCopies() const { return m_usesCopies; }
    int Current() const { return m_current; }
    // The file of slide index (the copy while copies are in use); empty outside the list.
    std::string SlidePath(int index) const;
    std::string MoviePath() const;
    // The study notes and their context (the code as a number).
    std::string StudyNotesPath() const;
    int StudyNotesContext() const;
    const InsightCues& Cues() const { return m_cues; }

    bool MovieMode() const { return m_movieMode; }
    bool Playing() const { return m_playing; }
    bool Paused() const { return m_paused; }
    bool Ended() const { return m_ended; }
    bool IsEnabled(Control control) const { return m_enabled[control]; }

    // Message 33497: the current slide is shown (the window has loaded and painted it). In movie
    // mode this opens and plays the movie when it is not playing and asks for the signal at the
    // current slide's cue. False when the movie file is missing: the show is over (no slides,
    // movie off) and the window says so and closes.
    bool ShowCurrent();
    // The movie reached the current slide's cue. True when another slide is now current (the
    // window shows it, which calls ShowCurrent).
    bool OnSignal();
    // The movie finished playing.
    void OnCompletion();

    // The controls; each answers whether the current slide changed (the window then shows it).
    // Nothing happens for a disabled control.
    bool Restart();
    bool Previous();
    bool Next();
    // Pauses or resumes the movie.
    void TogglePause();
    // Stops the movie for the study notes; false while the control is disabled.
    bool StopForStudyNotes();

    // Closing: the movie goes, then the copies listed in "slides.txt" and the list itself.
    void Close();

    // Deletes the slide copies that "slides.txt" in the user-data folder lists, stopping at the
    // first that cannot be deleted, then the list itself. The list is outside input: only a
    // plain name of a slide copy (no folder part, no "..") directly inside the folder is
    // deleted, never through a symbolic link; every other line is skipped.
    static void DeleteSlideCopies(const std::string& userDataFolder);

private:
    void CopySlides();
    // The start of slide index in the movie: the cue before it, 1 ms for the first.
    int StartOf(int index) const;
    void PlayFrom(int positionMs);

    std::string m_code;
    std::string m_mediaFolder;
    std::string m_userFolder;
    CSlideMovie* m_movie = nullptr;
    InsightCues m_cues{};
    std::vector<std::string> m_slides;
    int m_count = 0;
    int m_current = 0;
    bool m_usesCopies = false;
    bool m_movieMode = true;
    bool m_playing = false;
    bool m_paused = false;
    bool m_ended = false;
    int m_startPosition = 0;
    std::array<bool, kControlCount> m_enabled{};
};

} // namespace qla
