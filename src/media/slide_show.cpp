/*
 * Keeps the state of a slide show: the current slide, the enabled controls and the movie that runs
 * beside it. Start comes first, since it finds the slides and loads the cues; ShowCurrent then
 * opens the movie if it is not playing and asks for a signal at the cue that ends the slide.
 * OnSignal, Next and Previous change the slide without asking for the next signal, so ShowCurrent
 * must follow them. Close ends the movie and deletes the slide copies.
 */
#include "media/slide_show.h"

#include "base/own_user_files.h"
#include "data/file_utils.h"
#include "media/slide_movie.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace qla {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
    // An empty folder stays empty, because the methods below read that as having no folder; a
    // slash would turn it into the root.
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

bool IsFile(const std::string& path) {
    // The error_code form returns false on a file system error instead of throwing.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string TwoDigits(int n) {
    // Holds for 0 to 99 only: 7 gives "07".
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

} // namespace

CSlideShow::CSlideShow(std::string code, std::string mediaFolder, std::string userDataFolder,
                       CSlideMovie* movie)
    : m_code(std::move(code)), m_mediaFolder(WithSlash(std::move(mediaFolder))),
      m_userFolder(WithSlash(std::move(userDataFolder))), m_movie(movie) {
    m_enabled[kExit] = true;
}

bool CSlideShow::Start() {
    m_cues = InsightCuesOf(m_code);
    m_slides.clear();
    for (int nn = 0; nn < kMaxSlides; ++nn) {
        std::string name = "BMP/" + m_code + TwoDigits(nn) + ".BMP";
        // Gaps in the numbering are closed up: with files 00, 01 and 03, index 2 is slide 03. An
        // index is therefore not the number in the file name.
        if (IsFile(ResolveFileName(m_mediaFolder, name))) {
            m_slides.push_back(TwoDigits(nn));
        }
    }
    m_count = static_cast<int>(m_slides.size());
    m_current = 0;
    if (m_count > 0) {
        CopySlides();
    }
    m_enabled[kRestart] = false;
    m_enabled[kPrevious] = false;
    m_enabled[kNext] = m_count > 1;
    m_enabled[kStudyNotes] = m_movieMode;
    m_enabled[kPause] = false;
    return m_count > 0;
}

void CSlideShow::CopySlides() {
    m_usesCopies = false;
    if (m_userFolder.empty()) {
        return;
    }
    {
        // Written first, so that copies made before a failure are still found and deleted.
        std::ofstream list(m_userFolder + kSlideList, std::ios::binary | std::ios::trunc);
        for (const std::string& nn : m_slides) {
            list << m_code << nn << ".BMP\r\n";
        }
    }
    bool all = true;
    for (const std::string& nn : m_slides) {
        const std::string name = m_code + nn + ".BMP";
        const std::string copy = m_userFolder + name;
        std::error_code ec;
        // A copy already there is kept; a link of that name is not followed.
        if (!fs::exists(fs::symlink_status(copy, ec))) {
            fs::copy_file(ResolveFileName(m_mediaFolder, "BMP/" + name), copy, ec);
        }
        // One missing copy makes SlidePath use the media folder for the whole show. The copies
        // that were made are still in the list and get deleted with it.
        all = all && fs::is_regular_file(fs::symlink_status(copy, ec));
    }
    m_usesCopies = all;
}

std::string CSlideShow::SlidePath(int index) const {
    if (index < 0 || index >= m_count) {
        return {};
    }
    const std::string name = m_code + m_slides[index] + ".BMP";
    return m_usesCopies ? m_userFolder + name : ResolveFileName(m_mediaFolder, "BMP/" + name);
}

std::string CSlideShow::MoviePath() const {
    return ResolveFileName(m_mediaFolder, "AVI/" + m_code + ".AVI");
}

std::string CSlideShow::StudyNotesPath() const {
    return ResolveFileName(m_mediaFolder, "TXT/duvozuv.uve");
}

int CSlideShow::StudyNotesContext() const {
    // Leading zeros drop out: "001234" gives 1234. A code with any other character gives 0.
    int n = 0;
    for (char c : m_code) {
        if (c < '0' || c > '9') {
            return 0;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

int CSlideShow::StartOf(int index) const {
    // Slide k starts at cue k-1, so with cues 4000 and 9000 slide 2 starts at 9000. The remainder
    // keeps the index inside the array for slides beyond the cue slots.
    return index <= 0 ? 1 : m_cues[static_cast<std::size_t>(index - 1) % kInsightCueSlots];
}

bool CSlideShow::ShowCurrent() {
    if (!m_movieMode) {
        return true;
    }
    if (!m_playing) {
        // A missing movie file ends the show: with m_count 0, SlidePath returns nothing for every
        // index. A failed Open is milder; the slides stay and the next ShowCurrent tries again.
        if (!IsFile(MoviePath())) {
            m_count = 0;
            m_movieMode = m_playing = m_paused = false;
            return false;
        }
        if (m_movie && m_movie->Open(MoviePath())) {
            if (m_startPosition > 0) {
                m_movie->Cue(m_startPosition);
            }
            m_movie->Play();
            m_playing = true;
            m_paused = false;
            m_enabled[kPause] = true;
        }
    }
    // A cue of 0 is an unused slot, so no signal is asked for and the slide stays until the user
    // moves on.
    if (m_playing && m_movie && m_current < kInsightCueSlots && m_cues[m_current] > 0) {
        m_movie->SignalAt(m_cues[m_current]);
    }
    return true;
}

// Returns true when the show moved to another slide and false when the last one has run out. The
// movie is not touched, as it plays on by itself.
bool CSlideShow::OnSignal() {
    if (m_current + 1 < m_count) {
        ++m_current;
        if (m_current == 1) {
            m_enabled[kRestart] = true;
            m_enabled[kPrevious] = true;
        }
        if (m_current == m_count - 1) {
            m_enabled[kNext] = false;
        }
        return true;
    }
    m_ended = true;
    m_enabled[kPrevious] = false;
    return false;
}

// The slide stays where it is. With m_playing false, the next ShowCurrent opens the movie again.
void CSlideShow::OnCompletion() {
    if (m_movie) {
        m_movie->Close();
    }
    m_playing = false;
    m_paused = false;
    m_enabled[kPause] = false;
}

bool CSlideShow::Restart() {
    if (!m_enabled[kRestart]) {
        return false;
    }
    m_current = 0;
    m_ended = false;
    m_enabled[kRestart] = false;
    m_enabled[kPrevious] = false;
    m_enabled[kNext] = m_count > 1;
    m_enabled[kPause] = m_movieMode;
    // Closing the movie and clearing m_playing makes the next ShowCurrent open it afresh; a start
    // position of 0 skips the Cue there.
    if (m_movie) {
        m_movie->Close();
    }
    m_playing = false;
    m_paused = false;
    m_startPosition = 0;
    return true;
}

// A movie that is open moves at once. Otherwise the position waits in m_startPosition until
// ShowCurrent opens the movie.
void CSlideShow::PlayFrom(int positionMs) {
    if (!m_movie || !m_movieMode) {
        return;
    }
    if (m_playing) {
        // Stopped and moved: the movie goes on from the new slide, unless the user paused it.
        m_movie->Cue(positionMs);
        if (!m_paused) {
            m_movie->Play();
        }
    } else {
        // The movie had ended: it plays again from the new slide.
        m_startPosition = positionMs;
    }
}

bool CSlideShow::Previous() {
    if (!m_enabled[kPrevious]) {
        return false;
    }
    if (m_movie && m_playing) {
        m_movie->Stop();
    }
    // kPrevious is enabled only while m_current is above 0, so the index cannot turn negative.
    --m_current;
    m_ended = false;
    m_enabled[kNext] = true;
    if (m_current == 0) {
        m_enabled[kRestart] = false;
        m_enabled[kPrevious] = false;
    }
    PlayFrom(StartOf(m_current));
    return true;
}

bool CSlideShow::Next() {
    if (!m_enabled[kNext]) {
        return false;
    }
    if (m_movie && m_playing) {
        m_movie->Stop();
    }
    ++m_current;
    m_enabled[kRestart] = true;
    m_enabled[kPrevious] = true;
    // Disabling kNext on the last slide is what keeps m_current below m_count.
    if (m_current == m_count - 1) {
        m_enabled[kNext] = false;
    }
    PlayFrom(StartOf(m_current));
    return true;
}

void CSlideShow::TogglePause() {
    if (!m_movieMode || !m_playing || !m_movie) {
        return;
    }
    if (m_paused) {
        m_movie->Play();
    } else {
        m_movie->Pause();
    }
    m_paused = !m_paused;
}

bool CSlideShow::StopForStudyNotes() {
    if (!m_enabled[kStudyNotes]) {
        return false;
    }
    // Sets m_paused outright instead of toggling, so a movie the user had already paused is not
    // set going. TogglePause resumes it later.
    if (m_movie && m_playing) {
        m_movie->Pause();
        m_paused = true;
    }
    return true;
}

void CSlideShow::Close() {
    if (m_movieMode && m_movie) {
        m_movie->Close();
    }
    m_playing = false;
    if (!m_userFolder.empty()) {
        DeleteSlideCopies(m_userFolder);
    }
}

// Works from the list file alone, not from m_slides, so it needs no show to have been started.
void CSlideShow::DeleteSlideCopies(const std::string& userDataFolder) {
    const std::string folder = WithSlash(userDataFolder);
    if (folder.empty()) {
        return;
    }
    const std::string listPath = folder + kSlideList;
    {
        std::ifstream list(listPath, std::ios::binary);
        std::string line;
        while (list && std::getline(list, line)) {
            // The list is written with CR LF and read in binary, so getline leaves the CR on the
            // name.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!IsOwnUserFileName(line, OwnUserFile::SlideCopy)) {
                continue;
            }
            if (!RemoveOwnUserFile(folder, folder + line, OwnUserFile::SlideCopy)) {
                break;
            }
        }
    }
    // The list goes last, after the names in it have been used and the inner scope has closed the
    // stream.
    RemoveOwnUserFile(folder, listPath, OwnUserFile::SlideList);
}

} // namespace qla
