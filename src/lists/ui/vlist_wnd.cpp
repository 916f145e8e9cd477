/*
 * Shows the rows of a CDrugTree as a scrolling list that can be used by keyboard, mouse and drag
 * and drop. The tree decides which rows exist, while the widget keeps the selection and top row as
 * indexes into the rows now visible. Input handlers end in SetSelection, ToggleRow or Activate,
 * which update this state and then inform accessibility, signals or listeners. The scroll bar's
 * value equals the top row, so UpdateScrollRange must follow a change in row count, row height or
 * widget size. A drag carries a row code and the window number, from which the receiving list
 * chooses between move and copy.
 */
#include "lists/ui/vlist_wnd.h"

#include "base/ui/qt_text.h"
#include "lists/drag_block.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/list_icons.h"
#include "lists/ui/vlist_accessible.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cctype>

namespace qla {

namespace te = tree_entry;

namespace {

constexpr int kIndent = 20;
constexpr int kTipDelayMs = 256;

// Numbers start at 1 and go up by one per list window. They travel in the drag data, so that a
// list can tell its own drags from those of another list.
std::uint32_t NextWindowNumber() {
    static std::uint32_t next = 0;
    return ++next;
}

// One tip window for every list window.
QPointer<QLabel>& SharedTip() {
    static QPointer<QLabel> tip;
    return tip;
}

} // namespace

CVListWnd::CVListWnd(int activationCommand, int tabMessage, bool bigFont, QWidget* parent)
    : QAbstractScrollArea(parent), m_activationCommand(activationCommand), m_tabMessage(tabMessage),
      m_bigFont(bigFont), m_windowNumber(NextWindowNumber()) {
    setObjectName(QStringLiteral("drug list"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(kTipDelayMs);
    connect(&m_tipTimer, &QTimer::timeout, this, &CVListWnd::ShowTip);
    // The font must be measured before ResetList, whose scroll range calculation divides by the
    // row height.
    MeasureFont();
    ResetList();
    vlist_accessible::Install();
}

CVListWnd::~CVListWnd() {
    HideTip();
}

void CVListWnd::MeasureFont() {
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(m_bigFont ? 18 : 13);
    m_font.setWeight(QFont::Normal);
    QFontMetrics fm(m_font);
    m_fontHeight = fm.height() > 0 ? fm.height() : 16;
    // A row is at least 18 pixels high, which leaves room for a 16 pixel icon, and is never zero,
    // so it can be used as a divisor.
    m_rowHeight = std::max(m_fontHeight + 2, 18);
}

void CVListWnd::SetBigFont(bool big) {
    if (big == m_bigFont) {
        return;
    }
    m_bigFont = big;
    // The new row height changes how many rows fit, so the range is recomputed before the selected
    // row is scrolled into view.
    MeasureFont();
    UpdateScrollRange();
    EnsureVisible(m_selection);
    viewport()->update();
}

QSize CVListWnd::sizeHint() const {
    return {260, m_rowHeight * 20};
}

// Only stores the pointer. The old selection and scroll range stay until ResetList is called, so a
// caller that swaps the model has to call it afterwards.
void CVListWnd::SetRowModel(CDrugTree* tree) {
    m_tree = tree;
}

int CVListWnd::RowCount() const {
    return m_tree ? m_tree->GetRowCount() : 0;
}

int CVListWnd::RowKind(int row) const {
    return m_tree ? te::Kind(m_tree->GetRowCode(row)) : -1;
}

QString CVListWnd::RowText(int row) const {
    std::string text;
    if (m_tree) {
        m_tree->GetRowText(row, text);
    }
    return TextToQString(text);
}

// Counts full rows only and can be 0 in a very low viewport, which is why the scrolling code
// raises it to 1. Painting adds 1 for the cut-off row at the bottom.
int CVListWnd::RowsInView() const {
    return viewport()->height() / m_rowHeight;
}

// Takes a viewport y. With top row 5 and 18 pixel rows, y 40 gives 5 + 40 / 18 = 7. A point above
// the viewport or below the last row gives -1; a result of 0 or more also proves that a model is
// set.
int CVListWnd::RowAt(int y) const {
    if (y < 0) {
        return -1;
    }
    int row = m_topRow + y / m_rowHeight;
    return row < RowCount() ? row : -1;
}

// Needs a model and an existing row. A heading has no icon, so its text box starts 2 pixels into
// its level; other rows start at 22, past the 16 pixel icon drawn at 2. At level 1 that makes 22
// for a heading and 42 for a plain row.
int CVListWnd::TextX(int row) const {
    int x = m_tree->GetRowLevel(row) * kIndent;
    return m_tree->RowHasChildren(row) ? x + 2 : x + 22;
}

// Works for rows scrolled out of view too, whose rectangle then lies outside the viewport. QRect
// includes both corner points: with 18 pixel rows, the row two below the top one spans y 37 to 52,
// which leaves one pixel free above and below.
QRect CVListWnd::TextRect(int row) const {
    int top = (row - m_topRow) * m_rowHeight;
    int x = m_tree && row >= 0 && row < RowCount() ? TextX(row) : 0;
    return QRect(QPoint(x, top + 1), QPoint(viewport()->width() - 1, top + m_rowHeight - 2));
}

// Call this after the model's content has been replaced. The selection is dropped without
// selectionChanged or a listener call; only accessibility hears of the reset.
void CVListWnd::ResetList() {
    m_selection = -1;
    m_topRow = 0;
    HideTip();
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    vlist_accessible::RowsReset(this);
}

void CVListWnd::UpdateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    int inView = std::max(1, RowsInView());
    // The largest value puts the last row at the bottom of the view: 30 rows with 10 in view give
    // a maximum of 20. When everything fits the maximum is 0, and the bar hides itself.
    bar->setRange(0, std::max(0, RowCount() - inView));
    bar->setPageStep(inView);
    bar->setSingleStep(1);
    if (m_topRow > bar->maximum()) {
        SetTopRow(bar->maximum());
    }
}

// The row is clamped to the bar's current range, so UpdateScrollRange has to run first when the
// row count has changed. Both the member and the bar are compared before returning early, so that
// the two can't stay apart.
void CVListWnd::SetTopRow(int row) {
    row = std::clamp(row, 0, std::max(0, verticalScrollBar()->maximum()));
    if (row == m_topRow && verticalScrollBar()->value() == row) {
        return;
    }
    m_topRow = row;
    verticalScrollBar()->setValue(row);
    viewport()->update();
}

void CVListWnd::scrollContentsBy(int, int) {
    // The bar's value is the top row: the content always moves by whole rows.
    m_topRow = verticalScrollBar()->value();
    HideTip();
    viewport()->update();
}

void CVListWnd::EnsureVisible(int row) {
    if (row < 0) {
        return;
    }
    int inView = std::max(1, RowsInView());
    if (row < m_topRow) {
        SetTopRow(row);
    } else if (row >= m_topRow + inView) {
        // Scrolls just far enough to make the row the last full one: with 10 rows in view, row 12
        // gives top row 3, which shows rows 3 to 12.
        SetTopRow(row - inView + 1);
    }
}

// Passing -1 clears the selection; a row past the end or the current row is ignored. The new value
// is stored before anyone is told, so a callback that selects the same row again returns at once.
void CVListWnd::SetSelection(int row) {
    if (row >= RowCount() || row == m_selection) {
        return;
    }
    m_selection = row;
    EnsureVisible(row);
    viewport()->update();
    vlist_accessible::SelectionMoved(this, row);
    Q_EMIT selectionChanged(row);
    // Loops over a copy, so a callback may add or remove listeners without breaking the iteration.
    // A listener removed during the round is still called from the copy and must stay alive until
    // the round ends.
    for (const Listener& l : std::vector<Listener>(m_listeners)) {
        if (l.flags & kSelectionListener) {
            l.listener->SelectionChanged(m_tree, row);
        }
    }
}

// Opens or closes a heading, and does nothing for rows without children or already in the wanted
// state. The scroll range is updated before anyone is notified, so callbacks meet a range that
// fits the new row count.
void CVListWnd::ToggleRow(int row, bool open) {
    if (!m_tree || row < 0 || row >= RowCount() || !m_tree->RowHasChildren(row)) {
        return;
    }
    bool isOpen = m_tree->IsRowOpen(row);
    if (open && !isOpen) {
        m_tree->OpenRow(row);
    } else if (!open && isOpen) {
        m_tree->CloseRow(row);
    } else {
        return;
    }
    UpdateScrollRange();
    vlist_accessible::HeadingToggled(this, row);
    for (const Listener& l : std::vector<Listener>(m_listeners)) {
        if (l.flags & kOpenCloseListener) {
            l.listener->RowOpenedOrClosed(row);
        }
    }
    if (open) {
        // Opening moves the selection to the first child, which sits directly below its heading.
        SetSelection(row + 1);
        // The new children come into view below the heading when there is room.
        int inView = std::max(1, RowsInView());
        int children = 0;
        int level = m_tree->GetRowLevel(row);
        // Counts the rows that follow with a deeper level, which covers nested rows that are
        // already open. The first row at the heading's level or above ends the block.
        for (int r = row + 1; r < RowCount() && m_tree->GetRowLevel(r) > level; ++r) {
            ++children;
        }
        if (row + children >= m_topRow + inView) {
            // With 10 rows in view and heading 5, 8 children give min(5, 4) = 4, so rows 4 to 13
            // show the whole block. With 20 children it is min(5, 16) = 5: the heading stops at
            // the top and is never scrolled away.
            SetTopRow(std::min(row, row + children - inView + 1));
        }
    }
    viewport()->update();
}

void CVListWnd::AddListener(CListListener* listener, int flags) {
    // Removing first keeps one entry per listener, so adding it again replaces its flags and it
    // isn't called twice.
    RemoveListener(listener);
    m_listeners.push_back({listener, flags});
}

void CVListWnd::RemoveListener(CListListener* listener) {
    std::erase_if(m_listeners, [&](const Listener& l) { return l.listener == listener; });
}

void CVListWnd::EnableDrop(bool on) {
    m_dropEnabled = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
}

void CVListWnd::SetDropOwner(CDropOwner* owner, bool moveAllowed) {
    m_dropOwner = owner;
    m_moveAllowed = moveAllowed;
}

// Finds the next row whose text begins with the character, ignoring case, and wraps around at the
// end. With 5 rows, start row 3 and includeStart false, the order is 4, 0, 1, 2, 3: the start row
// comes last and is found if it is the only match.
int CVListWnd::FindByLetter(char c, int startRow, bool includeStart) const {
    int count = RowCount();
    if (count == 0) {
        return -1;
    }
    // The cast to unsigned char is required, as toupper is undefined for negative char values.
    const char target = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int row = std::clamp(startRow, 0, count - 1);
    if (!includeStart) {
        row = (row + 1) % count;
    }
    const int begin = row;
    do {
        std::string text;
        m_tree->GetRowText(row, text);
        if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) ==
                                 static_cast<unsigned char>(target)) {
            return row;
        }
        row = (row + 1) % count;
    } while (row != begin);
    return -1;
}

void CVListWnd::Activate(int row) {
    if (!m_tree || row < 0 || row >= RowCount()) {
        return;
    }
    if (RowKind(row) < te::kNoDrugs) {
        Q_EMIT activationRequested(m_activationCommand, row);
    }
}

// ---- painting ----

void CVListWnd::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const QRect all = viewport()->rect();
    const int count = RowCount();
    // One row more than fits completely, so a cut-off row is painted too: 190 pixels with 18 pixel
    // rows hold 10 full rows and 10 pixels of the eleventh.
    const int inView = RowsInView() + 1;
    int y = 0;
    for (int row = m_topRow; row < count && row < m_topRow + inView; ++row) {
        QRect band(0, y, all.width(), m_rowHeight);
        PaintRow(p, row, band);
        y += m_rowHeight;
    }
    // The viewport doesn't fill its own background, so the space below the last row has to be
    // painted here.
    if (y < all.height()) {
        p.fillRect(QRect(0, y, all.width(), all.height() - y), pal.color(QPalette::Base));
    }
    // An empty list has no row to carry the focus mark, so a dotted frame is drawn where the first
    // row would be.
    if (hasFocus() && count == 0) {
        QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(QRect(0, 0, all.width() - 1, m_rowHeight - 1));
    }
}

void CVListWnd::PaintRow(QPainter& p, int row, const QRect& band) {
    const QPalette& pal = palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor text = pal.color(QPalette::Text);
    const QColor highlight = pal.color(QPalette::Highlight);
    const bool focused = hasFocus();
    const bool selected = row == m_selection;
    const int level = m_tree->GetRowLevel(row);
    const bool heading = m_tree->RowHasChildren(row);
    const int textX = TextX(row);
    const QRect textRect(QPoint(textX, band.top() + 1),
                         QPoint(band.right(), band.top() + m_rowHeight - 2));

    // The band is cleared first; highlight, tree lines, icon, text and frames are then painted
    // over it in that order.
    p.fillRect(band, base);
    if (selected && focused) {
        p.fillRect(textRect, highlight);
    }

    // Tree lines through the band, one column per level above the row.
    if (level >= 1) {
        p.setPen(QPen(text, 1));
        const int mid = band.top() + m_rowHeight / 2;
        int r = row;
        // Columns of the ancestors: a line where that ancestor has later siblings.
        for (int k = level - 1; k >= 1; --k) {
            r = m_tree->GetParentRow(r);
            if (r < 0) {
                break;
            }
            if (m_tree->GetRowLevel(r) == k && !m_tree->IsRowLast(r)) {
                int x = 6 + kIndent * (k - 1);
                p.drawLine(x, band.top(), x, band.bottom());
            }
        }
        const int x = 6 + kIndent * (level - 1);
        // A row with later siblings gets a line through the whole band, which joins the next row's
        // line. The last sibling's line stops at the middle, forming a corner with the connector.
        if (!m_tree->IsRowLast(row)) {
            p.drawLine(x, band.top(), x, band.bottom());
        } else {
            p.drawLine(x, band.top(), x, mid);
        }
        // The connector ends where the row's icon begins, so it never shows through the icon.
        const int end = heading ? textX - 1 : level * kIndent + 1;
        p.drawLine(x, mid, end, mid);
    }

    if (!heading) {
        int slot = m_tree->GetRowIcon(row);
        QPixmap icon = list_icons::Slot(slot, devicePixelRatioF());
        if (!icon.isNull()) {
            const int iconTop = band.top() + (m_rowHeight - 16) / 2;
            p.drawPixmap(level * kIndent + 2, iconTop, icon);
        }
    }

    p.setFont(m_font);
    p.setPen(selected && focused ? pal.color(QPalette::HighlightedText) : text);
    const int textTop = band.top() + std::max(0, (m_rowHeight - m_fontHeight) / 2);
    p.drawText(QRect(textX + 2, textTop, std::max(0, band.width() - textX - 2), m_fontHeight),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, RowText(row));

    if (selected && !focused) {
        p.setPen(QPen(highlight, 1));
        // A one pixel pen makes drawRect cover one pixel more than the rectangle's width, so the
        // right edge is pulled in to stay inside the band.
        p.drawRect(textRect.adjusted(0, 0, -1, 0));
    }
    if (focused && (selected || (m_selection < 0 && row == 0 && heading))) {
        p.setPen(QPen(selected ? pal.color(QPalette::HighlightedText) : text, 1, Qt::DotLine));
        p.drawRect(textRect.adjusted(0, 0, -1, 0));
    }
}

void CVListWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_tree) {
        m_tree->SetWindowWidth(width());
    }
    // A new height changes how many rows fit, and with that the page step and the last possible
    // top row.
    UpdateScrollRange();
}

void CVListWnd::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void CVListWnd::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Getting the focus moves no selection, so the selected row is announced here. With nothing
    // selected the value is -1 and no event is sent.
    vlist_accessible::SelectionMoved(this, m_selection);
}

void CVListWnd::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- keyboard ----

bool CVListWnd::event(QEvent* event) {
    // Tab belongs to the list (it moves to the Find Drug field through the frame), so it must
    // reach keyPressEvent instead of moving the focus along the dialog order.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl or Alt held, Tab takes the normal route. So does Shift+Tab, which Qt reports
        // as Key_Backtab.
        if (key->key() == Qt::Key_Tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CVListWnd::MoveSelection(int delta) {
    int count = RowCount();
    if (count == 0) {
        return;
    }
    SetSelection(std::clamp(m_selection + delta, 0, count - 1));
}

// The order of the tests matters. Tab is handled before the modifier check, and the empty list is
// dealt with before any row is read, so the later branches can rely on a model and at least one
// row.
void CVListWnd::keyPressEvent(QKeyEvent* event) {
    HideTip();
    const int count = RowCount();
    const int key = event->key();
    if (key == Qt::Key_Tab) {
        if (m_tabMessage != 0) {
            Q_EMIT tabPressed(m_tabMessage);
        }
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool navigation = key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                            key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up ||
                            key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (count == 0) {
        // An empty list swallows navigation keys and Enter, while other keys go on to the base
        // class.
        if (!navigation && key != Qt::Key_Return && key != Qt::Key_Enter) {
            QAbstractScrollArea::keyPressEvent(event);
        }
        return;
    }
    if (navigation) {
        // With nothing selected, any navigation key, even End, just selects the first row.
        if (m_selection < 0) {
            SetSelection(0);
            return;
        }
        // A page is one row less than the view, so one row stays as context: 10 visible rows move
        // the selection by 9. MoveSelection clamps at both ends, so Page Up from row 3 lands on
        // row 0.
        const int page = std::max(1, RowsInView() - 1);
        switch (key) {
        case Qt::Key_PageUp:
            MoveSelection(-page);
            break;
        case Qt::Key_PageDown:
            MoveSelection(page);
            break;
        case Qt::Key_Home:
            SetSelection(0);
            break;
        case Qt::Key_End:
            SetSelection(count - 1);
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            MoveSelection(-1);
            break;
        default:
            MoveSelection(1);
            break;
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_selection >= 0) {
            if (m_tree->RowHasChildren(m_selection)) {
                ToggleRow(m_selection, !m_tree->IsRowOpen(m_selection));
            } else {
                Activate(m_selection);
            }
        }
        return;
    }
    // Compares the typed text instead of the key code, so the main keyboard and the keypad both
    // work. Plus on an open heading and minus on a closed one change nothing.
    if (text == QLatin1String("+") || text == QLatin1String("-")) {
        if (m_selection >= 0 && m_tree->RowHasChildren(m_selection)) {
            ToggleRow(m_selection, text == QLatin1String("+"));
        }
        return;
    }
    if (key == Qt::Key_Space) {
        if (m_selection < 0) {
            SetSelection(0);
        }
        return;
    }
    // Only ASCII letters and digits start a search, so the narrowing to char below loses nothing.
    // The search begins after the selected row, so pressing the same letter repeatedly steps
    // through the matching rows.
    if (text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber()) {
        const char c = static_cast<char>(text[0].unicode());
        int found =
            m_selection < 0 ? FindByLetter(c, 0, true) : FindByLetter(c, m_selection, false);
        if (found >= 0) {
            SetSelection(found);
        }
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- mouse ----

void CVListWnd::mousePressEvent(QMouseEvent* event) {
    HideTip();
    // The focus is taken before the selection changes, so that accessibility reports the new row
    // as focused. Any button selects the row, but only the left one prepares a drag.
    setFocus(Qt::MouseFocusReason);
    int row = RowAt(event->position().toPoint().y());
    if (row >= 0) {
        SetSelection(row);
    }
    if (event->button() == Qt::LeftButton) {
        m_mouseDown = true;
        m_pressRow = row;
        m_pressPos = event->position().toPoint();
    }
}

void CVListWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_mouseDown && (event->buttons() & Qt::LeftButton)) {
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance() &&
            m_pressRow >= 0) {
            int row = m_pressRow;
            // The press is forgotten before the drag starts: exec() runs its own event loop, and
            // the button release may never reach this widget.
            m_mouseDown = false;
            m_pressRow = -1;
            StartDrag(row);
        }
        return;
    }
    int row = RowAt(pos.y());
    if (row != m_hoverRow) {
        HideTip();
        m_hoverRow = row;
    }
    if (row >= 0) {
        // Each move restarts the timer, so the tip appears only after the pointer has rested for
        // 256 ms.
        m_tipTimer.start();
    }
}

void CVListWnd::mouseReleaseEvent(QMouseEvent*) {
    m_mouseDown = false;
    m_pressRow = -1;
}

void CVListWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    int row = RowAt(event->position().toPoint().y());
    if (row < 0) {
        return;
    }
    // A row of 0 or more means that RowAt found a model, so m_tree needs no check here.
    if (m_tree->RowHasChildren(row)) {
        ToggleRow(row, !m_tree->IsRowOpen(row));
    } else {
        SetSelection(row);
        Activate(row);
    }
}

void CVListWnd::leaveEvent(QEvent* event) {
    m_tipTimer.stop();
    m_hoverRow = -1;
    QAbstractScrollArea::leaveEvent(event);
}

void CVListWnd::contextMenuEvent(QContextMenuEvent* event) {
    HideTip();
    QPoint local =
        event->reason() == QContextMenuEvent::Keyboard
            ? (m_selection >= 0 ? TextRect(m_selection).topLeft() + QPoint(4, 4) : QPoint(4, 4))
            : event->pos(); // the scroll area hands on viewport positions
    // A menu opened from the keyboard belongs to the selected row, wherever the pointer is. A
    // right click on empty space leaves the selection alone and reports row -1.
    int row = event->reason() == QContextMenuEvent::Keyboard ? m_selection : RowAt(local.y());
    if (row >= 0) {
        SetSelection(row);
    }
    Q_EMIT contextMenuRequested(viewport()->mapToGlobal(local), row);
}

// ---- tip ----

bool CVListWnd::IsTipVisible() const {
    return SharedTip() && SharedTip()->isVisible() && m_tip == SharedTip();
}

QString CVListWnd::TipText() const {
    return IsTipVisible() ? SharedTip()->text() : QString();
}

void CVListWnd::HideTip() {
    m_tipTimer.stop();
    if (m_tip && m_tip == SharedTip()) {
        m_tip->hide();
    }
}

void CVListWnd::ShowTip() {
    int row = m_hoverRow;
    // The list may have scrolled or changed while the timer ran, so the remembered row is checked
    // again.
    if (!m_tree || row < 0 || row >= RowCount() || row < m_topRow ||
        row >= m_topRow + RowsInView() + 1) {
        return;
    }
    const QString text = RowText(row);
    QFontMetrics fm(m_font);
    const int room = viewport()->width() - TextX(row) - 2;
    // A tip is shown only for text that doesn't fit in its row.
    if (fm.horizontalAdvance(text) <= room) {
        return;
    }
    QPointer<QLabel>& tip = SharedTip();
    if (!tip) {
        tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        tip->setAttribute(Qt::WA_ShowWithoutActivating);
        tip->setTextFormat(Qt::PlainText);
        tip->setMargin(0);
        tip->setIndent(0);
    }
    const bool selected = row == m_selection && hasFocus();
    const QPalette& pal = palette();
    QPalette tipPal = tip->palette();
    tipPal.setColor(QPalette::Window, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    tipPal.setColor(QPalette::WindowText,
                    pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    tip->setPalette(tipPal);
    tip->setAutoFillBackground(true);
    tip->setFont(m_font);
    tip->setContentsMargins(2, 0, 3, 0);
    tip->setText(text);
    tip->setFixedSize(fm.horizontalAdvance(text) + 6, m_rowHeight);
    QRect band = TextRect(row);
    // The tip lies exactly over the row: TextRect starts one pixel below the row's top, hence the
    // -1. The left margin of 2 puts the tip's text where PaintRow draws it.
    tip->move(viewport()->mapToGlobal(QPoint(band.left(), band.top() - 1)));
    m_tip = tip;
    tip->show();
    tip->raise();
}

// ---- drag and drop ----

QMimeData* CVListWnd::MakeDragData(int row) const {
    if (!m_tree || row < 0 || row >= RowCount() || !te::IsDrugKind(RowKind(row))) {
        return nullptr;
    }
    const QString text = RowText(row);
    std::string block =
        EncodeDragBlock({m_tree->GetRowCode(row), m_windowNumber}, QStringToText(text));
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kDrugMimeType),
                  QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    return data;
}

void CVListWnd::StartDrag(int row) {
    QMimeData* data = MakeDragData(row);
    if (!data) {
        return;
    }
    // Code and text are read before exec(), because a drop on this list can change its rows while
    // the drag runs and the index might then mean another row.
    const std::uint32_t identifier = m_tree->GetRowCode(row);
    const QString text = RowText(row);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setDragCursor(list_icons::DragCursor(false).pixmap(), Qt::MoveAction);
    drag->setDragCursor(list_icons::DragCursor(true).pixmap(), Qt::CopyAction);
    connect(drag, &QDrag::actionChanged, this, [this, text](Qt::DropAction action) {
        if (action == Qt::MoveAction) {
            Q_EMIT statusTextChanged(tr("Move %1").arg(text));
        } else if (action == Qt::CopyAction) {
            Q_EMIT statusTextChanged(tr("Copy %1").arg(text));
        }
    });
    Q_EMIT statusTextChanged(tr("%1 %2").arg(m_moveAllowed ? tr("Move") : tr("Copy"), text));
    Qt::DropActions allowed = Qt::CopyAction;
    if (m_moveAllowed) {
        allowed |= Qt::MoveAction;
    }
    Qt::DropAction result = drag->exec(allowed, m_moveAllowed ? Qt::MoveAction : Qt::CopyAction);
    Q_EMIT statusTextChanged(QString());
    DragFinished(identifier, result);
}

void CVListWnd::DragFinished(std::uint32_t identifier, Qt::DropAction action) {
    // The source removes its drug only after a completed move, when the target has already added
    // it. It goes by the drug's code, not by its row, as rows may have shifted.
    if (action == Qt::MoveAction && m_moveAllowed && m_dropOwner) {
        m_dropOwner->RemoveDrug(identifier);
    }
}

Qt::DropAction CVListWnd::DropEffect(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                     Qt::DropActions possible) const {
    if (!m_dropEnabled || !m_dropOwner || !data) {
        return Qt::IgnoreAction;
    }
    const QByteArray bytes = data->data(QString::fromLatin1(kDrugMimeType));
    auto block = DecodeDragBlock(std::string_view(bytes.constData(), bytes.size()));
    if (!block) {
        return Qt::IgnoreAction;
    }
    const bool fromElsewhere = block->sourceWindow != m_windowNumber;
    // A drag from another list moves unless Ctrl is held; one that started in this window copies.
    // If a copy-only source is dragged here without Ctrl, the wanted move isn't on offer and the
    // code below falls back to copy.
    const Qt::DropAction wanted =
        fromElsewhere && !(modifiers & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
    if (possible & wanted) {
        return wanted;
    }
    // The source cannot do what this window would choose (a general list never gives its
    // drugs away): the other action, when the source offers it, still adds the drug.
    const Qt::DropAction other = wanted == Qt::MoveAction ? Qt::CopyAction : Qt::MoveAction;
    return (possible & other) ? other : Qt::IgnoreAction;
}

Qt::DropAction CVListWnd::DropMimeData(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                       Qt::DropActions possible) {
    Qt::DropAction effect = DropEffect(data, modifiers, possible);
    if (effect == Qt::IgnoreAction) {
        return effect;
    }
    const QByteArray bytes = data->data(QString::fromLatin1(kDrugMimeType));
    auto block = DecodeDragBlock(std::string_view(bytes.constData(), bytes.size()));
    // DropEffect has already decoded the same data and checked the owner, so both can be used
    // directly. When AddDrug refuses, the drop is reported as ignored, and the source therefore
    // keeps its drug.
    return m_dropOwner->AddDrug(block->identifier) ? effect : Qt::IgnoreAction;
}

void CVListWnd::dragEnterEvent(QDragEnterEvent* event) {
    Qt::DropAction effect =
        DropEffect(event->mimeData(), event->modifiers(), event->possibleActions());
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CVListWnd::dragMoveEvent(QDragMoveEvent* event) {
    // Worked out anew on each move, so pressing or releasing Ctrl during the drag changes the
    // action.
    Qt::DropAction effect =
        DropEffect(event->mimeData(), event->modifiers(), event->possibleActions());
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CVListWnd::dropEvent(QDropEvent* event) {
    Qt::DropAction result =
        DropMimeData(event->mimeData(), event->modifiers(), event->possibleActions());
    if (result == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The chosen action can differ from the one Qt proposed, so it is set explicitly before
    // accept(); the source's exec() returns it.
    event->setDropAction(result);
    event->accept();
}

} // namespace qla
