/*
 * Shows one finished interactions report and carries it from one session to the next. The markup
 * and the summary facts are held here and reach the view only in InitialUpdate, so SetReport or
 * RestoreState has to come first. SaveState puts the markup in a numbered file and the title and
 * facts in the settings store, and RestoreState reads them back under the same number. Copy and
 * the print commands are registered as handlers with a test for being enabled, which the context
 * menu also uses.
 */
#include "checker/ui/checker_mdi_wnd.h"

#include "base/command_table.h"
#include "base/settings_store.h"
#include "base/ui/app_services.h"
#include "base/ui/qt_text.h"
#include "checker/interaction_report.h"
#include "checker/ui/checker_view.h"
#include "druginfo/ui/drug_text_style.h"
#include "druginfo/ui/format_drug_view.h"
#include "format/format_drug_control.h"
#include "format/ui/format_widget.h"
#include "print/custom_print_options.h"
#include "print/ui/print_commands.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>

namespace qla {

namespace {

// Saving and restoring must build the same name: window 3 uses "DOCUMENT3" in the settings, beside
// its file "interact.3".
std::string Section(int n) {
    return "DOCUMENT" + std::to_string(n);
}

} // namespace

CCheckerMDIWnd::CCheckerMDIWnd(CAppServices* services, QWidget* parent)
    : CCommonFrame(services, kFrameCheckerReport, parent) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/checker.svg")));
    m_view = new CCheckerView(this);
    m_view->ReportView()->ControlWidget()->SetSkipResize([this] { return isMinimized(); });
    setWidget(m_view);
    connect(m_view, &CCheckerView::contextMenuWanted, this, &CCheckerMDIWnd::ShowContextMenu);

    // Copy is enabled only while text is selected, so each change of the selection is passed on to
    // CommandStatesChanged.
    SetCommandHandler(
        ID_COPY, [this] { m_view->ReportView()->CopySelection(); },
        [this] { return m_view->ReportView()->HasSelection(); });
    connect(m_view->ReportView()->ControlWidget(), &CFormatWidget::selectionChanged, this,
            &CCommonFrame::CommandStatesChanged);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("checkerContextMenu"));
    // The report prints every section, under the window's title; without the program's services
    // it can still go to a file.
    for (int id : {ID_PRINT, ID_CUSTOM_PRINT, ID_PRINT_PREVIEW}) {
        SetCommandHandler(
            id,
            [this, id] {
                // The job is filled in when the command runs, not here in the constructor, so it
                // takes the title and the user's font as they are at that moment.
                SFormatPrintJob job;
                job.control = &ReportControl();
                job.header = QStringToText(Title());
                job.mode = custom_print::kModeInteractions;
                CAppServices* services = Services();
                if (services) {
                    job.font = ReadUserFont(services->Store());
                }
                RunFormatPrintCommand(id, this, services ? PrintEnvOf(*services) : SPrintEnv{},
                                      job);
            },
            [this] { return ReportControl().HasText(); });
    }
    for (auto [id, text] :
         {std::pair{ID_CUSTOM_PRINT, tr("C&ustom Print")}, std::pair{ID_COPY, tr("&Copy")}}) {
        QAction* action = m_menu->addAction(text);
        action->setData(id);
        // The id is copied into the capture under its own name because a structured binding cannot
        // be captured directly before C++20.
        connect(action, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
    }
}

// Only stores the report and sets the title; the view stays as it was until InitialUpdate.
void CCheckerMDIWnd::SetReport(std::string report, const std::string& reportTitle,
                               std::optional<CheckSummaryFacts> facts) {
    m_report = std::move(report);
    m_facts = std::move(facts);
    SetTitle(TextToQString(ReportWindowTitle(reportTitle)));
}

CFormatDrugControl& CCheckerMDIWnd::ReportControl() {
    return m_view->ReportView()->DrugControl();
}

QString CCheckerMDIWnd::ReportFileName(int n) {
    return QStringLiteral("interact.") + QString::number(n);
}

bool CCheckerMDIWnd::RestoreState(int n) {
    if (!CCommonFrame::RestoreState(n)) {
        return false;
    }
    // Without a positive number there is no saved state to read, and success depends on a title
    // being set already, as SetReport does for a new report.
    if (n <= 0) {
        return !Title().isEmpty();
    }
    CAppServices* services = Services();
    if (!services) {
        return false;
    }
    CSettingsStore* store = &services->Store();
    const std::string section = Section(n);
    SetTitle(TextToQString(store->GetProfileString(section, kTitleKey, kRestoredTitle)));
    m_facts = DecodeSummaryFacts(store->GetProfileString(section, kSummaryKey, ""));
    // Both values have to be read above before these calls write the keys without a value.
    store->WriteProfileString(section, kTitleKey, std::nullopt);
    store->WriteProfileString(section, kSummaryKey, std::nullopt);
    const QString folder = services->UserDataFolder();
    QFile file(QDir(folder).filePath(ReportFileName(n)));
    // The folder is tested before the file is opened, because an empty path makes QDir mean the
    // working directory, and a stray "interact.1" there could be taken for the report. On this
    // path m_report is not filled, so a window that had no report before gets false from
    // InitialUpdate.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // The report's text is gone: there is nothing to show, and no window is made.
        SetTitle(QString());
        return true;
    }
    QByteArray bytes = file.readAll();
    // The explicit length keeps zero bytes in the file from cutting the text short.
    m_report.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

bool CCheckerMDIWnd::SaveState(int n) {
    CAppServices* services = Services();
    if (!CCommonFrame::SaveState(n) || !services) {
        return false;
    }
    const QString folder = services->UserDataFolder();
    if (folder.isEmpty()) {
        return false;
    }
    // Written whole or not at all: a failed save leaves no half report for the next start.
    QSaveFile file(QDir(folder).filePath(ReportFileName(n)));
    // A short write counts as a failure just like a failed open or commit. Nothing replaces the
    // old file until commit, and the settings are written only after it, so they do not describe a
    // report that was never stored.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(m_report.data(), static_cast<qint64>(m_report.size())) !=
            static_cast<qint64>(m_report.size()) ||
        !file.commit()) {
        return false;
    }
    const std::string section = Section(n);
    CSettingsStore& store = services->Store();
    store.WriteProfileString(section, kTitleKey, QStringToText(Title()));
    // A window without facts writes no summary key, and its summary stays hidden after a restore
    // if the key holds nothing that decodes.
    if (m_facts) {
        store.WriteProfileString(section, kSummaryKey, EncodeSummaryFacts(*m_facts));
    }
    return true;
}

bool CCheckerMDIWnd::InitialUpdate() {
    // An empty report is refused before the view is touched.
    if (m_report.empty()) {
        return false;
    }
    m_view->SetReport(m_report);
    ShowSummary();
    RestoreFocus();
    return true;
}

void CCheckerMDIWnd::ShowSummary() {
    // With no facts the view gets an empty list, which hides the panel and the rule below it.
    m_view->SetSummary(m_facts ? BuildCheckSummary(*m_facts) : std::vector<SummaryLine>());
}

void CCheckerMDIWnd::RestoreFocus() {
    m_view->ReportView()->ControlWidget()->setFocus(Qt::OtherFocusReason);
}

void CCheckerMDIWnd::OnColoursOrFontsChanged() {
    m_view->ReportView()->Relayout();
    m_view->ReportView()->ControlWidget()->update();
}

void CCheckerMDIWnd::ShowContextMenu() {
    for (QAction* action : m_menu->actions()) {
        const int id = action->data().toInt();
        // The states are worked out each time the menu opens, so Copy follows the present
        // selection and Custom Print follows whether the report has text.
        action->setEnabled(HandlesCommand(id) && IsCommandEnabled(id));
    }
    QWidget* client = widget();
    m_menu->exec(client->mapToGlobal(QPoint(5, 5)));
}

void CCheckerMDIWnd::keyPressEvent(QKeyEvent* event) {
    // Shift is tested as one bit among the modifiers, so Shift+F10 still counts when another
    // modifier is held. These keys end here and do not reach the base class.
    if ((event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) ||
        event->key() == Qt::Key_Menu) {
        ShowContextMenu();
        return;
    }
    CCommonFrame::keyPressEvent(event);
}

void CCheckerMDIWnd::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps it from going on to the parent widget, which could open a second
    // menu.
    event->accept();
    ShowContextMenu();
}

} // namespace qla
