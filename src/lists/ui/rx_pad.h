#pragma once

#include <QColor>
#include <QWidget>

namespace qla {

// The picture button of the prescription pad: opens a closed heading (mode 0), closes an open
// one (mode 1) or opens the drug information (mode 2).
class CRXPad : public QWidget {
    Q_OBJECT
public:
    explicit CRXPad(QWidget* parent = nullptr);
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    bool IsPressed() const { return m_pressed; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // Mode 2: the Drug Information command; otherwise the pad-click message to the parent. Both
    // are queued, so the list changes after the click has returned.
    void drugInformationRequested();
    void padClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Click();
    int m_mode = 2;
    bool m_pressed = false;
};

// The strip at the bottom of the preview pane holding the pad button, centred.
class CRXPadChild : public QWidget {
    Q_OBJECT
public:
    explicit CRXPadChild(QWidget* parent = nullptr);
    // 9 hides the button; any other mode shows it and passes the mode on.
    void SetMode(int mode);
    CRXPad* Button() const { return m_button; }
    void SetBackColor(const QColor& c) {
        m_back = c;
        update();
    }
    void SetForeColor(const QColor& c) {
        m_fore = c;
        update();
    }
    void SetDither(bool on) {
        m_dither = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Centre();
    CRXPad* m_button;
    QColor m_back;
    QColor m_fore;
    bool m_dither = false;
};

} // namespace qla
