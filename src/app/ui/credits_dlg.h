#pragma once

#include "app/credits_scroll.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <memory>

class QPushButton;

namespace qla {

// Credits: the program's picture beside a text that scrolls up smoothly, 2 pixels every 40 ms,
// and starts again from its top without a gap. The text is drawn once into an image; each tick
// only copies rows of it.
class CCreditsDlg : public QDialog {
    Q_OBJECT
public:
    // The text may be given for tests; by default it is the program's credits.
    explicit CCreditsDlg(QWidget* parent = nullptr, const QString& text = QString());

    // Whether the picture and the text image could be made (the dialog closes at once if not).
    bool IsReady() const { return m_ready; }
    const CCreditsScroll& Scroll() const { return *m_scroll; }
    // The rectangle of the text window in the client area.
    QRect TextWindow() const { return QRect(m_x, m_y, m_textWidth, m_visibleHeight); }
    QSize TextImageSize() const { return m_text.size() / m_text.devicePixelRatio(); }
    QTimer& Timer() { return m_timer; }
    // One tick, as the timer does it.
    void Step();

    int exec() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QImage m_text;
    std::unique_ptr<CCreditsScroll> m_scroll;
    std::vector<CCreditsScroll::SBand> m_bands;
    QTimer m_timer;
    QPushButton* m_ok = nullptr;
    int m_x = 0;
    int m_y = 20;
    int m_textWidth = 0;
    int m_visibleHeight = 0;
    bool m_ready = false;
};

} // namespace qla
