#include "app/ui/startup_screen.h"

#include "app/ui/shell_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace qla {

CStartupScreen::CStartupScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("CStartupScreen"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    QScreen* screen = QGuiApplication::primaryScreen();
    qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    m_picture = shell_pictures::Startup(ratio);
    if (screen) {
        QRect area = screen->geometry();
        move(area.left() + (area.width() - kWidth) / 2, area.top() + (area.height() - kHeight) / 2);
    }
    show();
    // Painted now, in full: nothing else gets to paint until the restore is over.
    repaint();
}

void CStartupScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A missing picture leaves an empty window for the same time.
    painter.fillRect(rect(), QColor(0x1D, 0x44, 0x78));
    if (!m_picture.isNull()) {
        painter.drawPixmap(QPoint(0, 0), m_picture);
    }
    // The thin frame of the screen.
    painter.setPen(QColor(0x10, 0x28, 0x48));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qla
