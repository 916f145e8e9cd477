#pragma once

#include <QTimer>
#include <QWidget>

class QLineEdit;

namespace qla {

// The small up/down button beside a margin edit of the Custom Print sheet. Its upper half steps
// the margin a quarter inch up, its lower half down: once on the press, then every 125 ms while
// the mouse button is held.
class CMarginStepButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 125;

    explicit CMarginStepButton(QLineEdit* edit, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    // One step on the edit: the new value, all of it selected, and the focus.
    void Step(bool up);
    bool IsRepeating() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Stop();

    QLineEdit* m_edit;
    QTimer m_timer;
    bool m_up = true;
    bool m_pressed = false;
};

} // namespace qla
