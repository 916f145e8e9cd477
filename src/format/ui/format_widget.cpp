/*
 * Connects a format control to Qt in both directions. An input event is translated and passed to
 * the control, which calls back through the host methods; these only record the caret, ask for
 * repaints or emit signals. The drawing itself happens later in paintEvent, which lends its
 * painter to the text device for the time of the call. Wire() must have given a control its host,
 * device and font before the control is resized or drawn, so SetControl() does that first. Two
 * timers run beside the events: one blinks the caret, the other scrolls while a drag is held
 * outside the widget.
 */
#include "format/ui/format_widget.h"

#include "base/ui/qt_text.h"
#include "format/format_drug_control.h"
#include "format/ui/format_accessible.h"
#include "format/ui/section_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qla {

namespace {

// Both Enter keys become one, and Shift alone is passed on as a key of its own. Other means that
// the control has no use for the key, and the callers then leave it to Qt.
CFormatControl::Key KeyOf(int qtKey) {
    using Key = CFormatControl::Key;
    switch (qtKey) {
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_Tab:
        return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Shift:
        return Key::Shift;
    default:
        return Key::Other;
    }
}

// The letter of an Alt+letter section key, 0 for any other key.
char SectionLetter(const QKeyEvent* event) {
    // Ctrl together with Alt is refused because AltGr arrives that way on Windows and types
    // characters on many keyboards.
    if (!(event->modifiers() & Qt::AltModifier) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        return 0;
    }
    int key = event->key();
    if (key < Qt::Key_A || key > Qt::Key_Z) {
        return 0;
    }
    // Qt's letter keys are consecutive, so Key_C is 2 past Key_A and gives 'c'. A letter without a
    // section command gives 0 and stays free for menus and shortcuts.
    char letter = static_cast<char>('a' + (key - Qt::Key_A));
    return CFormatDrugControl::SectionCommandFor(letter) != 0 ? letter : 0;
}

// Keys the control moves the caret with. With Ctrl only End, Home, Left and Right are the
// control's; Ctrl+Tab and the like stay the main window's.
bool IsCaretKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    CFormatControl::Key key = KeyOf(event->key());
    if (key == CFormatControl::Key::Other) {
        return false;
    }
    if (mods & Qt::ControlModifier) {
        using Key = CFormatControl::Key;
        return key == Key::End || key == Key::Home || key == Key::Left || key == Key::Right;
    }
    return true;
}

constexpr int kWheelLines = 3;
// Milliseconds between two steps of DragScroll(), about 16 lines a second.
constexpr int kDragScrollMs = 60;

} // namespace

CFormatWidget::CFormatWidget(std::unique_ptr<CFormatControl> control, QWidget* parent)
    : QWidget(parent), m_device(this) {
    // Qt does not clear the widget before a paint, so EraseBackground() has to cover the whole
    // area given to paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The ratio is asked for at each draw, not stored, so icons stay sharp after the window moves
    // to a screen with another scale.
    m_device.SetIconProvider([this](int number) { return IconFor(number, devicePixelRatioF()); });
    // Qt's flash time covers one full cycle of on and off, while the timer toggles once per tick,
    // hence the half: 1000 ms gives a toggle every 500 ms.
    m_blink.setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2
                                                            : 500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        update(m_caretRect);
    });
    m_dragTimer.setInterval(kDragScrollMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &CFormatWidget::DragScroll);
    SetControl(control ? std::move(control) : std::make_unique<CFormatDrugControl>(true));
    format_accessible::Install();
    connect(this, &CFormatWidget::selectionChanged, this,
            [this] { format_accessible::CaretMoved(this); });
}

CFormatWidget::~CFormatWidget() {
    // The control's Clear may store annotations; it must still see a live host.
    if (m_control) {
        m_control->Clear();
        m_control->SetHost(nullptr);
    }
}

// Takes ownership and expects a control that is not null, as Wire() uses it at once. The old
// control is detached from this host before the assignment destroys it, and references got from
// Control() end with it.
void CFormatWidget::SetControl(std::unique_ptr<CFormatControl> control) {
    if (m_control) {
        m_control->SetHost(nullptr);
    }
    m_control = std::move(control);
    Wire();
    // Before the first show the widget may only have Qt's default size. Laying out for that would
    // be wasted, as resizeEvent brings the real one.
    if (isVisible() || testAttribute(Qt::WA_Resized)) {
        m_control->Resize(width(), height());
    }
    update();
}

void CFormatWidget::Wire() {
    m_control->SetHost(this);
    m_control->SetDevice(&m_device);
    FontSpec windowFont;
    QFont f = font();
    windowFont.face = QStringToSystem(f.family());
    // pixelSize() is -1 for a font set in points; the ascent in pixels is then used instead. A
    // font of 16 pixels gives a height of -16.
    windowFont.height = -(f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).ascent());
    windowFont.weight = f.weight();
    m_control->SetWindowFont(windowFont);
}

QPixmap CFormatWidget::IconFor(int number, qreal devicePixelRatio) {
    return SectionIcon(number, devicePixelRatio);
}

// ---- host ----

void CFormatWidget::UpdateScrollPos(int topLine) {
    Q_EMIT scrolled(topLine);
}

void CFormatWidget::CaretLineChanged(int line) {
    Q_EMIT caretLineChanged(line);
}

bool CFormatWidget::SkipResize() {
    return m_skipResize && m_skipResize();
}

// The queued call belongs to this widget, so a command still waiting when the widget is destroyed
// is dropped.
void CFormatWidget::PostCommand(int command) {
    // Posted: the host acts once the key event is done.
    QMetaObject::invokeMethod(
        this, [this, command] { Q_EMIT commandPosted(command); }, Qt::QueuedConnection);
}

void CFormatWidget::Invalidate() {
    update();
}

void CFormatWidget::RepaintRows(int top, int bottom) {
    if (bottom > top) {
        update(QRect(0, top, width(), bottom - top));
    }
}

void CFormatWidget::ScrollContents(int dy) {
    if (dy != 0) {
        // Shifts the pixels already on the screen, down for a positive dy, and leaves only the
        // uncovered strip to be painted.
        scroll(0, dy);
    }
}

bool CFormatWidget::HasFocus() const {
    return hasFocus();
}

void CFormatWidget::TakeFocus() {
    // Keyboard input goes to the active window, so the window is activated before the focus is set
    // inside it.
    activateWindow();
    setFocus(Qt::MouseFocusReason);
}

void CFormatWidget::ShowCaret(int x, int y, int height) {
    QRect old = m_caretRect;
    m_caretRect = QRect(x, y, 1, std::max(1, height));
    m_caretShown = true;
    // A caret that has just moved starts in its visible phase, and restarting the timer below
    // gives that phase its full length. Without this the caret could vanish while a key is held
    // down.
    m_caretOn = true;
    update(old);
    update(m_caretRect);
    if (m_blink.interval() > 0) {
        m_blink.start();
    }
}

void CFormatWidget::HideCaret() {
    if (m_caretShown) {
        // Cleared before the update, so that the paint which follows leaves the caret out and the
        // text under it shows again.
        m_caretShown = false;
        m_blink.stop();
        update(m_caretRect);
    }
}

void CFormatWidget::SetClipboardText(std::string_view text) {
    // The text is 8-bit as the data files hold it.
    QGuiApplication::clipboard()->setText(TextToQString(text));
}

// Qt keeps override cursors on a stack, so each call with true needs one with false after it.
void CFormatWidget::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// ---- events ----

bool CFormatWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys the control reads itself come here before any window shortcut: the section keys,
        // copying, and the caret keys.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut. The press then arrives in keyPressEvent.
        if (SectionLetter(key) != 0 || key->matches(QKeySequence::Copy) || IsCaretKey(key)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves between sections and hits here, not between widgets.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the
            // key is handed over here and the base class is skipped.
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CFormatWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    m_device.SetPainter(&painter);
    // QRect's right() and bottom() lie inside the rectangle while the control takes ends that lie
    // outside, hence the + 1: an area from 0 with width 100 has right() 99 and is passed as 100.
    m_control->EraseBackground(m_device, area.left(), area.top(), area.right() + 1,
                               area.bottom() + 1);
    m_control->DrawLines(m_device);
    // The painter lives only as long as this call, so the device must not keep it.
    m_device.SetPainter(nullptr);
    if (m_caretShown && m_caretOn && hasFocus()) {
        // Drawn after the lines, or they would cover it. The caret takes the text colour, or the
        // window text colour when none is set.
        painter.fillRect(m_caretRect,
                         CQtTextDevice::ToQColor(m_control->GetTextColor(0) == kNoFormatColor
                                                     ? m_control->Colors().windowText
                                                     : m_control->GetTextColor(0)));
    }
}

void CFormatWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_control->Resize(width(), height());
    if (hasFocus()) {
        // The new layout can put the caret's line and column at other pixels, so the caret is
        // placed again.
        m_control->PlaceCaret(m_control->CaretLine(), m_control->CaretColumn());
    }
}

void CFormatWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        m_control->CopySelection();
        Q_EMIT selectionChanged();
        return;
    }
    if ((event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) ||
        event->key() == Qt::Key_Menu) {
        Q_EMIT contextMenuWanted(QPoint(5, 5));
        return;
    }
    // The press is only swallowed; the section command runs in keyReleaseEvent. Passed on, the key
    // could also open a menu of the window.
    if (SectionLetter(event) != 0) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::AltModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    CFormatControl::Key key = KeyOf(event->key());
    if (key == CFormatControl::Key::Other ||
        !m_control->KeyDown(key, mods & Qt::ShiftModifier, mods & Qt::ControlModifier)) {
        // The base class ignores the event, which hands a key the control did not use to the
        // parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT selectionChanged();
}

void CFormatWidget::keyReleaseEvent(QKeyEvent* event) {
    char letter = SectionLetter(event);
    // A held key sends repeated releases; skipping them runs the command once, when the key is
    // really let go.
    if (letter != 0 && !event->isAutoRepeat()) {
        auto* drug = dynamic_cast<CFormatDrugControl*>(m_control.get());
        if (drug && drug->SysKeyUp(letter, true)) {
            event->accept();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void CFormatWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QPoint p = event->position().toPoint();
        m_control->MouseDown(p.x(), p.y());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CFormatWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_control->Dragging()) {
        return;
    }
    QPoint p = event->position().toPoint();
    // Kept for DragScroll(), because no move events arrive while the mouse is held still outside
    // the widget.
    m_dragPoint = p;
    if (p.y() < 0 || p.y() >= height()) {
        if (!m_dragTimer.isActive()) {
            m_dragTimer.start();
        }
    } else {
        m_dragTimer.stop();
    }
    // The point is held inside the widget, so the selection ends on a visible row: in a widget 200
    // high, y = 250 becomes 199. Going further is left to the timer.
    m_control->MouseMove(p.x(), std::clamp(p.y(), 0, std::max(0, height() - 1)));
}

void CFormatWidget::DragScroll() {
    if (!m_control->Dragging()) {
        m_dragTimer.stop();
        return;
    }
    if (m_dragPoint.y() < 0) {
        m_control->LineUp();
        // After scrolling, the selection is extended to the line that came into view. The + 1 puts
        // the point just inside that line, not on its edge.
        m_control->MouseMove(m_dragPoint.x(), m_control->TopMargin() + 1);
    } else {
        m_control->LineDown();
        // The last whole line of the page.
        int y = m_control->LineTopY(m_control->TopLine() + m_control->PageLines() - 1) + 1;
        m_control->MouseMove(m_dragPoint.x(), y);
    }
    Q_EMIT scrolled(m_control->TopLine());
}

void CFormatWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragTimer.stop();
        QPoint p = event->position().toPoint();
        m_control->MouseUp(p.x(), p.y());
        Q_EMIT selectionChanged();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CFormatWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QPoint p = event->position().toPoint();
        m_control->DoubleClick(p.x(), p.y());
        Q_EMIT selectionChanged();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CFormatWidget::wheelEvent(QWheelEvent* event) {
    // One notch (120) scrolls three lines, each moving the contents as the arrow of the bar does.
    m_wheelRemainder += event->angleDelta().y();
    // Whole notches are taken first and the rest is kept, so the small steps of a touchpad add up.
    // A delta of 180 gives 180 / 120 * 3 = 3 lines and leaves 60. Division and remainder both
    // round towards zero, so -180 gives -3 and -60.
    int lines = m_wheelRemainder / 120 * kWheelLines;
    m_wheelRemainder %= 120;
    if (lines == 0) {
        event->accept();
        return;
    }
    int before = m_control->TopLine();
    for (int i = 0; i < std::abs(lines); ++i) {
        if (lines > 0) {
            m_control->LineUp();
        } else {
            m_control->LineDown();
        }
    }
    // At either end of the text nothing moves, and no signal is sent.
    if (m_control->TopLine() != before) {
        Q_EMIT scrolled(m_control->TopLine());
    }
    event->accept();
}

void CFormatWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_control->FocusChanged(true);
}

void CFormatWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_control->FocusChanged(false);
}

void CFormatWidget::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard has no mouse position to go by, so it gets a fixed place
    // near the top left corner.
    Q_EMIT contextMenuWanted(event->reason() == QContextMenuEvent::Keyboard ? QPoint(5, 5)
                                                                            : event->pos());
}

void CFormatWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The control holds its own copy of the font's data, so a changed font has to be handed
        // over again.
        Wire();
    }
}

} // namespace qla
