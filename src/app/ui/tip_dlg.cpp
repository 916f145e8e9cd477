/*
 * Shows tips over a painted background, with every control placed by fixed coordinates that fit
 * the picture. The constructor builds and connects the controls, then shows the first tip through
 * ShowNextTip, which the Next button calls again. The check box writes to m_model at once, but
 * only accept passes the options to the model's Ok, so leaving by another way skips that step.
 */
#include "app/ui/tip_dlg.h"

#include "app/ui/shell_pictures.h"
#include "base/app_options.h"
#include "base/string_table.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace qla {

namespace {

// The tip text sits in the white area right of the picture's blue band, under its heading.
constexpr QRect kTipArea(116, 66, 396, 118);

} // namespace

CTipDlg::CTipDlg(CAppOptions& options, QWidget* parent)
    : QDialog(parent), m_options(options), m_model(options) {
    setObjectName(QStringLiteral("CTipDlg"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setFixedSize(shell_pictures::kTipBackgroundSize);
    m_background = shell_pictures::TipBackground(devicePixelRatioF());

    // Static texts and buttons stand on white, as the picture under them is.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x1F, 0x23, 0x28));

    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("tip237"));
    m_tip->setGeometry(kTipArea);
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setPalette(white);
    QFont tipFont = m_tip->font();
    // The tip is set 15 percent larger than the dialog's text: 10 points become 11.5.
    tipFont.setPointSizeF(tipFont.pointSizeF() * 1.15);
    m_tip->setFont(tipFont);

    m_showTips = new QCheckBox(QStringLiteral("&Show tips at program startup"), this);
    m_showTips->setObjectName(QStringLiteral("check129"));
    m_showTips->setPalette(white);
    m_showTips->setGeometry(116, 222, 220, 24);

    m_more = new QPushButton(QStringLiteral("&More Tips..."), this);
    m_more->setObjectName(QStringLiteral("button335"));
    m_next = new QPushButton(QStringLiteral("&Next Tip >>"), this);
    m_next->setObjectName(QStringLiteral("button235"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("button1"));
    m_ok->setDefault(true);
    // Buttons are laid out from the right edge inwards, OK first. In the 530-pixel window x starts
    // at 512; an OK button 86 wide sits at 426, and the next one ends at 418, leaving a gap of 8.
    int x = width() - 18;
    for (QPushButton* button : {m_ok, m_next, m_more}) {
        // The minimum keeps short captions from making narrow buttons; a longer caption still gets
        // the width it needs.
        QSize size = button->sizeHint().expandedTo(QSize(86, 26));
        x -= size.width();
        button->setGeometry(x, 190, size.width(), size.height());
        x -= 8;
    }

    connect(m_next, &QPushButton::clicked, this, &CTipDlg::ShowNextTip);
    connect(m_more, &QPushButton::clicked, this,
            [this] { Q_EMIT helpRequested(kMoreTipsContext); });
    connect(m_ok, &QPushButton::clicked, this, &CTipDlg::accept);
    connect(m_showTips, &QCheckBox::toggled, this, [this](bool on) { m_model.SetWelcome(on); });

    ShowNextTip();
    // The toggled connection already exists, so a box that starts checked writes the same value
    // back to the model.
    m_showTips->setChecked(m_model.Welcome());
}

void CTipDlg::ShowNextTip() {
    int id = m_model.NextTip();
    // A tip that cannot be found shows nothing rather than a stale text.
    m_tip->setText(QString::fromLatin1(LoadStringOr(id).c_str()));
}

void CTipDlg::accept() {
    // Runs before QDialog::accept, so the model has done its part by the time exec returns.
    m_model.Ok(m_options);
    QDialog::accept();
}

void CTipDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, whatever window it belongs to.
    if (QScreen* s = screen()) {
        QRect area = s->geometry();
        // The screen's geometry has its own origin, so this also works on a second monitor. On
        // 1920 by 1080 at the origin the centre is (959, 539), which puts the 530 by 260 dialog at
        // (694, 409).
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    // The constructor may have used another screen's ratio; the picture is drawn again if the
    // ratio now differs. A null pixmap reports a ratio of 1, so a failed picture is tried again
    // only on screens with another ratio.
    if (!qFuzzyCompare(m_background.devicePixelRatio(), devicePixelRatioF())) {
        m_background = shell_pictures::TipBackground(devicePixelRatioF());
    }
}

void CTipDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_background.isNull()) {
        // Drawing into the whole rectangle fits the picture to the window, whatever pixel ratio it
        // was made at.
        painter.drawPixmap(rect(), m_background);
    }
}

} // namespace qla
