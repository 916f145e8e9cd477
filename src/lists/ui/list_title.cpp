/*
 * Paints the path from the top level of a drug tree down to one row, a line for each level with
 * its icon and text. SetRow stores the entry numbers of the row and its ancestors, and painting
 * fetches icons and texts from the tree at that moment. The tree isn't owned, so it must stay
 * alive until SetRow is given another tree or null.
 */
#include "lists/ui/list_title.h"

#include "base/ui/qt_text.h"
#include "lists/drug_tree.h"
#include "lists/ui/list_icons.h"

#include <QPainter>

#include <algorithm>

namespace qla {

CListTitle::CListTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("m_Title"));
    m_back = palette().color(QPalette::Button);
    m_text = palette().color(QPalette::WindowText);
    m_line = m_text;
    // The list's own face: its height keeps each title line at the 19 pixels the layout gives it.
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(13);
    setFont(face);
}

void CListTitle::SetRow(CDrugTree* tree, int row) {
    m_tree = tree;
    if (!tree) {
        m_levels = {-1, -1, -1, -1};
        update();
        return;
    }
    int entry = tree->GetEntryAtRow(row);
    int level = tree->GetLevel(entry);
    // A row whose level isn't 0 to 3 leaves the stored entries unchanged.
    if (level < 0 || level > 3) {
        return;
    }
    m_levels = {-1, -1, -1, -1};
    int r = row;
    // Fills from the row upwards: for a row at level 2, slot 2 gets its own entry, slot 1 its
    // parent and slot 0 the top. Deeper slots keep -1 and aren't painted.
    for (int k = level; k >= 0 && r >= 0; --k) {
        m_levels[static_cast<std::size_t>(k)] = tree->GetEntryAtRow(r);
        r = tree->GetParentRow(r);
    }
    update();
}

int CListTitle::LineHeight() const {
    return std::max(18, fontMetrics().height()) + 1;
}

void CListTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_back);
    if (!m_tree) {
        return;
    }
    const int r = LineHeight();
    const int columns[4] = {0, 9, 28, 38};
    for (int k = 0; k < 4; ++k) {
        int entry = m_levels[static_cast<std::size_t>(k)];
        if (entry < 0) {
            continue;
        }
        // With r = 19, level 2 starts at (39, 38). Its connector runs down x = 28 from 38 to 47,
        // then right to 38, just short of the icon.
        QPoint at = k == 0 ? QPoint(2, 2) : QPoint(19 * k + 1, k * r);
        if (k > 0) {
            const int x = columns[k];
            const int mid = (2 * k + 1) * r / 2;
            p.setPen(QPen(m_line, 1));
            p.drawLine(x, k * r, x, mid);
            p.drawLine(x, mid, 19 * k, mid);
        }
        int icon = m_tree->GetIconNumber(entry);
        int x = at.x();
        // Icon numbers count from 1 and slots from 0, with 0 for no icon. Number 11 means slot 10,
        // which is empty, so the text isn't moved right.
        QPixmap pix = icon > 0 ? list_icons::Slot(icon - 1, devicePixelRatioF()) : QPixmap();
        if (!pix.isNull()) {
            p.drawPixmap(at.x(), at.y() + (r - 1 - 16) / 2, pix);
            x += 19;
        }
        std::string text;
        m_tree->GetEntryTextOf(entry, text);
        p.setPen(m_text);
        p.drawText(QRect(x, at.y(), width() - x, r - 1), Qt::AlignLeft | Qt::AlignVCenter,
                   TextToQString(text));
    }
}

} // namespace qla
