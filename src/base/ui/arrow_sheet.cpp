/*
 * Builds a tabbed dialog and gives its button row arrow-key navigation. The sheet is the event
 * filter of each button, so a Left or Right press reaches eventFilter first and goes on to
 * MoveFocus, which looks for the next usable button. RearrangeButtons moves the buttons in the
 * layout only; m_buttons keeps its order, which the accessors and the focus ring index by.
 */
#include "base/ui/arrow_sheet.h"

#include "base/button_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qla {

CArrowSheet::CArrowSheet(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_tabs = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);

    const char* texts[kButtonCount] = {"OK", "Cancel", "&Apply", "&Help"};
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // take Enter over from OK.
        m_buttons[i]->setAutoDefault(false);
        m_buttons[i]->installEventFilter(this);
        m_row->addWidget(m_buttons[i]);
    }
    layout->addLayout(m_row);
    OkButton()->setDefault(true);

    connect(OkButton(), &QPushButton::clicked, this, &CArrowSheet::PressOk);
    connect(CancelButton(), &QPushButton::clicked, this, &CArrowSheet::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(HelpButton(), &QPushButton::clicked, this, &CArrowSheet::helpRequested);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &CArrowSheet::helpRequested);
}

int CArrowSheet::AddPage(QWidget* page, const QString& title) {
    return m_tabs->addTab(page, title);
}

void CArrowSheet::SetActivePage(int index) {
    m_tabs->setCurrentIndex(index);
}

int CArrowSheet::ActivePage() const {
    return m_tabs->currentIndex();
}

void CArrowSheet::RearrangeButtons() {
    // Apply takes OK's place, OK takes Cancel's and Cancel takes Apply's: the row then reads
    // OK, Cancel, Help with nothing missing where Apply was.
    const int first = m_row->indexOf(OkButton());
    // All four leave the layout before any goes back, so the saved index is again the start of the
    // row. In a fresh row the stretch is item 0, first is 1 and the buttons land at 1 to 4.
    for (QPushButton* button : m_buttons) {
        m_row->removeWidget(button);
    }
    QPushButton* order[] = {ApplyButton(), OkButton(), CancelButton(), HelpButton()};
    for (int i = 0; i < kButtonCount; ++i) {
        m_row->insertWidget(first + i, order[i]);
    }
    ApplyButton()->setEnabled(false);
    ApplyButton()->hide();
    HelpButton()->setText(QStringLiteral("&How Do I?"));
}

void CArrowSheet::reject() {
    // The sheet's own undo runs before the dialog closes.
    OnCancel();
    QDialog::reject();
}

void CArrowSheet::PressOk() {
    if (OnOk()) {
        accept();
    }
}

bool CArrowSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            for (int i = 0; i < kButtonCount; ++i) {
                if (watched == m_buttons[i]) {
                    MoveFocus(i, key == Qt::Key_Right ? 1 : -1);
                    // The key is consumed even when the focus stays put, so Qt's own arrow
                    // handling for buttons does not act on it too.
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CArrowSheet::MoveFocus(int from, int step) {
    std::array<bool, kButtonCount> usable{};
    for (int i = 0; i < kButtonCount; ++i) {
        // isVisibleTo looks at the button relative to the sheet, so an Apply hidden by
        // RearrangeButtons drops out of the ring.
        usable[i] = m_buttons[i]->isVisibleTo(this) && m_buttons[i]->isEnabled();
    }
    const int to = NextInRing(usable, from, step);
    if (to >= 0 && to != from) {
        m_buttons[to]->setFocus(Qt::TabFocusReason);
    }
}

} // namespace qla
