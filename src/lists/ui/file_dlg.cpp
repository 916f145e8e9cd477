/*
 * Asks for the file name of a My Drugs list and turns the answer into the names of the files that
 * belong to it. A chosen path, from the dialog or from a function put in its place, passes a
 * length check, then the making of the names, then the save checks. A path that is too long leads
 * back to the question, while a cancelled dialog or a failure in a later step ends with no result.
 */
#include "lists/ui/file_dlg.h"

#include "base/string_ids.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "lists/list_file.h"

#include <QTimer>

namespace qla {

FileDlg::FileDlg(bool open, const QString& defaultExtension, const QString& fileName,
                 const QString& filter, QWidget* parent, bool newButton)
    : QFileDialog(parent) {
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setDefaultSuffix(defaultExtension);
    setNameFilter(filter);
    // The program's own dialog, so the accept button can be relabelled everywhere.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setLabelText(QFileDialog::Accept, newButton ? tr("&New") : tr("D&elete"));
    // A name with a star is a pattern such as "*.QLA" and isn't preselected, so the dialog opens
    // without a file name.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*'))) {
        selectFile(fileName);
    }
}

// Returns a reference to one shared function, so assigning to the result installs a replacement.
// While it is empty, the real dialog is shown.
std::function<QString(bool)>& ListFileChooserOverride() {
    static std::function<QString(bool)> f;
    return f;
}

std::optional<ListFileNames> AskListFile(QWidget* parent, const AskListFileRequest& request) {
    for (;;) {
        QString chosen;
        if (ListFileChooserOverride()) {
            chosen = ListFileChooserOverride()(request.isNew);
        } else {
            FileDlg dialog(false, QStringLiteral("QLA"), QStringLiteral("*.QLA"),
                           QStringLiteral("My Drugs (*.QLA *.qla)"), parent, true);
            dialog.setWindowTitle(request.isNew ? QObject::tr("New 'My Drugs'")
                                                : QObject::tr("Save 'My Drugs'"));
            dialog.setDirectory(request.userFolder);
            if (!request.isNew) {
                // Saving under another name: "New" would say the wrong thing.
                dialog.setLabelText(QFileDialog::Accept, QObject::tr("&Save"));
                if (!request.currentName.isEmpty()) {
                    dialog.selectFile(request.currentName);
                }
            }
            dialog.setFileMode(QFileDialog::AnyFile);
            // Switching off "don't confirm" keeps the dialog's own question before an existing
            // file is chosen.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
                chosen = dialog.selectedFiles().first();
            }
        }
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        const std::string path = QStringToSystem(chosen);
        // The length is that of the converted path, so a character that takes several bytes counts
        // as several. A path of exactly kMaxListPathLength still passes.
        if (path.size() > kMaxListPathLength) {
            if (request.prompts) {
                request.prompts->ShowMessage(kStrListPathTooLong, PromptButtons::Ok,
                                             PromptIcon::Information);
            }
            // Without prompts the question is repeated with no message.
            continue;
        }
        const std::string folder = QStringToSystem(request.userFolder);
        auto names = MakeListFileNames(path, folder);
        if (!names) {
            return std::nullopt;
        }
        // Without prompts the save checks are skipped and the names are returned as they are.
        if (request.prompts) {
            std::uint64_t needed = request.isNew ? 40000 : request.saveAsBytes;
            if (!CheckSaveTarget(names->listPath, names->tcPath, names->cdpPath, needed,
                                 *request.prompts)) {
                return std::nullopt;
            }
        }
        return names;
    }
}

} // namespace qla
