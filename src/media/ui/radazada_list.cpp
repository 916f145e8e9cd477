/*
 * Shows the slide-show topics as a sorted list and runs the chosen one. RestoreState gives the
 * window its title and first placement, and InitialUpdate fills the rows. Each row carries its
 * topic code as a number, which OpenSelected turns back into text for RunInsight. Item activation
 * and the Enter keys both lead to OpenSelected.
 */
#include "media/ui/radazada_list.h"

#include "base/ui/qt_text.h"
#include "media/insight_topics.h"
#include "media/ui/control_images.h"
#include "media/ui/media_window_kinds.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QStyle>

namespace qla {

namespace {

// Each new list window stands one caption lower than the one before, for the whole run.
int g_listOffset = 0;

} // namespace

CRadazadaList::CRadazadaList(CAppServices* services, QWidget* parent)
    : CCommonFrame(services, kFrameSlideShowList, parent) {
    setObjectName(QStringLiteral("topicList"));
    InitMediaResources();
    setWindowIcon(QIcon(QStringLiteral(":/media/topic_list.svg")));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("topicTitles"));
    m_list->setSortingEnabled(true);
    // The filter sees key presses before the list does, which lets eventFilter take the Enter keys
    // for itself.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemActivated, this, [this] { OpenSelected(); });
    setWidget(m_list);
    setFocusProxy(m_list);
}

QSize CRadazadaList::SizeFor(int screenWidth) {
    if (screenWidth >= 1024) {
        return {490, 600};
    }
    if (screenWidth >= 800) {
        return {490, 420};
    }
    return {450, 320};
}

bool CRadazadaList::RestoreState(int n) {
    if (!CCommonFrame::RestoreState(n)) {
        return false;
    }
    SetTitle(QString::fromLatin1(kTitle));
    // Only a window without a stored placement gets a default one, and only then does the offset
    // grow. With a caption of 24, such windows open at (0, 0), (24, 24) and (48, 48).
    if (StoredRect().isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // With no screen to ask, a width of 1024 is assumed, which gives 490 x 600.
        const QSize size = SizeFor(screen ? screen->geometry().width() : 1024);
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        SetStoredRect(QRect(QPoint(g_listOffset, g_listOffset), size));
        g_listOffset += caption;
    }
    return true;
}

bool CRadazadaList::InitialUpdate() {
    QSet<QString> seen;
    for (const SInsightTopic& topic : InsightTopics()) {
        const QString title = TextToQString(topic.title);
        // When several topics share a title, the first one in InsightTopics order supplies the
        // code and the others get no row.
        if (seen.contains(title)) {
            continue;
        }
        seen.insert(title);
        auto* item = new QListWidgetItem(title);
        // toUInt gives 0 for a code that is not a plain decimal number, and leading zeros are not
        // kept in the number.
        item->setData(Qt::UserRole, QString::fromStdString(topic.code).toUInt());
        m_list->addItem(item);
    }
    if (m_list->count() > 0) {
        // Selects the first title in sorted order, so that Enter works at once; OpenSelected does
        // nothing without a current item.
        m_list->setCurrentRow(0);
    }
    RestoreFocus();
    return true;
}

void CRadazadaList::RestoreFocus() {
    m_list->setFocus();
}

void CRadazadaList::focusInEvent(QFocusEvent* event) {
    CCommonFrame::focusInEvent(event);
    m_list->setFocus();
}

bool CRadazadaList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenSelected();
            // Consuming the key keeps the list from also emitting itemActivated, which would run
            // the show a second time.
            return true;
        }
    }
    return CCommonFrame::eventFilter(watched, event);
}

void CRadazadaList::OpenSelected() {
    QListWidgetItem* item = m_list->currentItem();
    CAppServices* app = Services();
    if (!item || !app) {
        return;
    }
    const std::string code = InsightCodeText(item->data(Qt::UserRole).toUInt());
    RunInsight(*app, code, this);
    // RunInsight returns only after its modal dialogs have closed, so the keyboard goes back to
    // the list here.
    RestoreFocus();
}

} // namespace qla
