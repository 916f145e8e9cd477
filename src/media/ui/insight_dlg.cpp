/*
 * Runs the slide window: it loads the pictures, paints them, and turns mouse, keyboard and movie
 * events into calls on m_show, which decides what they mean. Prepare must come first, since it
 * starts the show, fixes the layout and posts the first ShowSlide. From then on a cue or a control
 * changes the current slide, ShowSlide loads its picture, and ShowCurrent lets the movie follow.
 * Button states are not stored here but read from m_show at each paint, so a state change needs
 * only a repaint. Closing goes through done, which ends the show once.
 */
#include "media/ui/insight_dlg.h"

#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "data/file_utils.h"
#include "media/insight_topics.h"
#include "media/ui/control_images.h"
#include "media/ui/dib_painter.h"
#include "media/ui/mci_avi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace qla {

namespace {

QRect ToRect(const SBox& b) {
    return QRect(b.left, b.top, b.Width(), b.Height());
}

} // namespace

// m_show receives the raw movie pointer, so m_movie must stay declared before it in the class:
// members are built in that order and destroyed in reverse, which keeps the movie alive longer
// than the show.
CInsightDlg::CInsightDlg(const std::string& code, const QString& mediaFolder,
                         const QString& userDataFolder, CUserPrompts* prompts,
                         StudyNotesFn studyNotes, QWidget* parent)
    : QDialog(parent), m_mediaFolder(mediaFolder), m_prompts(prompts),
      m_studyNotes(std::move(studyNotes)), m_movie(std::make_unique<CMCIAVI>(prompts)),
      m_show(code, QStringToSystem(mediaFolder), QStringToSystem(userDataFolder), m_movie.get()) {
    setObjectName(QStringLiteral("slideWindow"));
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Radazada - ") + TextToQString(InsightTopicTitle(code)));
    connect(m_movie.get(), &CMCIAVI::signalled, this, [this] { OnSignal(); });
    connect(m_movie.get(), &CMCIAVI::notified, this, [this] { OnCompletion(); });
}

CInsightDlg::~CInsightDlg() {
    // Covers a window destroyed without passing through done, so that the slide copies are still
    // removed. A show that was never prepared has nothing to close.
    if (!m_closed && m_prepared) {
        m_show.Close();
    }
}

void CInsightDlg::SetMovieSound(bool on) {
    m_movie->SetSound(on);
}

void CInsightDlg::Prepare() {
    // Both exec and Start come through here, and a second run would start the show and copy the
    // slides again.
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_show.Start();
    int screenWidth = m_screenWidth;
    // A width given through SetScreenWidth wins; otherwise the window's own screen is used, then
    // the primary one, and 1024 when there is none.
    if (screenWidth <= 0) {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        screenWidth = screen ? screen->geometry().width() : 1024;
    }
    m_layout = InsightLayoutFor(screenWidth);
    setFixedSize(m_layout.width, m_layout.height);
    const std::string folder = QStringToSystem(m_mediaFolder);
    auto file = [&](const std::string& name) {
        return SystemToQString(ResolveFileName(folder, name));
    };
    // A true-colour display realises no palette, so the frame's and slides' are not made.
    m_frame = LoadDibImage(file("BMP/" + m_layout.frameBitmap));
    m_backwall = LoadDibImage(file("BMP/backwall.bmp"));
    // The first slide is loaded ahead so that the first paint already has a picture, before the
    // posted ShowSlide runs.
    m_slideImage = LoadDibImage(SystemToQString(m_show.SlidePath(0)));
    // The movie needs its parent window and rectangle before ShowSlide runs, because ShowCurrent
    // may open and play it.
    m_movie->SetPlace(this, ToRect(m_layout.movie));
    QApplication::restoreOverrideCursor();
    PostShowSlide();
}

int CInsightDlg::exec() {
    Prepare();
    return QDialog::exec();
}

void CInsightDlg::Start() {
    Prepare();
    show();
}

// A zero timer defers the work to the event loop, so it runs after the current handler has
// returned and, for the first slide, once the window's loop is running. Passing this as context
// drops the call if the window is destroyed first.
void CInsightDlg::PostShowSlide() {
    QTimer::singleShot(0, this, [this] { ShowSlide(); });
}

void CInsightDlg::ShowSlide() {
    // A posted call can still arrive after the window has closed, when the show must not start the
    // movie again.
    if (m_closed) {
        return;
    }
    const QImage slide = LoadDibImage(SystemToQString(m_show.SlidePath(m_show.Current())));
    // A slide that cannot be loaded leaves the previous picture on screen while the show carries
    // on.
    if (!slide.isNull()) {
        m_slideImage = slide;
    }
    // The 2 pixel margin takes in the border that paintEvent fills around the slide.
    update(ToRect(m_layout.slide).adjusted(-2, -2, 2, 2));
    if (!m_show.ShowCurrent()) {
        if (m_prompts) {
            const std::string text = "Movie file " + m_show.MoviePath() + " not found.";
            m_prompts->ShowText(text, PromptButtons::Ok, PromptIcon::Exclamation);
        }
        reject();
        return;
    }
    UpdateControls();
    Q_EMIT slideShown(m_show.Current());
}

void CInsightDlg::OnSignal() {
    // The next slide is posted rather than shown directly, so the movie's signal handling finishes
    // before ShowCurrent works on the movie again.
    if (m_show.OnSignal()) {
        PostShowSlide();
    }
    UpdateControls();
}

void CInsightDlg::OnCompletion() {
    m_show.OnCompletion();
    UpdateControls();
}

void CInsightDlg::UpdateControls() {
    update(ToRect(m_layout.frame));
}

// The common entry for mouse and keys. It checks the enabled state itself because keys arrive
// without a hit test, and a control may have been disabled between press and release.
void CInsightDlg::PressControl(CSlideShow::Control control) {
    if (m_closed || !m_show.IsEnabled(control)) {
        return;
    }
    switch (control) {
    case CSlideShow::kExit:
        // Returns at once, as the window is closing and its controls need no repaint.
        reject();
        return;
    case CSlideShow::kRestart:
        if (m_show.Restart()) {
            ShowSlide();
        }
        break;
    case CSlideShow::kStudyNotes:
        // The stop is evaluated first, so the movie stops even when no callback was given.
        if (m_show.StopForStudyNotes() && m_studyNotes) {
            m_studyNotes(SystemToQString(m_show.StudyNotesPath()), m_show.StudyNotesContext());
        }
        break;
    case CSlideShow::kPrevious:
        if (m_show.Previous()) {
            ShowSlide();
        }
        break;
    case CSlideShow::kNext:
        if (m_show.Next()) {
            ShowSlide();
        }
        break;
    case CSlideShow::kPause:
        m_show.TogglePause();
        break;
    default:
        break;
    }
    UpdateControls();
}

// QDialog's accept and reject both end here, including Escape and the title bar's close button.
// m_closed is set before the show closes, so a repeated call or the destructor does not close it
// twice, and late ShowSlide calls return early.
void CInsightDlg::done(int result) {
    if (!m_closed) {
        m_closed = true;
        if (m_prepared) {
            m_show.Close();
        }
    }
    QDialog::done(result);
}

QPolygon CInsightDlg::ControlShape(CSlideShow::Control control) const {
    // A rounded button: its polygon is the face without the corners.
    const QRect r = ToRect(m_layout.controls[control]);
    // The corner cut is a sixth of the width, the same share ControlImage uses for its radius: a
    // 60 wide button loses 10 at each corner, giving an octagon that keeps clicks on the empty
    // corners from counting.
    const int c = r.width() / 6;
    return QPolygon({QPoint(r.left() + c, r.top()), QPoint(r.right() - c, r.top()),
                     QPoint(r.right(), r.top() + c), QPoint(r.right(), r.bottom() - c),
                     QPoint(r.right() - c, r.bottom()), QPoint(r.left() + c, r.bottom()),
                     QPoint(r.left(), r.bottom() - c), QPoint(r.left(), r.top() + c)});
}

int CInsightDlg::ControlAt(const QPoint& point) const {
    for (int c = 0; c < CSlideShow::kControlCount; ++c) {
        if (ControlShape(static_cast<CSlideShow::Control>(c))
                .containsPoint(point, Qt::OddEvenFill)) {
            return c;
        }
    }
    return -1;
}

// Paints from back to front: wall, slide, movie surround, frame, then buttons and labels. The wall
// stretches from the top of the window down to the frame, so the slide and movie areas must be
// painted after it.
void CInsightDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect frame = ToRect(m_layout.frame);
    if (m_backwall.isNull()) {
        p.fillRect(QRect(0, 0, width(), frame.top()), QColor(0xcc, 0xcc, 0xff));
    } else {
        DrawDib(p, m_backwall, 0, 0, width(), frame.top());
    }
    const QRect slide = ToRect(m_layout.slide);
    p.fillRect(slide.adjusted(-2, -2, 2, 2), QColor(0x33, 0x33, 0x44));
    if (!m_slideImage.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawDib(p, m_slideImage, slide.left(), slide.top(), slide.width(), slide.height());
    }
    const QRect movie = ToRect(m_layout.movie);
    p.fillRect(movie.adjusted(-2, -2, 2, 2), QColor(0x33, 0x33, 0x44));
    if (m_frame.isNull()) {
        p.fillRect(frame, QColor(0x44, 0x44, 0x44));
    } else {
        DrawDib(p, m_frame, frame.left(), frame.top(), frame.width(), frame.height());
    }
    const qreal ratio = devicePixelRatioF();
    QFont font = p.font();
    font.setPixelSize(m_layout.height >= 600 ? 13 : 11);
    p.setFont(font);
    for (int c = 0; c < CSlideShow::kControlCount; ++c) {
        const auto control = static_cast<CSlideShow::Control>(c);
        const bool resume = control == CSlideShow::kPause && m_show.Paused();
        // Disabled takes precedence over pressed, and a held button looks pressed only while the
        // pointer is over it.
        ControlState state = ControlState::Normal;
        if (!m_show.IsEnabled(control)) {
            state = ControlState::Disabled;
        } else if (m_pressed == c && m_pressedInside) {
            state = ControlState::Pressed;
        }
        const QRect r = ToRect(m_layout.controls[c]);
        p.drawPixmap(r.topLeft(), ControlImage(c, state, r.width(), ratio, resume));
        p.setPen(state == ControlState::Disabled ? QColor(0x88, 0x88, 0x88)
                                                 : QColor(0xe8, 0xe8, 0xe8));
        p.drawText(ToRect(m_layout.labels[c]), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromLatin1(ControlLabel(c, resume)));
    }
}

void CInsightDlg::mouseMoveEvent(QMouseEvent* event) {
    const int at = ControlAt(event->position().toPoint());
    // While a button is held, only that button reacts. Repainting happens just when the pointer
    // crosses its edge, not on each move.
    if (m_pressed >= 0) {
        const bool inside = at == m_pressed;
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            setCursor(inside ? Qt::ClosedHandCursor : Qt::ArrowCursor);
            UpdateControls();
        }
        return;
    }
    const bool live = at >= 0 && m_show.IsEnabled(static_cast<CSlideShow::Control>(at));
    setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CInsightDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int at = ControlAt(event->position().toPoint());
    if (at >= 0 && m_show.IsEnabled(static_cast<CSlideShow::Control>(at))) {
        m_pressed = at;
        m_pressedInside = true;
        setCursor(Qt::ClosedHandCursor);
        UpdateControls();
    }
}

void CInsightDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed < 0) {
        return;
    }
    // The pressed state is copied and cleared before acting, because PressControl can open a
    // prompt, call the study notes or close the window, and a paint during that time must not show
    // the button held down.
    const int pressed = m_pressed;
    const bool inside = ControlAt(event->position().toPoint()) == pressed;
    m_pressed = -1;
    m_pressedInside = false;
    setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
    UpdateControls();
    if (inside) {
        PressControl(static_cast<CSlideShow::Control>(pressed));
    }
}

void CInsightDlg::keyPressEvent(QKeyEvent* event) {
    // The controls from the keyboard too.
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        PressControl(CSlideShow::kNext);
        return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        PressControl(CSlideShow::kPrevious);
        return;
    case Qt::Key_Home:
        PressControl(CSlideShow::kRestart);
        return;
    case Qt::Key_Space:
        PressControl(CSlideShow::kPause);
        return;
    case Qt::Key_F1:
        PressControl(CSlideShow::kStudyNotes);
        return;
    default:
        // Other keys keep QDialog's behaviour, such as Escape rejecting the dialog.
        QDialog::keyPressEvent(event);
    }
}

} // namespace qla
