#include "app/ui/pane_focus.h"

#include <QApplication>
#include <QSplitter>
#include <QWidget>

namespace qla {

namespace {

// The widget of a pane that should take the focus: the one it last had, else its first focusable
// widget in tab order, else the pane itself when it takes the focus.
QWidget* FocusTarget(QWidget* pane) {
    if (!pane->isVisible() || !pane->isEnabled()) {
        return nullptr;
    }
    if (QWidget* last = pane->focusWidget(); last && last != pane && last->isVisible()) {
        return last;
    }
    if (pane->focusPolicy() & Qt::TabFocus) {
        return pane;
    }
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisible() && child->isEnabled()) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

bool MovePaneFocus(QWidget* window, bool forward) {
    if (!window) {
        return false;
    }
    QSplitter* splitter = window->findChild<QSplitter*>();
    if (!splitter || splitter->count() < 2) {
        return false;
    }
    const int count = splitter->count();
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < count; ++i) {
        QWidget* pane = splitter->widget(i);
        if (focus && (focus == pane || pane->isAncestorOf(focus))) {
            current = i;
            break;
        }
    }
    for (int step = 1; step <= count; ++step) {
        int index = current < 0 ? (forward ? step - 1 : count - step)
                                : ((current + (forward ? step : -step)) % count + count) % count;
        if (index == current) {
            break;
        }
        if (QWidget* target = FocusTarget(splitter->widget(index))) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace qla
