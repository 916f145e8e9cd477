/*
 * Builds the About box in its constructor, from the heading down to the buttons, and opens the
 * credits from there. The title, data line and notices come from the about functions as Latin-1
 * bytes and pass through one conversion. Placing the box waits for showEvent, when its final size
 * is known.
 */
#include "app/ui/about_dlg.h"

#include "app/about_text.h"
#include "app/ui/credits_dlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qla {

namespace {

QString Latin(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CAboutDlg::CAboutDlg(CSettingsStore& store, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Quellora"));

    auto* icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/quellora.svg")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    // AE is the registered sign as a single Latin-1 byte, which would not be valid UTF-8, so this
    // text must go through Latin. The space after it also ends the hex escape.
    const std::string templateText = "Quellora \xAE 4.5";
    m_title = new QLabel(Latin(about::TitleLine(templateText, about::BuildDate())));
    m_title->setObjectName(QStringLiteral("static260"));
    QFont bold = m_title->font();
    bold.setBold(true);
    // A 10-point dialog font gives a 12-point title.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);

    auto* dataPrefix = new QLabel(QStringLiteral("(Drug Information  -"));
    m_data = new QLabel(Latin(about::DataLine(store)));
    m_data->setObjectName(QStringLiteral("static257"));
    auto* dataRow = new QHBoxLayout;
    dataRow->setSpacing(4);
    dataRow->addWidget(dataPrefix);
    dataRow->addWidget(m_data);
    dataRow->addStretch();

    auto* heading = new QVBoxLayout;
    heading->addWidget(m_title);
    heading->addLayout(dataRow);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(heading, 1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* notices = new QLabel(Latin(about::LegalNotices()));
    notices->setWordWrap(true);
    notices->setMinimumWidth(380);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // A button with the action role does not emit accepted, so Credits leaves this dialog open
    // while OK closes it.
    m_credits = buttons->addButton(QStringLiteral("&Credits"), QDialogButtonBox::ActionRole);
    m_credits->setObjectName(QStringLiteral("button102"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_credits, &QPushButton::clicked, this, [this] {
        // exec returns only when the credits are closed, so a local object lives long enough.
        CCreditsDlg credits(this);
        credits.exec();
    });

    // Installing the layout on the dialog makes it the parent of the widgets added below,
    // including those in nested layouts, and so their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(line);
    layout->addWidget(notices);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAboutDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* s = screen()) {
        // Centres on the whole screen, not the area left free by panels, each time the box is
        // shown. On a 1920 by 1080 screen at the origin the centre is 959, 539, so a 400 by 300
        // box moves to 759, 389.
        QRect area = s->geometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
}

} // namespace qla
