/*
 * Runs a task inside a modal dialog on the GUI thread. The first show queues a zero-delay timer,
 * which calls OnShown() with m_working set. The task reports through the status setters and
 * Tick(), and polls IsCancelled(), which lets waiting clicks and keys reach the handlers here.
 * Button, Escape and window close meet in RequestCancel(), which raises m_cancelled. While
 * m_working holds they stop there, because the task's frames are still on the stack; otherwise
 * they go on to close the dialog.
 */
#include "base/ui/progress_dlg.h"

#include "base/ui/qt_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace qla {

namespace {

constexpr int kIconSize = 32;

// Four frames of a ring of dots with a bright arc going round, for dialogs that bring no icons of
// their own. Drawn at the screen's pixel ratio so the icon stays sharp on high-density screens.
std::vector<QPixmap> DefaultBusyFrames(qreal ratio, const QColor& dark, const QColor& bright) {
    constexpr int kFrames = CBusyAnimation::kFrameCount;
    constexpr int kDots = 8;
    std::vector<QPixmap> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
        // Set before the painter opens, so the drawing below stays in logical units: at ratio 2
        // the pixmap is 64 pixels wide but is still drawn as 32.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre(kIconSize / 2.0, kIconSize / 2.0);
        for (int dot = 0; dot < kDots; ++dot) {
            // Dot 0 sits at the top, since -pi/2 points up where y grows downward, and higher
            // numbers go clockwise: dot 2 gives angle 0, the right-hand side.
            const double angle = 2.0 * M_PI * dot / kDots - M_PI / 2.0;
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 11.0;
            // Integer division lights two neighbouring dots per frame: frame 0 has dots 0 and 1,
            // frame 3 has dots 6 and 7, after which the arc starts again at the top.
            const bool lit = dot / 2 == frame;
            painter.setBrush(lit ? bright : dark);
            painter.drawEllipse(at, lit ? 3.6 : 2.8, lit ? 3.6 : 2.8);
        }
        frames.push_back(pixmap);
    }
    return frames;
}

} // namespace

CProgressDlg::CProgressDlg(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(300);
    // Plain text keeps a status that contains "<" or "&" from being read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_second = new QLabel(this);
    m_second->setWordWrap(true);
    m_second->setTextFormat(Qt::PlainText);
    m_second->hide();
    m_cancel = new QPushButton(tr("Cancel"), this);
    // Keeps the dialog from making Cancel its default button for Enter, although it receives the
    // focus when the work starts.
    m_cancel->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(m_status);
    text->addWidget(m_second);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    const QPalette colours = palette();
    SetBusyFrames(DefaultBusyFrames(devicePixelRatioF(), colours.color(QPalette::Mid),
                                    colours.color(QPalette::Highlight)));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        RequestCancel();
        if (!m_working) {
            reject();
        }
    });
}

void CProgressDlg::SetBusyFrames(std::vector<QPixmap> frames) {
    m_frames = std::move(frames);
    // Redraws at once, so new frames appear without waiting for the next tick.
    ShowFrame();
}

bool CProgressDlg::IsCancelled() {
    // The work occupies the GUI thread, so without this call no click or key could set the flag.
    // Other handlers may run in here too, so callers must expect state to change across it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_cancelled;
}

void CProgressDlg::Tick() {
    if (m_animation.Tick()) {
        ShowFrame();
    }
}

void CProgressDlg::SetTickRate(int ticksPerFrame) {
    m_animation.SetTickRate(ticksPerFrame);
}

void CProgressDlg::SetStatus(std::string_view text) {
    m_status->setText(TextToQString(text));
}

void CProgressDlg::AppendStatus(std::string_view text) {
    m_status->setText(m_status->text() + TextToQString(text));
}

void CProgressDlg::SetSecondStatus(std::string_view text) {
    m_second->setText(TextToQString(text));
    m_second->show();
}

void CProgressDlg::Finish() {
    // The flag is read at the end, so a cancel that arrived after the work's last check still
    // gives Rejected.
    done(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
}

void CProgressDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started) {
        return;
    }
    // Set before the timer is queued, so hiding and showing the dialog again does not start the
    // work twice.
    m_started = true;
    // The work starts from the event loop once the dialog is on screen, so its first status and
    // icon are painted before the first step runs.
    QTimer::singleShot(0, this, [this] {
        m_cancel->setFocus(Qt::OtherFocusReason);
        m_working = true;
        OnShown();
        m_working = false;
    });
}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        RequestCancel();
        // QDialog's own Escape handling would reject the dialog, ending it while OnShown() is
        // still running.
        if (m_working) {
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    RequestCancel();
    if (m_working) {
        // The work is still on the stack below us; it closes the dialog when it sees the flag.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CProgressDlg::RequestCancel() {
    // Nothing here lowers the flag again, so cancelRequested is emitted at most once however often
    // the user asks.
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    m_cancel->setEnabled(false);
    Q_EMIT cancelRequested();
}

void CProgressDlg::ShowFrame() {
    if (m_frames.empty()) {
        m_icon->clear();
        return;
    }
    // The modulo allows for a set shorter than the animation: with two pixmaps, frame 3 shows
    // index 1. The empty check above also prevents a modulo by zero.
    m_icon->setPixmap(m_frames[static_cast<size_t>(m_animation.Frame()) % m_frames.size()]);
}

} // namespace qla
