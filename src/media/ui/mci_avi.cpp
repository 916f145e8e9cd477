#include "media/ui/mci_avi.h"

#include "base/ui/qt_text.h"
#include "base/user_prompts.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace qla {

namespace {

// How long Open waits for the back end to take the movie.
constexpr int kOpenWaitMs = 10000;

} // namespace

CMCIAVI::CMCIAVI(CUserPrompts* prompts, QObject* parent) : QObject(parent), m_prompts(prompts) {}

CMCIAVI::~CMCIAVI() {
    Close();
}

void CMCIAVI::Report(const QString& text) {
    // An error while a message is up is the same failure reported again.
    if (m_reporting || !m_prompts) {
        return;
    }
    m_reporting = true;
    const QString shown = text.isEmpty() ? QString::fromLatin1(kUnknownError) : text.left(256);
    m_prompts->ShowText(QStringToText(shown), PromptButtons::Ok, PromptIcon::Stop);
    m_reporting = false;
}

bool CMCIAVI::Open(QWidget* parentWindow, const QString& fileName) {
    Close();
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        Report(probe.errorString());
        return false;
    }
    probe.close();
    m_player = new QMediaPlayer(this);
    if (m_sound) {
        m_audio = new QAudioOutput(m_player);
        m_player->setAudioOutput(m_audio);
    }
    m_video = new QVideoWidget(parentWindow);
    m_video->hide();
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::positionChanged, this, &CMCIAVI::CheckSignal);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    QTimer::singleShot(0, this, [this] { Q_EMIT notified(); });
                }
            });
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, &wait,
                [&wait](QMediaPlayer::MediaStatus status) {
                    if (status != QMediaPlayer::LoadingMedia) {
                        wait.quit();
                    }
                });
        connect(m_player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
        timeout.start(kOpenWaitMs);
        QPointer<QMediaPlayer> player = m_player;
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        // The window may have closed the device while the movie was loading.
        if (!player || player != m_player) {
            return false;
        }
    }
    if (m_player->error() != QMediaPlayer::NoError ||
        m_player->mediaStatus() == QMediaPlayer::InvalidMedia ||
        m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        const QString text = m_player->errorString();
        Close();
        Report(text);
        return false;
    }
    // Errors while playing are told once the current event is done; the show goes on.
    connect(
        m_player, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error, const QString& text) { Report(text); }, Qt::QueuedConnection);
    return true;
}

bool CMCIAVI::SetWindow(QWidget* window, int left, int top, int right, int bottom) {
    if (!m_player || !m_video) {
        return false;
    }
    if (window && m_video->parentWidget() != window) {
        m_video->setParent(window);
    }
    m_video->setGeometry(left, top, right - left, bottom - top);
    m_video->setAttribute(Qt::WA_ShowWithoutActivating);
    m_video->show();
    return true;
}

bool CMCIAVI::Open(const std::string& path) {
    if (!Open(m_placeWindow, SystemToQString(path))) {
        return false;
    }
    return SetWindow(m_placeWindow, m_placeRect.left(), m_placeRect.top(),
                     m_placeRect.left() + m_placeRect.width(),
                     m_placeRect.top() + m_placeRect.height());
}

qint64 CMCIAVI::Position() const {
    return m_player ? m_player->position() : 0;
}

bool CMCIAVI::IsPlaying() const {
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

QWidget* CMCIAVI::VideoWidget() const {
    return m_video;
}

void CMCIAVI::Play() {
    if (m_player) {
        m_player->play();
    }
}

void CMCIAVI::SignalAt(int positionMs) {
    if (m_player) {
        m_signalAt = positionMs;
        // A position reported from before a seek must not answer the new request: the signal
        // comes once playing has been seen before the position and then reaches it.
        m_signalArmed = false;
    }
}

void CMCIAVI::CheckSignal(qint64 position) {
    if (m_signalAt < 0) {
        return;
    }
    if (position < m_signalAt) {
        m_signalArmed = true;
        return;
    }
    if (m_signalArmed && m_player->playbackState() == QMediaPlayer::PlayingState) {
        const int at = m_signalAt;
        m_signalAt = -1;
        Q_EMIT signalled(at);
    }
}

void CMCIAVI::Cue(int positionMs) {
    if (m_player) {
        // A request made before the move no longer stands.
        m_signalAt = -1;
        m_player->setPosition(positionMs);
    }
}

void CMCIAVI::Stop() {
    // The device keeps its place when stopped, so Cue and Play go on from there.
    if (m_player) {
        m_player->pause();
    }
}

void CMCIAVI::Pause() {
    if (m_player) {
        m_player->pause();
    }
}

void CMCIAVI::Close() {
    if (!m_player) {
        return;
    }
    m_signalAt = -1;
    QMediaPlayer* player = m_player;
    m_player = nullptr;
    m_audio = nullptr;
    player->disconnect(this);
    player->stop();
    player->setVideoOutput(nullptr);
    delete player;
    delete m_video.data();
}

} // namespace qla
