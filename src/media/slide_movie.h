#pragma once

#include <string>

namespace qla {

// What a slide show asks of the movie in its corner. The window's movie player answers it; the
// player reports its own errors to the user and goes on, so a failed Open is only told here.
class CSlideMovie {
public:
    virtual ~CSlideMovie() = default;
    // Opens the file, placed in the window's movie rectangle; false when it could not.
    virtual bool Open(const std::string& path) = 0;
    // Plays from the current position; the window hears when playing ends.
    virtual void Play() = 0;
    // The window hears once when playing reaches the position (milliseconds).
    virtual void SignalAt(int positionMs) = 0;
    // Goes to the position, ready to play from there.
    virtual void Cue(int positionMs) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Close() = 0;
};

} // namespace qla
