// The slide-show and drug-picture commands of the main frame. They act on the drug of the active
// window (drug information, drug list, search results), as each window reports it.
#include "app/ui/app_shell.h"
#include "app/ui/help_window.h"
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "base/command_table.h"
#include "base/ui/common_frame.h"
#include "base/ui/qt_text.h"
#include "data/drug_database.h"
#include "lists/tree_entry.h"
#include "media/ui/media_window_kinds.h"

#include <QDir>
#include <QFileInfo>

namespace qla {

namespace {

constexpr const char* kNoTopic = "000000";

// A help file named the old way ("duvozuv.uve") is our help file of the same base name.
QString HelpFileOf(const QString& folder, const QString& name) {
    const QString base = QFileInfo(name).completeBaseName();
    const QStringList found = QDir(folder).entryList({base + QStringLiteral(".html")},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    return found.isEmpty() ? base.toLower() + QStringLiteral(".html") : found.first();
}

} // namespace

void CAppShell::RegisterMediaCommands() {
    CMainFrame* frame = m_frame.get();
    MediaServices().studyNotes = [this](const QString& file, int context) {
        ShowStudyNotes(file, context);
    };
    frame->SetCommandHandler(ID_SLIDE_SHOWS, [this] { RunSlideShowCommand(); });
    frame->SetCommandHandler(
        ID_DRUG_PICTURE,
        [this, frame] {
            CCommonFrame* child = frame->ActiveChild();
            if (!child || m_picturePath.isEmpty()) {
                return;
            }
            ShowDrugPicture(*m_app, child->GetCurrentDrug(), m_picturePath, frame);
            child->RestoreFocus();
        },
        [this, frame] {
            // Kept for the command: the path found for the drug now selected.
            m_picturePath.clear();
            CCommonFrame* child = frame->ActiveChild();
            if (!m_options.MultimediaInstalled() || !child) {
                return false;
            }
            const int kind = child->Kind();
            if (kind != kFrameDrugInfo && kind != kFrameDrugList && kind != kFrameSearchResults) {
                return false;
            }
            m_picturePath = DrugPicturePath(*m_app, child->GetCurrentDrug());
            return !m_picturePath.isEmpty();
        });
}

void CAppShell::RunSlideShowCommand() {
    CMainFrame* frame = m_frame.get();
    CCommonFrame* child = frame->ActiveChild();
    std::string code;
    bool haveDrug = false;
    if (child && m_database) {
        const std::uint32_t drug = child->GetCurrentDrug();
        if (drug != 0 && (child->Kind() == kFrameDrugInfo || tree_entry::IsDrug(drug))) {
            haveDrug = true;
            code = m_database->GetInsightCode(tree_entry::Number(drug));
        }
    }
    if (!m_options.MultimediaInstalled()) {
        // Only the study notes are installed: they open at the drug's topic.
        const int context = haveDrug && code != kNoTopic ? QString::fromStdString(code).toInt() : 1;
        const QString folder = SystemToQString(m_paths.GetProgramDataPath(""));
        ShowStudyNotes(QDir(folder).filePath(QStringLiteral("DUVOZUV.UVE")), context);
        return;
    }
    if (!haveDrug) {
        OpenTopicList(*m_app);
        return;
    }
    if (code == kNoTopic || code.empty()) {
        return;
    }
    RunInsight(*m_app, code, frame);
    if (child && frame->ActiveChild() == child) {
        child->RestoreFocus();
    }
}

void CAppShell::ShowStudyNotes(const QString& file, int context) {
    QString folder = QFileInfo(file).absolutePath();
    QString name = HelpFileOf(folder, QFileInfo(file).fileName());
    // Without the file beside the data, the installed help has the same notes.
    if (!QFileInfo::exists(QDir(folder).filePath(name))) {
        folder = HelpFolder();
        name = HelpFileOf(folder, QFileInfo(file).fileName());
    }
    if (!m_studyNotes || m_studyNotesFolder != folder) {
        delete m_studyNotes.data();
        m_studyNotesFolder = folder;
        m_studyNotes = new CHelpWindow(folder);
        m_studyNotes->setAttribute(Qt::WA_DeleteOnClose, false);
        m_studyNotes->setWindowTitle(QStringLiteral("Zizuder Uzureraz Study Notes"));
    }
    m_studyNotes->ShowContext(name, context);
}

} // namespace qla
