#pragma once

#include "base/ui/qt_text_device.h"
#include "format/format_control.h"
#include "format/format_host.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qla {

// The window of a format control: it owns the control, turns paint, size, key, mouse, wheel and
// focus events into calls on it and answers the control's requests (repaints, the caret, the
// clipboard). What the control asks of its hosting view comes out as signals.
class CFormatWidget : public QWidget, public CFormatHost {
    Q_OBJECT
public:
    // control: the model to show; null makes an interactive drug-text control.
    explicit CFormatWidget(std::unique_ptr<CFormatControl> control = nullptr,
                           QWidget* parent = nullptr);
    ~CFormatWidget() override;

    CFormatControl& Control() { return *m_control; }
    const CFormatControl& Control() const { return *m_control; }
    // Replaces the control (the drug views put their own in place of the plain one).
    void SetControl(std::unique_ptr<CFormatControl> control);
    // Asked on every resize; answering true skips the relayout (the frame is minimized).
    void SetSkipResize(std::function<bool()> skip) { m_skipResize = std::move(skip); }
    // Names a section of the text for a screen reader (the drug views set the headings).
    void SetSectionNamer(std::function<QString(int)> namer) { m_sectionNamer = std::move(namer); }
    const std::function<QString(int)>& SectionNamer() const { return m_sectionNamer; }
    // The caret's rectangle while it is shown, in widget pixels; empty when hidden.
    QRect CaretRect() const { return m_caretShown ? m_caretRect : QRect(); }

    // The icon table of the markup's icon code, drawn for the given device pixel ratio.
    static QPixmap IconFor(int number, qreal devicePixelRatio);

    // CFormatHost
    void UpdateScrollPos(int topLine) override;
    void CaretLineChanged(int line) override;
    bool SkipResize() override;
    void PostCommand(int command) override;
    void Invalidate() override;
    void RepaintRows(int top, int bottom) override;
    void ScrollContents(int dy) override;
    bool HasFocus() const override;
    void TakeFocus() override;
    void ShowCaret(int x, int y, int height) override;
    void HideCaret() override;
    void SetClipboardText(std::string_view text) override;
    void SetWaitCursor(bool on) override;

Q_SIGNALS:
    void scrolled(int topLine);
    void caretLineChanged(int line);
    // A command the control posts (the section commands of Alt+letter keys).
    void commandPosted(int command);
    // A right click, the menu key or Shift+F10: where to show the context menu, in this widget.
    void contextMenuWanted(QPoint position);
    // After a key or a click that may have changed the selection.
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Wire();
    void DragScroll();

    std::unique_ptr<CFormatControl> m_control;
    CQtTextDevice m_device;
    std::function<bool()> m_skipResize;
    std::function<QString(int)> m_sectionNamer;
    QRect m_caretRect;
    bool m_caretShown = false;
    bool m_caretOn = false;
    QTimer m_blink;
    // Scrolls while a drag selection is held above or below the text.
    QTimer m_dragTimer;
    QPoint m_dragPoint;
    int m_wheelRemainder = 0;
};

} // namespace qla
