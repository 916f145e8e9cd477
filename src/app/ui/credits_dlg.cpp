/*
 * Shows a picture beside a credits text that scrolls in a loop. The constructor measures the text,
 * draws it once into an image and derives the dialog's layout from the measured size. While exec
 * runs, a timer calls Step, which takes new bands from the scroll object, and paintEvent copies
 * those rows from the image. If the picture or the image can't be made, the constructor stops
 * early and exec returns at once.
 */
#include "app/ui/credits_dlg.h"

#include "app/about_text.h"
#include "app/ui/shell_pictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace qla {

namespace {

constexpr QPoint kPicturePlace(15, 10);

} // namespace

CCreditsDlg::CCreditsDlg(QWidget* parent, const QString& givenText) : QDialog(parent) {
    setObjectName(QStringLiteral("CCreditsDlg"));
    setWindowTitle(QStringLiteral("Credits"));
    const qreal ratio = devicePixelRatioF();
    m_picture = shell_pictures::Credits(ratio);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Leaving here keeps m_ready false and m_scroll null, which exec and Step test for.
    if (m_picture.isNull()) {
        return;
    }
    QString text = givenText.isEmpty()
                       ? QString::fromLatin1(about::CreditsText().data(),
                                             static_cast<qsizetype>(about::CreditsText().size()))
                       : givenText;

    // A 20-pixel roman face of normal weight, measured as one block of lines.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(20);
    QFontMetrics metrics(font);
    // Without a wrap flag lines break only at newlines, so the block is as wide as the longest
    // line.
    QRect block = metrics.boundingRect(QRect(0, 0, 10000, 100000), Qt::AlignLeft, text);
    m_textWidth = std::max(1, block.width());
    const int textHeight = std::max(1, block.height());
    // The image is sized in device pixels: a 300 by 900 text at ratio 2 takes 600 by 1800. Setting
    // the ratio below lets the painter keep using logical units.
    m_text = QImage(QSize(m_textWidth, textHeight) * ratio, QImage::Format_RGB32);
    if (m_text.isNull()) {
        return;
    }
    m_text.setDevicePixelRatio(ratio);
    m_text.fill(palette().color(QPalette::Button));
    {
        QPainter painter(&m_text);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, m_textWidth, textHeight), Qt::AlignLeft, text);
    }

    const QSize pictureSize = shell_pictures::kCreditsSize;
    m_x = pictureSize.width() + 40;
    m_y = 20;
    QSize button = m_ok->sizeHint().expandedTo(QSize(80, 26));
    setFixedSize(m_textWidth + 60 + pictureSize.width(), pictureSize.height() + 40);
    // Centres the button under the text column, which ends 20 pixels from the right edge. For a
    // text 300 wide and a button 80 wide, the button starts 110 + 80 + 20 = 210 from that edge.
    m_ok->setGeometry(width() - (m_textWidth - button.width()) / 2 - button.width() - 20,
                      height() - button.height() - 20, button.width(), button.height());
    // Leaves 20 pixels between text and button and 20 below the button. With a height of 340 and a
    // button of 26 this gives 340 - 20 - 26 - 40 = 254.
    m_visibleHeight = std::max(0, height() - m_y - button.height() - 40);
    m_scroll = std::make_unique<CCreditsScroll>(textHeight, m_visibleHeight);
    m_bands = m_scroll->Bands();

    m_timer.setInterval(CCreditsScroll::kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CCreditsDlg::Step);
    m_ready = true;
}

int CCreditsDlg::exec() {
    if (!m_ready) {
        return 0;
    }
    if (QScreen* s = screen()) {
        QRect area = s->geometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    // Ticks run only while the dialog is up, so each later exec goes on from where the scroll
    // stopped.
    m_timer.start();
    int result = QDialog::exec();
    m_timer.stop();
    return result;
}

void CCreditsDlg::Step() {
    if (!m_scroll) {
        return;
    }
    m_bands = m_scroll->Tick();
    update(TextWindow());
}

void CCreditsDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.drawPixmap(kPicturePlace, m_picture);
    }
    const qreal ratio = m_text.devicePixelRatio();
    for (const CCreditsScroll::SBand& band : m_bands) {
        QRectF target(m_x, m_y + band.targetTop, m_textWidth, band.rows);
        // The target is in logical units but the source rectangle is in the image's own pixels,
        // hence the ratio on this side only.
        QRectF source(0, band.sourceTop * ratio, m_textWidth * ratio, band.rows * ratio);
        painter.drawImage(target, m_text, source);
    }
}

} // namespace qla
