/*
 * Carries an MDI child window from creation to deletion, with its saved placement and its table of
 * commands. CreateChildFrame loads the state, joins the MDI area and registers the window. A
 * user's close and DestroyFrame both lead to BeforeDestroy, which saves and unregisters once,
 * guarded by m_destroyed. m_closeApproved tells closeEvent that QueryClose need not be asked
 * again. Focus changes are queued, so they run after the activation that caused them.
 */
#include "base/ui/common_frame.h"

#include "app/desktop_model.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QMdiArea>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

namespace qla {

CCommonFrame::CCommonFrame(CAppServices* services, int kind, QWidget* parent)
    : QMdiSubWindow(parent), m_services(services), m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(kMinimumWidth);
    // The program's own icon until the window sets one of its kind.
    setWindowIcon(QIcon(QStringLiteral(":/quellora.svg")));
    // Activation gives the focus back to the window's main control once the event is done.
    connect(this, &QMdiSubWindow::aboutToActivate, this, &CCommonFrame::PostRestoreFocus);
}

CCommonFrame::~CCommonFrame() {
    // A window deleted without going through close (its opener gave up on it, or the main
    // window went first) still leaves the list.
    if (m_services) {
        // After an ordinary close BeforeDestroy has already made this call, so
        // UnregisterChildFrame has to accept a frame that is no longer listed.
        m_services->UnregisterChildFrame(this);
    }
}

void CCommonFrame::SetTitle(const QString& title) {
    m_title = title;
    setWindowTitle(title);
}

bool CCommonFrame::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !m_titleTip.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QStyleOptionTitleBar option;
        option.initFrom(this);
        const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
        const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        // The tip belongs to the top strip only: with a 24 pixel bar and a 4 pixel frame, y = 27
        // shows it and y = 28 goes to the base class.
        if (help->pos().y() < bar + frame) {
            QToolTip::showText(help->globalPos(), m_titleTip, this);
            return true;
        }
    }
    return QMdiSubWindow::event(event);
}

bool CCommonFrame::LoadFromFile(const QString& path) {
    (void)path;
    return true;
}

bool CCommonFrame::RestoreState(int n) {
    // Success with nothing read: m_rect keeps its value, and if that is empty CreateChildFrame
    // takes the default rectangle.
    if (n == 0 || !m_services) {
        return true;
    }
    SChildPlacement placement = ReadChildPlacement(m_services->Store(), n);
    m_rect = QRect(placement.left, placement.top, placement.width, placement.height);
    m_showState = placement.state;
    return true;
}

bool CCommonFrame::SaveState(int n) {
    if (n == 0 || !m_services) {
        return false;
    }
    SChildPlacement placement;
    // A minimised or maximised window saves the rectangle it would return to, not the one it fills
    // now. Where Qt has no valid normal rectangle, the current one is used.
    QRect rect = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    if (!rect.isValid()) {
        rect = geometry();
    }
    placement.left = rect.left();
    placement.top = rect.top();
    placement.width = rect.width();
    placement.height = rect.height();
    placement.state = isMinimized()   ? kChildShowMinimised
                      : isMaximized() ? kChildShowMaximised
                                      : kChildShowNormal;
    return WriteChildPlacement(m_services->Store(), n, m_kind, placement);
}

bool CCommonFrame::CreateChildFrame(int index, const QString& path) {
    // While this is set CommandStatesChanged does nothing, so handlers registered during loading
    // do not each trigger a recompute; the call at the end of a successful creation covers them.
    // Each return path has to clear it.
    m_creating = true;
    bool loaded = path.isEmpty() ? RestoreState(index) : LoadFromFile(path);
    if (!loaded) {
        m_creating = false;
        return false;
    }
    if (m_title.isEmpty()) {
        m_creating = false;
        return true;
    }
    QMdiArea* area = m_services ? m_services->MdiArea() : nullptr;
    if (!area) {
        m_creating = false;
        return false;
    }
    QMdiSubWindow* active = area->activeSubWindow();
    // A maximised active window makes the new one maximised too, even over a show state just
    // restored. This is read before addSubWindow, while the previous window is still the one asked
    // about.
    if (active && active->isMaximized()) {
        m_showState = kChildShowMaximised;
    }
    if (m_rect.width() == 0 || m_rect.height() == 0) {
        m_rect = m_services->DefaultChildRect();
    }
    m_restoreIndex = index;
    setWindowTitle(m_title);
    area->addSubWindow(this);
    m_created = true;
    setGeometry(m_rect);
    switch (m_showState) {
    case kChildShowMaximised:
        showMaximized();
        break;
    case kChildShowMinimised:
        showMinimized();
        break;
    default:
        show();
        break;
    }
    m_services->RegisterChildFrame(this);
    m_creating = false;
    m_services->UpdateCommandStates();
    return true;
}

bool CCommonFrame::CloseFrame(bool asked) {
    if (!asked && QueryClose() == kQueryCloseCancel) {
        return false;
    }
    DestroyFrame();
    return true;
}

void CCommonFrame::DestroyFrame() {
    if (m_destroyed) {
        return;
    }
    // Set before close(), whose closeEvent would otherwise call QueryClose and could be refused.
    m_closeApproved = true;
    if (m_created) {
        // closeEvent runs BeforeDestroy inside this call. WA_DeleteOnClose defers the deletion to
        // the event loop, so m_destroyed can still be read below.
        close();
    }
    if (!m_destroyed) {
        // Never created (or its close was refused by the platform): go all the same.
        BeforeDestroy();
        deleteLater();
    }
}

void CCommonFrame::BeforeDestroy() {
    if (m_destroyed) {
        return;
    }
    // Set before the calls out to the services, so that a close triggered from within them returns
    // at the check above.
    m_destroyed = true;
    if (CAppServices* services = m_services) {
        if (m_created) {
            services->SaveOrDiscardChild(*this);
        }
        services->UnregisterChildFrame(this);
        // The MDI area goes with the main window, and the call with it.
        if (QMdiArea* area = services->MdiArea()) {
            // Deferred until the close has finished. The lambda holds services rather than this,
            // because the window may be deleted by the time it runs.
            QTimer::singleShot(0, area, [services] { services->UpdateCommandStates(); });
        }
    }
}

void CCommonFrame::closeEvent(QCloseEvent* event) {
    if (!m_closeApproved && QueryClose() == kQueryCloseCancel) {
        event->ignore();
        return;
    }
    m_closeApproved = true;
    // The placement is taken while the window is still in the MDI area.
    BeforeDestroy();
    QMdiSubWindow::closeEvent(event);
}

void CCommonFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        bool minimised = isMinimized();
        // Only leaving the minimised state asks for the focus; a change from normal to maximised
        // does not.
        if (m_wasMinimised && !minimised) {
            PostRestoreFocus();
        }
        m_wasMinimised = minimised;
    }
}

void CCommonFrame::SetCommandHandler(int id, Handler run, EnableRule enabled) {
    // Registering an id again replaces its handler and rule. An empty run still counts for
    // HandlesCommand, but the command is then never enabled.
    m_commands.insert(id, SCommand{std::move(run), std::move(enabled)});
    CommandStatesChanged();
}

bool CCommonFrame::RunCommand(int id) {
    auto it = m_commands.find(id);
    // The rule is evaluated again at the moment of running, so a menu state that has gone stale
    // cannot start a disabled command.
    if (it == m_commands.end() || !it->run || !IsCommandEnabled(id)) {
        return false;
    }
    // The handler may close this window; keep a copy so the call outlives the table.
    Handler run = it->run;
    run();
    return true;
}

bool CCommonFrame::IsCommandEnabled(int id) const {
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->run) {
        return false;
    }
    // A command registered without a rule is enabled as long as it has a handler.
    return !it->enabled || it->enabled();
}

void CCommonFrame::CommandStatesChanged() {
    if (m_services && !m_creating) {
        m_services->UpdateCommandStates();
    }
}

bool CCommonFrame::IsActiveChild() const {
    return mdiArea() && mdiArea()->activeSubWindow() == this;
}

void CCommonFrame::ActivateChild() {
    if (isMinimized()) {
        showNormal();
    }
    if (QMdiArea* area = mdiArea()) {
        area->setActiveSubWindow(this);
    }
}

void CCommonFrame::PostRestoreFocus() {
    QPointer<CCommonFrame> self(this);
    // aboutToActivate comes before the window is active, so testing IsActiveChild at once would
    // fail. The conditions are checked when the queued call runs, since the services may have been
    // detached or another window activated meanwhile.
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Only the window still active gets the focus: giving it to another would activate
            // that one instead.
            if (self && self->m_services && self->m_services->ApplicationActive() &&
                self->IsActiveChild()) {
                self->RestoreFocus();
            }
        },
        Qt::QueuedConnection);
}

} // namespace qla
