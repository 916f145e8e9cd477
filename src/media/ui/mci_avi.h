#pragma once

#include "media/slide_movie.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace qla {

class CUserPrompts;

// A movie played in a rectangle of a window: the slide show's digital-video device. Positions
// are milliseconds. Every failing operation tells the user (the back end's text, or "Unknown AVI
// error") with a stop icon and leaves the device closed; the window goes on without the movie.
// While nothing is open every operation does nothing.
class CMCIAVI : public QObject, public CSlideMovie {
    Q_OBJECT
public:
    explicit CMCIAVI(CUserPrompts* prompts, QObject* parent = nullptr);
    ~CMCIAVI() override;

    // Closes what is open and opens fileName, its picture a child of parentWindow (hidden until
    // SetWindow places it). Waits until the movie is ready.
    bool Open(QWidget* parentWindow, const QString& fileName);
    // Shows the picture in window at (left, top), sized (right - left) x (bottom - top).
    bool SetWindow(QWidget* window, int left, int top, int right, int bottom);
    bool IsOpen() const { return m_player != nullptr; }
    qint64 Position() const;
    bool IsPlaying() const;
    QWidget* VideoWidget() const;

    // Without sound the movie plays silently (and needs no sound device).
    void SetSound(bool on) { m_sound = on; }
    // Whether the open movie has a sound output.
    bool HasSound() const { return m_audio != nullptr; }
    // Where Open(path) of the slide show puts the picture.
    void SetPlace(QWidget* window, const QRect& rect) {
        m_placeWindow = window;
        m_placeRect = rect;
    }

    // CSlideMovie
    bool Open(const std::string& path) override;
    void Play() override;
    void SignalAt(int positionMs) override;
    void Cue(int positionMs) override;
    void Stop() override;
    void Pause() override;
    void Close() override;

    static constexpr const char* kUnknownError = "Unknown AVI error";

Q_SIGNALS:
    // Playing reached the end of the movie.
    void notified();
    // Playing reached the position asked for with SignalAt (once per request).
    void signalled(int positionMs);

private:
    void Report(const QString& text);
    void CheckSignal(qint64 position);

    CUserPrompts* m_prompts = nullptr;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    QPointer<QWidget> m_placeWindow;
    QRect m_placeRect;
    int m_signalAt = -1;
    bool m_signalArmed = false;
    bool m_sound = true;
    bool m_reporting = false;
};

} // namespace qla
