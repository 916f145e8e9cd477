/*
 * Lays out the text view under a fixed band and keeps the heading in the band in step with the
 * text. The text view reports sections by two signals: a request goes to ShowSection, which also
 * scrolls, while a caret move goes straight to SetCurrentSection. Both paths meet in
 * SetCurrentSection, which repaints the band and emits currentSectionChanged only when the section
 * differs. paintEvent then draws the icon and heading from m_section.
 */
#include "druginfo/ui/full_view.h"

#include "druginfo/ui/format_full_drug_view.h"
#include "format/ui/section_icons.h"

#include <QPaintEvent>
#include <QPainter>
#include <QToolBar>

namespace qla {

namespace {

constexpr int kTextLeft = 6;
constexpr int kTextRightGap = 4;
constexpr int kBarLeft = 4;

} // namespace

CFullView::CFullView(CFontSet* fonts, QWidget* parent) : QWidget(parent) {
    m_text = new CFormatFullDrugView(fonts, this);
    m_text->setObjectName(QStringLiteral("drugText"));
    setFocusProxy(m_text);
    m_text->ControlWidget()->setAccessibleName(tr("Drug information"));
    m_text->ControlWidget()->SetSectionNamer(&CFullView::SectionName);
    connect(m_text, &CFormatFullDrugView::sectionRequested, this, &CFullView::ShowSection);
    connect(m_text, &CFormatFullDrugView::caretSection, this, &CFullView::SetCurrentSection);
}

void CFullView::SetBandBar(QToolBar* bar) {
    m_bar = bar;
    // Reparenting hides a widget, so the bar has to be shown again after it is placed. A bar 24
    // pixels high lands at y = (32 - 24) / 2 = 4.
    bar->setParent(this);
    bar->move(kBarLeft, (kBandHeight - bar->sizeHint().height()) / 2);
    bar->resize(bar->sizeHint());
    bar->show();
    update(0, 0, width(), kBandHeight);
}

QString CFullView::SectionName(int section) {
    switch (section) {
    case 0:
        return tr("Names");
    case 1:
        return tr("Uses");
    case 2:
        return tr("How to Use");
    case 3:
        return tr("Side Effects");
    case 4:
        return tr("Precautions");
    case 5:
        return tr("Interactions");
    case 6:
        return tr("Drug Tips & Label Warnings");
    case 7:
        return tr("Dosage Information");
    case 8:
        return tr("Storage");
    case 9:
        return tr("Related Drugs");
    case 10:
        return tr("Important Note");
    // An empty name makes paintEvent leave the band without icon and heading.
    default:
        return {};
    }
}

bool CFullView::ShowSection(int section) {
    CFormatDrugControl& control = m_text->DrugControl();
    // When the text lacks the section, neither the heading nor the scroll position changes.
    if (!control.HasText() || !control.SectionExists(section)) {
        return false;
    }
    SetCurrentSection(section);
    control.ScrollToSection(section);
    m_text->ResetScrollBar();
    m_text->ControlWidget()->update();
    return true;
}

void CFullView::SetCurrentSection(int section) {
    // Caret moves within one section stop here, without a repaint or a signal.
    if (section == m_section) {
        return;
    }
    m_section = section;
    update(0, 0, width(), kBandHeight);
    Q_EMIT currentSectionChanged(section);
}

void CFullView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    if (!event->rect().intersects(QRect(0, 0, width(), kBandHeight))) {
        return;
    }
    // The section the reader is in, to the right of the bar: its icon and its heading.
    int x = (m_bar ? m_bar->geometry().right() : 0) + 14;
    QString name = SectionName(m_section);
    if (name.isEmpty() || !m_text->DrugControl().HasText()) {
        return;
    }
    const int iconSize = 18;
    SectionToolIcon(m_section).paint(&p,
                                     QRect(x, (kBandHeight - iconSize) / 2, iconSize, iconSize));
    // Without a bar x began at 14, so the icon starts there at y = (32 - 18) / 2 = 7 and the
    // heading starts at 14 + 18 + 6 = 38. The heading's box ends 8 pixels before the right edge.
    x += iconSize + 6;
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(x, 0, width() - x - 8, kBandHeight), Qt::AlignVCenter | Qt::AlignLeft, name);
}

void CFullView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A view of 400 by 300 gives the text 390 by 268 pixels at (6, 32). The lower bound of 0
    // covers a window smaller than the band and margins.
    m_text->setGeometry(kTextLeft, kBandHeight, std::max(0, width() - kTextLeft - kTextRightGap),
                        std::max(0, height() - kBandHeight));
}

} // namespace qla
